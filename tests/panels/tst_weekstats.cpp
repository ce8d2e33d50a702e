/*
 * Checks the plain functions behind the statistics panel: computeStats() for a log at a given
 * moment, and the helpers that total minutes, spell durations and size bars. No window or clock is
 * needed, because the current moment is passed in as an argument. Most tests are tables whose rows
 * hold the input and the expected figures; initTestCase() first sets the time zone that all the
 * dates rely on.
 */
#include "SessionLog.h"

#include <panels/WeekStats.h>

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <ctime>

// Lets a log be a column of the table in figures_data().
Q_DECLARE_METATYPE(QList<SessionLogEntry>)

// The figures of the statistics panel, computed from the log at a given moment. Days are
// local to Europe/Berlin, where 30 March 2025 has 23 hours and 26 October 2025 has 25.
class WeekStatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Without the zone's data the offsets would be wrong and the dates would shift. Skipping
        // here skips every test of the class, not only this function.
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
            QSKIP("no time zone data");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // The zone really is in force: winter and summer offsets differ.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(at("2025-01-15 12:00"))).offsetFromUtc(),
                 3600);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(at("2025-07-15 12:00"))).offsetFromUtc(),
                 7200);
    }

    // The week's totals are counted apart from the bars, and the two can differ: in the 25-hour
    // row the bars hold 1 session and the week 2, in the 23-hour row the bars hold 2 and the week
    // 1. Several rows list the newer session first, so the figures must not depend on the log's
    // order.
    void figures_data() {
        QTest::addColumn<QList<SessionLogEntry>>("log");
        QTest::addColumn<double>("now");
        // A column's type must match the streamed value exactly, hence the ll suffix on the
        // numbers in the rows.
        QTest::addColumn<qint64>("todaySessions");
        QTest::addColumn<qint64>("todayMinutes");
        QTest::addColumn<qint64>("streak");
        QTest::addColumn<QList<qint64>>("counts"); // per bar, six days ago first
        QTest::addColumn<qint64>("weekSessions");
        QTest::addColumn<qint64>("weekMinutes");
        using L = QList<SessionLogEntry>;
        using C = QList<qint64>;
        const double noon = at("2025-06-18 12:00");

        // Round brackets make seven zeros; C{7, 0} would be a list of the two numbers 7 and 0.
        QTest::newRow("nothing at all")
            << L{} << noon << 0ll << 0ll << 0ll << C(7, 0) << 0ll << 0ll;
        QTest::newRow("only older than a week")
            << L{session("2025-06-10 09:00"), session("2025-06-11 09:00")} << noon << 0ll << 0ll
            << 0ll << C(7, 0) << 0ll << 0ll;
        QTest::newRow("one today") << L{session("2025-06-18 09:30")} << noon << 1ll << 25ll << 1ll
                                   << C{0, 0, 0, 0, 0, 0, 1} << 1ll << 25ll;
        // A day that has no session yet does not break the streak: it is counted back from
        // yesterday, here 17 and 16 June.
        QTest::newRow("streak starting yesterday")
            << L{session("2025-06-16 21:00"), session("2025-06-17 08:00")} << noon << 0ll << 0ll
            << 2ll << C{0, 0, 0, 0, 1, 1, 0} << 2ll << 50ll;
        QTest::newRow("streak through today")
            << L{session("2025-06-16 21:00"), session("2025-06-17 08:00"),
                 session("2025-06-18 07:00")}
            << noon << 1ll << 25ll << 3ll << C{0, 0, 0, 0, 1, 1, 1} << 3ll << 75ll;
        // 17 June is missing, so only today counts, although the 14th and 16th still have their
        // bars.
        QTest::newRow("gap ends the streak")
            << L{session("2025-06-14 10:00"), session("2025-06-16 10:00"),
                 session("2025-06-18 10:00")}
            << noon << 1ll << 25ll << 1ll << C{0, 0, 1, 0, 1, 0, 1} << 3ll << 75ll;
        // One minute apart, yet on two bars: a day includes its first instant and ends just before
        // the next midnight.
        QTest::newRow("session at midnight belongs to today")
            << L{session("2025-06-18 00:00"), session("2025-06-17 23:59")} << noon << 1ll << 25ll
            << 2ll << C{0, 0, 0, 0, 0, 1, 1} << 2ll << 50ll;
        // The same edge at the start of the week: 12 June 00:00 is on bar 0, while 23:59 the
        // evening before is on none and not in the totals.
        QTest::newRow("week starts at midnight six days back")
            << L{session("2025-06-12 00:00"), session("2025-06-11 23:59")} << noon << 0ll << 0ll
            << 0ll << C{1, 0, 0, 0, 0, 0, 0} << 1ll << 25ll;
        // 30,000 ms and 29,994 ms add up to 59,994 ms, just under a minute, which rounds to 1.
        QTest::newRow("minutes round per total")
            << L{session("2025-06-18 08:00", 0.5), session("2025-06-18 09:00", 0.4999)} << noon
            << 2ll << 1ll << 1ll << C{0, 0, 0, 0, 0, 0, 2} << 2ll << 1ll;
        // 26 October has 25 hours: its bar's 24 hours end at 23:00, and today's bar starts at
        // midnight, so a session in the last hour of the long day is on no bar.
        QTest::newRow("25-hour day")
            << L{session("2025-10-26 23:30"), session("2025-10-26 22:30")} << at("2025-10-27 12:00")
            << 0ll << 0ll << 1ll << C{0, 0, 0, 0, 0, 1, 0} << 2ll << 50ll;
        // 30 March has 23 hours: its bar's 24 hours reach 01:00 the next day, so a session in
        // that hour is on two bars.
        QTest::newRow("23-hour day") << L{session("2025-03-31 00:30")} << at("2025-03-31 12:00")
                                     << 1ll << 25ll << 1ll << C{0, 0, 0, 0, 0, 1, 1} << 1ll << 25ll;
        // The streak goes by calendar days, so the 25 hours of 26 October count as one day like
        // the others.
        QTest::newRow("streak across both changes of the clock")
            << L{session("2025-10-25 10:00"), session("2025-10-26 10:00"),
                 session("2025-10-27 10:00")}
            << at("2025-10-27 12:00") << 1ll << 25ll << 3ll << C{0, 0, 0, 0, 1, 1, 1} << 3ll
            << 75ll;
        L month;
        // The day is padded to two digits, giving 2025-03-01 and so on. The streak runs back over
        // 30 March to the 1st, making 31, while the week takes only the last seven: 7 × 25 = 175
        // minutes.
        for (int day = 1; day <= 31; ++day)
            month << session(QStringLiteral("2025-03-%1 10:00")
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .toLatin1()
                                 .constData());
        QTest::newRow("a month of days, the clock changing on one")
            << month << at("2025-03-31 12:00") << 1ll << 25ll << 31ll << C(7, 1) << 7ll << 175ll;
        // A session dated after today (the clock was set back since) is no part of today or
        // the week; one later today is.
        QTest::newRow("dated after today")
            << L{session("2025-06-18 09:00"), session("2025-06-18 20:00"),
                 session("2025-06-19 09:00"), session("2026-07-01 09:00")}
            << noon << 2ll << 50ll << 1ll << C{0, 0, 0, 0, 0, 0, 2} << 2ll << 50ll;
        // Today, 31 March, has no session, so the streak starts from the short day before it. At
        // 10:00 that day's session is well clear of the hour that two bars share.
        QTest::newRow("spring streak")
            << L{session("2025-03-29 10:00"), session("2025-03-30 10:00")} << at("2025-03-31 12:00")
            << 0ll << 0ll << 2ll << C{0, 0, 0, 0, 1, 1, 0} << 2ll << 50ll;
    }
    // Runs one row through computeStats(); each QTEST compares a figure with the column of that
    // name.
    void figures() {
        QFETCH(QList<SessionLogEntry>, log);
        QFETCH(double, now);
        QFETCH(QList<qint64>, counts);
        const WeekStats stats = computeStats(log, now);
        QTEST(stats.todaySessions, "todaySessions");
        QTEST(stats.todayMinutes, "todayMinutes");
        QTEST(stats.streak, "streak");
        QTEST(stats.weekSessions, "weekSessions");
        QTEST(stats.weekMinutes, "weekMinutes");
        QList<qint64> got;
        for (const DayBar& bar : stats.bars)
            got << bar.count;
        QCOMPARE(got, counts);
        // True only for a log without entries. A log of older sessions has the same zero figures
        // but is not empty.
        QCOMPARE(stats.logEmpty, log.isEmpty());
        for (int i = 0; i < 7; ++i) {
            // A bar's id is its place in the week, 0 for six days ago and 6 for today, whatever
            // the log holds.
            QCOMPARE(stats.bars[size_t(i)].id, i);
            QCOMPARE(stats.bars[size_t(i)].isToday, i == 6);
        }
    }

    // With an empty log the bars are still all there, since they depend only on the moment given.
    void barsStartAtLocalMidnight() {
        // Across the long autumn day each bar still starts at its own midnight, named by its
        // weekday.
        const WeekStats stats = computeStats({}, at("2025-10-27 12:00"));
        const QStringList days{"Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon"};
        for (int i = 0; i < 7; ++i) {
            const QDateTime start =
                QDateTime::fromMSecsSinceEpoch(qint64(stats.bars[size_t(i)].start));
            QCOMPARE(start.time(), QTime(0, 0));
            QCOMPARE(start.date(), QDate(2025, 10, 21).addDays(i));
            // Today's bar carries its weekday too, here Mon.
            QCOMPARE(stats.bars[size_t(i)].label, days[i]);
        }
    }

    // Durations are in milliseconds, and half a minute rounds up: 30,000 gives 1 and 90,000 gives
    // 2. Two times 20,000 gives 1, where rounding each one first would give 0.
    void minutes_data() {
        QTest::addColumn<QList<double>>("durations");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("none") << QList<double>{} << 0ll;
        QTest::newRow("59,999 ms") << QList<double>{59'999} << 1ll;
        QTest::newRow("29,999 ms") << QList<double>{29'999} << 0ll;
        QTest::newRow("30,000 ms") << QList<double>{30'000} << 1ll;
        QTest::newRow("90,000 ms") << QList<double>{90'000} << 2ll;
        QTest::newRow("added before rounding") << QList<double>{20'000, 20'000} << 1ll;
    }
    void minutes() {
        QFETCH(QList<double>, durations);
        QList<SessionLogEntry> entries;
        // Only the duration differs between the entries; the other values are fillers that the
        // total does not depend on.
        for (double d : durations)
            entries.append({QStringLiteral("x"), 0, d, std::nullopt});
        QTEST(focusMinutes(entries), "minutes");
    }

    // Hours are the largest unit, so 1500 minutes are 25 hours and not a day and an hour. A part
    // that is zero is left out, except that 0 itself reads 0 minutes, and each part has its own
    // singular.
    void spelled_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0ll << "0 minutes";
        QTest::newRow("1") << 1ll << "1 minute";
        QTest::newRow("59") << 59ll << "59 minutes";
        QTest::newRow("60") << 60ll << "1 hour";
        QTest::newRow("61") << 61ll << "1 hour 1 minute";
        QTest::newRow("125") << 125ll << "2 hours 5 minutes";
        QTest::newRow("1500") << 1500ll << "25 hours";
        QTest::newRow("1501") << 1501ll << "25 hours 1 minute";
    }
    void spelled() {
        QFETCH(qint64, minutes);
        QTEST(spellDuration(minutes), "text");
    }

    // A bar's height is its share of the peak times 128 points: 2 of 4 gives 64. A day with
    // sessions never falls below 4, so 1 of 40, which would be 3.2, is raised to it, and a day
    // without any gets 2.
    void heights_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("peak");
        QTest::addColumn<bool>("grown");
        QTest::addColumn<double>("height");
        QTest::newRow("peak day") << 4ll << 4ll << true << 128.0;
        QTest::newRow("half the peak") << 2ll << 4ll << true << 64.0;
        QTest::newRow("3.2 points drawn 4") << 1ll << 40ll << true << 4.0;
        QTest::newRow("empty day") << 0ll << 4ll << true << 2.0;
        // The peak is given as 1 and not 0 here, so the share of an empty week is still defined.
        QTest::newRow("empty week") << 0ll << 1ll << true << 2.0;
        // Before growing, even the peak day is only 4 points high, which is where the growth
        // starts from.
        QTest::newRow("not grown yet") << 4ll << 4ll << false << 4.0;
    }
    void heights() {
        QFETCH(qint64, count);
        QFETCH(qint64, peak);
        QFETCH(bool, grown);
        QTEST(barHeight(count, peak, grown), "height");
    }
};

// Nothing here draws, so a main function without a GUI application is enough, and the test runs
// without a display.
QTEST_GUILESS_MAIN(WeekStatsTest)
#include "tst_weekstats.moc"
