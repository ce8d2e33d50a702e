#include <window/layouts/RegularLayout.h>

#include <design/motion/WidgetOpacity.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/backdrop/Aura.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/Nudge.h>
#include <window/controls/SignupNudge.h>
#include <window/controls/TimerControls.h>
#include <window/dial/DialHost.h>
#include <window/layouts/LayoutMetrics.h>
#include <window/layouts/RegularHeader.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>

#include <account/Account.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/FocusOrder.h>
#include <design/kit/Pressable.h>
#include <design/kit/Tip.h>
#include <design/motion/FrameClock.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {
constexpr double quietScale = 1.04;
constexpr double pinInsetTop = 20;
constexpr double pinInsetRight = 22;
constexpr double pinSide = 32;
constexpr double nudgeGap = 20;

// Puts `order` on top of its siblings, last one topmost, unless it already lies so: raising
// repaints a widget, and the layout is placed on every frame of its transitions.
void stackOnTop(std::initializer_list<QWidget*> order) {
    const QObjectList& siblings = order.begin()[0]->parentWidget()->children();
    auto wanted = std::rbegin(order);
    for (auto it = siblings.rbegin(); it != siblings.rend() && wanted != std::rend(order); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (!widget)
            continue;
        if (widget != *wanted)
            break;
        ++wanted;
    }
    if (wanted == std::rend(order))
        return;
    for (QWidget* widget : order)
        widget->raise();
}

QString pinName(bool on) {
    return on ? QCoreApplication::translate("RegularLayout", "Unpin sidebar")
              : QCoreApplication::translate("RegularLayout", "Pin sidebar open");
}
} // namespace

RegularLayout::RegularLayout(ContentView& view, PomodoroStore& store, Account& account,
                             SidePanelState& panelState, LocalPrefs& prefs, UserDefaults& defaults,
                             ReduceMotion& motion, QWidget* parent)
    : QWidget(parent), m_view(view), m_store(store), m_account(account), m_panelState(panelState),
      m_defaults(defaults), m_reserve(0.0, this), m_quiet(0.0, this), m_dialScale(1.0, this),
      m_slide(overlayHiddenShift(), this) {
    // Every pointer position over the layout, its children included, reaches event().
    setAttribute(Qt::WA_Hover);

    // Back to front inside the main area: the room (window colour, picture, glow and finish,
    // all in the aura's one image), the dial group, the header.
    m_main = new QWidget(this);
    m_aura = Aura::following(store, motion, m_main);
    m_aura->setFinish(true);
    m_dial = new DialHost(store, store.ticker(), motion, 260, false, m_main);
    m_dial->dial()->setBackdrop(m_aura);
    m_controls = new TimerControls(store, m_main);
    m_noteNudge = new Nudge(
        false, [&panelState] { panelState.showNote(); },
        Nudge::Label{Lucide::pencilLine, view.notePrompt(), 13, 1.75}, m_main);
    m_signupNudge = new SignupNudge(
        false,
        [this, &defaults] {
            SignupNudge::markDone(defaults);
            showAccountForm();
        },
        [&defaults] { SignupNudge::markDone(defaults); }, m_main);
    m_header = new RegularHeader(
        prefs, [this] { showAccountForm(); }, m_main);

    m_pin = new HeaderIcon(
        Lucide::panelRight, pinName(false), false, false,
        [this] { pin(m_panelState, isWide(width())); }, this);

    // Reading order: the header, whose row ends at the pin while no panel is open; the timer's
    // controls and the prompt under them; then the sidebar: its tabs, the pin at the end of
    // their row, its panel and its footer.
    setFocusParts(this, [this] {
        QList<QWidget*> parts{m_header};
        if (!m_sidebar || !open())
            parts << m_pin;
        parts << m_controls << m_noteNudge << m_signupNudge;
        if (m_sidebar)
            parts << m_sidebar->tabRow() << m_pin << m_sidebar;
        return parts;
    });

    connect(&store, &PomodoroStore::timerChanged, this, &RegularLayout::sync);
    connect(&store, &PomodoroStore::settingsChanged, this, &RegularLayout::sync);
    connect(&store, &PomodoroStore::logChanged, this, &RegularLayout::sync);
    // Of the notes the layout shows only whether there are any (the nudge to keep them): a
    // keystroke in a note that already counts leaves the layout as it is.
    connect(&store, &PomodoroStore::notesChanged, this, [this] {
        if (NudgeRules::historyIn(m_store.log(), m_store.notes()) != m_hasHistory)
            sync();
    });
    connect(&account, &Account::userChanged, this, &RegularLayout::sync);
    connect(&account, &Account::sessionReadyChanged, this, &RegularLayout::sync);
    connect(&panelState, &SidePanelState::panelChanged, this, &RegularLayout::sync);
    connect(&panelState, &SidePanelState::pinnedChanged, this, &RegularLayout::sync);
    connect(&panelState, &SidePanelState::quietChanged, this, &RegularLayout::sync);
    connect(&view, &ContentView::sidebarMountedChanged, this, &RegularLayout::sync);
    connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SignupNudge::doneKey)
            sync();
    });
    sync();
}

