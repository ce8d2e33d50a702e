#pragma once

#include <core/SharedTimer.h>

#include <QPointer>

#include <functional>

// A one-shot delay on the shared timer: a single-shot QTimer in use, but on the steady clock
// that the program's frames and the countdown's tick share, so its wake-up joins theirs when
// they fall together, and so a test that replaces that clock (SharedTimer::setTimeSource)
// moves time on instead of waiting for it.
class Delay {
public:
    // `due` is called once per start, when the delay ends; `context` going away drops it.
    Delay(QObject* context, std::function<void()> due);
    ~Delay();
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;

    // Starts the delay afresh, `ms` from now; a waiting one is replaced.
    void start(int ms);
    void stop();
    // Started and not yet ended or stopped; false while `due` runs.
    bool isActive() const;

private:
    QPointer<SharedTimer> m_timer;
    QObject* m_context;
    std::function<void()> m_due;
};
