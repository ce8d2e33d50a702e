#include <core/Delay.h>
#include <core/SharedTimer.h>

#include <QTest>

#include <vector>

namespace {

// Steady time that only moves when the test says so.
class FakeSeconds {
public:
    explicit FakeSeconds(double start) : m_now(start) {
        SharedTimer::setTimeSource([this] { return m_now; });
    }
    ~FakeSeconds() { SharedTimer::setTimeSource({}); }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now;
};

} // namespace

class SharedTimerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridAt_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        QTest::newRow("on a step") << 10.25 << 0.25 << 10.25;
        QTest::newRow("just after") << 10.2501 << 0.25 << 10.5;
        QTest::newRow("just before") << 10.2499 << 0.25 << 10.25;
        QTest::newRow("rounding below a step") << 0.15 - 1e-12 << 0.05 << 0.15;
        QTest::newRow("zero") << 0.0 << 0.05 << 0.0;
    }
    void gridAt() {
        QFETCH(double, seconds);
        QFETCH(double, step);
        QFETCH(double, expected);
        QVERIFY(std::abs(SharedTimer::gridAt(seconds, step) - expected) < 1e-9);
    }

    // Calls within a millisecond of each other are made on one wake-up, in the order of their
    // moments; later ones wait.
    void callsCloseTogetherShareAWakeUp() {
        FakeSeconds time(100);
        SharedTimer& timer = SharedTimer::instance();
        QObject context;
        std::vector<int> made;
        const int a = 0, b = 0, c = 0;
        timer.at(&b, &context, 100.0006, [&] { made.push_back(2); });
        timer.at(&a, &context, 100.0, [&] { made.push_back(1); });
        timer.at(&c, &context, 100.05, [&] { made.push_back(3); });
        const int wakeUps = timer.wakeUps();
        timer.wake();
        QCOMPARE(made, (std::vector<int>{1, 2}));
        QCOMPARE(timer.wakeUps(), wakeUps + 1);
        QCOMPARE(timer.dueAt(&c), std::optional<double>(100.05));
        QVERIFY(!timer.dueAt(&a));

        time.set(100.05);
        timer.wake();
        QCOMPARE(made, (std::vector<int>{1, 2, 3}));
    }

    void callsAreReplacedCancelledAndDropped() {
        FakeSeconds time(100);
        SharedTimer& timer = SharedTimer::instance();
        const int key = 0, other = 0;
        int made = 0;
        QObject context;
        timer.at(&key, &context, 101, [&] { ++made; });
        timer.at(&key, &context, 102, [&] { made += 10; });
        QCOMPARE(timer.dueAt(&key), std::optional<double>(102));
        timer.cancel(&key);
        QVERIFY(!timer.dueAt(&key));
        {
            QObject gone;
            timer.at(&other, &gone, 101, [&] { made += 100; });
        }
        QVERIFY(!timer.dueAt(&other));
        time.set(103);
        timer.wake();
        QCOMPARE(made, 0);
    }

    // A call made on a wake-up may ask for the next one.
    void callsScheduleThemselvesAgain() {
        SharedTimer& timer = SharedTimer::instance();
        const int key = 0;
        int made = 0;
        QObject context;
        std::function<void()> again = [&] {
            if (++made < 3)
                timer.at(&key, &context, SharedTimer::now() + 0.002, again);
        };
        timer.at(&key, &context, SharedTimer::now() + 0.002, again);
        QTRY_COMPARE(made, 3);
        QVERIFY(!timer.dueAt(&key));
    }

    // The timer wakes for the moment it was set for even when a replaced clock stands still,
    // so a test that holds time still still sees its frames come.
    void wakesForItsMomentWhileTimeStandsStill() {
        FakeSeconds time(100);
        SharedTimer& timer = SharedTimer::instance();
        const int key = 0;
        bool made = false;
        QObject context;
        timer.at(&key, &context, 100.003, [&] { made = true; });
        QTRY_VERIFY(made);
    }

    // A delay ends once per start, a start afresh replacing the one that waits; stopped, or
    // gone with its owner, it ends never.
    void delaysEndOncePerStart() {
        FakeSeconds time(100);
        QObject context;
        int ended = 0;
        bool activeWhileEnding = true;
        Delay delay(&context, [&] {
            ++ended;
            activeWhileEnding = delay.isActive();
        });
        delay.start(500);
        time.set(100.3);
        delay.start(500); // now due at 100.8
        QVERIFY(delay.isActive());
        time.set(100.79);
        SharedTimer::instance().wake();
        QCOMPARE(ended, 0);
        time.set(100.8);
        SharedTimer::instance().wake();
        QCOMPARE(ended, 1);
        QVERIFY(!activeWhileEnding);
        QVERIFY(!delay.isActive());
        time.set(102);
        SharedTimer::instance().wake();
        QCOMPARE(ended, 1);

        delay.start(500);
        delay.stop();
        QVERIFY(!delay.isActive());
        {
            Delay gone(&context, [&] { ended += 10; });
            gone.start(500);
        }
        time.set(103);
        SharedTimer::instance().wake();
        QCOMPARE(ended, 1);
    }
};

QTEST_GUILESS_MAIN(SharedTimerTest)
#include "tst_sharedtimer.moc"
