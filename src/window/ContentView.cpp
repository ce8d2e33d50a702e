#include <window/ContentView.h>

#include <window/ContentViewAccessible.h>
#include <window/Docking.h>
#include <window/EdgeHover.h>
#include <window/HotkeyGrab.h>
#include <window/MainWindow.h>
#include <window/QuietMode.h>
#include <window/TextFocus.h>
#include <window/chrome/WindowButton.h>
#include <window/chrome/WindowConfigurator.h>
#include <window/chrome/WindowPreset.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularLayout.h>
#include <window/layouts/StripLayout.h>
#include <window/sidebar/SidePanelState.h>
#include <window/speech/TimerAnnouncer.h>

#include <core/BlobKey.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Ticker.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/MenuState.h>
#include <design/kit/Pressable.h>
#include <design/motion/FrameClock.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// The pinned-sidebar preference opens the work panel at start only in a window this wide.
constexpr double restorePinnedMinWidth = 1180;
// The Lock modifier bit in the native key state of X11 and xkb.
constexpr quint32 capsLockMask = 0x2;

EdgeHover::Timing edgeTiming(const ContentView::Timing& timing) {
    return {timing.edgeOpenDelayMs, timing.edgeCloseDelayMs, timing.typingGraceMs};
}

} // namespace

ContentView::ContentView(PomodoroStore& store, Account& account, SidePanelState& panelState,
                         LocalPrefs& prefs, UserDefaults& defaults, MenuState& menus,
                         ReduceMotion& motion, QWidget* parent)
    : ContentView(store, account, panelState, prefs, defaults, menus, motion, Timing(), parent) {}

