#pragma once

#include <account/AiChanges.h>
#include <account/AiTaskChange.h>
#include <account/NoteChange.h>
#include <account/SyncPull.h>

#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rules by which the user's notes, priorities and log on this computer are combined with
// what the service sends: the first merge after a sign-in, and the changes an assistant (or
// another device) made since the last pull. Pure functions of their inputs, free of the
// service, the store and the thread they run on: the account runs a large merge on a worker
// thread, and the rules can be read and tested on their own.
namespace SyncMerge {

// What a merge reads of the local side. The lists are implicitly shared, so a copy taken on
// the main thread may be read on a worker while the store goes on with its own.
struct Local {
    QList<Note> notes;
    QList<PriorityTask> tasks;
    QList<SessionLogEntry> log;
    // Ids deleted here whose deletion has not reached the service yet.
    QStringList pendingNotes;
    QStringList pendingTasks;
    // The newest assistant change already taken.
    double aiSeen = 0;
};

// What a merge hands back to the store.
struct Merged {
    QList<Note> notes;
    QList<PriorityTask> tasks;
    QList<SessionLogEntry> log;
    // The newest assistant change seen, taken or not.
    double aiSeen = 0;
    // Assistant pull: whether any priority change was new, and whether the notes changed.
    bool freshTasks = false;
    bool notesChanged = false;
};

// The first merge. Notes: a deletion on either side wins, otherwise the newer edit, the
// local one on a tie; ordered by creation. Priorities: the local list and order, then what
// only the service has, then the assistant's changes newer than `aiSeen`, none for a priority
// deleted here. Log: both sides, the local entry winning on the same id, oldest first.
Merged first(const SyncPull& pull, const Local& local);

// An assistant pull: the priority changes newer than `aiSeen` and the note changes applied
// to the local lists, skipping what was deleted here. The log is kept as it is.
Merged assistant(const AiChanges& changes, const Local& local);

// The priorities after assistant changes: changed ones are taken out, live ones put back at
// their positions in ascending order (a position past the end appends). A priority named
// twice takes its newer change, the later in the list when both are as new.
QList<PriorityTask> applyAiTasks(QList<PriorityTask> tasks, const QList<AiTaskChange>& changes);

// The notes after changes from the service, in order: a deletion removes the note, a strictly
// newer edit replaces its text, an unknown id is added; ids in `pending` (deleted here, not
// yet pushed) are skipped. The list is ordered by creation time again when anything was
// added. `changed` tells whether anything was taken.
QList<Note> applyNoteChanges(QList<Note> notes, const QList<NoteChange>& changes,
                             const QSet<QString>& pending, bool& changed);

} // namespace SyncMerge
