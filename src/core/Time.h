#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <functional>

// Every instant in the model is a whole number of milliseconds since 1970 held in a double.
inline constexpr double dayMs = 86'400'000.0;

// The model's one clock: the system clock rounded to the nearest millisecond.
double nowMs();

// Replaces the clock that nowMs() reads, in nanoseconds since 1970. Passing an empty function
// restores the system clock. Tests use this to drive the timer through whole phases.
void setClockSource(std::function<qint64()> nanosecondsSinceEpoch);

// A settable clock for tests: nowMs() reads whatever ms it holds.
class ManualClock {
public:
    explicit ManualClock(double ms = 1'765'432'100'000.0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void set(double ms) { m_ns = qint64(ms) * 1'000'000; }
    void setNanoseconds(qint64 ns) { m_ns = ns; }
    void advance(double ms) { m_ns += qint64(ms) * 1'000'000; }
    double ms() const { return double(m_ns / 1'000'000); }

private:
    qint64 m_ns;
};

// Rounds nanoseconds to the nearest millisecond, halves away from zero.
qint64 roundNanosToMs(qint64 ns);

// The platform date that lies ms / 1000 seconds after the epoch.
QDateTime dateFromMs(double ms);

// The first moment of the local calendar day that holds the instant.
double startOfDay(double ms);
