/*
 * Turns remaining milliseconds into whole seconds and those into two-digit minute and second
 * texts.
 */
#include <core/Countdown.h>

#include <cmath>
#include <limits>

Countdown Countdown::fromMs(double remainingMs) {
    // Rounded up, so zero shows only when no time is left: 59,001 ms gives 60 s, "01" and "00".
    const double whole = std::ceil(remainingMs / 1000.0);
    if (std::isnan(whole))
        return {};
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    if (whole >= limit)
        return {qint64(limit)};
    if (whole <= -limit)
        return {-qint64(limit)};
    return {qint64(whole)};
}

QString Countdown::minutesText() const {
    return QString::asprintf("%02lld", static_cast<long long>(seconds / 60));
}

QString Countdown::secondsText() const {
    return QString::asprintf("%02lld", static_cast<long long>(seconds % 60));
}
