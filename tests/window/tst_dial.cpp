/*
 * Checks the countdown dial at three depths: its pure calculations against tables of values, its
 * ripples and rolling digits on simulated time, and the pixels it draws. The small `state` helper
 * builds the timer that nearly every test hands to a dial. A live dial is then driven through its
 * setters and read back through queries such as the ripple list, its accessible text or a grabbed
 * image. Where time is stepped, the fake time is declared before the widgets, so it outlives them.
 * Three of the tests also write pictures into a `screenshots` folder under the working directory.
 */
#include <core/Time.h>
#include <design/Accent.h>
#include <window/dial/Dial.h>
#include <window/dial/DigitsRow.h>
#include <window/dial/RemainingFraction.h>
#include <window/dial/TimerRing.h>

#include <design/FakeTime.h>

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

class TestDial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order declared, and calls a slot once per row of its `_data`
    // partner, so the two names must stay matched.
    void fraction_data();
    void fraction();
    void accessibilityLabel();
    void colonPulse();
    void ripplesCountChangesNotFirstShow();
    void ripplesLiveTheirOwnTime();
    void digitSize_data();
    void digitSize();
    void readoutFromSeconds_data();
    void readoutFromSeconds();
    void digitsRollUnlessCalm();
    void hugeCycleDrawsWhatFits();
    void labelInkStaysInItsRect_data();
    void labelInkStaysInItsRect();
    void screenshots();
};

namespace {
// NaN compares false with everything, so a guard such as `duration <= 0` lets it through. The rows
// that use it require a plain 0 instead.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Phase and completed count keep their defaults; tests that need ripples set them afterwards.
// Without `endAt` a running timer has no moment to count towards.
TimerState state(TimerStatus status, double remaining, double duration,
                 std::optional<double> endAt = std::nullopt) {
    TimerState t;
    t.status = status;
    t.remainingMs = remaining;
    t.durationMs = duration;
    t.endAt = endAt;
    return t;
}
} // namespace

void TestDial::fraction_data() {
    QTest::addColumn<TimerState>("timer");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("expected");
    // Twenty minutes in milliseconds.
    const double d = 1'200'000;
    QTest::newRow("idle full") << state(TimerStatus::Idle, d, d) << 0.0 << 1.0;
    QTest::newRow("idle part elapsed") << state(TimerStatus::Idle, d / 4, d) << 0.0 << 0.25;
    // The clock stands far past the `endAt` of 5000, so counting towards it would give 0. The
    // stored 480,000 of 1,200,000 ms gives 0.4.
    QTest::newRow("paused uses stored remainder, ignores clock")
        << state(TimerStatus::Paused, d * 0.4, d, 5000.0) << 1e12 << 0.4;
    // The stored remainder is full on purpose: only `endAt` can give the answer, (481,000 - 1,000)
    // / 1,200,000 = 0.4.
    QTest::newRow("running counts to endAt")
        << state(TimerStatus::Running, d, d, 1000.0 + d * 0.4) << 1000.0 << 0.4;
    QTest::newRow("running without endAt uses remainder")
        << state(TimerStatus::Running, d / 2, d) << 1e12 << 0.5;
    // 1000 - 9000 leaves -8000 ms, which has to come out as 0 and not as a negative share.
    QTest::newRow("running past end") << state(TimerStatus::Running, d, d, 1000.0) << 9000.0 << 0.0;
    QTest::newRow("zero duration") << state(TimerStatus::Idle, d, 0) << 0.0 << 0.0;
    QTest::newRow("negative duration") << state(TimerStatus::Idle, d, -5) << 0.0 << 0.0;
    QTest::newRow("notANumber duration") << state(TimerStatus::Idle, d, notANumber) << 0.0 << 0.0;
    // Three times the duration would be a share of 3; it stops at a full ring.
    QTest::newRow("remainder above duration clamps")
        << state(TimerStatus::Idle, d * 3, d) << 0.0 << 1.0;
    QTest::newRow("negative remainder clamps") << state(TimerStatus::Paused, -50, d) << 0.0 << 0.0;
    QTest::newRow("notANumber remainder")
        << state(TimerStatus::Paused, notANumber, d) << 0.0 << 0.0;
    QTest::newRow("notANumber endAt")
        << state(TimerStatus::Running, d, d, notANumber) << 0.0 << 0.0;
}

