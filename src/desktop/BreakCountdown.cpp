/*
 * Picks one source for both forms of the time: the store's clock while a break is running, the
 * configured break minutes otherwise.
 */
#include <desktop/BreakCountdown.h>

#include <core/PomodoroStore.h>

qint64 breakCountdownSeconds(const PomodoroStore& store) {
    if (store.onBreak() && store.timer().status == TimerStatus::Running) {
        const PomodoroStore::Clock c = store.clock();
        // "04" and "30" make 4 * 60 + 30 = 270.
        return c.mm.toLongLong() * 60 + c.ss.toLongLong();
    }
    return store.settings().breakMin * 60;
}

QString breakCountdown(const PomodoroStore& store) {
    if (store.onBreak() && store.timer().status == TimerStatus::Running) {
        const PomodoroStore::Clock c = store.clock();
        return c.mm + QLatin1Char(':') + c.ss;
    }
    return QString::asprintf("%02lld:00", static_cast<long long>(store.settings().breakMin));
}
