#include <account/SyncMerge.h>

#include <QHash>

#include <algorithm>

namespace SyncMerge {

namespace {

QSet<QString> setOf(const QStringList& ids) {
    return QSet<QString>(ids.cbegin(), ids.cend());
}

} // namespace

Merged first(const SyncPull& pull, const Local& local) {
    Merged m;
    // Notes: deletions from both sides win; otherwise the newer edit, the local one on a tie.
    QSet<QString> deletedNotes(pull.deletedNoteIds.begin(), pull.deletedNoteIds.end());
    deletedNotes.unite(setOf(local.pendingNotes));
    QHash<QString, qsizetype> noteAt;
    for (const Note& n : pull.notes) {
        if (deletedNotes.contains(n.id))
            continue;
        if (const auto it = noteAt.constFind(n.id); it != noteAt.constEnd()) {
            m.notes[*it] = n;
        } else {
            noteAt.insert(n.id, m.notes.size());
            m.notes.append(n);
        }
    }
    for (const Note& n : local.notes) {
        if (deletedNotes.contains(n.id))
            continue;
        if (const auto it = noteAt.constFind(n.id); it != noteAt.constEnd()) {
            if (!(m.notes[*it].updatedAt > n.updatedAt))
                m.notes[*it] = n;
        } else {
            noteAt.insert(n.id, m.notes.size());
            m.notes.append(n);
        }
    }
    std::stable_sort(m.notes.begin(), m.notes.end(),
                     [](const Note& l, const Note& r) { return l.createdAt < r.createdAt; });

    // Tasks: the local list and order, then what only the service has (once per id), then
    // the assistant's changes on top.
    const QSet<QString> pendingTasks = setOf(local.pendingTasks);
    QSet<QString> deletedTasks(pull.deletedTaskIds.begin(), pull.deletedTaskIds.end());
    deletedTasks.unite(pendingTasks);
    QList<PriorityTask> combined;
    QSet<QString> taken;
    for (const PriorityTask& t : local.tasks) {
        taken.insert(t.id);
        if (!deletedTasks.contains(t.id))
            combined.append(t);
    }
    for (const PriorityTask& t : pull.tasks)
        if (!deletedTasks.contains(t.id) && !taken.contains(t.id)) {
            taken.insert(t.id);
            combined.append(t);
        }
    QList<AiTaskChange> changes;
    m.aiSeen = local.aiSeen;
    for (const AiTaskChange& c : pull.aiTasks) {
        if (c.aiUpdatedAt > local.aiSeen && !pendingTasks.contains(c.id))
            changes.append(c);
        m.aiSeen = std::max(m.aiSeen, c.aiUpdatedAt);
    }
    m.tasks = applyAiTasks(combined, changes);

    // Log: both sides, the local entry winning on the same id, oldest first.
    QHash<QString, qsizetype> entryAt;
    const auto put = [&](const SessionLogEntry& e) {
        if (const auto it = entryAt.constFind(e.id); it != entryAt.constEnd()) {
            m.log[*it] = e;
        } else {
            entryAt.insert(e.id, m.log.size());
            m.log.append(e);
        }
    };
    for (const SessionLogEntry& e : pull.log)
        put(e);
    for (const SessionLogEntry& e : local.log)
        put(e);
    std::stable_sort(
        m.log.begin(), m.log.end(),
        [](const SessionLogEntry& l, const SessionLogEntry& r) { return l.endedAt < r.endedAt; });
    return m;
}

Merged assistant(const AiChanges& changes, const Local& local) {
    Merged m;
    const QSet<QString> pendingTasks = setOf(local.pendingTasks);
    QList<AiTaskChange> toApply;
    m.aiSeen = local.aiSeen;
    for (const AiTaskChange& c : changes.tasks)
        if (c.aiUpdatedAt > local.aiSeen) {
            m.freshTasks = true;
            m.aiSeen = std::max(m.aiSeen, c.aiUpdatedAt);
            if (!pendingTasks.contains(c.id))
                toApply.append(c);
        }
    m.tasks = applyAiTasks(local.tasks, toApply);
    m.notes = applyNoteChanges(local.notes, changes.notes.value_or(QList<NoteChange>()),
                               setOf(local.pendingNotes), m.notesChanged);
    m.log = local.log;
    return m;
}

QList<PriorityTask> applyAiTasks(QList<PriorityTask> tasks, const QList<AiTaskChange>& changes) {
    if (changes.isEmpty())
        return tasks;
    // One change per priority: an answer that names one twice means its later change, the
    // newer one (the later in the answer when both are as new).
    QHash<QString, qsizetype> latest;
    latest.reserve(changes.size());
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const auto it = latest.find(changes[i].id);
        if (it == latest.end())
            latest.insert(changes[i].id, i);
        else if (!(changes[*it].aiUpdatedAt > changes[i].aiUpdatedAt))
            *it = i;
    }
    tasks.removeIf([&](const PriorityTask& t) { return latest.contains(t.id); });
    QList<const AiTaskChange*> live;
    for (qsizetype i = 0; i < changes.size(); ++i)
        if (!changes[i].deleted && latest.value(changes[i].id) == i)
            live.append(&changes[i]);
    std::stable_sort(live.begin(), live.end(), [](const AiTaskChange* l, const AiTaskChange* r) {
        return l->position < r->position;
    });

