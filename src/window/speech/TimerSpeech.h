#pragma once

#include <core/TimerState.h>

#include <QString>
#include <QtGlobal>

// The timer in words for a screen reader. `seconds` is the whole time left as the dial shows
// it (19:46 is 1186).
namespace TimerSpeech {

// Where the timer stands, read on request: "Focus, 19 minutes 46 seconds left", "Paused,
// 3 minutes left", "Ready to focus, 25 minutes".
QString state(const TimerState& timer, qint64 seconds);

// What to say when the timer went from `before` to `after`: its new state after a start,
// pause, resume, skip, stop, added time or a new phase ("Focus, 25 minutes" for a phase that
// has just begun), nothing when only bookkeeping changed (the note, the count of sessions).
QString change(const TimerState& before, const TimerState& after, qint64 seconds);

} // namespace TimerSpeech
