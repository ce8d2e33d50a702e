/*
 * Carries one pull of synced state as plain values, read and written through a member table in
 * WireJson.cpp.
 */
#pragma once

#include <account/AiTaskChange.h>

#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>

#include <QList>
#include <QStringList>

#include <optional>

// The user's whole synced state as the service holds it.
struct SyncPull {
    QList<Note> notes;
    QStringList deletedNoteIds;
    QList<PriorityTask> tasks;
    QStringList deletedTaskIds;
    QList<SessionLogEntry> log;
    // Empty when the body has no settings or null; all other members must be present.
    std::optional<Settings> settings;
    double settingsUpdatedAt = 0;
    QList<AiTaskChange> aiTasks;
    bool hasAssistant = false;
    double serverNow = 0;

    bool operator==(const SyncPull&) const = default;
};
