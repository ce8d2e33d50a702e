/*
 * Runs two independent parts when a focus phase ends: a pulse that flips a flag on a repeating
 * timer, and at most one alert made of panels from the factory. show() builds the alert, and the
 * hold timer, a click, a key, a timer change, a new alert and destruction all end it through
 * close(), which undoes what show() set up. close() leaves the pulse alone, so it runs on after
 * the alert is dismissed. A preview shows panels without the attention request or the pulse.
 */
#include <desktop/SessionAlert.h>

#include <desktop/AlertBanner.h>
#include <desktop/AlertTakeover.h>
#include <desktop/Attention.h>
#include <desktop/DesktopAlertWindowFactory.h>
#include <desktop/EdgeGlow.h>

#include <core/PomodoroStore.h>
#include <window/chrome/WindowPreset.h>

#include <QGuiApplication>
#include <QKeyEvent>

SessionAlert::SessionAlert(std::unique_ptr<AlertWindowFactory> factory, QObject* parent)
    : SessionAlert(std::move(factory), Timing(), parent) {}

SessionAlert::SessionAlert(std::unique_ptr<AlertWindowFactory> factory, const Timing& timing,
                           QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_timing(timing) {
    // A null factory, the default, is replaced here, so later calls use m_factory unchecked.
    if (!m_factory)
        m_factory = std::make_unique<DesktopAlertWindowFactory>();
    // Informational: the window manager marks the main window; nothing steals the focus.
    requestAttention = [] { ::requestAttention(WindowPreset::window()); };
    m_pulseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pulseTimer, &QTimer::timeout, this, &SessionAlert::pulseTick);
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { close(true); });
}

SessionAlert::~SessionAlert() {
    // The factory is a member and is destroyed after this body, so the panels must be dismissed
    // here.
    close(false);
}

QList<QWidget*> SessionAlert::panels() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& p : m_panels)
        if (p)
            list.append(p);
    return list;
}

void SessionAlert::focusEnded(PomodoroStore& store, bool longBreak) {
    if (requestAttention)
        requestAttention();
    startPulse();
    // A stored value that matches no style falls back to the banner. Off still gets the pulse
    // started above.
    const SessionEndAlertStyle style = sessionEndAlertStyleFromRaw(store.settings().sessionEndAlert)
                                           .value_or(SessionEndAlertStyle::Banner);
    show(style, store, longBreak, false);
}

void SessionAlert::preview(SessionEndAlertStyle style, PomodoroStore& store) {
    show(style, store, false, true);
}

void SessionAlert::startPulse() {
    m_pulseTimer.stop();
    m_budget = m_timing.pulseBudget;
    setPulse(true);
    m_pulseTimer.start(m_timing.pulseIntervalMs);
}

void SessionAlert::pulseTick() {
    // With the default budget of 16 the light starts on, ticks 1 to 15 toggle it and tick 16 stops
    // the timer: eight lit spells within 16 * 310 = 4960 ms. An odd budget would reach its last
    // tick lit, hence the explicit false.
    --m_budget;
    if (m_budget > 0) {
        setPulse(!m_pulse);
    } else {
        m_pulseTimer.stop();
        setPulse(false);
    }
}

void SessionAlert::setPulse(bool value) {
    if (m_pulse == value)
        return;
    m_pulse = value;
    Q_EMIT pulseChanged(value);
}

void SessionAlert::show(SessionEndAlertStyle style, PomodoroStore& store, bool longBreak,
                        bool preview) {
    // Comes before both early returns, so Off or a missing screen still removes the alert that was
    // up.
    close(false);
    if (style == SessionEndAlertStyle::Off)
        return;
    const std::optional<AlertScreen> screen = m_factory->screenUnderPointer();
    if (!screen)
        return;

    int holdMs = 0;
    if (style == SessionEndAlertStyle::Banner) {
        makePanel(screen->frame, AlertLevel::Status, false,
                  new EdgeGlow(store.settings().breakColor()));
        const QRect& vf = screen->visibleFrame;
        // Centred at the top of the visible area: with x = 0 and width 1920, the banner starts at
        // (1920 - 560) / 2 = 680.
        const QRect bannerFrame(vf.x() + (vf.width() - bannerWidth) / 2, vf.y(), bannerWidth,
                                bannerHeight);
        makePanel(bannerFrame, AlertLevel::Status, true,
                  new AlertBanner(store, *store.ticker(), longBreak));
        holdMs = m_timing.bannerHoldMs;
    } else {
        makePanel(screen->frame, AlertLevel::ScreenSaver, true,
                  new AlertTakeover(store, *store.ticker(), longBreak));
        holdMs = m_timing.fullscreenHoldMs;
        // The page covers the screen: the keys that dismiss act on it, not on what lies
        // under it (Escape would close the side panel out of sight). They are taken at the
        // windows, where they arrive after a screen reader has had its say: one it keeps for
        // itself (keypad Enter, Orca's "where am I") leaves the page up.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            window->installEventFilter(this);
            m_keyWindows.append(window);
        }
    }

    m_holdTimer.start(holdMs);

    if (!preview) {
        auto check = [this, &store] {
            const TimerState& t = store.timer();
            if (!(isBreak(t.phase) && t.status == TimerStatus::Running))
                close(true);
        };
        // Stored before the first check because the break may already be over: close() then needs
        // m_watching set and the hold timer started to undo both.
        m_watching = connect(&store, &PomodoroStore::timerChanged, this, check);
        check();
    }
}

QWidget* SessionAlert::makePanel(const QRect& frame, AlertLevel level, bool clickable,
                                 QWidget* content) {
    std::function<void()> onClick;
    if (clickable) {
        QPointer<SessionAlert> self(this);
        onClick = [self] {
            if (self)
                self->close(true);
        };
    }
    QWidget* panel = m_factory->makePanel(frame, level, std::move(onClick), content);
    m_panels.append(panel);
    return panel;
}

bool SessionAlert::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_keyWindows.contains(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Dropping the keypad flag lets keypad Enter count as unmodified; with Shift, Ctrl or Alt
        // held the press passes on.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool dismisses = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                               key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (dismisses && mods == Qt::NoModifier) {
            close(true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SessionAlert::close(bool animated) {
    for (const QPointer<QWindow>& window : std::exchange(m_keyWindows, {}))
        if (window)
            window->removeEventFilter(this);
    m_holdTimer.stop();
    if (m_watching) {
        disconnect(m_watching);
        m_watching = {};
    }
    // Emptied before dismissing, so a nested close() finds no panels and none is dismissed twice.
    const QList<QPointer<QWidget>> list = std::exchange(m_panels, {});
    for (const QPointer<QWidget>& p : list)
        if (p)
            m_factory->dismiss(p, animated);
}
