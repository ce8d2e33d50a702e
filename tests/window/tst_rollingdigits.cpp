#include <window/dial/RollingDigits.h>

#include <design/Theme.h>
#include <design/motion/FrameClock.h>

#include <QTest>

#include <cmath>

class TestRollingDigits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changedCharactersRoll_data();
    void changedCharactersRoll();
    void rollTakesFewFramesAndEndsSettled();
};

void TestRollingDigits::changedCharactersRoll_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("calm");
    // One character a position: whether it rolls.
    QTest::addColumn<QString>("rolling");
    QTest::newRow("one digit changes") << "19"
                                       << "18" << false << "-r";
    QTest::newRow("both change") << "20"
                                 << "19" << false << "rr";
    QTest::newRow("unchanged") << "19"
                               << "19" << false << "--";
    QTest::newRow("less motion replaces in place") << "20"
                                                   << "19" << true << "--";
    QTest::newRow("a new length replaces in place") << "99"
                                                    << "100" << false << "---";
}

void TestRollingDigits::changedCharactersRoll() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, calm);
    QFETCH(QString, rolling);
    RollingDigits digits;
    digits.show(from, 10, calm);
    digits.show(to, 20, calm);
    QCOMPARE(qsizetype(digits.size()), to.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        const bool rolls = rolling[qsizetype(i)] == QLatin1Char('r');
        QCOMPARE(digits[i].ch, to[qsizetype(i)]);
        QCOMPARE(digits.isRolling(i, 20), rolls);
        QCOMPARE(digits.progress(i, 20), rolls ? 0.0 : 1.0);
        // Over once its time is up.
        QVERIFY(!digits.isRolling(i, 20 + RollingDigits::duration));
    }
    // Settling ends a roll at once.
    digits.settle();
    for (size_t i = 0; i < digits.size(); ++i)
        QVERIFY(!digits.isRolling(i, 20));
}

// A roll asks for frames on the paced grid only when it has moved a visible step; once what is
// left of it is less than a step it is drawn settled, so its slow last stretch takes no frames.
void TestRollingDigits::rollTakesFewFramesAndEndsSettled() {
    RollingDigits digits;
    const double changed = 100.01;
    digits.show(QStringLiteral("59"), 0, false);
    digits.show(QStringLiteral("58"), changed, false);
    const double grid = FrameClock::pacedIntervalMs / 1000.0;
    const Animation curve = Theme::ease(RollingDigits::duration);
    double now = changed;
    double shown = digits.progress(1, now);
    int frames = 0;
    for (double at = digits.nextFrameAt(now); std::isfinite(at); at = digits.nextFrameAt(now)) {
        QVERIFY(at > now);
        QVERIFY(std::abs(FrameClock::pacedFrameAt(at) - at) < 1e-9); // on the paced grid
        QVERIFY(digits.wantsFrame(1, at));
        const double progress = digits.progress(1, at);
        QVERIFY(progress > shown);
        shown = progress;
        now = at;
        QVERIFY(++frames <= int(RollingDigits::duration / grid) + 1);
    }
    QVERIFY(frames >= 5);
    QCOMPARE(shown, 1.0);
    QVERIFY(!digits.isRolling(1, now));
    // Settled where the curve had a step or less to go, well before the curve's end.
    QVERIFY2(1 - curve.progress(now - changed) <= 0.03, qPrintable(QString::number(now - changed)));
    QVERIFY2(now < changed + RollingDigits::duration - grid,
             qPrintable(QString::number(now - changed)));
}

QTEST_GUILESS_MAIN(TestRollingDigits)
#include "tst_rollingdigits.moc"