ContentView::ContentView(PomodoroStore& store, Account& account, SidePanelState& panelState,
                         LocalPrefs& prefs, UserDefaults& defaults, MenuState& menus,
                         ReduceMotion& motion, const Timing& timing, QWidget* parent)
    : QWidget(parent), m_store(store), m_account(account), m_panelState(panelState), m_prefs(prefs),
      m_defaults(defaults), m_menus(menus), m_motion(motion), m_timing(timing),
      m_unmount(this, [this] { unmountSidebar(); }), m_lastStatus(int(store.timer().status)),
      m_lastHasBg(store.settings().hasBgImage) {
    static const bool accessible = [] {
        QAccessible::installFactory(&ContentViewAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    m_announcer = new TimerAnnouncer(store, this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(Theme::background));
    setPalette(pal);
    updateAccent();
    setMinimumSize(int(LayoutMetrics::minimumWidth()),
                   int(LayoutMetrics::minimumHeight(docking().activeMode())));
    // Presses on empty parts are not taken here, so they reach the window, which moves
    // itself when its background is dragged.

    connect(&store, &PomodoroStore::timerChanged, this, &ContentView::timerChanged);
    connect(&store, &PomodoroStore::settingsChanged, this, &ContentView::settingsChanged);
    connect(&store, &PomodoroStore::bgVersionChanged, this, &ContentView::loadBackground);
    connect(&prefs, &LocalPrefs::hotkeyEnabledChanged, this, [this](bool on) {
        if (!m_hotkey)
            return;
        if (on)
            m_hotkey->registerHotkey();
        else
            m_hotkey->unregisterHotkey();
    });
    connect(&prefs, &LocalPrefs::alwaysOnTopChanged, this, &ContentView::restyleWindow);
    connect(&panelState, &SidePanelState::panelChanged, this, &ContentView::panelChanged);
    connect(&panelState, &SidePanelState::quietChanged, this, &ContentView::restyleWindow);
    // Made after the connections above, so that the window follows the timer before it wakes.
    m_quiet = new QuietMode(store, panelState, menus, m_timing.quietAfterMs, this);
    m_edgeHover = new EdgeHover(panelState, edgeTiming(m_timing), this);
}

ContentView::~ContentView() {
    if (m_monitoring)
        qApp->removeEventFilter(this);
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FrameClock* clock = FrameClock::of(window());
    if (!m_watchingWindow) {
        // Out of sight (minimised, on another workspace, covered whole) nothing shows the
        // countdown's seconds but the tray: the heartbeat slows to them.
        connect(clock, &FrameClock::seenChanged, this, [this](bool seen) {
            m_store.ticker()->setWatched(seen && isVisible());
            if (seen)
                m_quiet->resume();
        });
        m_watchingWindow = true;
    }
    m_store.ticker()->setWatched(clock->isSeen());
    // Coming back from minimised is not a new appearance.
    if (!event->spontaneous())
        start();
    else
        m_quiet->resume();
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing shows the countdown's seconds but the tray: the heartbeat slows to them.
    m_store.ticker()->setWatched(false);
    if (event->spontaneous() || !m_monitoring)
        return;
    qApp->removeEventFilter(this);
    m_monitoring = false;
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_windowWidth = width();
    updateLayout();
    if (windowButtonsHidden() != m_buttonsHidden)
        restyleWindow();
}

void ContentView::updateAccent() {
    // The only writer of the accent: the break colour in any break phase, running or not.
    setAccent(this, m_store.onBreak() ? m_store.settings().breakColor()
                                      : m_store.settings().focusColor());
}

void ContentView::updateLayout() {
    const MainLayout kind = LayoutMetrics::choose(docking().activeMode(), width(), height());
    if (m_layoutKind != kind) {
        const bool wasRegular = m_layoutKind == MainLayout::Regular;
        delete m_layout;
        m_layout = nullptr;
        switch (kind) {
        case MainLayout::Strip:
            m_layout = new StripLayout(m_store, m_prefs, this);
            break;
        case MainLayout::Micro:
        case MainLayout::Compact: {
            HoverLayout* small = nullptr;
            if (kind == MainLayout::Micro) {
                small = new MicroLayout(m_store, m_prefs, m_hoveringSmall, this);
            } else {
                auto* compact =
                    new CompactLayout(m_store, m_prefs, m_motion, m_hoveringSmall, this);
                compact->setBackground(m_background);
                connect(this, &ContentView::backgroundChanged, compact,
                        [this, compact] { compact->setBackground(m_background); });
                small = compact;
            }
            connect(small, &HoverLayout::hoveringChanged, this,
                    [this](bool on) { m_hoveringSmall = on; });
            m_layout = small;
            break;
        }
        case MainLayout::Regular: {
            auto* regular = new RegularLayout(*this, m_store, m_account, m_panelState, m_prefs,
                                              m_defaults, m_motion, this);
            regular->setBackground(m_background);
            connect(this, &ContentView::backgroundChanged, regular,
                    [this, regular] { regular->setBackground(m_background); });
            m_layout = regular;
            break;
        }
        }
        m_layoutKind = kind;
        m_layout->setGeometry(rect());
        m_layout->show();
        // A small window has no room for the side panel.
        if (wasRegular)
            m_panelState.setPanel(std::nullopt);
        restyleWindow();
        return;
    }
    m_layout->setGeometry(rect());
}

void ContentView::start() {
    if (!m_configurator)
        if (auto* w = qobject_cast<MainWindow*>(window()))
            m_configurator = new WindowConfigurator(w, this);
    restyleWindow();

    loadBackground();
    docking().setSessionActive(m_store.timer().status != TimerStatus::Idle);
    if (m_hotkey && m_prefs.hotkeyEnabled())
        m_hotkey->registerHotkey();
    if (!m_panelState.restored()) {
        m_panelState.setRestored(true);
        QTimer::singleShot(0, this, &ContentView::restorePanel);
    }
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
    // The view holds the keyboard until Tab moves it: otherwise Qt hands it to the first
    // control when the window becomes active, which would wear the focus ring unasked and take
    // a stray Space.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    wake();
}

void ContentView::setHotkey(HotkeyGrab* hotkey) {
    m_hotkey = hotkey;
}

void ContentView::setPanelFactory(Sidebar::PanelFactory factory) {
    m_panelFactory = std::move(factory);
    if (auto* regular = qobject_cast<RegularLayout*>(m_layout); regular && regular->sidebar())
        regular->sidebar()->setFactory(m_panelFactory);
}

Docking& ContentView::docking() const {
    return MainWindow::dockingOf(this);
}

void ContentView::restyleWindow() {
    if (!m_configurator)
        return;
    const DockMode mode = docking().activeMode();
    setMinimumSize(int(LayoutMetrics::minimumWidth()), int(LayoutMetrics::minimumHeight(mode)));
    m_buttonsHidden = windowButtonsHidden();
    m_configurator->update(m_prefs.alwaysOnTop() || isCorner(mode), m_buttonsHidden,
                           mode != DockMode::None);
}

bool ContentView::windowButtonsHidden() const {
    // The small layouts never show them; the regular one hides them in quiet mode and while
    // the side panel lies over them in a narrow window.
    if (m_layoutKind != MainLayout::Regular || m_panelState.quiet())
        return true;
    const auto* main = qobject_cast<const MainWindow*>(window());
    if (!main)
        return false;
    const QRect zoom = main->button(2)->geometry();
    return RegularLayout::sidebarCoversButtons(width(), m_panelState.panel().has_value(),
                                               zoom.x() + zoom.width());
}

void ContentView::focusSidePanel() {
    if (auto* regular = qobject_cast<RegularLayout*>(m_layout))
        if (Sidebar* sidebar = regular->sidebar(); sidebar && m_panelState.panel())
            sidebar->takeFocus();
}

void ContentView::restorePanel() {
    if (const auto raw = m_defaults.string(QStringLiteral("panel")))
        if (const auto panel = PanelViews::fromRaw(*raw)) {
            m_panelState.show(*panel);
            return;
        }
    if (m_prefs.sidebarPinned() && m_windowWidth >= restorePinnedMinWidth)
        m_panelState.show(PanelView::priorities);
}

bool ContentView::pausedMidFocus() const {
    return m_store.timer().status == TimerStatus::Paused && m_store.timer().phase == Phase::Focus;
}

QString ContentView::notePrompt() const {
    return pausedMidFocus() ? tr("What are you working on?") : tr("What did you work on?");
}

bool ContentView::quietArmed() const {
    return m_quiet->armed();
}

void ContentView::wake() {
    m_quiet->wake();
}

void ContentView::setTiming(const Timing& timing) {
    m_timing = timing;
    m_quiet->setDelay(timing.quietAfterMs);
    m_edgeHover->setTiming(edgeTiming(timing));
}

void ContentView::timerChanged() {
    updateAccent();
    const int status = int(m_store.timer().status);
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
    docking().setSessionActive(m_store.timer().status != TimerStatus::Idle);
}

void ContentView::settingsChanged() {
    updateAccent();
    const Settings& s = m_store.settings();
    if (s.hasBgImage != m_lastHasBg) {
        m_lastHasBg = s.hasBgImage;
        loadBackground();
    }
}

void ContentView::panelChanged() {
    if (windowButtonsHidden() != m_buttonsHidden)
        restyleWindow();
    if (m_panelState.panel()) {
        m_unmount.stop();
        if (!m_sidebarMounted) {
            m_sidebarMounted = true;
            Q_EMIT sidebarMountedChanged();
        }
        return;
    }
    // Kept a moment so the sidebar can slide out.
    m_unmount.start(m_timing.sidebarUnmountDelayMs);
}

void ContentView::unmountSidebar() {
    if (m_panelState.panel() || !m_sidebarMounted)
        return;
    m_sidebarMounted = false;
    Q_EMIT sidebarMountedChanged();
}

void ContentView::loadBackground() {
    QImage image;
    if (m_store.settings().hasBgImage)
        if (const auto data = blobData(BlobKey::BgImage))
            image = QImage::fromData(*data);
    if (image.isNull() && m_background.isNull())
        return;
    m_background = image;
    Q_EMIT backgroundChanged();
}

void ContentView::moveFocus(bool forward) {
    // A plain Tab handed to the focused control's parent takes the way Tab takes from there
    // (a scroll area on the way scrolls the new control into view), without the control
    // itself seeing the key.
    QWidget* focus = QApplication::focusWidget();
    QWidget* from = focus && focus->window() == window() && focus->parentWidget()
                        ? focus->parentWidget()
                        : window();
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tab);
}

void ContentView::pointerMoved(double x, double width) {
    m_quiet->wake();
    m_edgeHover->pointerMoved(x, width);
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    // A control pressed by any means, assistive technology included, is the user at work:
    // quiet mode ends (keys already reach the window's copy below).
    if (event->type() == Pressable::pressEvent() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        m_quiet->wake();
        return false;
    }
    // Each input event reaches the window first and then its widgets; looking at the
    // window's copy sees it once.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Only left and right presses are watched.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return false;
        return handle(watched, event);
    }
    case QEvent::MouseMove:
        // Moves with a button held are drags, which are not watched.
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
            return false;
        return handle(watched, event);
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return handle(watched, event);
    default:
        return false;
    }
}

