/*
 * Drives a pomodoro store through focus, break, pause, skip and stop against a clock the tests
 * move by hand. The clock decides what time it is, but a phase completes only when a real tick
 * arrives from the event loop, so tests that need an end move the clock first and then wait with
 * the QTRY macros. Some tests start a phase and run it out, others lay down a state with setTimer
 * and act on that. Where a test uses both, the clock is created before the store, so the store
 * starts on test time. The sound and notifier fakes are shared between tests and emptied before
 * each one.
 */
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSoundOutput.h"

#include <core/Chime.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>

#include <QSignalSpy>
#include <QTest>

// Exposes the protected setters so a test can lay out a state the engine would reach.
class TestStore : public PomodoroStore {
public:
    // Ticks come at once, so a phase's end is seen as soon as the clock reaches it.
    explicit TestStore(const Timing& timing = {.tickIntervalMs = 1})
        : PomodoroStore(QString(), timing) {}
    using PomodoroStore::setNotes;
    using PomodoroStore::setSettings;
    using PomodoroStore::setTimer;
};

class TimerEngineTest : public QObject {
    Q_OBJECT

    FakeSoundOutput sound;
    // Reaches the engine only in tests that call setNotifier; each store in the other tests runs
    // without it.
    FakeNotifier notifier;

    // Moves the clock to the running phase's end and lets one tick complete it.
    void runToEnd(TestStore& store, ManualClock& clock) {
        // endAt is optional and is set only while a phase runs, so an idle or paused store must be
        // started before calling this.
        QVERIFY(store.timer().endAt);
        clock.set(*store.timer().endAt);
        const auto before = store.timer();
        // Spins the event loop until the tick has acted. A finished phase is followed by one that
        // ends later, so a changed phase or a changed endAt both show that the completion
        // happened.
        QTRY_VERIFY(store.timer().phase != before.phase || store.timer().endAt != before.endAt);
    }

private Q_SLOTS:
    // The chime output is set on the class rather than on a store, so one call covers every store
    // created in these tests.
    void initTestCase() { Chime::setOutput(&sound); }
    // Qt runs this before each test function and each data row, so the counts of sounds and titles
    // start from zero every time.
    void init() {
        sound.played.clear();
        notifier.titles.clear();
    }

