#pragma once

#include <desktop/AlertWindowFactory.h>

#include <QList>
#include <QPointer>
#include <QWidget>

// Records the panels the alert asks for instead of showing windows. Each panel is a plain
// widget that owns the alert view, so tests can look at the view and click the panel.
class FakeAlertWindowFactory : public AlertWindowFactory {
public:
    struct Made {
        QRect frame;
        AlertLevel level;
        std::function<void()> onClick;
        QPointer<QWidget> panel;
        QWidget* content;
    };
    struct Dismissed {
        QWidget* panel;
        bool animated;
    };

    std::optional<AlertScreen> screen =
        AlertScreen{QRect(0, 0, 1512, 982), QRect(0, 33, 1512, 949)};
    QList<Made> made;
    QList<Dismissed> dismissed;

    std::optional<AlertScreen> screenUnderPointer() override { return screen; }
    QWidget* makePanel(const QRect& frame, AlertLevel level, std::function<void()> onClick,
                       QWidget* content) override {
        auto* panel = new QWidget;
        content->setParent(panel);
        made.append({frame, level, std::move(onClick), panel, content});
        return panel;
    }
    void dismiss(QWidget* panel, bool animated) override {
        dismissed.append({panel, animated});
        panel->deleteLater();
    }
};