bool ContentView::handle(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        m_quiet->wakeAfterPress();
    else
        m_quiet->wake();
    QWidget* mainWidget = WindowPreset::window();
    QWindow* main = mainWidget ? mainWidget->windowHandle() : nullptr;
    auto* eventWindow = static_cast<QWindow*>(watched);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        MenuState& menus = m_menus;
        if (!menus.openID())
            return false;
        if (eventWindow != main) {
            menus.close();
            return false;
        }
        // The content fills the window, so window coordinates are content coordinates.
        if (!menus.contains(mouse->position()))
            menus.close();
        return false; // a click always reaches its target
    }
    case QEvent::KeyPress: {
        if (eventWindow != main)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typing = textHasFocus();
        if (typing)
            m_edgeHover->typed();
        if (key->key() == Qt::Key_Escape) {
            if (m_menus.openID()) {
                m_menus.close();
                return true;
            }
            if (m_panelState.panel()) {
                m_panelState.close();
                return true;
            }
        }
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+Tab moves on as Tab does, also out of the note, where Tab types a tab.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (mods & Qt::ControlModifier) && !(mods & ~(Qt::ControlModifier | Qt::ShiftModifier))) {
            moveFocus(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return true;
        }
        // Caps Lock counts as one more modifier, so Ctrl+Z with it on is left alone; Qt
        // reports it only in the native state, as the Lock bit of X11 and xkb.
        const bool capsLock = key->nativeModifiers() & capsLockMask;
        if (mods == Qt::ControlModifier && !capsLock && key->key() == Qt::Key_Z) {
            if (typing)
                return false; // the text field undoes its own typing
            return m_store.undoCompleteTask();
        }
        return false;
    }
    default:
        return false;
    }
}
