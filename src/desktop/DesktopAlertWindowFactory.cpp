#include <desktop/DesktopAlertWindowFactory.h>

#include <desktop/AlertView.h>
#include <desktop/AlertWindow.h>
#include <desktop/Compositor.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

std::optional<AlertScreen> DesktopAlertWindowFactory::screenUnderPointer() {
    const QPoint pointer = QCursor::pos();
    QScreen* screen = nullptr;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().contains(pointer)) {
            screen = s;
            break;
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return AlertScreen{screen->geometry(), screen->availableGeometry()};
}

QWidget* DesktopAlertWindowFactory::makePanel(const QRect& frame, AlertLevel,
                                              std::function<void()> onClick, QWidget* content) {
    // Both levels stay above full-screen windows here: the window manager is bypassed, and the
    // panel made last is raised last, so the takeover and the banner end up on top.
    const bool translucent = compositorRunning();
    auto* panel = new AlertWindow(content, std::move(onClick), translucent);
    panel->setGeometry(frame);
    // Sized now, not at the first show: an opaque view shapes the window from its size, and
    // the shape must be in place before the window maps.
    content->setGeometry(QRect(QPoint(), frame.size()));
    if (auto* view = qobject_cast<AlertView*>(content))
        view->setTranslucent(translucent);
    panel->show();
    panel->raise();
    return panel;
}

void DesktopAlertWindowFactory::dismiss(QWidget* panel, bool animated) {
    auto* host = qobject_cast<AlertWindow*>(panel);
    // Clicks during the fade belong to the next alert or to the windows below.
    if (host)
        host->onClick = nullptr;
    if (!animated || !(host && host->translucent())) {
        panel->close();
        panel->deleteLater();
        return;
    }
    auto* fade = new QPropertyAnimation(panel, "windowOpacity", panel);
    fade->setDuration(fadeMs);
    fade->setStartValue(panel->windowOpacity());
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, panel, [panel] {
        panel->close();
        panel->deleteLater();
    });
    fade->start();
}
