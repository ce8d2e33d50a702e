#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

// One timer for the program's timed calls on a steady clock. Every call is made on the first
// wake-up at or just before its moment, and calls whose moments lie within a millisecond of
// each other share that wake-up: a window's frames and the countdown's tick that fall on the
// same moment wake the program once, not twice. Without calls it does not wake at all.
class SharedTimer : public QObject {
    Q_OBJECT
public:
    // The timer of the program (of its main thread), made on first use.
    static SharedTimer& instance();

    // Seconds on a steady clock (not the wall clock: that may jump).
    static double now();
    // Replaces the time that now() reads; an empty function restores the steady clock.
    static void setTimeSource(std::function<double()> seconds);
    // The first moment of a grid of `step` seconds at or after `seconds`.
    static double gridAt(double seconds, double step);

    // Calls `due` once, at `when` (seconds of now()) or on the first wake-up after it. A new
    // call under the same key replaces the old one; `context` going away drops the call.
    void at(const void* key, QObject* context, double when, std::function<void()> due);
    void cancel(const void* key);
    // The moment a call under `key` is due, if one waits.
    std::optional<double> dueAt(const void* key) const;

    // A timed call, kept under its key until it is made.
    struct Call {
        QPointer<QObject> context;
        double when;
        std::function<void()> due;
    };
    // Takes out of `calls` those due at `t` (or within a millisecond of it), in the order of
    // their moments, and drops those whose context has gone. They are taken out before any is
    // made, as a call may schedule itself again.
    static QList<Call> takeDue(QHash<const void*, Call>& calls, double t);

    // Makes the calls that are due now, as the timer does when it wakes.
    void wake();
    // How many times it woke, or was woken, to make the calls that were due.
    int wakeUps() const { return m_wakeUps; }

private:
    SharedTimer();
    void rearm();
    void makeDue(double t);

    QTimer m_timer;
    double m_armedFor = 0; // the moment the waiting timer wakes for
    QHash<const void*, Call> m_calls;
    int m_wakeUps = 0;
};
