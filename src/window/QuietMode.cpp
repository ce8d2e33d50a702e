/*
 * Raises the panel state's quiet flag once a delay runs out undisturbed, and lowers it on waking.
 * Status changes, focus-mode changes and activity all lead to wake(), which restarts the one
 * delay; delayEnded() then decides between going quiet and waiting again.
 */
#include <window/QuietMode.h>

#include <window/TextFocus.h>
#include <window/chrome/WindowPreset.h>
#include <window/sidebar/SidePanelState.h>

#include <core/PomodoroStore.h>
#include <design/kit/MenuState.h>
#include <design/motion/FrameClock.h>

QuietMode::QuietMode(PomodoroStore& store, SidePanelState& panelState, MenuState& menus,
                     int delayMs, QObject* parent)
    : QObject(parent), m_store(store), m_panelState(panelState), m_menus(menus), m_delayMs(delayMs),
      m_delay(this, [this] { delayEnded(); }), m_lastStatus(int(store.timer().status)),
      m_lastFocusMode(store.settings().focusMode) {
    connect(&store, &PomodoroStore::timerChanged, this, &QuietMode::timerChanged);
    connect(&store, &PomodoroStore::settingsChanged, this, &QuietMode::settingsChanged);
}

void QuietMode::wake() {
    // Stopped before the checks below, so a delay armed earlier cannot still fire once the timer
    // is paused or focus mode is off.
    m_delay.stop();
    if (m_panelState.quiet())
        m_panelState.setQuiet(false);
    if (m_store.timer().status != TimerStatus::Running)
        return;
    if (!m_store.settings().focusMode)
        return;
    m_delay.start(m_delayMs);
}

void QuietMode::wakeAfterPress() {
    if (m_panelState.quiet())
        QMetaObject::invokeMethod(this, &QuietMode::wake, Qt::QueuedConnection);
    else
        wake();
}

void QuietMode::resume() {
    // A delay already running keeps its remaining time instead of starting over.
    if (!m_panelState.quiet() && !m_delay.isActive())
        wake();
}

void QuietMode::delayEnded() {
    const auto panel = m_panelState.panel();
    QWidget* main = WindowPreset::window();
    // Out of sight the delay waits for the window to come back instead of looking again every
    // few seconds, so a hidden window wakes nothing.
    if (main && !FrameClock::of(main)->isSeen())
        return;
    // A busy user gets another full delay, after which the same checks run again.
    if (textHasFocus() || (panel && *panel != PanelView::priorities) || m_menus.openID()) {
        wake();
        return;
    }
    m_panelState.setQuiet(true);
}

void QuietMode::timerChanged() {
    const int status = int(m_store.timer().status);
    // Signals that leave the status as it was must not put off quiet mode.
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
    wake();
}

void QuietMode::settingsChanged() {
    const bool focusMode = m_store.settings().focusMode;
    if (focusMode == m_lastFocusMode)
        return;
    m_lastFocusMode = focusMode;
    wake();
}
