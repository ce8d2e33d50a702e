#include <window/dial/RemainingFraction.h>

#include <cmath>

double remainingFraction(const TimerState& timer, double atMs) {
    const double d = timer.durationMs;
    // A NaN duration fails this comparison too, so it counts as no phase at all.
    if (!(d > 0))
        return 0;
    double r = timer.remainingMs;
    if (timer.status == TimerStatus::Running && timer.endAt) {
        r = *timer.endAt - atMs;
        if (!(r >= 0))
            r = 0;
    }
    const double q = r / d;
    if (!(q >= 0))
        return 0;
    return q >= 1 ? 1 : q;
}
