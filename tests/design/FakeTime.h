#pragma once

#include <design/motion/FrameClock.h>

// Animation time that only moves when the test says so.
class FakeTime {
public:
    explicit FakeTime(double start = 1000) : m_now(start) {
        FrameClock::setTimeSource([this] { return m_now; });
    }
    ~FakeTime() { FrameClock::setTimeSource({}); }
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
