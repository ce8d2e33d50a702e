/*
 * Tests the clock, generated ids, day boundaries, fresh timer state, phase names and settings
 * equality. Several tests change process-wide state, either the clock source or the TZ variable,
 * and that state has to be set back for later tests, one of which reads the real system time.
 */
#include <core/Phase.h>
#include <core/Settings.h>
#include <core/Time.h>
#include <core/TimerState.h>
#include <core/Uid.h>

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

class TimeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nowRoundsToNearestMs_data() {
        QTest::addColumn<qint64>("nanos");
        QTest::addColumn<double>("expected");
        // Nanoseconds since the epoch: milliseconds times 1'000'000, about 1.77e18 and so within
        // the 9.22e18 limit of qint64.
        const qint64 base = 1'765'432'100'000LL * 1'000'000;
        QTest::newRow("0.4 ms past") << base + 400'000 << 1'765'432'100'000.0;
        QTest::newRow("0.6 ms past") << base + 600'000 << 1'765'432'100'001.0;
        // A half rounds up: 500'000 ns gives the next millisecond, 499'999 ns does not.
        QTest::newRow("exactly half") << base + 500'000 << 1'765'432'100'001.0;
        QTest::newRow("just under half") << base + 499'999 << 1'765'432'100'000.0;
        QTest::newRow("whole") << base << 1'765'432'100'000.0;
    }
    void nowRoundsToNearestMs() {
        QFETCH(qint64, nanos);
        QFETCH(double, expected);
        setClockSource([nanos] { return nanos; });
        QCOMPARE(nowMs(), expected);
        // An empty function brings the system clock back, which the next test compares against.
        setClockSource({});
    }

    void systemClockIsWholeMs() {
        const double now = nowMs();
        QCOMPARE(now, std::floor(now));
        // The two clocks are read one after the other, so they are allowed to differ by less than
        // a second.
        QVERIFY(std::abs(now - double(QDateTime::currentMSecsSinceEpoch())) < 1000);
    }

    void uidShape() {
        ManualClock clock(1'765'432'100'000.0);
        const QString a = uid();
        const QString b = uid();
        QCOMPARE(a.size(), 14);
        QVERIFY(a.startsWith(QLatin1String("mj10oujk")));
        QVERIFY(b.startsWith(QLatin1String("mj10oujk")));
        // The clock stands still, so both ids share their first eight characters and the remaining
        // six must tell them apart.
        QVERIFY(a != b);
        static const QRegularExpression shape(QStringLiteral("^[0-9a-z]{14}$"));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(shape.match(uid()).hasMatch());
    }

    void uidRandomPartUsesAllCharacters() {
        // A biased or truncated alphabet shows up as characters that never appear.
        ManualClock clock;
        QSet<QChar> seen;
        // Skipping the eight clock characters leaves six per id, 12'000 in all or about 333 for
        // each of 36 characters, so one missing by chance is practically ruled out.
        for (int i = 0; i < 2000; ++i)
            for (QChar c : uid().mid(8))
                seen.insert(c);
        QCOMPARE(seen.size(), 36);
    }

    void startOfDayInBerlin_data() {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QDateTime>("expected");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("last ms of day")
            << QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999), berlin)
            << QDateTime(QDate(2026, 3, 10), QTime(0, 0), berlin);
        QTest::newRow("exactly midnight") << QDateTime(QDate(2026, 3, 10), QTime(0, 0), berlin)
                                          << QDateTime(QDate(2026, 3, 10), QTime(0, 0), berlin);
        // Clocks skip from 02:00 to 03:00 that day, so 22:00 is 21 hours after midnight.
        // Subtracting 22 hours would land on the day before.
        QTest::newRow("DST day is 23 h") << QDateTime(QDate(2026, 3, 29), QTime(22, 0), berlin)
                                         << QDateTime(QDate(2026, 3, 29), QTime(0, 0), berlin);
    }
    void startOfDayInBerlin() {
        QFETCH(QDateTime, instant);
        QFETCH(QDateTime, expected);
        // startOfDay takes no zone and works in local time, so the process zone is switched; tzset
        // makes the C library read the variable again.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QCOMPARE(startOfDay(double(instant.toMSecsSinceEpoch())),
                 double(expected.toMSecsSinceEpoch()));
        qunsetenv("TZ");
        tzset();
    }

    void startOfDayWhereMidnightIsSkipped() {
        // Santiago moves its clocks from 00:00 to 01:00 on the first Sunday of September.
        qputenv("TZ", "America/Santiago");
        tzset();
        const QTimeZone zone("America/Santiago");
        const QDateTime noon(QDate(2026, 9, 6), QTime(12, 0), zone);
        // Midnight does not exist on this day, so its first moment is 01:00, 11 hours before noon.
        const QDateTime first(QDate(2026, 9, 6), QTime(1, 0), zone);
        QCOMPARE(startOfDay(double(noon.toMSecsSinceEpoch())), double(first.toMSecsSinceEpoch()));
        qunsetenv("TZ");
        tzset();
    }

    // The leading :: is needed because the slot has the same name and would hide the free
    // function.
    void dateFromMs() { QCOMPARE(::dateFromMs(1500).toMSecsSinceEpoch(), 1500); }

    void freshTimer_data() {
        QTest::addColumn<qint64>("focusMin");
        QTest::addColumn<double>("ms");
        QTest::newRow("20") << qint64(20) << 1'200'000.0;
        QTest::newRow("1") << qint64(1) << 60'000.0;
    }
    void freshTimer() {
        QFETCH(qint64, focusMin);
        QFETCH(double, ms);
        Settings s;
        s.focusMin = focusMin;
        const TimerState t = TimerState::fresh(s);
        QCOMPARE(t.remainingMs, ms);
        QCOMPARE(t.durationMs, ms);
        QCOMPARE(t.phase, Phase::Focus);
        QCOMPARE(t.status, TimerStatus::Idle);
        QVERIFY(!t.endAt && !t.noteId);
        QCOMPARE(t.completedInCycle, 0);
    }

    void phaseRawValues() {
        // The stored name of Rest is "break". Matching is exact, so "rest" and "Break" yield no
        // phase.
        QCOMPARE(phaseFromRaw(QStringLiteral("break")), Phase::Rest);
        QCOMPARE(rawValue(Phase::Rest), QStringLiteral("break"));
        for (const char* bad : {"rest", "Break", "long_break", ""})
            QVERIFY(!phaseFromRaw(QString::fromLatin1(bad)));
        QVERIFY(isBreak(Phase::LongBreak) && isBreak(Phase::Rest) && !isBreak(Phase::Focus));
    }

    void settingsEqualityIncludesExtra() {
        Settings a, b;
        a.extra[QStringLiteral("x")] = 1;
        QVERIFY(a != b);
        // The keys go in in opposite order to show that equality depends on content, not on
        // insertion order.
        a.extra[QStringLiteral("y")] = true;
        b.extra[QStringLiteral("y")] = true;
        b.extra[QStringLiteral("x")] = 1;
        QVERIFY(a == b);
    }
};

// Runs without a GUI. The moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TimeTest)
#include "tst_time.moc"
