#pragma once

#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// Where an alert goes: the screen's whole frame and the part of it that panels and docks
// leave free, in global coordinates.
struct AlertScreen {
    QRect frame;
    QRect visibleFrame;
};

// How high an alert panel stands. Both stay above ordinary and full-screen windows; the
// takeover also covers the banner level.
enum class AlertLevel { Status = 25, ScreenSaver = 1000 };

// Builds, shows and takes down the alert's top-level windows. The session alert goes through
// this so tests can watch what it shows without windows of their own.
class AlertWindowFactory {
public:
    virtual ~AlertWindowFactory() = default;

    // The screen under the pointer, else the primary screen; nothing when there is none.
    virtual std::optional<AlertScreen> screenUnderPointer() = 0;
    // Shows `content` in a new panel at `frame`, without activating the program. With no
    // `onClick` the panel lets every click through; otherwise any click on it calls `onClick`
    // and goes no further. The panel takes ownership of `content`.
    virtual QWidget* makePanel(const QRect& frame, AlertLevel level, std::function<void()> onClick,
                               QWidget* content) = 0;
    // Takes a panel down, fading it out when `animated`, and frees it.
    virtual void dismiss(QWidget* panel, bool animated) = 0;
};
