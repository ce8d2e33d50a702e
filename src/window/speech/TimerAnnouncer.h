#pragma once

#include <core/TimerState.h>
#include <design/access/Announcer.h>

class PomodoroStore;

// Tells a screen reader what the timer does as it does it: a start, pause, resume, skip, stop,
// added time and each new phase are announced once with the timer's new state ("Focus,
// 25 minutes", "Paused, 19 minutes 46 seconds left"). The countdown itself is never
// announced; it is read on request through state().
class TimerAnnouncer : public Announcer {
    Q_OBJECT
public:
    explicit TimerAnnouncer(PomodoroStore& store, QWidget* parent = nullptr);

    // Where the timer stands now, read fresh.
    QString state() const;

private:
    void timerChanged();

    PomodoroStore& m_store;
    TimerState m_last;
};