double RegularLayout::reserve(double w, bool shown) {
    return shown && isWide(w) ? Theme::sidebarWidth : 0;
}

double RegularLayout::glow(bool showRing, const TimerState& timer) {
    if (!showRing)
        return 0;
    return timer.status == TimerStatus::Running ? 1 : 0.55;
}

void RegularLayout::pin(SidePanelState& panelState, bool wide) {
    if (!panelState.panel())
        panelState.show(panelState.view());
    else if (!panelState.pinned())
        panelState.setPinned(true);
    else if (wide)
        panelState.setPinned(false);
    else
        panelState.close();
}

double RegularLayout::overlayHiddenShift() {
    return Theme::sidebarWidth + 60;
}

bool RegularLayout::sidebarCoversButtons(double w, bool open, double buttonsRight) {
    return open && !isWide(w) && w - std::min<double>(w, Theme::sidebarWidth) < buttonsRight;
}

void RegularLayout::showAccountForm() {
    m_panelState.show(PanelView::account);
    // Pressed by key, the keyboard goes on into the form, so that its first field is what a
    // screen reader speaks next; a click leaves it where it was.
    if (m_sidebar && Pressable::pressedByKey())
        m_sidebar->takeFocus();
}

bool RegularLayout::open() const {
    return m_panelState.panel().has_value();
}

bool RegularLayout::shown() const {
    return open() && !m_panelState.quiet();
}

double RegularLayout::mainWidth() const {
    return width() - reserve(width(), shown());
}

NudgeRules RegularLayout::nudgeRules() const {
    NudgeRules rules;
    rules.pausedMidFocus = m_view.pausedMidFocus();
    rules.onBreak = m_store.onBreak();
    rules.status = m_store.timer().status;
    rules.panel = m_panelState.panel();
    rules.sessionReady = m_account.sessionReady();
    rules.signedIn = m_account.signedIn();
    rules.hasHistory = NudgeRules::historyIn(m_store.log(), m_store.notes());
    rules.nudgeDone = SignupNudge::isDone(m_defaults);
    rules.quiet = m_panelState.quiet();
    return rules;
}

void RegularLayout::setBackground(const QImage& background) {
    m_aura->setPicture(background);
}

void RegularLayout::followFrames() {
    connect(FrameClock::of(this), &FrameClock::frame, this, &RegularLayout::frame,
            Qt::UniqueConnection);
}

// Places the parts while a transition of the layout runs, and lets go of the frames once none
// does: the timer's own motion never moves the layout.
void RegularLayout::frame(double now) {
    place();
    if (!m_reserve.isAnimatingAt(now) && !m_quiet.isAnimatingAt(now) &&
        !m_dialScale.isAnimatingAt(now) && !m_slide.isAnimatingAt(now))
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &RegularLayout::frame);
}

void RegularLayout::sync() {
    const bool quiet = m_panelState.quiet();
    const bool isOpen = open();
    const bool isShown = shown();
    const bool wide = isWide(width());
    // The first look is taken as it is; only later changes ease.
    const bool animate = m_synced;
    m_synced = true;

    const double reserveTarget = reserve(width(), isShown);
    const double quietTarget = quiet ? 1 : 0;
    const double scaleTarget = quiet ? quietScale : 1;
    if (animate) {
        m_reserve.animate(reserveTarget, Theme::ease(0.7));
        // Quiet mode comes on slowly and leaves quickly.
        m_quiet.animate(quietTarget, Animation::easeInOut(quiet ? 1.6 : 0.5));
        m_dialScale.animate(scaleTarget, Theme::ease(1.8));
        followFrames();
    } else {
        m_reserve.set(reserveTarget);
        m_quiet.set(quietTarget);
        m_dialScale.set(scaleTarget);
    }

    // What fades in quiet mode takes no clicks as soon as quiet mode begins, and a bubble over
    // it goes with it: the pointer resting there never leaves to put it away.
    for (QWidget* part : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_controls),
                          static_cast<QWidget*>(m_pin)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents, quiet);
        if (quiet)
            Tip::dismissWithin(part);
    }

    const NudgeRules rules = nudgeRules();
    m_hasHistory = rules.hasHistory;
    m_header->setCanSignUp(rules.canSignUp());
    m_header->setPanelOpen(isOpen);

    const QString prompt = m_view.notePrompt();
    if (m_noteNudge->label().text != prompt)
        m_noteNudge->setLabel(Nudge::Label{Lucide::pencilLine, prompt, 13, 1.75});
    m_noteNudge->setShow(rules.showNote());
    m_signupNudge->setShow(rules.showSignup());

    const bool pinOn = isOpen && m_panelState.pinned();
    m_pin->setOn(pinOn);
    m_pin->setName(pinName(pinOn));

    syncSidebar(isShown, wide);
    place();
}

