#include <core/PomodoroStore.h>
#include <core/SharedTimer.h>
#include <design/Theme.h>
#include <design/kit/Spinner.h>
#include <design/motion/Animated.h>
#include <design/motion/FrameClock.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// Animation time that only moves when the test says so.
class FakeTime {
public:
    explicit FakeTime(double start = 1000) : m_now(start) {
        FrameClock::setTimeSource([this] { return m_now; });
    }
    ~FakeTime() { FrameClock::setTimeSource({}); }
    void advance(double seconds) { m_now += seconds; }
    double now() const { return m_now; }

private:
    double m_now;
};

// A view with one animated value that counts its paints.
class Fader : public QWidget {
public:
    using QWidget::QWidget;
    Animated<double> level{0.0, this};
    int paints = 0;
    QRegion painted; // what the last paint covered

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        painted = event->region();
    }
};

bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueAlongTheWay() {
        FakeTime time;
        Animated<double> v(0.0);
        QCOMPARE(v.value(), 0.0);
        QVERIFY(!v.isAnimating());
        v.animate(10, Animation::linear(2));
        QCOMPARE(v.target(), 10.0);
        QCOMPARE(v.value(), 0.0);
        QVERIFY(v.isAnimating());
        time.advance(0.5);
        QVERIFY(near(v.value(), 2.5));
        time.advance(0.5);
        QVERIFY(near(v.value(), 5));
        time.advance(1);
        QCOMPARE(v.value(), 10.0);
        QVERIFY(!v.isAnimating());
        time.advance(100);
        QCOMPARE(v.value(), 10.0);
    }

    void easedValueFollowsTheCurve() {
        FakeTime time;
        Animated<double> v(100.0);
        v.animate(200, Theme::ease(0.5));
        time.advance(0.25);
        const double expected = 100 + 100 * Theme::ease(0.5).curve.valueForProgress(0.5);
        QVERIFY(near(v.value(), expected));
        QVERIFY(v.value() > 150); // starts fast
        time.advance(0.25);
        QCOMPARE(v.value(), 200.0);
    }

    void delayHoldsTheStart() {
        FakeTime time;
        Animated<double> v(0.0);
        v.animate(1, Animation::linear(1).delayed(0.5));
        QVERIFY(v.isAnimating());
        time.advance(0.4);
        QCOMPARE(v.value(), 0.0);
        time.advance(0.6); // 0.5 into the move
        QVERIFY(near(v.value(), 0.5));
        time.advance(0.5);
        QCOMPARE(v.value(), 1.0);
        QVERIFY(!v.isAnimating());
    }

    void retargetStartsFromWhereItIs() {
        FakeTime time;
        Animated<double> v(0.0);
        v.animate(10, Animation::linear(2));
        time.advance(1);
        v.animate(0, Animation::linear(1)); // turn back half-way
        QVERIFY(near(v.value(), 5));
        time.advance(0.5);
        QVERIFY(near(v.value(), 2.5));
        // The same target again leaves the move alone.
        v.animate(0, Animation::linear(10));
        time.advance(0.5);
        QCOMPARE(v.value(), 0.0);
    }

    void setJumps() {
        FakeTime time;
        Animated<double> v(0.0);
        v.animate(10, Animation::linear(2));
        time.advance(1);
        v.set(3);
        QCOMPARE(v.value(), 3.0);
        QVERIFY(!v.isAnimating());
        v.animate(4, Animation::linear(0)); // no duration: there at once
        QCOMPARE(v.value(), 4.0);
        QVERIFY(!v.isAnimating());
    }

    void repeatsForever() {
        FakeTime time;
        Animated<double> turn(0.0);
        turn.animate(360, Animation::linear(1).repeatingForever());
        time.advance(0.25);
        QVERIFY(near(turn.value(), 90));
        time.advance(1000);
        QVERIFY(near(turn.value(), 90));
        QVERIFY(turn.isAnimating());
    }

    void colours() {
        FakeTime time;
        Animated<RGBA> c(RGBA::black());
        c.animate(RGBA::white(0), Animation::linear(1));
        time.advance(0.5);
        const RGBA mid = c.value();
        QVERIFY(near(mid.r, 0.5) && near(mid.g, 0.5) && near(mid.b, 0.5) && near(mid.a, 0.5));
    }

    void clockTicksOnlyWhileSomethingMoves() {
        FakeTime time;
        QWidget window;
        window.resize(200, 100);
        auto* fader = new Fader(&window);
        fader->resize(50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FrameClock* clock = FrameClock::of(fader);
        QCOMPARE(FrameClock::of(&window), clock); // one clock per window
        QVERIFY(!clock->isTicking());

        fader->level.animate(1, Animation::linear(0.2));
        QVERIFY(clock->isTicking());
        const int paints = fader->paints;
        QTRY_VERIFY(fader->paints > paints + 1); // frames keep coming while it moves

        time.advance(0.2);
        QTRY_VERIFY(!clock->isTicking());
        QVERIFY(!clock->hasAnimations());
        QCOMPARE(fader->level.value(), 1.0);

        // A view going away takes its request with it.
        auto* doomed = new Fader(&window);
        doomed->level.animate(1, Animation::linear(5));
        QVERIFY(clock->isTicking());
        delete doomed;
        QVERIFY(!clock->isTicking());
    }

    void lastFrameIsDrawnAfterTheEnd() {
        FakeTime time;
        QWidget window;
        auto* fader = new Fader(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FrameClock* clock = FrameClock::of(fader);
        fader->level.animate(1, Animation::linear(1));
        QCoreApplication::processEvents();
        time.advance(2);
        const int paints = fader->paints;
        clock->tick();
        QVERIFY(!clock->isTicking());
        QTRY_VERIFY(fader->paints > paints);
    }

    void noFramesWhileHiddenOrMinimised() {
        FakeTime time;
        QWidget window;
        auto* fader = new Fader(&window);
        FrameClock* clock = FrameClock::of(fader);
        fader->level.animate(1, Animation::linear(10));
        QVERIFY(clock->hasAnimations());
        QVERIFY(!clock->isTicking()); // never shown yet

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(clock->isTicking());

        window.hide();
        QVERIFY(!clock->isTicking());
        window.show();
        QVERIFY(clock->isTicking());

        window.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(!clock->isTicking());
        window.setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QVERIFY(clock->isTicking());

        // Time went on meanwhile: the value is where the clock says, not where it stopped.
        time.advance(5);
        QVERIFY(near(fader->level.value(), 0.5));
    }

    void windowsHaveTheirOwnClocks() {
        FakeTime time;
        QWidget a, b;
        auto* fa = new Fader(&a);
        auto* fb = new Fader(&b);
        a.show();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(FrameClock::of(fa) != FrameClock::of(fb));
        fa->level.animate(1, Animation::linear(1));
        QVERIFY(FrameClock::of(fa)->isTicking());
        QVERIFY(!FrameClock::of(fb)->isTicking());
    }

    // The countdown's tick falls on the paced grid, so a frame due at that moment takes the
    // same wake-up instead of one of its own.
    void tickAndFrameShareAWakeUp() {
        FakeTime time;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PomodoroStore store{QString()};
        store.start();
        const std::optional<double> tickAt = store.nextTickAt();
        QVERIFY(tickAt);
        bool framed = false;
        FrameClock::of(&window)->at(&framed, &window, FrameClock::pacedFrameAt(*tickAt - 0.01),
                                    [&] { framed = true; });
        const int ticks = store.ticker()->tick();
        const int wakeUps = SharedTimer::instance().wakeUps();
        time.advance(*tickAt - time.now());
        SharedTimer::instance().wake();
        QVERIFY(framed);
        QCOMPARE(store.ticker()->tick(), ticks + 1);
        QCOMPARE(SharedTimer::instance().wakeUps(), wakeUps + 1);
        // The next tick is a whole step on, again on the grid.
        QVERIFY(std::abs(*store.nextTickAt() - (*tickAt + 0.25)) < 1e-9);
    }

    // What a frame asks to have repainted is painted before the frame returns, in one paint
    // of each widget however many areas it gave; outside a frame the same request waits for
    // the event loop, as an update does.
    void frameRepaintsAtOnce() {
        FakeTime time;
        QWidget window;
        window.resize(200, 100);
        auto* a = new Fader(&window);
        auto* b = new Fader(&window);
        a->setGeometry(0, 0, 80, 80);
        b->setGeometry(100, 0, 80, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        FrameClock* clock = FrameClock::of(&window);
        const int paintsA = a->paints, paintsB = b->paints;
        bool gathered = false;
        clock->at(a, a, FrameClock::now(), [&] {
            clock->repaint(a, QRect(0, 0, 10, 10));
            clock->repaint(a, QRect(40, 40, 10, 10));
            clock->repaint(b, QRect(0, 0, 10, 10));
            gathered = a->paints == paintsA && b->paints == paintsB;
        });
        clock->tick();
        QVERIFY(gathered);
        QCOMPARE(a->paints, paintsA + 1);
        QCOMPARE(b->paints, paintsB + 1);
        QCOMPARE(a->painted, QRegion(0, 0, 10, 10) + QRegion(40, 40, 10, 10));

        clock->repaint(a, QRect(0, 0, 10, 10));
        QCOMPARE(a->paints, paintsA + 1);
        QTRY_COMPARE(a->paints, paintsA + 2);
    }

    void spinnerTurnsOncePerSecond() {
        FakeTime time;
        QWidget window;
        window.resize(100, 100);
        auto* spinner = new Spinner(14, 2, &window);
        QVERIFY(!spinner->isTurning());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(spinner->isTurning());
        QCOMPARE(spinner->angle(), 0.0);
        time.advance(0.25);
        QVERIFY(near(spinner->angle(), 90));
        time.advance(1.5);
        QVERIFY(near(spinner->angle(), 270));
        QVERIFY(FrameClock::of(spinner)->isTicking());

        spinner->hide();
        QVERIFY(!spinner->isTurning());
        QVERIFY(!FrameClock::of(spinner)->isTicking());
        time.advance(0.6);
        spinner->show(); // starts again from upright
        QCOMPARE(spinner->angle(), 0.0);
        time.advance(0.5);
        QVERIFY(near(spinner->angle(), 180));

        // A new spinner starts upright whatever the others are doing.
        auto* second = new Spinner(14, 2, &window);
        second->show();
        QCOMPARE(second->angle(), 0.0);
        QVERIFY(near(spinner->angle(), 180));
    }

    void spinnerDrawsTurned() {
        // The loader's gap is in the upper right at rest; a quarter turn clockwise moves it to
        // the lower right.
        FakeTime time;
        QWidget window;
        QPalette pal = window.palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Window, Qt::black);
        window.setPalette(pal);
        auto* spinner = new Spinner(48, 2, &window);
        spinner->resize(48, 48);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto inkAt = [&](double gx, double gy) {
            const QImage shot = spinner->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            return qRed(shot.pixel(int(gx * 2), int(gy * 2)));
        };
        // Points on the circle of radius 9 around (12, 12) on the 24-unit grid.
        const double d = 9 / std::sqrt(2.0);
        QCOMPARE(inkAt(12 + d, 12 - d), 0);   // upper right: the gap
        QVERIFY(inkAt(12 - d, 12 + d) > 200); // lower left: the arc
        time.advance(0.25);
        QVERIFY(inkAt(12 + d, 12 + d) < 40); // gap now lower right
        QVERIFY(inkAt(12 + d, 12 - d) > 200);
    }
};

QTEST_MAIN(AnimationTest)
#include "tst_animation.moc"
