/*
 * Names the timer's three states and turns them into lower-case words and back; each word rawValue
 * gives for them reads back as the same state.
 */
#pragma once

#include <QString>

#include <optional>

enum class TimerStatus { Idle, Running, Paused };

inline QString rawValue(TimerStatus s) {
    switch (s) {
    case TimerStatus::Idle:
        return QStringLiteral("idle");
    case TimerStatus::Running:
        return QStringLiteral("running");
    case TimerStatus::Paused:
        return QStringLiteral("paused");
    }
    return {};
}

inline std::optional<TimerStatus> timerStatusFromRaw(const QString& raw) {
    if (raw == QLatin1String("idle"))
        return TimerStatus::Idle;
    if (raw == QLatin1String("running"))
        return TimerStatus::Running;
    if (raw == QLatin1String("paused"))
        return TimerStatus::Paused;
    /* Matching is exact, so "Idle" or an empty text gives nothing, not a default state. */
    return std::nullopt;
}