void RegularLayout::syncSidebar(bool isShown, bool wide) {
    const bool present = m_view.sidebarMounted() || open();
    if (!present) {
        if (m_sidebar) {
            // Not deleted at once: this may run inside one of its own handlers.
            m_sidebar->hide();
            m_sidebar->deleteLater();
            m_sidebar = nullptr;
        }
        return;
    }
    const double glowLevel = wide ? glow(m_store.settings().showRing, m_store.timer()) : 0;
    const bool fresh = !m_sidebar;
    if (fresh) {
        // Built hidden, then shown, so that it comes in the way it will later go out.
        m_sidebar = new Sidebar(m_store, m_account, m_panelState, m_view.notePrompt(), wide, false,
                                glowLevel, this);
        m_sidebar->setFactory(m_view.panelFactory());
        m_sidebarBeneath = wide;
        m_slide.set(overlayHiddenShift());
        m_sidebar->show();
    }
    if (m_sidebarBeneath != wide) {
        // Crossing the width moves the sidebar from one layer to the other at once.
        m_sidebarBeneath = wide;
        m_sidebar->setBeneath(wide);
        m_slide.set(isShown ? 0 : overlayHiddenShift());
    }
    // A closed panel stays a moment to slide out, out of Tab's way; the keyboard inside it
    // leaves with the close (Escape), so a key typed meanwhile reaches nothing in it.
    const bool closed = !open();
    setOutOfTabOrder(m_sidebar, closed);
    if (closed)
        if (QWidget* focus = window()->focusWidget(); focus && m_sidebar->isAncestorOf(focus))
            MainWindow::holdKeyboard(this);
    m_sidebar->setNoteLabel(m_view.notePrompt());
    m_sidebar->setShown(isShown, Theme::ease(0.7));
    m_sidebar->setGlow(glowLevel);
    if (wide) {
        m_sidebar->setFixedWidth(int(Theme::sidebarWidth));
        m_sidebar->stackUnder(m_main);
    } else {
        m_sidebar->setFixedWidth(int(std::min<double>(width(), Theme::sidebarWidth)));
        m_sidebar->raise();
        m_slide.animate(isShown ? 0 : overlayHiddenShift(), Theme::ease(0.7));
        followFrames();
    }
    m_pin->raise();
}

void RegularLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picture and the finish cover the whole window, so they stay put as the main area
    // narrows for the side panel.
    m_aura->setRoomSize(size());
    sync();
}

void RegularLayout::place() {
    const double w = width(), h = height();
    const double now = FrameClock::now();

    // The main area, narrowed by the side panel beside it.
    const int mainW = int(std::lround(w - m_reserve.valueAt(now)));
    m_main->setGeometry(0, 0, mainW, int(h));
    m_aura->setGeometry(0, 0, mainW, int(h));

    // The dial, centred in the main area, sized for where the main area is going.
    m_dialSize = LayoutMetrics::regularDialSize(mainWidth(), h);
    const double scale = m_dialScale.valueAt(now);
    m_dial->setDialSize(m_dialSize * scale);
    const QSize ds = m_dial->size();
    const double cx = mainW / 2.0, cy = h / 2;
    m_dial->move(int(std::lround(cx - ds.width() / 2.0)), int(std::lround(cy - ds.height() / 2.0)));

    // The controls and prompts hang under the dial's own frame, which the swell leaves alone.
    const double dialBottom = cy + m_dialSize / 2;
    const QSize cs = m_controls->sizeHint();
    const double rowTop = std::round(dialBottom + LayoutMetrics::controlsGap(h));
    const double glowRoom = (cs.height() - TimerControls::rowSize.height()) / 2.0;
    m_controls->setGeometry(int(std::lround(cx - cs.width() / 2.0)), int(rowTop - glowRoom),
                            cs.width(), cs.height());
    const double nudgeTop = rowTop + TimerControls::rowSize.height() + nudgeGap;
    const QSize ns = m_noteNudge->sizeHint();
    m_noteNudge->setGeometry(int(std::lround(cx - ns.width() / 2.0)), int(nudgeTop), ns.width(),
                             ns.height());
    // The two prompts share one place; at most one of them shows at a time.
    const QSize ss = m_signupNudge->sizeHint();
    m_signupNudge->setGeometry(int(std::lround(cx - ss.width() / 2.0)), int(nudgeTop), ss.width(),
                               ss.height());

    m_header->setGeometry(0, 0, mainW, m_header->sizeHint().height());
    stackOnTop({m_signupNudge, m_header});

    const double awake = 1 - m_quiet.valueAt(now);
    // Faded out, they stay for the keyboard and assistive technology; a key wakes them.
    setWidgetOpacity(m_header, awake, true);
    setWidgetOpacity(m_controls, awake, true);
    setWidgetOpacity(m_pin, awake, true);
    m_pin->setGeometry(int(w - pinInsetRight - pinSide), int(pinInsetTop), int(pinSide),
                       int(pinSide));

    if (m_sidebar) {
        const int sw = m_sidebar->width();
        const double shift = m_sidebarBeneath ? 0 : m_slide.valueAt(now);
        m_sidebar->setGeometry(int(std::lround(w - sw + shift)), 0, sw, int(h));
    }
}

bool RegularLayout::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove)
        m_view.pointerMoved(static_cast<QHoverEvent*>(event)->position().x(), width());
    return QWidget::event(event);
}
