#pragma once

#include <QString>

#include <optional>

// One focus session completed by time. `noteId` may name a note deleted since.
struct SessionLogEntry {
    QString id;
    double endedAt = 0;
    double durationMs = 0;
    std::optional<QString> noteId;

    bool operator==(const SessionLogEntry&) const = default;
};
