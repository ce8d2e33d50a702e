#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <window/layouts/LayoutMetrics.h>

#include <optional>

class Account;
class Docking;
class HotkeyGrab;
class LocalPrefs;
class MenuState;
class PomodoroStore;
class ReduceMotion;
class SidePanelState;
class TimerAnnouncer;
class QTimer;
class UserDefaults;
class WindowConfigurator;

// The root of the main window's content and its behaviour: what happens when it is shown,
// how it follows the model and the preferences, quiet mode (the window fades while the
// timer runs and nobody touches it), the window-wide watch on clicks, keys, scrolling and
// pointer moves, and the right-edge hover that slides the side panel open and shut.
class ContentView : public QWidget {
    Q_OBJECT
public:
    // Everything given must outlive the view: `menus` is the one open pop-up menu, which a
    // click elsewhere or Escape closes, and `motion` the desktop's wish for less motion.
    ContentView(PomodoroStore& store, Account& account, SidePanelState& panelState,
                LocalPrefs& prefs, UserDefaults& defaults, MenuState& menus, ReduceMotion& motion,
                QWidget* parent = nullptr);
    ~ContentView() override;

    // Runs each time the view is shown.
    void start();
    // The system-wide hot key, grabbed while its preference is on; must outlive the view.
    // Without one nothing is grabbed.
    void setHotkey(HotkeyGrab* hotkey);
    // Ends quiet mode and, while the timer runs with focus mode on, arms a fresh delay.
    void wake();
    // Decodes the background picture again.
    void loadBackground();
    // The pointer is at `x` (0 at the left edge) in a layout `width` wide.
    void pointerMoved(double x, double width);

    // The service account, whose sign-in state the regular layout's prompts read.
    Account& account() const { return m_account; }

    bool pausedMidFocus() const;
    // The session-note prompt the sidebar and the note nudge show.
    QString notePrompt() const;
    bool sidebarMounted() const { return m_sidebarMounted; }
    const QImage& background() const { return m_background; }
    double windowWidth() const { return m_windowWidth; }
    bool monitoring() const { return m_monitoring; }
    bool quietArmed() const;
    // The layout on show now, and its widget.
    std::optional<MainLayout> layoutKind() const { return m_layoutKind; }
    QWidget* layoutWidget() const { return m_layout; }
    // The pointer is over the micro or compact layout; kept across changes of layout.
    bool hoveringSmall() const { return m_hoveringSmall; }
    // Moves the keyboard into the open side panel, onto the tab that names it.
    void focusSidePanel();
    // Says what the timer does to a screen reader, and where it stands when asked.
    TimerAnnouncer* announcer() const { return m_announcer; }
    // Hands the window configurator the current values; docking calls it when its mode
    // changes, since the window's styling follows the docking state.
    void restyleWindow();

    // Delays in ms; tests shorten them.
    static int quietAfterMs;
    static int edgeOpenDelayMs;
    static int edgeCloseDelayMs;
    static int sidebarUnmountDelayMs;
    static int typingGraceMs;

Q_SIGNALS:
    void sidebarMountedChanged();
    void backgroundChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The monitor's handler; true swallows the event.
    bool handle(QObject* watched, QEvent* event);
    void restorePanel();
    void quietDelayEnded();
    // Arms the quiet delay again when the window comes back into sight awake and unarmed.
    void resumeQuietDelay();
    void edgeCloseEnded();
    void timerChanged();
    void settingsChanged();
    void panelChanged();
    // Picks the layout for the current size and docking and builds it when it changed.
    void updateLayout();
    void updateAccent();
    // The window's own buttons give way to quiet mode and to the side panel over them.
    bool windowButtonsHidden() const;
    // The docking of the main window this view is in.
    Docking& docking() const;
    static bool textHasFocus();
    // Moves the keyboard focus to the next (or previous) control, as Tab (Shift+Tab) does.
    void moveFocus(bool forward);

    PomodoroStore& m_store;
    Account& m_account;
    SidePanelState& m_panelState;
    LocalPrefs& m_prefs;
    UserDefaults& m_defaults;
    MenuState& m_menus;
    ReduceMotion& m_motion;
    QWidget* m_layout = nullptr;
    std::optional<MainLayout> m_layoutKind;
    bool m_hoveringSmall = false;
    WindowConfigurator* m_configurator = nullptr;
    HotkeyGrab* m_hotkey = nullptr;
    bool m_sidebarMounted = false;
    QImage m_background;
    double m_windowWidth = 0;
    bool m_monitoring = false;
    bool m_watchingWindow = false;
    TimerAnnouncer* m_announcer = nullptr;
    QTimer* m_quietTimer;
    QTimer* m_edgeOpen;
    QTimer* m_edgeClose;
    QTimer* m_unmount;
    QElapsedTimer m_typedAt;
    int m_lastStatus;
    bool m_lastFocusMode;
    bool m_lastHasBg;
    bool m_buttonsHidden = false;
};
