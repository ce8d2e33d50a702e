#pragma once

#include <Note.h>
#include <PriorityTask.h>
#include <SessionLogEntry.h>
#include <Settings.h>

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
    std::optional<QString> timezone;

    bool operator==(const SyncPush&) const = default;
};
