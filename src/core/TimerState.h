#pragma once

#include <core/Phase.h>
#include <core/Settings.h>
#include <core/TimerStatus.h>

#include <QString>

#include <optional>

// The persisted state of the timer. `endAt` is present only while running; while running,
// `remainingMs` keeps the value it had when the phase was last started.
struct TimerState {
    Phase phase = Phase::Focus;
    TimerStatus status = TimerStatus::Idle;
    std::optional<double> endAt;
    double remainingMs = 0;
    double durationMs = 0;
    qint64 completedInCycle = 0;
    std::optional<QString> noteId;

    // The idle focus phase of the settings' focus length, a new cycle and no note.
    static TimerState fresh(const Settings& s) {
        TimerState t;
        t.remainingMs = t.durationMs = double(s.focusMin) * 60'000.0;
        return t;
    }

    bool operator==(const TimerState&) const = default;
};