void TestDial::fraction() {
    QFETCH(TimerState, timer);
    QFETCH(double, at);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative error, which 0.4 needs after the sums with `endAt`.
    // An expected 0 leaves no such room, so the clamped rows must give exactly zero.
    QCOMPARE(remainingFraction(timer, at), expected);
}

void TestDial::accessibilityLabel() {
    QCOMPARE(Dial::cycleAccessibilityLabel(DialCycle{4, 2}),
             QStringLiteral("2 of 4 sessions completed"));
    // More sessions done than the cycle holds reads as a full cycle, never as "7 of 4".
    QCOMPARE(Dial::cycleAccessibilityLabel(DialCycle{4, 7}),
             QStringLiteral("4 of 4 sessions completed"));
    QCOMPARE(Dial::cycleAccessibilityLabel(std::nullopt), QString());
}

void TestDial::colonPulse() {
    // The dimming follows the fraction of the second: none at 12.0, 0.65 at 12.5. It needs the
    // second argument true and the third false; the last two checks turn one of them at a time and
    // expect no dimming at the same instant.
    QCOMPARE(Dial::colonDimming(12.0, true, false), 0.0);
    QVERIFY(std::abs(Dial::colonDimming(12.5, true, false) - 0.65) < 1e-9);
    QCOMPARE(Dial::colonDimming(12.5, true, true), 0.0);
    QCOMPARE(Dial::colonDimming(12.5, false, false), 0.0);
}

void TestDial::ripplesCountChangesNotFirstShow() {
    FakeTime time;
    TimerState t = state(TimerStatus::Running, 1000, 1000, nowMs() + 1000);
    t.completedInCycle = 2;
    t.phase = Phase::LongBreak;
    // The dial starts in a long break with two sessions done, so a dial that compared its first
    // state with a default one would ripple here.
    Dial dial(
        {.timer = t, .secondsLeft = 20 * 60, .status = "Focus", .showRing = false, .size = 200});
    QCOMPARE(dial.rippleCount(), 0); // the first show never ripples, whatever the state
    t.status = TimerStatus::Paused;  // pause changes neither phase nor count
    dial.setTimer(t);
    t.status = TimerStatus::Running;
    t.remainingMs = 300; // nor does adding time
    dial.setTimer(t);
    QCOMPARE(dial.rippleCount(), 0);
    // Phase and count change in one call, and that makes one ripple, not two.
    t.phase = Phase::Rest;
    t.completedInCycle = 1;
    dial.setTimer(t); // counted even with the ring hidden
    QCOMPARE(dial.rippleCount(), 1);
    QCOMPARE(dial.ripples(), (std::vector<int>{1}));
    // The life is exclusive at its end: after exactly `rippleLife` the ripple is already gone.
    time.advance(Dial::rippleLife);
    QVERIFY(dial.ripples().empty());
}

void TestDial::ripplesLiveTheirOwnTime() {
    FakeTime time;
    TimerState t = state(TimerStatus::Running, 1000, 1000, nowMs() + 1000);
    QWidget root;
    // The root owns the dial and deletes it when the test leaves its scope, so there is no delete
    // here.
    auto* dial =
        new Dial({.timer = t, .secondsLeft = 20 * 60, .status = "Focus", .size = 200}, &root);
    root.resize(dial->size());
    QVERIFY(dial->ripples().empty());
    t.phase = Phase::Rest;
    t.completedInCycle = 1;
    dial->setTimer(t);
    time.advance(1.0);
    // The completed count stays at 1 this time: a change of phase is enough for a ripple.
    t.phase = Phase::Focus;
    dial->setTimer(t);
    QCOMPARE(dial->ripples(), (std::vector<int>{1, 2})); // two pairs at once
    const QImage both = root.grab().toImage();
    // The first ripple is now 1.899 s old and the second 0.899 s. Each is checked 1 ms before its
    // end and again at it, so the second one outlasts the first by the full second between them.
    time.advance(0.899);
    QCOMPARE(dial->ripples(), (std::vector<int>{1, 2}));
    time.advance(0.001); // 1.9 s after the first change
    QCOMPARE(dial->ripples(), (std::vector<int>{2}));
    time.advance(0.999);
    QCOMPARE(dial->ripples(), (std::vector<int>{2}));
    time.advance(0.001);
    QVERIFY(dial->ripples().empty());
    QVERIFY(!both.isNull());
}

