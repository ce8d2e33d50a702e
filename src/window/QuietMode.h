#pragma once

#include <core/Delay.h>

#include <QObject>

class PomodoroStore;
class MenuState;
class SidePanelState;

// When the main window goes quiet: after a delay without clicks, keys, scrolling or pointer
// moves while the timer runs with focus mode on, the shell's quiet flag rises and the layouts
// fade their controls. Whatever the user does wakes the window and arms the delay afresh, and
// so do the timer leaving or entering its running status and the focus-mode setting.
//
// Nothing goes quiet while the user is busy elsewhere in the window (typing, a side panel other
// than the work panel, an open menu), nor while the window is out of sight: there the delay
// waits for the window to come back. The delay runs on the shared timer's clock, which tests
// replace.
class QuietMode : public QObject {
    Q_OBJECT
public:
    // `shell` receives the quiet flag; both must outlive this object.
    QuietMode(PomodoroStore& store, SidePanelState& panelState, MenuState& menus, int delayMs,
              QObject* parent = nullptr);

    // The delay without activity before the window goes quiet, from the next arming on.
    void setDelay(int ms) { m_delayMs = ms; }

    // Ends quiet mode and, while the timer runs with focus mode on, arms a fresh delay.
    void wake();
    // The user pressed a mouse button. Which widget takes a press is settled after the
    // window-wide look at it; waking at once would show the faded controls first and hand
    // them the press. In quiet mode the press goes where it would go while quiet (past the
    // faded controls, which take no clicks), and the window wakes one turn of the event loop
    // later.
    void wakeAfterPress();
    // The window came back into sight: arms the delay again unless quiet or armed already.
    void resume();
    // A delay is running.
    bool armed() const { return m_delay.isActive(); }

private:
    void delayEnded();
    void timerChanged();
    void settingsChanged();

    PomodoroStore& m_store;
    SidePanelState& m_panelState;
    MenuState& m_menus;
    int m_delayMs;
    Delay m_delay;
    int m_lastStatus;
    bool m_lastFocusMode;
};
