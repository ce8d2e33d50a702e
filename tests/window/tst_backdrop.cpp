/*
 * Exercises the window's backdrop (glow, grain and vignette) and its header controls, partly
 * through computed values and partly through pixels of a rendered sheet. Two kinds of time are
 * driven by hand: the manual clock sets the phase of the breath, while the fake time moves fades
 * on and lets a picture settle. Views are children of a stack-allocated Sheet, which deletes them
 * before the motion setting they refer to goes away. The fixture is rebuilt around each test, so a
 * changed clock or motion setting does not reach the next one.
 */
#include "Sheet.h"

#include <core/LocalPrefs.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/kit/Tip.h>
#include <design/motion/ReduceMotion.h>
#include <window/backdrop/Aura.h>
#include <window/backdrop/Grain.h>
#include <window/backdrop/RoomFinish.h>
#include <window/controls/Brand.h>
#include <window/controls/HeaderIcon.h>

#include <fakes/FakeMotionSetting.h>

#include <QMouseEvent>

#include <memory>

namespace {

// Its green (204) is well above its red (89), which the last check in screenshots() relies on.
constexpr RGBA breakAccent = RGBA::fromRgb(0x59CCA6);
// 2001-01-01 in ms since 1970: the breath's reference.
constexpr double reference = 978'307'200'000.0;

// Delivers enter, press and release straight to the widget, so the click has been handled when
// this returns. No leave event follows: the widget still counts as hovered afterwards, and
// headerIcons() depends on that for its second picture.
void clickCentre(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QEnterEvent enter(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &enter);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class BackdropTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<FakeTime> time;
    // Not owned: it points at the setting inside `motion`, so it is valid only from init() until
    // cleanup() resets that.
    FakeMotionSetting* motionSetting = nullptr;
    std::unique_ptr<ReduceMotion> motion;

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so every row
    // starts with the same clock and with a new motion setting.
    void init() {
        // 9,000,000 ms is exactly 1000 breaths of nine seconds, so tests begin at phase 0, where
        // the breath is at full strength and natural size.
        clock = std::make_unique<ManualClock>(reference + 1000 * 9 * 1000);
        time = std::make_unique<FakeTime>();
        auto setting = std::make_unique<FakeMotionSetting>();
        // The pointer has to be taken before the move below, which leaves `setting` empty.
        motionSetting = setting.get();
        motion = std::make_unique<ReduceMotion>(std::move(setting));
    }
    void cleanup() {
        // Goes in the reverse order of init(). Auras hold a reference to `motion`, so none may
        // outlive the test function that made it.
        motion.reset();
        time.reset();
        clock.reset();
    }

    void grain() {
        // Pixels are premultiplied: brightness is scaled by opacity, so 255 at opacity 90 is
        // stored as 90 in each channel, and brightness 128 stays 128 only at full opacity.
        QCOMPARE(Grain::pixel(255, 90), qRgba(90, 90, 90, 90));
        QCOMPARE(Grain::pixel(0, 200), qRgba(0, 0, 0, 200));
        QCOMPARE(Grain::pixel(128, 255), qRgba(128, 128, 128, 255));
        // Draws come in memory order: brightness, then opacity, pixel by pixel.
        QList<int> draws{255, 90, 0, 255};
        int next = 0;
        // Hands out the four scripted draws, then the lowest value allowed, while `next` counts
        // the calls past the end of the list too.
        const QImage made = Grain::make([&](int low, int high) {
            const int v = next < draws.size() ? draws[next] : low;
            ++next;
            Q_ASSERT(v >= low && v <= high);
            return v;
        });
        // Two draws for each of 220 x 220 pixels, 96,800 in all; an additional or a skipped draw
        // would shift the random sequence for the pixels after it.
        QCOMPARE(next, 2 * 220 * 220);
        QCOMPARE(made.pixel(0, 0), qRgba(90, 90, 90, 90));
        QCOMPARE(made.pixel(1, 0), qRgba(0, 0, 0, 255));

        const QImage& tile = Grain::tile();
        QCOMPARE(tile.size(), QSize(220, 220));
        // The same address twice means that the tile is made once and shared, not generated for
        // each caller.
        QCOMPARE(&Grain::tile(), &tile);
        int minAlpha = 255;
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 220; ++x)
                minAlpha = std::min(minAlpha, qAlpha(tile.pixel(x, y)));
        QVERIFY(minAlpha >= 90);
    }

