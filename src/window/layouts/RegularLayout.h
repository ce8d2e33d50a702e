#pragma once

#include <window/controls/NudgeRules.h>
#include <window/sidebar/Sidebar.h>

#include <core/TimerState.h>
#include <design/motion/Animated.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

class Account;
class Aura;
class ContentView;
class DialHost;
class HeaderIcon;
class LocalPrefs;
class Nudge;
class PomodoroStore;
class ReduceMotion;
class RegularHeader;
class SidePanelState;

class SignupNudge;
class TimerControls;
class UserDefaults;

// The layout of an ordinary window: the header along the top, the dial in the middle with the
// timer controls and the two prompts hanging under it, over the user's picture and the glow,
// and the side panel, which lies beside the main area in a wide window and slides over it in
// a narrow one. In quiet mode everything but the dial and the backdrop fades away, and the
// panel hides without closing.
//
// It keeps no state of its own beyond the eased values of its transitions: everything it
// shows is worked out again from the store, the account, the side-panel state and the host view.
class RegularLayout : public QWidget {
    Q_OBJECT
public:
    RegularLayout(ContentView& view, PomodoroStore& store, Account& account,
                  SidePanelState& panelState, LocalPrefs& prefs, UserDefaults& defaults,
                  ReduceMotion& motion, QWidget* parent = nullptr);

    void setBackground(const QImage& background);

    // From this width the side panel lies beside the main area instead of over it.
    static constexpr double wideFrom = 900;
    static bool isWide(double w) { return w >= wideFrom; }
    // The width the main area gives up to the side panel beside it.
    static double reserve(double w, bool shown);
    // How strongly the sidebar's edge glows: not at all without the ring, fully while the
    // timer runs, softly otherwise.
    static double glow(bool showRing, const TimerState& timer);
    // The corner pin button: opens the selected panel pinned; pins an open panel; unpins a
    // pinned one in a wide window and closes it in a narrow one.
    static void pin(SidePanelState& panelState, bool wide);
    // How far the overlaid sidebar sits to the right of its place while hidden.
    static double overlayHiddenShift();
    // Whether the side panel, open over the main area of a window `w` wide, reaches the
    // window's close, minimise and zoom buttons, whose right edge is at `buttonsRight`.
    static bool sidebarCoversButtons(double w, bool open, double buttonsRight);

    // What the layout shows now, for the current size.
    bool open() const;
    bool shown() const;
    NudgeRules nudgeRules() const;
    double mainWidth() const; // where the main area is going
    double dialSize() const { return m_dialSize; }
    double dialScale() const { return m_dialScale.target(); }
    double quietLevel() const { return m_quiet.value(); }

    DialHost* dialHost() const { return m_dial; }
    TimerControls* controls() const { return m_controls; }
    RegularHeader* header() const { return m_header; }
    Aura* aura() const { return m_aura; }
    Nudge* noteNudge() const { return m_noteNudge; }
    SignupNudge* signupNudge() const { return m_signupNudge; }
    HeaderIcon* pinButton() const { return m_pin; }
    QWidget* mainArea() const { return m_main; }
    // The side panel while it is built, beside or over the main area.
    Sidebar* sidebar() const { return m_sidebar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Takes up the model's current values and eases toward them.
    void sync();
    // Puts every part where the eased values say.
    void place();
    void syncSidebar(bool shown, bool wide);
    void followFrames();
    void frame(double now);

    ContentView& m_view;
    PomodoroStore& m_store;
    Account& m_account;
    SidePanelState& m_panelState;
    UserDefaults& m_defaults;

    QWidget* m_main;
    Aura* m_aura;
    DialHost* m_dial;
    TimerControls* m_controls;
    Nudge* m_noteNudge;
    SignupNudge* m_signupNudge;
    RegularHeader* m_header;
    HeaderIcon* m_pin;
    QPointer<Sidebar> m_sidebar;
    bool m_sidebarBeneath = false;

    double m_dialSize = 0;
    Animated<double> m_reserve;
    Animated<double> m_quiet;     // 0 awake, 1 quiet
    Animated<double> m_dialScale; // swells a little in quiet mode
    Animated<double> m_slide;     // the overlaid sidebar's shift to the right
    bool m_synced = false;
    // Whether the notes and the log held history at the last sync: all the layout shows of them.
    bool m_hasHistory = false;
};
