#pragma once

#include <desktop/AlertWindowFactory.h>

// The alert's real windows: AlertWindow panels on the screen under the pointer,
// translucent where a compositor runs and shaped opaque elsewhere.
class DesktopAlertWindowFactory : public AlertWindowFactory {
public:
    std::optional<AlertScreen> screenUnderPointer() override;
    QWidget* makePanel(const QRect& frame, AlertLevel level, std::function<void()> onClick,
                       QWidget* content) override;
    void dismiss(QWidget* panel, bool animated) override;

    // The fade of a panel that closes, in ms.
    static constexpr int fadeMs = 400;
};
