/*
 * Builds a dial from the store's present state and keeps it in step. The timer, settings and tick
 * signals all lead to one refresh, which reads everything afresh from the store, so it makes no
 * difference which signal came or in what order. The constructor and the refresh share the same
 * two static functions for the label and the cycle.
 */
#include <window/dial/DialHost.h>

#include <core/Countdown.h>
#include <core/PomodoroStore.h>
#include <core/Ticker.h>
#include <design/motion/ReduceMotion.h>

#include <cmath>

DialHost::DialHost(PomodoroStore& store, Ticker* ticker, ReduceMotion& motion, double size,
                   bool hideCycle, QWidget* parent)
    : QWidget(parent), m_store(store), m_hideCycle(hideCycle) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const TimerState& t = store.timer();
    m_dial = new Dial({.timer = t,
                       .secondsLeft = Countdown::fromMs(store.remainingMs()).seconds,
                       .status = label(t),
                       .showRing = store.settings().showRing,
                       .cycle = cycle(store.settings(), t, hideCycle),
                       .size = size},
                      this);
    // The signal tells only of later changes, so the present setting is handed over once by hand.
    m_dial->setCalm(motion.enabled());
    connect(&motion, &ReduceMotion::enabledChanged, m_dial, &Dial::setCalm);
    setFixedSize(m_dial->size());
    connect(&store, &PomodoroStore::timerChanged, this, &DialHost::refresh);
    connect(&store, &PomodoroStore::settingsChanged, this, &DialHost::refresh);
    // Without a ticker the countdown text moves only when the timer or the settings change.
    if (ticker)
        connect(ticker, &Ticker::tickChanged, this, &DialHost::refresh);
}

QSize DialHost::sizeHint() const {
    return m_dial->size();
}

void DialHost::setDialSize(double size) {
    m_dial->setDialSize(size);
    setFixedSize(m_dial->size());
}

void DialHost::setHideCycle(bool hide) {
    if (hide == m_hideCycle)
        return;
    // Stored first, since refresh() reads it to work out the cycle.
    m_hideCycle = hide;
    refresh();
}

QString DialHost::label(const TimerState& timer) {
    switch (timer.status) {
    case TimerStatus::Paused:
        return tr("Paused");
    case TimerStatus::Running:
        switch (timer.phase) {
        case Phase::LongBreak:
            return tr("Long break");
        case Phase::Rest:
            return tr("Break");
        // Leaves only the inner switch and so reaches "Focus" below.
        case Phase::Focus:
            break;
        }
        return tr("Focus");
    case TimerStatus::Idle:
        break;
    }
    return timer.phase == Phase::Focus ? tr("Ready to focus") : tr("Time for a break");
}

std::optional<DialCycle> DialHost::cycle(const Settings& settings, const TimerState& timer,
                                         bool hideCycle) {
    if (!settings.longBreaksEnabled || hideCycle)
        return std::nullopt;
    return DialCycle{settings.sessionsPerCycle, timer.completedInCycle};
}

void DialHost::refresh() {
    const TimerState& t = m_store.timer();
    m_dial->setTimer(t);
    m_dial->setReadout(Countdown::fromMs(m_store.remainingMs()).seconds, label(t));
    m_dial->setShowRing(m_store.settings().showRing);
    const auto c = cycle(m_store.settings(), t, m_hideCycle);
    const auto old = m_dial->cycle();
    // Presence is compared first, so `old` is dereferenced only when both hold a cycle. Going from
    // 1 to 2 completed of 4 passes the new cycle on; a plain tick does not.
    if (c.has_value() != old.has_value() ||
        (c && (c->total != old->total || c->completed != old->completed)))
        m_dial->setCycle(c);
}
