/*
 * Brings the main window's properties in line with the values last handed in. update() queues the
 * values for the event loop, and configure() then applies them, from the native flags through
 * docking and size limits to the window buttons. The window is held through a guarded pointer,
 * since it may be gone by the time a pass runs.
 */
#include <window/chrome/WindowConfigurator.h>

#include <window/Docking.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowPreset.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QTimer>
#include <QWindow>

WindowConfigurator::WindowConfigurator(MainWindow* window, QObject* parent)
    : QObject(parent), m_window(window) {}

void WindowConfigurator::update(bool alwaysOnTop, bool hideTrafficLights, bool docked) {
    const bool top = alwaysOnTop;
    // With this object as context, the queued call is dropped if the configurator is destroyed
    // first. The values travel with the call, so two updates in a row give two passes, each with
    // its own values.
    QTimer::singleShot(0, this, [this, top, hideTrafficLights, docked] {
        m_alwaysOnTop = top;
        m_hideLights = hideTrafficLights;
        m_docked = docked;
        configure();
    });
}

void WindowConfigurator::configure() {
    MainWindow* w = m_window.data();
    if (!w)
        return;

    // Floating goes through the native window: QWidget::setWindowFlags would hide a shown
    // window.
    if (!w->windowHandle())
        w->winId();
    if (QWindow* handle = w->windowHandle()) {
        const Qt::WindowFlags flags = handle->flags();
        // The xor flips the flag only when it differs from the wanted state, so it lands on that
        // state.
        if (flags.testFlag(Qt::WindowStaysOnTopHint) != m_alwaysOnTop)
            handle->setFlags(flags ^ Qt::WindowStaysOnTopHint);
    }

    w->setMovableByBackground(!m_docked);
    if (!w->hasMouseTracking())
        w->setMouseTracking(true);

    const QColor background = toQColor(Theme::background);
    if (w->palette().color(QPalette::Window) != background) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, background);
        w->setPalette(pal);
    }

    WindowPreset::setWindow(w);
    w->docking().applyInitialIfNeeded();
    // The guarded pointer is read again because w would dangle if the window went away during the
    // docking call.
    if (!m_window)
        return;

    if (w->docking().docked()) {
        w->setResizable(false);
        // Equal minimum and maximum sizes pin the window to its present size.
        const QSize size = w->size();
        if (w->minimumSize() != size)
            w->setMinimumSize(size);
        if (w->maximumSize() != size)
            w->setMaximumSize(size);
    } else if (w->maximumWidth() < 99'999) {
        // Undo the fixed size left by docking; giving the grips back is docking's work.
        w->setMinimumSize(undockedMinimum);
        // The width of 100'000 set here is past the 99'999 tested above, so later undocked passes
        // skip this branch.
        w->setMaximumSize(undockedMaximum);
    }

    if (w->frameAutosaveName() != autosaveName)
        w->setFrameAutosaveName(autosaveName);

    w->setButtonsHidden(m_hideLights);
}
