// Times what the statistics panel does when the log changes: computing the week from a long
// log, and the panel's whole refresh with it. Prints the median in ms. Target: well under one
// frame (16 ms) with 10,000 sessions, so a session's end never stutters the window.
#include <core/Time.h>
#include <panels/StatsPanel.h>
#include <panels/WeekStats.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QList<SessionLogEntry> makeLog(int sessions, double now) {
    QList<SessionLogEntry> log;
    log.reserve(sessions);
    // Six sessions a day going back from now, as a heavy user's years would look.
    for (int i = 0; i < sessions; ++i)
        log.append(
            {QStringLiteral("s%1").arg(i), now - i * (dayMs / 6), 25 * 60'000.0, std::nullopt});
    std::reverse(log.begin(), log.end());
    return log;
}

template <typename F> double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double now = nowMs();
    for (const int sessions : {1'000, 10'000, 100'000}) {
        const QList<SessionLogEntry> log = makeLog(sessions, now);
        qint64 sink = 0;
        const double compute = medianMs(21, [&] { sink += computeStats(log, now).streak; });
        StatsPanel panel(log, RGBA::fromRgb(0xFF7361));
        panel.resize(344, 520);
        const double refresh = medianMs(21, [&] { panel.setLog(log); });
        std::printf("%7d sessions: computeStats %.2f ms, panel refresh %.2f ms (streak %lld)\n",
                    sessions, compute, refresh, static_cast<long long>(sink / 21));
    }
    return 0;
}
