#pragma once

#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SaveNotice.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>
#include <core/Ticker.h>
#include <core/TimerState.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Notifier;
class QTimer;
class StateWriter;

// The last completed priority, so one completion can be taken back.
struct UndoRecord {
    QString taskId;
    QString title;
    qsizetype index = 0;
    QString noteId;
    bool createdNote = false;
    QString appendedLine;
};

// The one owner of the model: settings, timer, notes, priorities and the session log, with
// the timer engine that runs focus and break phases.
class PomodoroStore : public QObject {
    Q_OBJECT
public:
    // Loads the state file at `statePath`; an empty path keeps everything in memory only.
    struct Timing {
        int tickIntervalMs = 250;
        // The delay of the debounced save, restarted by every change.
        int saveDelayMs = 300;
        // However the changes go on, the first unsaved one is handed to the writer this many
        // ms after it was made (on the model's clock).
        int saveAtMostAfterMs = 1500;
    };

    explicit PomodoroStore(const QString& statePath = defaultStatePath(),
                           QObject* parent = nullptr);
    PomodoroStore(const QString& statePath, const Timing& timing, QObject* parent = nullptr);
    ~PomodoroStore() override;

    // The folder that holds state.json, the media files and the session cookies; empty
    // when there is no usable absolute location (nothing is written then).
    static QString supportDir();
    static QString defaultStatePath();
    QString statePath() const { return m_statePath; }

    // Writes the state file at once, cancelling a pending debounced save, and returns when
    // it is written (or the write failed). The debounced save writes on a thread of its own
    // and never waits.
    void saveNow();
    bool savePending() const;
    const Timing& timing() const { return m_timing; }
    // Takes effect from the next save or tick scheduled.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // Published state.
    const Settings& settings() const { return m_settings; }
    const TimerState& timer() const { return m_timer; }
    const QList<Note>& notes() const { return m_notes; }
    const QList<PriorityTask>& tasks() const { return m_tasks; }
    const QList<SessionLogEntry>& log() const { return m_log; }
    int bgVersion() const { return m_bgVersion; }
    Ticker* ticker() const { return m_ticker; }

    // Derived values.
    double remainingMs() const;
    struct Clock {
        QString mm;
        QString ss;
    };
    Clock clock() const;
    bool onBreak() const;
    std::optional<Note> currentNote() const;
    // The first note with `id`, found without reading the list.
    std::optional<Note> note(const QString& id) const;

    // What the last write of the notes did, so that a view can follow a keystroke without
    // comparing 10,000 notes: each write counts `revision` one up, and `kind` says whether
    // it changed the note `id` in place (its text or time stamp: ids, order and creation
    // times stay), added the note `id` at the end, or replaced the list.
    struct NotesWrite {
        enum class Kind { Replaced, Edited, Appended };
        quint64 revision = 0;
        Kind kind = Kind::Replaced;
        QString id;
    };
    const NotesWrite& lastNotesWrite() const { return m_notesWrite; }
    // True only while data from the service is being applied.
    bool applying() const { return m_applying; }

    // Timer engine.
    void toggle();
    void start();
    void pause();
    void stop();
    void skip();
    void addFiveMinutes();

    // Notes, priorities and settings.
    QString ensureCurrentNote();
    void updateNoteText(const QString& id, const QString& text);
    void deleteNote(const QString& id);
    void addTask(const QString& title);
    void deleteTask(const QString& id);
    void moveTaskToTop(const QString& id);
    void completeTask(const QString& id);
    bool undoCompleteTask();
    void updateSettings(const std::function<void(Settings&)>& change);
    void resetSettings();
    // Replaces the data with a state merged from the service; no change callbacks fire.
    void applySync(const QList<Note>& notes, const QList<PriorityTask>& tasks,
                   const QList<SessionLogEntry>& log, const std::optional<Settings>& settings);
    // The settings panel raises this after it wrote or removed the background picture.
    void bumpBgVersion();

    // Posts the phase notifications, and tells the user when the state file cannot be saved
    // or could not be read at start (the latter once, as soon as a notifier is installed).
    void setNotifier(Notifier* notifier);
    // Whether a tick is on its way: four times a second while a window shows the countdown,
    // at each change of its whole seconds otherwise.
    bool tickTimerActive() const;
    // When the next tick of a watched countdown is due, on the shared timer's clock.
    std::optional<double> nextTickAt() const;

Q_SIGNALS:
    // A focus phase ended by time; longBreak says whether the break that started is long.
    void focusEnded(bool longBreak);
    void settingsChanged();
    void timerChanged();
    // Says what the write did (as lastNotesWrite() does), so that a listener that follows one
    // note lets the writes of the others pass without reading them.
    void notesChanged(const PomodoroStore::NotesWrite& write);
    void tasksChanged();
    void logChanged();
    void bgVersionChanged();
    // After a write changed notes, priorities or the log here, never while data from the
    // service is applied: what the account sends back to it.
    void localDataChanged();
    // After a write changed the settings here, never while data from the service is applied.
    void localSettingsChanged();

protected:
    // One setter per published property; an equal value changes nothing.
    void setSettings(const Settings& value);
    void setTimer(const TimerState& value);
    void setNotes(const QList<Note>& value);
    void setTasks(const QList<PriorityTask>& value);
    void setLog(const QList<SessionLogEntry>& value);

private:
    void tick();
    // The time left of the running phase that ends at `endAt`, at `now`.
    double runningLeft(double endAt, double now) const;
    void completePhase();
    void restartTicker();
    void scheduleTick();
    int msToNextSecond() const;
    void discardIfEmpty(const std::optional<QString>& noteId);
    void notify(const QString& title, bool enabled);
    void load();
    void setUnreadableFileAside();
    void scheduleSave();
    void startSave();
    void collectSaveOutcomes();
    void syncIdleTimer();
    qsizetype noteIndex(const QString& id) const;
    std::optional<QString> noteText(const QString& id) const;
    void setNoteText(const QString& id, const QString& text);
    void indexNotes();
    void notesWritten(NotesWrite::Kind kind, const QString& id);
    void dataChanged();

    Timing m_timing;
    Settings m_settings;
    TimerState m_timer;
    QList<Note> m_notes;
    // Where the first note with each id stands in m_notes. Text writes change one note in
    // place, so that its list is never copied: nothing else may hold on to m_notes for long
    // (the state writer lets go of its copy once it is encoded).
    QHash<QString, qsizetype> m_noteAt;
    NotesWrite m_notesWrite;
    QList<PriorityTask> m_tasks;
    QList<SessionLogEntry> m_log;
    int m_bgVersion = 0;
    Ticker* m_ticker;
    QTimer* m_tickTimer = nullptr;
    Notifier* m_notifier = nullptr;
    QString m_statePath;
    QTimer* m_saveTimer;
    // When the oldest change that no save has taken yet was made.
    std::optional<double> m_firstUnsavedAt;
    // Made at the first save, so a store that never saves starts no thread.
    std::unique_ptr<StateWriter> m_writer;
    bool m_applying = false;
    // The file at load could not be used nor moved aside; the writer tries again before its
    // first write, and never replaces it.
    bool m_keepUnreadableFile = false;
    // What the user is told at start about a state file that could not be read.
    QString m_startNotice;
    SaveNotice m_saveNotice;
    std::optional<UndoRecord> m_undo;
};
