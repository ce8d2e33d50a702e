#pragma once

#include <account/AiTaskChange.h>
#include <account/NoteChange.h>

#include <core/Settings.h>

#include <QList>

#include <optional>

// What changed on the service since the last assistant pull.
struct AiChanges {
    QList<AiTaskChange> tasks;
    std::optional<QList<NoteChange>> notes;
    std::optional<double> serverNow;
    std::optional<Settings> settings;
    double settingsUpdatedAt = 0;
    bool hasAssistant = false;

    bool operator==(const AiChanges&) const = default;
};
