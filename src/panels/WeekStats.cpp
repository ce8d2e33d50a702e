#include <panels/WeekStats.h>

#include <core/Time.h>

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double barSpace = 156 - 28;

// A total length in ms as whole minutes, halves away from zero.
qint64 roundedMinutes(double totalMs) {
    const double minutes = std::round(totalMs / 60'000.0);
    // Only a damaged log gets here; it must not overflow the count.
    if (!std::isfinite(minutes))
        return 0;
    return qint64(std::clamp(minutes, -9.0e18, 9.0e18));
}

QString plural(qint64 n, const QString& one, const QString& many) {
    return QLocale().toString(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

} // namespace

qint64 WeekStats::peak() const {
    qint64 most = 1;
    for (const DayBar& bar : bars)
        most = std::max(most, bar.count);
    return most;
}

qint64 focusMinutes(const QList<SessionLogEntry>& entries) {
    double total = 0;
    for (const SessionLogEntry& entry : entries)
        total += entry.durationMs;
    return roundedMinutes(total);
}

QString spellDuration(qint64 minutes) {
    const qint64 h = minutes / 60;
    const qint64 r = minutes % 60;
    const QString hours = plural(h, QStringLiteral("hour"), QStringLiteral("hours"));
    const QString rest = plural(r, QStringLiteral("minute"), QStringLiteral("minutes"));
    if (h == 0)
        return rest;
    if (r == 0)
        return hours;
    return hours + QLatin1Char(' ') + rest;
}

QString sessionsText(qint64 count) {
    return plural(count, QStringLiteral("session"), QStringLiteral("sessions"));
}

double barHeight(qint64 count, qint64 peak, bool grown) {
    const double fraction = grown ? double(count) / double(std::max<qint64>(peak, 1)) : 0.0;
    const double least = count == 0 ? 2 : 4;
    return std::max(least, barSpace * fraction);
}

WeekStats computeStats(const QList<SessionLogEntry>& log, double now) {
    WeekStats stats;
    stats.logEmpty = log.isEmpty();
    const double today = startOfDay(now);
    const double weekStart = today - 6 * dayMs;
    auto startOf = [](const QDate& d) { return double(d.startOfDay().toMSecsSinceEpoch()); };
    QDate date = dateFromMs(today).toLocalTime().date();
    // Sessions dated after today (the clock has been set back since) count for no day yet.
    const double tomorrow = startOf(date.addDays(1));

    // One pass for today and the week; the lengths are added in log order.
    double todayMs = 0, weekMs = 0;
    std::vector<double> ends;
    ends.reserve(size_t(log.size()));
    for (const SessionLogEntry& entry : log) {
        if (entry.endedAt >= tomorrow) {
            ends.push_back(entry.endedAt);
            continue;
        }
        if (entry.endedAt >= today) {
            ++stats.todaySessions;
            todayMs += entry.durationMs;
        }
        if (entry.endedAt >= weekStart) {
            ++stats.weekSessions;
            weekMs += entry.durationMs;
        }
        ends.push_back(entry.endedAt);
    }
    stats.todayMinutes = roundedMinutes(todayMs);
    stats.weekMinutes = roundedMinutes(weekMs);

    // The streak walks back one calendar day at a time while each day has a session. With
    // the ends sorted newest first, a day has one when the next end before the following
    // midnight is at or after its own: the local time zone is asked once per day walked,
    // never once per session (which made a long log slow).
    std::sort(ends.begin(), ends.end(), std::greater<>());
    auto next = ends.begin();
    auto hasSession = [&](double dayStart, double nextStart) {
        while (next != ends.end() && *next >= nextStart)
            ++next;
        return next != ends.end() && *next >= dayStart;
    };
    double dayStart = today;
    double nextStart = tomorrow;
    if (!hasSession(dayStart, nextStart)) {
        date = date.addDays(-1);
        nextStart = dayStart;
        dayStart = startOf(date);
    }
    while (hasSession(dayStart, nextStart)) {
        ++stats.streak;
        date = date.addDays(-1);
        nextStart = dayStart;
        dayStart = startOf(date);
    }

    const QLocale locale;
    for (int i = 0; i < 7; ++i) {
        // From half a day past today's midnight, whole days back, then to that day's midnight:
        // a day of 23 or 25 hours cannot shift the bar onto the wrong date. Each bar counts a
        // fixed 24 hours from there.
        const double start = startOfDay(today - (6 - i) * dayMs + dayMs / 2);
        DayBar& bar = stats.bars[size_t(i)];
        double dayMsTotal = 0;
        for (const SessionLogEntry& entry : log) {
            if (entry.endedAt >= start && entry.endedAt < start + dayMs) {
                ++bar.count;
                dayMsTotal += entry.durationMs;
            }
        }
        bar.id = i;
        bar.minutes = roundedMinutes(dayMsTotal);
        bar.start = start;
        bar.label = locale.dayName(dateFromMs(start).toLocalTime().date().dayOfWeek(),
                                   QLocale::ShortFormat);
        bar.isToday = i == 6;
    }
    return stats;
}
