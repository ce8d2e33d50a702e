#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <core/Delay.h>

#include <window/layouts/LayoutMetrics.h>
#include <window/sidebar/Sidebar.h>

#include <optional>

class Account;
class Docking;
class EdgeHover;
class HotkeyGrab;
class LocalPrefs;
class MenuState;
class PomodoroStore;
class QuietMode;
class ReduceMotion;
class Shell;
class SidePanelState;
class TimerAnnouncer;
class UserDefaults;
class WindowConfigurator;

// The root of the main window's content and its behaviour: what happens when it is shown, how
// it follows the model and the preferences, which layout fills it, and the window-wide watch
// on clicks, keys, scrolling and pointer moves, which it hands to quiet mode (QuietMode: the
// window fades while the timer runs and nobody touches it) and to the right-edge hover
// (EdgeHover: the side panel slides open and shut).
class ContentView : public QWidget {
    Q_OBJECT
public:
    // Its delays, in ms.
    struct Timing {
        int quietAfterMs = 7000;         // without activity before the window goes quiet
        int edgeOpenDelayMs = 120;       // resting at the right edge before the panel opens
        int edgeCloseDelayMs = 350;      // away from the open panel before it closes
        int sidebarUnmountDelayMs = 700; // a closed sidebar stays this long to slide out
        int typingGraceMs = 1500;        // recent typing holds an edge-hovered panel open
    };

    // Everything given must outlive the view: `menus` is the one open pop-up menu, which a
    // click elsewhere or Escape closes, and `motion` the desktop's wish for less motion. With
    // the program's delays, or with `timing`.
    ContentView(PomodoroStore& store, Account& account, SidePanelState& panelState,
                LocalPrefs& prefs, UserDefaults& defaults, MenuState& menus, ReduceMotion& motion,
                QWidget* parent = nullptr);
    ContentView(PomodoroStore& store, Account& account, SidePanelState& panelState,
                LocalPrefs& prefs, UserDefaults& defaults, MenuState& menus, ReduceMotion& motion,
                const Timing& timing, QWidget* parent = nullptr);
    ~ContentView() override;

    // Runs each time the view is shown.
    void start();
    // The system-wide hot key, grabbed while its preference is on; must outlive the view.
    // Without one nothing is grabbed.
    void setHotkey(HotkeyGrab* hotkey);
    // Builds the side panels' content; the sidebar shows none without it.
    void setPanelFactory(Sidebar::PanelFactory factory);
    const Sidebar::PanelFactory& panelFactory() const { return m_panelFactory; }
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

    const Timing& timing() const { return m_timing; }
    // The delays from the next start of each on.
    void setTiming(const Timing& timing);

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
    void timerChanged();
    void settingsChanged();
    void panelChanged();
    // The closed sidebar has had its moment to slide out.
    void unmountSidebar();
    // Picks the layout for the current size and docking and builds it when it changed.
    void updateLayout();
    void updateAccent();
    // The window's own buttons give way to quiet mode and to the side panel over them.
    bool windowButtonsHidden() const;
    // The docking of the main window this view is in.
    Docking& docking() const;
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
    Sidebar::PanelFactory m_panelFactory;
    bool m_sidebarMounted = false;
    QImage m_background;
    double m_windowWidth = 0;
    bool m_monitoring = false;
    bool m_watchingWindow = false;
    TimerAnnouncer* m_announcer = nullptr;
    Timing m_timing;
    QuietMode* m_quiet;
    EdgeHover* m_edgeHover;
    Delay m_unmount;
    int m_lastStatus;
    bool m_lastHasBg;
    bool m_buttonsHidden = false;
};
