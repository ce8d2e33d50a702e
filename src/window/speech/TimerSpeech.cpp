/*
 * Joins the dial's label and a spoken duration into one phrase, and gives that phrase for a change
 * only when status, phase or one of the timing fields differs.
 */
#include <window/speech/TimerSpeech.h>

#include <window/dial/DialHost.h>

#include <core/SpokenDuration.h>

#include <cmath>

namespace {

// A phase whose time is all still to come is said as its length, without "left".
bool whole(const TimerState& timer, qint64 seconds) {
    // Rounded up to match whole seconds: a duration of 1500 ms counts as whole from 2 seconds.
    return seconds >= qint64(std::ceil(timer.durationMs / 1000.0));
}

} // namespace

QString TimerSpeech::state(const TimerState& timer, qint64 seconds) {
    QString text = DialHost::label(timer) + QStringLiteral(", ") + spokenDuration(seconds);
    if (timer.status != TimerStatus::Idle && !whole(timer, seconds))
        text += QStringLiteral(" left");
    return text;
}

QString TimerSpeech::change(const TimerState& before, const TimerState& after, qint64 seconds) {
    const bool moved = before.status != after.status || before.phase != after.phase ||
                       before.durationMs != after.durationMs || before.endAt != after.endAt ||
                       before.remainingMs != after.remainingMs;
    return moved ? state(after, seconds) : QString();
}
