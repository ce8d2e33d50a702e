#pragma once

#include "Note.h"
#include "PriorityTask.h"
#include "SessionLogEntry.h"
#include "Settings.h"
#include "Ticker.h"
#include "TimerState.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Notifier;
class QTimer;

// The one owner of the model: settings, timer, notes, priorities and the session log, with
// the timer engine that runs focus and break phases.
class PomodoroStore : public QObject {
    Q_OBJECT
public:
    explicit PomodoroStore(QObject* parent = nullptr);
    ~PomodoroStore() override;

    // The folder that holds state.json, the media files and the session cookies; empty
    // when there is no usable absolute location (nothing is written then).
    static QString supportDir();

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

    // Timer engine.
    void toggle();
    void start();
    void pause();
    void stop();
    void skip();
    void addFiveMinutes();

    // Called after a focus phase ended by time, with whether the break that started is long.
    std::function<void(bool)> onFocusEnd;

    void setNotifier(Notifier* notifier) { m_notifier = notifier; }
    bool tickTimerActive() const { return m_tickTimer != nullptr; }

    // The tick interval in ms; tests shorten it.
    static int tickIntervalMs;

Q_SIGNALS:
    void settingsChanged();
    void timerChanged();
    void notesChanged();
    void tasksChanged();
    void logChanged();
    void bgVersionChanged();

protected:
    // One setter per published property; an equal value changes nothing.
    void setSettings(const Settings& value);
    void setTimer(const TimerState& value);
    void setNotes(const QList<Note>& value);
    void setTasks(const QList<PriorityTask>& value);
    void setLog(const QList<SessionLogEntry>& value);

private:
    void tick();
    void completePhase();
    void restartTicker();
    void discardIfEmpty(const std::optional<QString>& noteId);
    void notify(const QString& title, bool enabled);

    Settings m_settings;
    TimerState m_timer;
    QList<Note> m_notes;
    QList<PriorityTask> m_tasks;
    QList<SessionLogEntry> m_log;
    int m_bgVersion = 0;
    Ticker* m_ticker;
    QTimer* m_tickTimer = nullptr;
    Notifier* m_notifier = nullptr;
};
