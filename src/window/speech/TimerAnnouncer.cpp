/*
 * Turns the store's timerChanged signal into speech by comparing the timer with the copy kept from
 * the previous signal, taking the seconds from the store's clock text.
 */
#include <window/speech/TimerAnnouncer.h>

#include <window/speech/TimerSpeech.h>

#include <core/PomodoroStore.h>

namespace {

qint64 secondsShown(const PomodoroStore& store) {
    const PomodoroStore::Clock c = store.clock();
    return c.mm.toLongLong() * 60 + c.ss.toLongLong();
}

} // namespace

TimerAnnouncer::TimerAnnouncer(PomodoroStore& store, QWidget* parent)
    : Announcer(QStringLiteral("Timer"), parent), m_store(store), m_last(store.timer()) {
    connect(&store, &PomodoroStore::timerChanged, this, &TimerAnnouncer::timerChanged);
}

QString TimerAnnouncer::state() const {
    return TimerSpeech::state(m_store.timer(), secondsShown(m_store));
}

void TimerAnnouncer::timerChanged() {
    const TimerState& now = m_store.timer();
    announce(TimerSpeech::change(m_last, now, secondsShown(m_store)));
    // Updated only after the comparison; earlier, both sides would be equal and nothing would be
    // said.
    m_last = now;
}
