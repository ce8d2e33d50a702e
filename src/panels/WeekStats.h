#pragma once

#include <panels/DayBar.h>

#include <core/SessionLogEntry.h>

#include <QList>

#include <array>

// What the statistics panel shows of the session log at one moment: today's sessions and
// focus minutes, the day streak, a bar per day of the last seven and the week's totals.
struct WeekStats {
    qint64 todaySessions = 0;
    qint64 todayMinutes = 0;
    // Consecutive days with a session, back from today, or from yesterday while today has none.
    qint64 streak = 0;
    std::array<DayBar, 7> bars;
    // The sessions that ended from local midnight six days ago to the end of today.
    qint64 weekSessions = 0;
    qint64 weekMinutes = 0;
    bool logEmpty = true;

    bool weekEmpty() const { return weekSessions == 0; }
    // The most sessions on one of the seven days, at least 1.
    qint64 peak() const;
};

// The statistics of `log` as seen at `now` (ms), in the local time zone.
WeekStats computeStats(const QList<SessionLogEntry>& log, double now);

// The focus minutes of the entries: their total length rounded to whole minutes, halves away
// from zero.
qint64 focusMinutes(const QList<SessionLogEntry>& entries);

// Minutes as words: "0 minutes", "1 hour", "2 hours 5 minutes".
QString spellDuration(qint64 minutes);

// How tall a day's bar is drawn, in points: its share of the peak day within the 128 points
// the chart leaves under its headroom, at least 4 for a day with sessions and 2 without;
// every bar is at that least height until the chart has grown.
double barHeight(qint64 count, qint64 peak, bool grown);

// "1 session", "3 sessions", with the count in the locale's digits.
QString sessionsText(qint64 count);