    void vignette() {
        const QSizeF room(1000, 700);
        // The vignette's centre is halfway across but 45 % down: 0.45 * 700 = 315.
        QCOMPARE(RoomFinish::vignetteAlpha({500, 315}, room), 0.0);
        // Clear out to 0.45 of the ellipse, then darkening towards the edges.
        QCOMPARE(RoomFinish::vignetteAlpha({500, 315 + 0.44 * 1.5557 * 350}, room), 0.0);
        const double corner = RoomFinish::vignetteAlpha({0, 0}, room);
        QVERIFY(corner > 0.2 && corner < 0.38);
        // The bottom edge is 385 from the centre and the top edge only 315, so the bottom must
        // come out darker.
        QVERIFY(RoomFinish::vignetteAlpha({500, 700}, room) >
                RoomFinish::vignetteAlpha({500, 0}, room));

        Sheet sheet({520, 360});
        // Idle has no glow, so the brightness differences in the picture come from the finish
        // alone.
        auto* finished = new Aura(TimerStatus::Idle, true, *motion, &sheet);
        finished->setFinish(true);
        finished->resize(sheet.size());
        QVERIFY(finished->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage shot = sheet.shoot(*time, QStringLiteral("roomfinish"));
        // The middle sampled below is the vignette's off-centre one: 520 / 2 = 260 across and 0.45
        // * 360 = 162 down.
        auto lum = [&](QPoint p) { return qGray(shot.pixel(p)); };
        // The corners are darker than the middle.
        QVERIFY(lum({4, 4}) < lum({260, 162}));
    }

    // Strength depends on status and ring together: with the ring off it is 0 whatever the status,
    // and only a running timer with its ring on breathes.
    void auraStrength_data() {
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<bool>("showRing");
        QTest::addColumn<double>("strength");
        QTest::addColumn<bool>("breathing");
        QTest::newRow("running") << TimerStatus::Running << true << 1.0 << true;
        QTest::newRow("paused") << TimerStatus::Paused << true << 0.45 << false;
        QTest::newRow("idle") << TimerStatus::Idle << true << 0.0 << false;
        QTest::newRow("running, ring off") << TimerStatus::Running << false << 0.0 << false;
        QTest::newRow("paused, ring off") << TimerStatus::Paused << false << 0.0 << false;
    }
    void auraStrength() {
        QFETCH(TimerStatus, status);
        QFETCH(bool, showRing);
        QFETCH(double, strength);
        QFETCH(bool, breathing);
        Sheet sheet({200, 200});
        auto* aura = new Aura(status, showRing, *motion, &sheet);
        aura->resize(sheet.size());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // No fake time has passed since construction, so an aura must start at its status's
        // strength and not fade in to it.
        QCOMPARE(aura->strength(), strength);
        QCOMPARE(aura->isBreathing(), breathing);
        QVERIFY(aura->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Hiding the parent is enough to stop the breath, so a window out of sight asks for no
        // frames.
        sheet.hide();
        QVERIFY(!aura->isBreathing());
    }

    // The breath follows the clock: full and natural at 0, 9, 18 s; 72 % and 108 % at 4.5 s.
    void auraBreath_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("0") << 0.0 << 1.0 << 1.0;
        QTest::newRow("4.5") << 4.5 << 0.72 << 1.08;
        QTest::newRow("9") << 9.0 << 1.0 << 1.0;
        QTest::newRow("13.5") << 13.5 << 0.72 << 1.08;
        QTest::newRow("18") << 18.0 << 1.0 << 1.0;
    }
    void auraBreath() {
        QFETCH(double, seconds);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        Aura aura(TimerStatus::Running, true, *motion);
        // 5000 whole breaths are added so that only `seconds` sets the phase: the 4.5 row lies
        // 45,004.5 s after the reference, which leaves 4.5 s, half a breath. The aura is never
        // shown, so these values come from the clock and not from counted frames.
        clock->set(reference + 9 * 1000 * 5000 + seconds * 1000);
        QVERIFY(std::abs(aura.drawnOpacity() - opacity) < 1e-9);
        QVERIFY(std::abs(aura.drawnScale() - scale) < 1e-9);
        // Less motion: full strength, natural size, no frames.
        motionSetting->set(true);
        // The rows at half a breath are the telling ones: there the values must jump from 0.72 and
        // 1.08 back to 1.
        QCOMPARE(aura.drawnOpacity(), 1.0);
        QCOMPARE(aura.drawnScale(), 1.0);
        QVERIFY(!aura.isBreathing());
    }

    // Pausing fades from full to 0.45 over 1.4 s and stops the breath; stopping fades it out.
    // The breath moves only while running.
    void auraFrames() {
        Sheet sheet({200, 200});
        auto* aura = new Aura(TimerStatus::Running, true, *motion, &sheet);
        aura->resize(sheet.size());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(aura->isBreathing());

        aura->setStatus(TimerStatus::Paused);
        QVERIFY(!aura->isBreathing());
        // Halfway through the fade only the bounds are checked, which leaves the easing curve
        // free.
        time->advance(0.7);
        QVERIFY(aura->strength() < 1 && aura->strength() > 0.45);
        // Brings the total to 1.5 s, just past the 1.4 s fade, so the final value can be compared
        // exactly.
        time->advance(0.8);
        QCOMPARE(aura->strength(), 0.45);

        aura->setStatus(TimerStatus::Idle);
        time->advance(1.5);
        QCOMPARE(aura->strength(), 0.0);

        aura->setStatus(TimerStatus::Running);
        // The breath resumes with the status change itself, before the strength has had any time
        // to fade back in.
        QVERIFY(aura->isBreathing());
        motionSetting->set(true);
        QVERIFY(!aura->isBreathing());
        motionSetting->set(false);
        QVERIFY(aura->isBreathing());
        aura->setShowRing(false);
        QVERIFY(!aura->isBreathing());
        // Hidden first, then the ring is turned on again: a change of state must not restart the
        // breath while the aura is out of sight.
        sheet.hide();
        aura->setShowRing(true);
        QVERIFY(!aura->isBreathing());
    }

    void brand() {
        Sheet sheet({200, 40});
        auto* brand = new Brand(&sheet);
        brand->move(10, 6);
        QCOMPARE(brand->markRect().size(), QSizeF(13, 13));
        QVERIFY(brand->height() >= 18);
        const QImage focus = sheet.shoot(*time, QStringLiteral("brand-focus"));
        // markRect() is in the brand's own coordinates; the picture is of the sheet, so the
        // brand's position is added.
        const QRectF mark = brand->markRect().translated(brand->pos());
        // The arc covers 12 to about 8 o'clock clockwise; 9 o'clock is the bare track.
        const QPoint three(int(mark.right()), int(mark.center().y()));
        const QPoint nine(int(mark.left()), int(mark.center().y()));
        // The wide tolerance allows for antialiasing, which blends the thin arc with what lies
        // behind it at the mark's edge.
        QVERIFY(near(focus.pixelColor(three), toQColor(defaultAccent), 40));
        QVERIFY(!near(focus.pixelColor(nine), toQColor(defaultAccent), 40));
        // Lighter than the background, so the track really is drawn there and the check above did
        // not merely hit an empty spot.
        QVERIFY(qGray(focus.pixel(nine)) > qGray(toQColor(Theme::background).rgb()));

        // Set on the sheet, not on the brand: the child has to pick up its ancestor's accent and
        // fade to it. At 0.6 s the colour is between the two; by 1.3 s it has arrived.
        setAccent(&sheet, breakAccent);
        time->advance(0.6);
        QVERIFY(brand->arcColour() != breakAccent && brand->arcColour() != defaultAccent);
        time->advance(0.7);
        QCOMPARE(brand->arcColour(), breakAccent);
        sheet.shoot(*time, QStringLiteral("brand-break"));
    }

    void headerIcons() {
        UserDefaults defaults{QString()};
        LocalPrefs prefs(defaults);
        // Set before the icons exist, so the pin has to read its initial state from the
        // preferences and not wait for a change.
        prefs.setAlwaysOnTop(true);
        Sheet sheet({200, 80});
        auto* pin = HeaderIcon::pin(prefs, &sheet);
        auto* compact = HeaderIcon::compactWindow(prefs, &sheet);
        pin->move(100, 10);
        compact->move(140, 10);
        QCOMPARE(pin->size(), QSize(32, 32));
        QVERIFY(pin->isOn());
        QVERIFY(pin->isFilled());
        // The tip names what a click would do, not the present state, so it reads "Unpin" while
        // the window is pinned.
        QCOMPARE(Tip::of(pin)->text(), QStringLiteral("Unpin from top"));
        QCOMPARE(Tip::of(compact)->text(), QStringLiteral("Compact window"));
        QVERIFY(!compact->isOn());
        const QImage active = sheet.shoot(*time, QStringLiteral("headericons-pinned"));
        // Active look: the hover fill behind the icon (inside the focus ring the sheet's first
        // Tab stop wears).
        QVERIFY(near(active.pixelColor(pin->mapTo(&sheet, QPoint(5, 16))),
                     over(Theme::fillHover, Theme::background), 2));
        QVERIFY(near(active.pixelColor(compact->mapTo(&sheet, QPoint(3, 16))),
                     toQColor(Theme::background), 1));
        // The tooltip hangs below, its trailing edge on the button's.
        QCOMPARE(Tip::of(pin)->bubbleFrame().right(), QRectF(pin->geometry()).right());
        // QRectF's bottom is top plus height, 10 + 32 = 42, which puts the bubble at 48;
        // QRect::bottom() would give 41 and be one off.
        QCOMPARE(Tip::of(pin)->bubbleFrame().top(), QRectF(pin->geometry()).bottom() + 6);

        clickCentre(pin);
        QVERIFY(!prefs.alwaysOnTop());
        QVERIFY(!pin->isOn());
        QVERIFY(!pin->isFilled());
        QCOMPARE(Tip::of(pin)->text(), QStringLiteral("Pin on top"));
        // The pin is now off but still hovered from the click, so the same fill is expected here
        // for a different reason than in the first picture.
        const QImage hovered = sheet.shoot(*time, QStringLiteral("headericons-hovered"));
        QVERIFY(near(hovered.pixelColor(pin->mapTo(&sheet, QPoint(5, 16))),
                     over(Theme::fillHover, Theme::background), 2));
    }

    void screenshots() {
        Sheet sheet({900, 520});
        auto* running = new Aura(TimerStatus::Running, true, *motion, &sheet);
        running->setGeometry(0, 0, 300, 520);
        auto* paused = new Aura(TimerStatus::Paused, true, *motion, &sheet);
        paused->setGeometry(300, 0, 300, 520);
        auto* onBreak = new Aura(TimerStatus::Running, true, *motion, &sheet);
        onBreak->setGeometry(600, 0, 300, 520);
        // Only this aura gets the break accent, so its two neighbours keep the default one in the
        // same picture.
        setAccent(onBreak, breakAccent);
        for (Aura* aura : {running, paused, onBreak})
            aura->setFinish(true);
        auto* brand = new Brand(&sheet);
        brand->move(20, 16);
        const QImage shot = sheet.shoot(*time, QStringLiteral("backdrop-aura"));
        // Each aura is 300 wide and 520 high, so the points at x = 150, 450 and 750 with y = 260
        // are the middles of the three.
        auto gray = [&](QPoint p) { return qGray(shot.pixel(p)); };
        // Running glows brighter at its middle than paused.
        QVERIFY(gray({150, 260}) > gray({450, 260}));
        const QColor breakMiddle = shot.pixelColor(750, 260);
        QVERIFY(breakMiddle.green() > breakMiddle.red());
    }
};

QTEST_MAIN(BackdropTest)
#include "tst_backdrop.moc"
