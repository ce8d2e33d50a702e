#pragma once

#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>
#include <core/TimerState.h>

#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Encodes and writes the state file on a thread of its own, so that saving 10,000 notes
// never holds up the window. The store hands over a copy of its data: the lists share their
// storage with the store's own, so the copy costs next to nothing, and the store's next
// change to a list makes that list its own again. One write runs at a time; copies handed
// over while one runs wait, and a newer copy replaces a waiting one, since each holds
// everything. The outcomes go back to the store's thread, which alone tells the user.
//
// Everything that crosses threads is in this class, under its one mutex: the waiting copy,
// whether a write runs, the outcomes not yet collected. The writing thread reads a copy it
// alone holds and touches nothing of the store.
class StateWriter {
public:
    struct Snapshot {
        Settings settings;
        TimerState timer;
        QList<Note> notes;
        QList<PriorityTask> tasks;
        QList<SessionLogEntry> log;
    };
    struct Outcome {
        enum class Kind {
            Written,
            // The data could not be encoded (a value JSON cannot hold): nothing was written.
            NotEncoded,
            Failed,
        };
        Kind kind = Kind::Written;
        // Why the write failed.
        QString reason;
    };

    // Writes to `path`. When `setAsideFirst` is set, whatever stands at `path` (a file that
    // could not be read at start) is moved aside before the first write, and is never
    // replaced while it cannot be moved. `outcomeReady` runs on the writing thread after
    // each write: it may only tell the store's thread to call takeOutcomes().
    StateWriter(const QString& path, bool setAsideFirst, std::function<void()> outcomeReady);
    // Finishes the copy that is waiting, if any, then ends the thread.
    ~StateWriter();
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    // Hands over a copy to write; it replaces a copy still waiting. Never blocks on a write.
    void write(Snapshot snapshot);
    // Returns once every copy handed over has been written or has failed, and been told.
    void waitUntilIdle();
    // The outcomes since the last call, oldest first.
    QList<Outcome> takeOutcomes();

private:
    void run();
    Outcome writeOne(Snapshot snapshot);

    const QString m_path;
    const std::function<void()> m_outcomeReady;
    // Only the writing thread reads or clears it once the thread runs.
    bool m_setAsideFirst;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Snapshot> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    QList<Outcome> m_outcomes;
    std::thread m_thread;
};