void TestDial::digitSize_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qsizetype>("minuteCharacters");
    QTest::addColumn<double>("expected");
    // The cast is needed: Qt Test insists that a value has exactly the type of its column, and a
    // plain 2 is an int. The expected sizes are 0.27 of the dial for two characters and 0.22 for
    // three, times the scale: 380 * 0.27 = 102.6, and 200 * 0.5 * 0.22 = 22.
    QTest::newRow("two-character minutes") << 380.0 << 1.0 << qsizetype(2) << 102.6;
    QTest::newRow("three-character minutes") << 380.0 << 1.0 << qsizetype(3) << 83.6;
    QTest::newRow("readout scale") << 200.0 << 1.5 << qsizetype(2) << 81.0;
    QTest::newRow("three characters scaled") << 200.0 << 0.5 << qsizetype(3) << 22.0;
}

void TestDial::digitSize() {
    QFETCH(double, size);
    QFETCH(double, scale);
    QFETCH(qsizetype, minuteCharacters);
    QFETCH(double, expected);
    QVERIFY(std::abs(Dial::digitSize(size, scale, minuteCharacters) - expected) < 1e-9);
}

// The dial is given the seconds left; what it shows and what assistive technology reads (the
// text, and the whole minutes as the value) both come from that number.
void TestDial::readoutFromSeconds_data() {
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("minutes");
    QTest::newRow("minutes and seconds") << qint64(19 * 60 + 59) << "19:59" << qint64(19);
    // Whole minutes round down, so 59 seconds has the value 0.
    QTest::newRow("under a minute") << qint64(59) << "00:59" << qint64(0);
    QTest::newRow("three-character minutes") << qint64(100 * 60) << "100:00" << qint64(100);
    // A damaged state file: more minutes than an int holds still reads as many, not as none.
    QTest::newRow("damaged, past an int") << qint64(3'000'000'000) * 60 + 4 << "3000000000:04"
                                          << qint64(std::numeric_limits<int>::max());
}

void TestDial::readoutFromSeconds() {
    QFETCH(qint64, secondsLeft);
    QFETCH(QString, text);
    QFETCH(qint64, minutes);
    QWidget root;
    // The timer holds one second while the dial is told 25 minutes, so text taken from the timer
    // would be caught. Starting from a different number also proves that `setReadout` replaces
    // what was there.
    auto* dial =
        new Dial({.timer = state(TimerStatus::Paused, 1000, 1000), .secondsLeft = 25 * 60}, &root);
    dial->setReadout(secondsLeft, QStringLiteral("Paused"));
    QCOMPARE(dial->countdownText(), text);
    // The accessible readout belongs to the digits row, not to the dial itself.
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(dial->digitsRow());
    QVERIFY(readout && readout->valueInterface());
    QCOMPARE(readout->text(QAccessible::Name), text);
    // The value stops at the largest int while the text does not: 180,000,000,004 seconds reads
    // "3000000000:04" but has the value 2,147,483,647.
    QCOMPARE(readout->valueInterface()->currentValue().toLongLong(), minutes);
}

// The label is drawn only where its ink may fall, so no glyph of any label may reach beyond that
// rectangle, at any size or pixel ratio: a cut descender or hinted edge would show at once.
void TestDial::labelInkStaysInItsRect_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("descends"); // whether a glyph reaches below the baseline
    for (const char* label : {"Focus", "Break", "Paused"})
        QTest::newRow(label) << QString::fromLatin1(label) << false;
    for (const char* label : {"Long break", "Ready to focus", "Time for a break"})
        QTest::newRow(label) << QString::fromLatin1(label) << true;
}