    // Each change goes in at its position, in ascending order. Nothing before the latest
    // insertion point moves again, so the list is built front to back: `out` is final,
    // `held` holds the inserted priorities not yet final (the last one first in line), and
    // the rest of `tasks` follows them.
    QList<PriorityTask> out;
    out.reserve(tasks.size() + live.size());
    QList<PriorityTask> held;
    qsizetype next = 0;
    const auto takeOne = [&] {
        if (!held.isEmpty())
            out.append(held.takeLast());
        else
            out.append(tasks[next++]);
    };
    for (const AiTaskChange* c : live) {
        const qint64 count = out.size() + held.size() + (tasks.size() - next);
        const qint64 at = std::min<qint64>(std::max<qint64>(c->position, 0), count);
        while (out.size() < at)
            takeOne();
        held.append(PriorityTask{c->id, c->title});
    }
    while (!held.isEmpty() || next < tasks.size())
        takeOne();
    return out;
}

QList<Note> applyNoteChanges(QList<Note> notes, const QList<NoteChange>& changes,
                             const QSet<QString>& pending, bool& changed) {
    changed = false;
    if (changes.isEmpty())
        return notes;
    // Where each id is first found, and for every note the next one with the same id, so a
    // removal uncovers the next note of that id as a linear search would find it.
    QHash<QString, qsizetype> first;
    first.reserve(notes.size() + changes.size());
    QList<qsizetype> nextSame(notes.size(), -1);
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        const auto it = first.find(notes[i].id);
        if (it != first.end()) {
            nextSame[i] = *it;
            *it = i;
        } else {
            first.insert(notes[i].id, i);
        }
    }
    QList<bool> removed(notes.size(), false);
    bool added = false;
    for (const NoteChange& c : changes) {
        if (pending.contains(c.id))
            continue;
        const auto it = first.find(c.id);
        if (it != first.end()) {
            const qsizetype i = *it;
            if (c.deleted) {
                removed[i] = true;
                if (nextSame[i] >= 0)
                    *it = nextSame[i];
                else
                    first.erase(it);
                changed = true;
            } else if (c.updatedAt > notes[i].updatedAt) {
                notes[i].text = c.text;
                notes[i].updatedAt = c.updatedAt;
                changed = true;
            }
        } else if (!c.deleted) {
            first.insert(c.id, notes.size());
            nextSame.append(-1);
            removed.append(false);
            notes.append(Note{c.id, c.createdAt, c.updatedAt, c.text});
            added = changed = true;
        }
    }
    if (!changed)
        return notes;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < notes.size(); ++i)
        if (!removed[i])
            notes[kept++] = std::move(notes[i]);
    notes.resize(kept);
    // Sorting once after all additions orders the notes as sorting after each one would: a
    // stable sort keeps the order of equal creation times, and removals and edits in between
    // change no creation time.
    if (added)
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Note& l, const Note& r) { return l.createdAt < r.createdAt; });
    return notes;
}

} // namespace SyncMerge
