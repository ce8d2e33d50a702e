#pragma once

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <ctime>

// CPU time this thread has used, in ms: on a busy machine a stall timed by the clock also holds
// the time the thread waited for a processor, this only its own work.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// An application that times the handling of each event on the main thread in CPU time:
// the longest is the longest the window would stay frozen on an idle machine, whatever
// else runs on this one.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0 || QThread::currentThread() != thread()) {
            const bool handled = QCoreApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const double start = threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestEventMs = std::max(longestEventMs, threadCpuMs() - start);
        --m_depth;
        return handled;
    }
    double longestEventMs = 0;

private:
    int m_depth = 0;
};
