/*
 * Checks the alert's views one at a time, without the window that normally holds them: a table for
 * the break countdown, then the banner, the edge glow and the takeover page for texts, geometry
 * and flashing. Where a test needs fixed time, it creates its clock before the store and the
 * views, then moves time by hand and reads the views' accessors. Images are saved for people to
 * look at; only the glow's pixels are also compared.
 */
#include <design/FakeTime.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <desktop/AlertBanner.h>
#include <desktop/AlertTakeover.h>
#include <desktop/BreakCountdown.h>
#include <desktop/EdgeGlow.h>

#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// Makes setTimer public, so a table row can put the store straight into a state such as a paused
// break.
class TestStore : public PomodoroStore {
public:
    TestStore() : PomodoroStore(QString()) {}
    using PomodoroStore::setTimer;
};

// A desktop-like backdrop, so translucent views can be judged in the screenshots.
QImage overBackdrop(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, view.width(), view.height());
    g.setColorAt(0, QColor(0x3A, 0x4A, 0x6A));
    g.setColorAt(1, QColor(0x6A, 0x5A, 0x4A));
    p.fillRect(image.rect(), g);
    // A paint device takes one painter at a time, and render() opens its own on this image.
    p.end();
    // DrawChildren without DrawWindowBackground leaves out the view's own background, so the
    // gradient stays visible wherever the view paints nothing.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void save(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    // QVERIFY returns from this helper only: a failed save fails the test, but the caller carries
    // on.
    QVERIFY(image.save(QStringLiteral("screenshots/") + name + QStringLiteral(".png")));
}

} // namespace

// The alert's views: the countdown they share, their texts and layout, and screenshots.
class AlertViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void breakCountdownTable_data() {
        QTest::addColumn<int>("phase");  // 0 focus, 1 break, 2 long break
        QTest::addColumn<int>("status"); // 0 idle, 1 running, 2 paused
        QTest::addColumn<double>("remainingMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("running break") << 1 << 1 << 299'000.0 << "04:59";
        QTest::newRow("running long break") << 2 << 1 << 900'000.0 << "15:00";
        // Only a running break counts down. Paused, idle and focus rows give the whole break
        // length, the 5 minutes set in the test, whatever time remains.
        QTest::newRow("paused break: the break length") << 1 << 2 << 299'000.0 << "05:00";
        QTest::newRow("idle") << 0 << 0 << 1'200'000.0 << "05:00";
        QTest::newRow("running focus") << 0 << 1 << 61'000.0 << "05:00";
        // Minutes are not carried into hours: 6'000'000 ms / 60'000 = 100, so the text grows to
        // three digits.
        QTest::newRow("100 minutes left") << 1 << 1 << 6'000'000.0 << "100:00";
    }
    void breakCountdownTable() {
        QFETCH(int, phase);
        QFETCH(int, status);
        QFETCH(double, remainingMs);
        QFETCH(QString, expected);
        ManualClock clock(1'000'000);
        TestStore store;
        store.updateSettings([](Settings& s) { s.breakMin = 5; });
        TimerState t;
        t.phase = phase == 0 ? Phase::Focus : phase == 1 ? Phase::Rest : Phase::LongBreak;
        t.status = status == 0   ? TimerStatus::Idle
                   : status == 1 ? TimerStatus::Running
                                 : TimerStatus::Paused;
        t.remainingMs = t.durationMs = remainingMs;
        // A running timer also needs its end on the clock's scale: 1'000'000 + 299'000 = 1'299'000
        // for the first row.
        if (t.status == TimerStatus::Running)
            t.endAt = clock.ms() + remainingMs;
        store.setTimer(t);
        QCOMPARE(breakCountdown(store), expected);
    }

