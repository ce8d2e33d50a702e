/*
 * Carries the synced state that becomes the payload of a push body, as plain values.
 */
#pragma once

#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>

#include <QList>
#include <QStringList>

#include <optional>

// The app's whole synced state, sent after local changes.
struct SyncPush {
    QList<Note> notes;
    QStringList deletedNoteIds;
    QList<PriorityTask> tasks;
    QStringList deletedTaskIds;
    QList<SessionLogEntry> log;
    std::optional<Settings> settings;
    double settingsUpdatedAt = 0;
    double aiSeenAt = 0;
    // Left out of the JSON when empty, as settings is; the other members are written regardless.
    std::optional<QString> timezone;

    bool operator==(const SyncPush&) const = default;
};