void TestDial::labelInkStaysInItsRect() {
    QFETCH(QString, label);
    QFETCH(bool, descends);
    for (const double size : {220.0, 302.4, 340.0, 380.0, 640.0})
        for (const double dpr : {1.0, 1.5, 2.0}) {
            // A new dial for each pair of size and ratio, as font, origin and ink rectangle are
            // all asked of it.
            const Dial dial({.timer = state(TimerStatus::Running, 1000, 1000),
                             .secondsLeft = 25 * 60,
                             .status = label,
                             .cycle = DialCycle{4, 1},
                             .size = size});
            // Rounded up so that the last partial pixel is kept: 302.4 at ratio 1.5 is 453.6,
            // hence 454 pixels.
            QImage ink(QSize(int(std::ceil(size * dpr)), int(std::ceil(size * dpr))),
                       QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that the label is placed in the dial's own units
            // and scaled to device pixels.
            ink.setDevicePixelRatio(dpr);
            ink.fill(Qt::transparent);
            QPainter p(&ink);
            p.setFont(dial.labelFont());
            p.setPen(Qt::white);
            p.drawText(dial.labelOrigin(), label);
            p.end();
            // Rounded outwards to whole units, so ink may use the rest of a unit that the exact
            // rectangle only partly covers.
            const QRect allowed = dial.labelInkRect().toAlignedRect();
            int inked = 0;
            for (int y = 0; y < ink.height(); ++y)
                for (int x = 0; x < ink.width(); ++x)
                    if (qAlpha(ink.pixel(x, y)) > 0) {
                        ++inked;
                        // The device pixel in the dial's units. At ratio 1.5, pixel 3 covers 2.0
                        // to 2.67, and the whole of that square has to lie inside, not just its
                        // corner.
                        const QRectF pixel(x / dpr, y / dpr, 1 / dpr, 1 / dpr);
                        QVERIFY2(QRectF(allowed).contains(pixel),
                                 qPrintable(QStringLiteral("size %1, ratio %2: ink at %3, %4")
                                                .arg(size)
                                                .arg(dpr)
                                                .arg(x)
                                                .arg(y)));
                    }
            // Without this, a label that drew nothing would pass the loop above.
            QVERIFY(inked > 0);
            // Without descenders, clear of the digits row, whose copy of what lies beneath would
            // otherwise lay the label out again on every breath of the glow.
            if (!descends)
                QVERIFY(!dial.labelInkRect().intersects(dial.digitsRect()));
        }
}

void TestDial::digitsRollUnlessCalm() {
    FakeTime time;
    const TimerState t = state(TimerStatus::Running, 1000, 1000, nowMs() + 1000);
    QWidget root;
    auto* dial =
        new Dial({.timer = t, .secondsLeft = 20 * 60, .status = "Focus", .size = 300}, &root);
    // Set outright, so that the rolls expected below do not depend on what the dial starts with.
    dial->setCalm(false);
    root.resize(dial->size());
    QVERIFY(!dial->isRolling(false, 1)); // nothing rolls on first show
    dial->setReadout(19 * 60 + 59, "Focus");
    // From 20:00 to 19:59 all four digits change. The first argument picks minutes (true) or
    // seconds (false), the second the digit from the left.
    QVERIFY(dial->isRolling(true, 0) && dial->isRolling(true, 1));
    QVERIFY(dial->isRolling(false, 0) && dial->isRolling(false, 1));
    time.advance(0.2);
    QVERIFY(!root.grab().toImage().isNull()); // mid-roll, blurred and faded
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    root.grab().save(dir + QStringLiteral("/dial-rolling.png"));
    // Lets the first roll end, so that a digit still rolling from it cannot be mistaken for one
    // set off by the next readout.
    time.advance(RollingDigits::duration);
    dial->setReadout(19 * 60 + 58, "Focus");
    QVERIFY(!dial->isRolling(true, 0)); // an unchanged digit stays put
    QVERIFY(dial->isRolling(false, 1));
    time.advance(RollingDigits::duration);
    QVERIFY(!dial->isRolling(false, 1));
    dial->setCalm(true);
    dial->setReadout(19 * 60 + 57, "Focus");
    QVERIFY(!dial->isRolling(false, 1)); // replaced in place
}

void TestDial::hugeCycleDrawsWhatFits() {
    // Still fits a qint64, whose limit is about 9.2e18, but is far past an int.
    const qint64 huge = 4'000'000'000'000'000'000;
    const DialCycle cycle{huge, 3};
    QCOMPARE(Dial::drawnBars(380, 1, DialCycle{4, 1}), qint64(4));
    // A negative session count draws no bars, the same as having no cycle.
    QCOMPARE(Dial::drawnBars(380, 1, DialCycle{-3, 1}), qint64(0));
    QCOMPARE(Dial::drawnBars(380, 1, std::nullopt), qint64(0));
    const qint64 fit = Dial::drawnBars(380, 1, cycle);
    // A loose range on purpose: the number is capped by the room on the dial, and the exact cap is
    // free to change with the layout.
    QVERIFY(fit > 4 && fit < 20);
    QWidget root;
    setAccent(&root, Settings().focusColor());
    auto* dial = new Dial({.timer = state(TimerStatus::Idle, 1000, 1000),
                           .secondsLeft = 25 * 60,
                           .status = "Ready to focus",
                           .cycle = cycle},
                          &root);
    root.resize(dial->size());
    // Drawing one bar per session would never finish here.
    const QImage image = root.grab().toImage();
    QVERIFY(!image.isNull());
    bool labelled = false;
    // The bars are capped but the spoken count is not: some child of the dial must still name the
    // full total.
    for (const QWidget* child : dial->findChildren<QWidget*>())
        labelled |= child->accessibleName() ==
                    QStringLiteral("3 of 4000000000000000000 sessions completed");
    QVERIFY(labelled);
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/dial-huge-cycle.png"));
}

void TestDial::screenshots() {
    // The end times below are set from this clock and it is not advanced, so the share left stays
    // at 40 % however long the drawing takes.
    ManualClock clock;
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const double d = 20 * 60'000.0;
    struct Case {
        const char* name;
        TimerState timer;
        RGBA accent;
        qint64 secondsLeft;
        QString label;
    };
    const RGBA focus = Settings().focusColor(), rest = Settings().breakColor();
    TimerState running = state(TimerStatus::Running, d, d, clock.ms() + d * 0.4);
    // Forty percent of two minutes is 48 seconds, the number given as this case's readout below.
    TimerState rest40 =
        state(TimerStatus::Running, 2 * 60'000.0, 2 * 60'000.0, clock.ms() + 2 * 60'000.0 * 0.4);
    rest40.phase = Phase::Rest;
    rest40.completedInCycle = 1;
    const Case cases[] = {
        {"idle-focus", state(TimerStatus::Idle, d, d), focus, 20 * 60, "Ready"},
        {"running-focus-40", running, focus, 8 * 60, "Focus"},
        {"running-break", rest40, rest, 48, "Break"},
        {"paused-focus", state(TimerStatus::Paused, d * 0.4, d), focus, 8 * 60, "Paused"},
    };
    for (const Case& c : cases) {
        for (const double size : {380.0, 200.0}) {
            QWidget root;
            // A filled dark background stands behind the dial, so the pictures do not depend on
            // the desktop's palette.
            root.setAutoFillBackground(true);
            QPalette pal = root.palette();
            pal.setColor(QPalette::Window, QColor(0x12, 0x12, 0x14));
            root.setPalette(pal);
            setAccent(&root, c.accent);
            auto* dial = new Dial({.timer = c.timer,
                                   .secondsLeft = c.secondsLeft,
                                   .status = c.label,
                                   .cycle = DialCycle{4, 1},
                                   .size = size},
                                  &root);
            root.resize(dial->size());
            const QImage image = root.grab().toImage();
            QVERIFY(image.save(dir + QStringLiteral("/dial-%1-%2.png").arg(c.name).arg(int(size))));
            // The sweep shows in the phase colour while running; idle stays grey.
            if (c.timer.status == TimerStatus::Running) {
                // The sweep's radius is 158 on a dial 380 across and scales with it: 83.2 at size
                // 200.
                const double r = 158 * size / 380;
                // 90 % of the way round from 12 o'clock lies on the remaining arc (40 % left).
                const double a = 0.9 * 2 * M_PI;
                // The angle runs clockwise from 12 o'clock and y grows downwards, hence sine for x
                // and minus cosine for y. At size 380 this gives 190 - 92.9 and 190 - 127.8, the
                // point (97, 62) at the upper left.
                const QPoint on(int(std::lround(size / 2 + r * std::sin(a))),
                                int(std::lround(size / 2 - r * std::cos(a))));
                const QColor px = image.pixelColor(on);
                const QColor want =
                    QColor::fromRgbF(float(c.accent.r), float(c.accent.g), float(c.accent.b));
                // Only the hue is compared, with some slack, so smoothed edges that change the
                // brightness do not matter.
                QVERIFY2(std::abs(px.hue() - want.hue()) < 12, qPrintable(c.name));
            }
        }
        QWidget root;
        setAccent(&root, c.accent);
        // The small ring is drawn from the same timers, once per case and outside the loop over
        // dial sizes.
        auto* ring = new TimerRing(c.timer, 22, 2, &root);
        root.resize(ring->size() * 4);
        ring->setGeometry(0, 0, 22, 22);
        QVERIFY(ring->grab().toImage().save(dir + QStringLiteral("/ring-%1.png").arg(c.name)));
    }
}

// Supplies `main` and the application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDial)
#include "tst_dial.moc"