    void toggleStartsPausesResumes() {
        ManualClock clock(1'000'000);
        TestStore store;
        store.toggle();
        QCOMPARE(store.timer().status, TimerStatus::Running);
        // A default focus lasts 20 minutes, so a start at 1,000,000 ends at 2,200,000.
        QCOMPARE(*store.timer().endAt, 1'000'000 + 1'200'000.0);
        QVERIFY(store.tickTimerActive());

        // Pausing turns the end time into a remaining length: at 2,138,500 there are 61,500 ms
        // left, and endAt is cleared because a paused phase has no fixed end.
        clock.set(*store.timer().endAt - 61'500);
        store.toggle();
        QCOMPARE(store.timer().status, TimerStatus::Paused);
        QCOMPARE(store.timer().remainingMs, 61'500.0);
        QVERIFY(!store.timer().endAt);
        QVERIFY(!store.tickTimerActive());

        // Time spent paused must not eat into the phase. The clock moves on to 3,138,499, and
        // resuming puts the end 61,500 ms after that, at 3,199,999.
        clock.advance(999'999);
        const double resumeAt = clock.ms();
        store.toggle();
        QCOMPARE(*store.timer().endAt, resumeAt + 61'500);
        QCOMPARE(store.timer().remainingMs, 61'500.0);
    }

    void pausedAtZeroCompletesOnNextTick() {
        ManualClock clock(1'000'000);
        TestStore store;
        store.start();
        // No event loop runs between start and pause, so no tick can complete the focus first.
        // Pausing 5 ms late would leave -5 ms, which is held at zero.
        clock.set(*store.timer().endAt + 5);
        store.pause();
        QCOMPARE(store.timer().remainingMs, 0.0);
        store.start();
        // With nothing left, the phase restarts with its end at the current moment, and the next
        // tick completes it in the normal way, log entry included.
        QCOMPARE(*store.timer().endAt, clock.ms());
        QTRY_COMPARE(store.timer().phase, Phase::Rest);
        QCOMPARE(store.log().size(), 1);
    }

    void sleepingThroughTheEndCompletesOnePhase() {
        ManualClock clock(1'000'000);
        TestStore store;
        store.setNotifier(&notifier);
        store.start();
        // Far past the focus end and the break end: only one phase completes per tick.
        clock.advance(3 * 3'600'000.0);
        // Focus was due to end at 2,200,000 and its break at 2,320,000, but the clock now reads
        // 11,800,000. The log takes the wake time as the end, and the break gets its full two
        // minutes counted from there.
        const double wake = clock.ms();
        QTRY_COMPARE(store.timer().phase, Phase::Rest);
        QCOMPARE(store.log().size(), 1);
        QCOMPARE(store.log().first().endedAt, wake);
        QCOMPARE(*store.timer().endAt, wake + 120'000);
        QCOMPARE(store.timer().durationMs, 120'000.0);
    }

    void longBreakCycle_data() {
        QTest::addColumn<int>("perCycle");
        QTest::addColumn<QList<int>>("phases"); // 0 short, 1 long, per completed focus
        // With four per cycle the fourth and eighth focus earn a long break; the second group of
        // four shows that counting starts over.
        QTest::newRow("4 per cycle") << 4 << QList<int>{0, 0, 0, 1, 0, 0, 0, 1};
        QTest::newRow("1 per cycle") << 1 << QList<int>{1, 1, 1};
    }
    void longBreakCycle() {
        QFETCH(int, perCycle);
        QFETCH(QList<int>, phases);
        ManualClock clock(1'000'000);
        TestStore store;
        Settings s;
        s.sessionsPerCycle = perCycle;
        store.setSettings(s);
        QList<bool> callbacks;
        // Collects one flag per signal, so the list can be compared with the expected phases once
        // the loop is done.
        QObject::connect(&store, &PomodoroStore::focusEnded, &store, [&](bool isLong) {
            // The break already runs when the callback sees it.
            QVERIFY(store.onBreak());
            callbacks << isLong;
        });
        store.start();
        qint64 expectedCount = 0;
        for (int i = 0; i < phases.size(); ++i) {
            runToEnd(store, clock);
            ++expectedCount;
            // The focus just finished is already counted when its break begins. In the four per
            // cycle row, the fourth pass sees LongBreak with a count of 4 and a length of 15
            // minutes.
            QCOMPARE(store.timer().phase, phases[i] ? Phase::LongBreak : Phase::Rest);
            QCOMPARE(store.timer().completedInCycle, expectedCount);
            QCOMPARE(store.timer().durationMs, phases[i] ? 900'000.0 : 120'000.0);
            runToEnd(store, clock);
            QCOMPARE(store.timer().phase, Phase::Focus);
            QCOMPARE(store.timer().status, TimerStatus::Running);
            // The count is cleared when the long break ends, not when it begins. A short break
            // leaves it alone.
            if (phases[i])
                expectedCount = 0;
            QCOMPARE(store.timer().completedInCycle, expectedCount);
        }
        // Twice as many phases have ended as there are entries here, so equal sizes show that the
        // end of a break neither emits focusEnded nor adds to the log.
        QCOMPARE(callbacks.size(), phases.size());
        for (int i = 0; i < phases.size(); ++i)
            QCOMPARE(callbacks[i], bool(phases[i]));
        QCOMPARE(store.log().size(), phases.size());
    }

    void longBreaksOffThenOn() {
        ManualClock clock(1'000'000);
        TestStore store;
        Settings s;
        s.sessionsPerCycle = 2;
        // With long breaks off the count keeps growing past sessionsPerCycle: it reads 1, 2, 3
        // with a short break each time and is not reset.
        s.longBreaksEnabled = false;
        store.setSettings(s);
        store.start();
        for (int i = 1; i <= 3; ++i) {
            runToEnd(store, clock);
            QCOMPARE(store.timer().phase, Phase::Rest);
            QCOMPARE(store.timer().completedInCycle, qint64(i));
            runToEnd(store, clock);
        }
        // The fourth focus is already running when the setting changes. The kind of break is
        // chosen when the focus ends, so this one, with a count of 4 against 2 per cycle, gets the
        // long break.
        s.longBreaksEnabled = true;
        store.setSettings(s);
        runToEnd(store, clock);
        QCOMPARE(store.timer().phase, Phase::LongBreak);
        QCOMPARE(store.timer().completedInCycle, 4);
    }

    void skipTable_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("expectedPhase");
        QTest::addColumn<qint64>("expectedCount");
        QTest::addColumn<double>("expectedMs");
        // Phases and statuses travel through the table as plain ints and are cast back to their
        // enums in skipTable.
        const int focus = int(Phase::Focus), rest = int(Phase::Rest), longB = int(Phase::LongBreak);
        const int idle = int(TimerStatus::Idle), running = int(TimerStatus::Running),
                  paused = int(TimerStatus::Paused);
        QTest::newRow("idle focus") << focus << idle << qint64(0) << rest << qint64(0) << 120'000.0;
        // A skipped focus is not counted, so the count stays at 3 and the break is a short one.
        QTest::newRow("focus, long break due gives short")
            << focus << running << qint64(3) << rest << qint64(3) << 120'000.0;
        QTest::newRow("paused short break")
            << rest << paused << qint64(2) << focus << qint64(2) << 1'200'000.0;
        // Skipping a long break closes the cycle just as finishing it does, so the count goes from
        // 4 to 0.
        QTest::newRow("running long break resets count")
            << longB << running << qint64(4) << focus << qint64(0) << 1'200'000.0;
    }
    void skipTable() {
        QFETCH(int, phase);
        QFETCH(int, status);
        QFETCH(qint64, count);
        QFETCH(int, expectedPhase);
        QFETCH(qint64, expectedCount);
        QFETCH(double, expectedMs);
        ManualClock clock(5'000'000);
        TestStore store;
        TimerState t = TimerState::fresh(store.settings());
        t.phase = Phase(phase);
        t.status = TimerStatus(status);
        // A running state needs an end time, while idle and paused ones have none. Ten seconds
        // ahead keeps the phase unfinished at the moment of the skip.
        if (t.status == TimerStatus::Running)
            t.endAt = clock.ms() + 10'000;
        t.completedInCycle = count;
        store.setTimer(t);
        store.skip();
        QCOMPARE(int(store.timer().phase), expectedPhase);
        // Whatever the status was before, idle and paused included, the next phase starts running
        // at once with its full length.
        QCOMPARE(store.timer().status, TimerStatus::Running);
        QCOMPARE(store.timer().completedInCycle, expectedCount);
        QCOMPARE(store.timer().durationMs, expectedMs);
        QCOMPARE(*store.timer().endAt, clock.ms() + expectedMs);
        // Unlike a phase that runs out, a skipped one leaves no log entry and plays no sound.
        QVERIFY(store.log().isEmpty());
        QVERIFY(sound.played.isEmpty());
    }

    void stopDiscardsOnlyBlankNote_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        // Spaces, tabs and line breaks alone count as blank, so this note is dropped although its
        // text is not empty.
        QTest::newRow("blank") << QStringLiteral(" \n\t ") << false;
        QTest::newRow("written") << QStringLiteral("draft") << true;
    }
    void stopDiscardsOnlyBlankNote() {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        ManualClock clock(1'000'000);
        TestStore store;
        store.setNotes({Note{QStringLiteral("n1"), 1, 1, text}});
        TimerState t = TimerState::fresh(store.settings());
        t.phase = Phase::Rest;
        t.status = TimerStatus::Running;
        t.endAt = clock.ms() + 1000;
        t.noteId = QStringLiteral("n1");
        store.setTimer(t);
        store.stop();
        // Stopping during a break goes back to an idle, unstarted timer, and the link to the note
        // goes with it whether or not the note was kept.
        QCOMPARE(store.timer(), TimerState::fresh(store.settings()));
        QCOMPARE(store.notes().size(), kept ? 1 : 0);
        QVERIFY(store.log().isEmpty());
    }

    void noteStaysLinkedThroughBreak() {
        ManualClock clock(1'000'000);
        TestStore store;
        store.setNotes({Note{QStringLiteral("blank"), 1, 1, QString()}});
        TimerState t = TimerState::fresh(store.settings());
        t.noteId = QStringLiteral("blank");
        store.setTimer(t);
        store.start();
        runToEnd(store, clock);
        // A blank note is kept and stays linked when the focus ends, so it can still be written in
        // during the break. It is unlinked and removed only once the break is over.
        QCOMPARE(store.timer().noteId, std::optional<QString>(QStringLiteral("blank")));
        QCOMPARE(store.log().first().noteId, std::optional<QString>(QStringLiteral("blank")));
        runToEnd(store, clock);
        QVERIFY(!store.timer().noteId);
        QVERIFY(store.notes().isEmpty());
    }

    void addFiveMinutes() {
        ManualClock clock(1'000'000);
        TestStore store;
        QSignalSpy changes(&store, &PomodoroStore::timerChanged);
        // An idle timer ignores the request and does not even emit timerChanged.
        store.addFiveMinutes();
        QCOMPARE(changes.size(), 0);
        store.start();
        store.addFiveMinutes();
        // Both the end and the length grow by 300,000: the end moves from 2,200,000 to 2,500,000
        // and the length from 20 to 25 minutes.
        QCOMPARE(*store.timer().endAt, 1'000'000 + 1'500'000.0);
        QCOMPARE(store.timer().durationMs, 1'500'000.0);
        store.pause();
        store.addFiveMinutes();
        // While paused there is no end time to move, so the remaining length grows instead, from
        // 1,500,000 to 1,800,000.
        QCOMPARE(store.timer().remainingMs, 1'800'000.0);
        store.start();
        runToEnd(store, clock);
        // The log records the extended length of 30 minutes, not the 20 the phase began with.
        QCOMPARE(store.log().first().durationMs, 1'800'000.0);
    }

    void soundsAndNotifications() {
        ManualClock clock(1'000'000);
        TestStore store;
        store.setNotifier(&notifier);
        store.start();
        runToEnd(store, clock);
        // Notifications are off in the default settings, so having a notifier attached is not
        // enough. The sound does not depend on that switch.
        QCOMPARE(notifier.titles, QStringList());
        QCOMPARE(sound.played.size(), 1);
        Settings s;
        s.notificationsEnabled = true;
        store.setSettings(s);
        runToEnd(store, clock);
        // The title names the phase that begins, not the one that ended: leaving the break
        // announces focus.
        QCOMPARE(notifier.titles, QStringList{QStringLiteral("Focus")});
        runToEnd(store, clock);
        QCOMPARE(notifier.titles,
                 (QStringList{QStringLiteral("Focus"), QStringLiteral("Break time")}));
        QCOMPARE(sound.played.size(), 3);
    }

    void tickBumpsOnlyWhileRunning() {
        ManualClock clock(1'000'000);
        TestStore store;
        QVERIFY(!store.tickTimerActive());
        store.start();
        QTRY_VERIFY(store.ticker()->tick() >= 3);
        store.pause();
        const int ticks = store.ticker()->tick();
        // Twenty times the tick interval, with the event loop running, so a timer left active
        // would have moved the counter.
        QTest::qWait(20);
        QCOMPARE(store.ticker()->tick(), ticks);
    }

    void clockTexts_data() {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("mm");
        QTest::addColumn<QString>("ss");
        QTest::newRow("20 min") << 1'200'000.0 << "20"
                                << "00";
        QTest::newRow("59 s") << 59'000.0 << "00"
                              << "59";
        // Part of a second rounds up: 59,001 ms shows as 01:00 and 1 ms as 00:01, so the text
        // reaches 00:00 only when nothing is left.
        QTest::newRow("59.001 s") << 59'001.0 << "01"
                                  << "00";
        QTest::newRow("1 ms") << 1.0 << "00"
                              << "01";
        QTest::newRow("zero") << 0.0 << "00"
                              << "00";
        // Minutes are not folded into hours and may take more than two digits.
        QTest::newRow("100 min") << 6'000'000.0 << "100"
                                 << "00";
        // Seconds are capped at 2^62 before they are split, since 1e300 does not fit a 64-bit
        // integer: 76861433640456465 * 60 + 4 is 4611686018427387904. NaN reads as zero.
        QTest::newRow("damaged huge") << 1e300 << "76861433640456465"
                                      << "04";
        QTest::newRow("damaged NaN") << std::nan("") << "00"
                                     << "00";
    }
    void clockTexts() {
        QFETCH(double, remaining);
        QFETCH(QString, mm);
        QFETCH(QString, ss);
        TestStore store;
        TimerState t = store.timer();
        t.remainingMs = remaining;
        store.setTimer(t);
        QCOMPARE(store.clock().mm, mm);
        QCOMPARE(store.clock().ss, ss);
    }

    void remainingNeverNegative() {
        ManualClock clock(1'000'000);
        TestStore store({.tickIntervalMs = 100'000}); // keep the tick from completing the phase
        store.start();
        // The phase ended at 2,200,000 and the clock reads 3,000,000, so the plain difference
        // would be -800,000.
        clock.advance(2'000'000);
        QCOMPARE(store.remainingMs(), 0.0);
    }

    // The system clock set back while a phase runs: what is left never exceeds the phase's
    // length (added minutes included), and the countdown runs on from there.
    void clockSetBack_data() {
        QTest::addColumn<double>("durationMs");
        QTest::addColumn<double>("leftMs");
        QTest::addColumn<double>("backMs");
        QTest::addColumn<double>("expected");
        // With 18 seconds left, going back 600 would give 618 seconds, more than the phase lasts,
        // so the result is held at 300. The small step gives 60 + 30 = 90 seconds, which fits and
        // is kept.
        QTest::newRow("10 minutes back in a 5-minute break")
            << 300'000.0 << 18'000.0 << 600'000.0 << 300'000.0;
        QTest::newRow("back from 400 days ahead")
            << 1'200'000.0 << 1'200'000.0 << 400 * dayMs << 1'200'000.0;
        QTest::newRow("five minutes added")
            << 1'500'000.0 << 60'000.0 << 3'600'000.0 << 1'500'000.0;
        QTest::newRow("a small step") << 1'200'000.0 << 60'000.0 << 30'000.0 << 90'000.0;
    }
    void clockSetBack() {
        QFETCH(double, durationMs);
        QFETCH(double, leftMs);
        QFETCH(double, backMs);
        QFETCH(double, expected);
        ManualClock clock(1'765'432'100'000.0);
        TestStore store;
        TimerState t = store.timer();
        t.phase = Phase::Rest;
        t.status = TimerStatus::Running;
        t.remainingMs = t.durationMs = durationMs;
        t.endAt = clock.ms() + leftMs;
        store.setTimer(t);

        clock.set(clock.ms() - backMs);
        // Reading the remaining time applies the limit at once, before any tick has run.
        QCOMPARE(store.remainingMs(), expected);
        // The tick then moves endAt to match. With the old end, the reading would stay stuck at
        // the full length until the clock had caught up.
        QTRY_COMPARE(*store.timer().endAt, clock.ms() + expected);
        QCOMPARE(store.timer().durationMs, durationMs);
        clock.advance(1000);
        QCOMPARE(store.remainingMs(), expected - 1000);
        store.pause();
        QCOMPARE(store.timer().remainingMs, expected - 1000);
    }

    void cycleCountSaturates() {
        ManualClock clock(1'000'000);
        TestStore store;
        TimerState t = store.timer();
        // One more completed focus would overflow a signed 64-bit count, so it must stay at the
        // maximum and still earn a long break.
        t.completedInCycle = std::numeric_limits<qint64>::max();
        store.setTimer(t);
        store.start();
        runToEnd(store, clock);
        QCOMPARE(store.timer().completedInCycle, std::numeric_limits<qint64>::max());
        QCOMPARE(store.timer().phase, Phase::LongBreak);
    }
};

// Starts a core application without a GUI: no display is needed, but the event loop that the ticks
// depend on is there.
QTEST_GUILESS_MAIN(TimerEngineTest)
#include "tst_timerengine.moc"