    void bannerTextsAndPlace() {
        ManualClock clock(1'000'000);
        FakeTime time;
        PomodoroStore store{QString()};
        store.skip(); // a running break of 2 minutes
        clock.advance(1'000);
        AlertBanner banner(store, *store.ticker(), true);
        banner.resize(560, 150);
        QCOMPARE(banner.title(), QStringLiteral("Time for a long break"));
        QCOMPARE(banner.line(),
                 QStringLiteral("Session complete. Your break is running, 01:59 left."));
        const QRectF r = banner.bannerRect();
        QCOMPARE(r.top(), 12.0);
        QCOMPARE(r.center().x(), 280.0);
        // The top is at 12, so a height under 138 keeps the bottom edge inside the 150 px panel.
        QVERIFY(r.width() < 560 && r.height() < 150 - 12);

        // Same store, same break: the title follows the constructor's flag, not the timer's phase.
        AlertBanner shortBreak(store, *store.ticker(), false);
        QCOMPARE(shortBreak.title(), QStringLiteral("Time for a break"));

        banner.show();
        time.advance(5);
        save(overBackdrop(banner), QStringLiteral("banner"));
    }

    void opaqueShapesLeaveTheDesktopVisible() {
        FakeTime time;
        PomodoroStore store{QString()};
        AlertBanner banner(store, *store.ticker(), false);
        banner.resize(560, 150);
        banner.setTranslucent(false);
        const QRegion shape = banner.opaqueShape();
        QVERIFY(!shape.isEmpty());
        QVERIFY(shape.boundingRect().width() < 560);
        // The panel's corner lies outside the shape, while the banner's centre must lie inside it.
        QVERIFY(!shape.contains(QPoint(2, 2)));
        QVERIFY(shape.contains(banner.bannerRect().center().toPoint()));
        banner.show();
        save(banner.grab().toImage(), QStringLiteral("banner-opaque"));

        EdgeGlow glow(RGBA::fromRgb(0x59CCA6));
        glow.resize(800, 500);
        glow.setTranslucent(false);
        glow.show();
        const QRegion band = glow.opaqueShape();
        QVERIFY(band.contains(QPoint(1, 250)));
        QVERIFY(!band.contains(QPoint(400, 250)));
        // One pixel past the band's width is already outside, so the band cannot creep inwards
        // unnoticed.
        QVERIFY(!band.contains(QPoint(EdgeGlow::opaqueBand + 1, 250)));
    }

    void glowFlashesThreeTimesThenStaysDark() {
        // Runs in real time with shortened steps: 30 ms hold and 40 ms fade fit within each 100 ms
        // pass.
        EdgeGlow glow(RGBA::fromRgb(0x59CCA6), {.holdMs = 30, .fadeMs = 40, .passMs = 100});
        glow.resize(400, 300);
        QCOMPARE(glow.glow(), 0.0);
        glow.show();
        QCOMPARE(glow.glow(), EdgeGlow::peak);
        QCOMPARE(glow.flashes(), 1);
        QTRY_COMPARE(glow.flashes(), 3);
        QTRY_COMPARE(glow.glow(), 0.0);
        // Longer than one 100 ms pass, so a fourth flash would show in the count.
        QTest::qWait(150);
        QCOMPARE(glow.flashes(), 3);
        QCOMPARE(glow.glow(), 0.0);
        QVERIFY(glow.opaqueShape().isEmpty());
    }

    void glowScreenshot() {
        FakeTime time; // the flash holds its peak while time stands still
        EdgeGlow glow(RGBA::fromRgb(0x59CCA6));
        glow.resize(1280, 800);
        glow.show();
        QCOMPARE(glow.glow(), EdgeGlow::peak);
        const QImage image = overBackdrop(glow);
        // Strongest at the edge, nothing in the middle.
        const QColor edge = image.pixelColor(1, 400);
        const QColor middle = image.pixelColor(640, 400);
        // The backdrop's green lies between 0x4A and 0x5A (74 to 90), so a value above 150 has to
        // come from the glow.
        QVERIFY(edge.green() > 150);
        // (640, 400) is halfway along the gradient, where red is (0x3A + 0x6A) / 2 = 0x52. Staying
        // within 6 of it shows that the glow adds almost nothing there.
        QVERIFY(qAbs(middle.red() - 0x52) < 6);
        save(image, QStringLiteral("glow"));
    }

    void takeoverTextsAndScreenshot() {
        ManualClock clock(1'000'000);
        FakeTime time;
        PomodoroStore store{QString()};
        store.updateSettings([](Settings& s) { s.breakMin = 5; });
        AlertTakeover page(store, *store.ticker(), false);
        QCOMPARE(page.title(), QStringLiteral("Time for a break"));
        QCOMPARE(page.countdown(), QStringLiteral("05:00")); // a preview while idle
        page.resize(1280, 800);
        page.show();
        time.advance(5);
        save(overBackdrop(page), QStringLiteral("takeover"));

        store.skip();
        AlertTakeover longPage(store, *store.ticker(), true);
        QCOMPARE(longPage.title(), QStringLiteral("Time for a long break"));
        QCOMPARE(longPage.countdown(), QStringLiteral("05:00"));
        clock.advance(1'000);
        // Read straight after the clock moves, with no event loop turn between: the countdown is
        // worked out on each call, not kept from the last tick.
        QCOMPARE(longPage.countdown(), QStringLiteral("04:59"));
    }
};

QTEST_MAIN(AlertViewsTest)
#include "tst_alertviews.moc"
