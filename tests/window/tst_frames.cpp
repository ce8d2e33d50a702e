// What repaints while the timer runs, and how often: each moving part repaints only its own
// rectangle, and no more often than what it shows changes; a still or hidden window repaints
// nothing. Time is simulated: the window's clock and the model's clock move together.
#include "ViewModel.h"

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Ticker.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/backdrop/Aura.h>
#include <window/backdrop/Grain.h>
#include <window/backdrop/RoomFinish.h>
#include <window/backdrop/RoomImage.h>
#include <window/controls/MiniControls.h>
#include <window/dial/Dial.h>
#include <window/dial/DialHost.h>
#include <window/dial/DigitsRow.h>
#include <window/dial/PillReadout.h>
#include <window/dial/RemainingFraction.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>

#include <design/FakeTime.h>
#include <support/ImageDifference.h>

#include <fakes/FakeMotionSetting.h>

#include <QDir>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

Q_DECLARE_METATYPE(RoomImage::Glow)

namespace {

// Every paint of the widgets it watches: which widget, what region, when.
class PaintLog : public QObject {
public:
    struct Paint {
        QWidget* widget;
        QRegion region;
        double at;
    };
    std::vector<Paint> paints;

    void watchTree(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int count(const QWidget* widget, double from = -1e300) const {
        return int(std::count_if(paints.begin(), paints.end(), [&](const Paint& p) {
            return p.widget == widget && p.at >= from;
        }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            paints.push_back({static_cast<QWidget*>(watched),
                              static_cast<QPaintEvent*>(event)->region(), FrameClock::now()});
        return false;
    }
};

// A main window around its content view, undocked.
struct ShownWindow : ViewModel {
    MainWindow window{defaults};
    ContentView* view = nullptr;

    ShownWindow() = default;
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    // False if the window never came up.
    bool show(QSize size) {
        window.resize(size);
        view = new ContentView(store, account, panelState, prefs, defaults, menus, motion);
        window.setContent(view);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The layers of the room painted one over the other, as views painting themselves would.
QImage paintedRoom(QSize size, qreal dpr, bool finish, const QImage& picture, const QImage& glow,
                   const RoomImage::Glow& look) {
    QImage base(size, QImage::Format_ARGB32_Premultiplied);
    base.fill(toQColor(Theme::background));
    if (!picture.isNull()) {
        const QImage filled =
            picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage cut =
            filled.copy((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2,
                        size.width(), size.height());
        QPainter(&cut).fillRect(cut.rect(), QColor(0, 0, 0, 140));
        QPainter(&base).drawImage(0, 0, cut);
    }
    QImage room(size * dpr, QImage::Format_RGB32);
    room.setDevicePixelRatio(dpr);
    room.fill(toQColor(Theme::background));
    QPainter(&room).drawImage(0, 0, base);
    if (look.opacity > 0) {
        QPainter p(&room);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(look.opacity);
        const double d = RoomImage::glowDiameter * look.scale;
        p.drawImage(QRectF(look.centre.x() - d / 2, look.centre.y() - d / 2, d, d), glow);
    }
    if (finish) {
        const RoomFinish layers(size);
        QImage grain(size, QImage::Format_ARGB32_Premultiplied);
        QImage shade(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                grain.setPixel(x, y, layers.grain(x, y));
                shade.setPixel(x, y, qRgba(0, 0, 0, layers.vignette(x, y)));
            }
        QPainter p(&room);
        p.setCompositionMode(QPainter::CompositionMode_Overlay);
        p.drawImage(0, 0, grain);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, shade);
    }
    return room;
}

// How a dial's picture kept up to date by steps differs from one drawn whole at the same
// moment: nothing when they agree. Qt strokes the quarter turn that holds the head from the head
// on, so the edges of the arc there (and a little of its glow) may differ slightly.
QString faceDifference(const QImage& stepped, const QImage& whole, double size,
                       const TimerState& timer) {
    if (stepped.size() != whole.size())
        return QStringLiteral("sizes differ");
    const double e = 1 - remainingFraction(timer, nowMs());
    const double quarterEnd = std::ceil(e * 4 + 1e-9) / 4;
    const double dpr = stepped.devicePixelRatio();
    const QPointF c(size / 2, size / 2);
    const double r = 158 * size / 380, edge = 1.25 * size / 380 + 1.5, glowReach = 20 * size / 380;
    int onEdge = 0, inGlow = 0, elsewhere = 0;
    for (int y = 0; y < stepped.height(); ++y)
        for (int x = 0; x < stepped.width(); ++x) {
            const int most = pixelDifference(stepped.pixel(x, y), whole.pixel(x, y));
            const QPointF v = QPointF((x + 0.5) / dpr, (y + 0.5) / dpr) - c;
            double turns = std::atan2(v.x(), -v.y()) / (2 * std::numbers::pi);
            turns += turns < 0 ? 1 : 0;
            const double off = std::abs(std::hypot(v.x(), v.y()) - r);
            const bool quarter = turns >= e - 0.02 && turns <= quarterEnd + 0.02;
            int& worst = quarter && off <= edge        ? onEdge
                         : quarter && off <= glowReach ? inGlow
                                                       : elsewhere;
            worst = std::max(worst, most);
        }
    if (onEdge <= 40 && inGlow <= 8 && elsewhere <= 1)
        return {};
    return QStringLiteral("at %1: %2 on the arc's edges, %3 in its glow, %4 elsewhere")
        .arg(e)
        .arg(onEdge)
        .arg(inGlow)
        .arg(elsewhere);
}

QImage gradientPicture() {
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 320, 200);
    g.setColorAt(0, QColor(250, 220, 120));
    g.setColorAt(1, QColor(40, 140, 230));
    p.fillRect(image.rect(), g);
    return image;
}

} // namespace

class FramesTest : public QObject {
    Q_OBJECT
    // A wish for less motion that stays off, for views built outside a main view.
    ReduceMotion motion{std::make_unique<FakeMotionSetting>()};
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<FakeTime> time;

    // Runs `window`'s clock for `seconds` of both clocks, in steps of 10 ms, delivering the
    // paints of every frame; `quarter` runs four times a second, as the store's tick does.
    void run(QWidget* window, double seconds, const std::function<void()>& quarter = {}) {
        for (int i = 0; i < int(std::lround(seconds * 100)); ++i) {
            time->advance(0.01);
            clock->advance(10);
            if (quarter && i % 25 == 0)
                quarter();
            FrameClock::of(window)->tick();
            QCoreApplication::processEvents();
        }
    }

private Q_SLOTS:
    void init() {
        Grain::setTile(Grain::make([](int low, int) { return low; }));
        clock = std::make_unique<ManualClock>(1'765'432'100'000.0);
        time = std::make_unique<FakeTime>();
    }
    void cleanup() {
        time.reset();
        clock.reset();
        Grain::setTile({});
    }

    // The room composed in tiles gives exactly what painting its layers one over the other
    // gives, with or without the picture and the finish; at a higher pixel ratio, each point of
    // that as a block of device pixels (the glow, too soft to differ within a point, is not
    // composed anew for every device pixel).
    void roomIsThePaintedLayers_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<RoomImage::Glow>("glow");
        const RoomImage::Glow middle{0.8, 1.05, {270, 180}};
        QTest::newRow("finish") << 1.0 << true << false << middle;
        QTest::newRow("finish, ratio 2") << 2.0 << true << false << middle;
        QTest::newRow("finish, ratio 1.5") << 1.5 << true << false << middle;
        QTest::newRow("picture, finish, ratio 1.25") << 1.25 << true << true << middle;
        QTest::newRow("picture, finish") << 1.0 << true << true << middle;
        QTest::newRow("picture, finish, ratio 2") << 2.0 << true << true << middle;
        QTest::newRow("no finish") << 1.0 << false << false << middle;
        QTest::newRow("full, off centre")
            << 1.0 << true << false << RoomImage::Glow{1, 1, {130.5, 260}};
        QTest::newRow("no glow") << 2.0 << true << true << RoomImage::Glow{0, 1, {270, 180}};
    }
    void roomIsThePaintedLayers() {
        QFETCH(qreal, dpr);
        QFETCH(bool, finish);
        QFETCH(bool, picture);
        QFETCH(RoomImage::Glow, glow);
        const QSize size(540, 360);
        // The aura's gradient, in the default accent.
        QImage glowImage(275, 275, QImage::Format_ARGB32_Premultiplied);
        glowImage.fill(Qt::transparent);
        {
            QPainter p(&glowImage);
            p.setRenderHint(QPainter::Antialiasing);
            QRadialGradient g(QPointF(137.5, 137.5), 137.5);
            g.setColorAt(0, QColor(255, 115, 97, 51));
            g.setColorAt(0.7, QColor(255, 115, 97, 0));
            g.setColorAt(1, QColor(255, 115, 97, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(137.5, 137.5), 137.5, 137.5);
        }
        const QImage photo = picture ? gradientPicture() : QImage();
        RoomImage room;
        room.setLayout(size, dpr, finish);
        room.setPicture(photo);
        room.setGlowImage(glowImage);
        // Through another glow first, so that the tiles must follow the change.
        room.update({0.5, 1.08, {200, 200}}, 0);
        room.update(glow, 0);
        const QImage points = paintedRoom(size, 1, finish, photo, glowImage, glow);
        // Each device pixel shows the point whose square holds its centre.
        QImage painted(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                       QImage::Format_RGB32);
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                painted.setPixel(x, y,
                                 points.pixel(std::min(int((x + 0.5) / dpr), size.width() - 1),
                                              std::min(int((y + 0.5) / dpr), size.height() - 1)));
        QCOMPARE(room.image().size(), painted.size());
        QCOMPARE(largestDifference(room.image(), painted), 0);
    }

    // A breathing glow takes a step only when its brightest pixel has moved a level and a
    // quarter, repaints only what the step composed, and never lags the breath by more than a
    // level or two.
    void auraStepsOnlyOnVisibleChange() {
        QWidget window;
        window.resize(1080, 720);
        auto* aura = new Aura(TimerStatus::Running, true, motion, &window);
        aura->setFinish(true);
        aura->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintLog log;
        log.watchTree(&window);
        int steps = aura->steps();
        int changedSteps = 0, worstLag = 0;
        for (int second = 0; second < 10; ++second) {
            for (int i = 0; i < 100; ++i) {
                time->advance(0.01);
                clock->advance(10);
                FrameClock::of(&window)->tick();
                if (aura->steps() != steps) {
                    steps = aura->steps();
                    changedSteps += aura->room().changedPixels() > 0;
                }
                QCoreApplication::processEvents();
            }
            // What the image shows against the breath as it is now.
            RoomImage now = aura->room();
            now.update({aura->drawnOpacity(), aura->drawnScale(), {540, 360}}, 0);
            worstLag = std::max(worstLag, largestDifference(now.image(), aura->room().image()));
        }
        QVERIFY2(changedSteps >= 10, qPrintable(QString::number(changedSteps)));
        // The brightest pixel moves about 32 levels in these ten seconds, at most five a second:
        // a step for each level and a quarter.
        QVERIFY2(log.count(aura) <= 26, qPrintable(QString::number(log.count(aura))));
        QVERIFY2(worstLag <= 2, qPrintable(QString::number(worstLag)));
        for (const PaintLog::Paint& p : log.paints)
            QVERIFY(p.widget == aura);
    }

    // Running, the dial repaints the colon on the paced frames, a digit only while it rolls,
    // and the sweep only around its head when it has moved half a pixel; each in its own
    // rectangle.
    void dialRepaintsOnlyWhatMoves() {
        const double phase = 20 * 60'000.0;
        TimerState timer;
        timer.status = TimerStatus::Running;
        timer.durationMs = phase;
        timer.remainingMs = phase;
        timer.endAt = clock->ms() + 8 * 60'000 + 40'000 + 500;
        auto secondsLeft = [&] { return qint64(std::ceil((*timer.endAt - clock->ms()) / 1000)); };
        QWidget window;
        window.resize(320, 320);
        // A still room under it, as in the layouts.
        auto* room = new Aura(TimerStatus::Idle, true, motion, &window);
        room->resize(window.size());
        auto* dial = new Dial({.timer = timer,
                               .secondsLeft = secondsLeft(),
                               .status = QStringLiteral("Focus"),
                               .cycle = DialCycle{4, 1},
                               .size = 300},
                              &window);
        dial->setBackdrop(room);
        dial->setCalm(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintLog log;
        log.watchTree(&window);
        run(&window, 10, [&] { dial->setReadout(secondsLeft(), QStringLiteral("Focus")); });
        DigitsRow* row = dial->digitsRow();
        const QRect colon = dial->colonRect().translated(-row->pos()).toAlignedRect();
        const QRect minutes(0, 0, colon.left() - 2, row->height());
        // The two cells of the seconds, right of the colon, each kept clear of its neighbours'
        // edges.
        const int ssLeft = colon.right() + 3, ssRight = row->width() - 3;
        const int middle = (ssLeft + ssRight) / 2;
        const QRect secondsTens(ssLeft, 0, middle - 3 - ssLeft, row->height());
        const QRect units(middle + 3, 0, ssRight - middle - 3, row->height());
        const QRect dots = dial->colonDotsRect().translated(-row->pos()).toAlignedRect();
        int colonFrames = 0, sweeps = 0, tensFrames = 0, unitsFrames = 0;
        for (const PaintLog::Paint& p : log.paints) {
            if (p.widget == row) {
                // The minutes never change in these ten seconds.
                QVERIFY(!p.region.intersects(minutes));
                QVERIFY(row->rect().contains(p.region.boundingRect()));
                // A frame of the colon alone repaints its dots, not its cell.
                if (!p.region.intersects(secondsTens) && !p.region.intersects(units))
                    QVERIFY(dots.contains(p.region.boundingRect()));
                colonFrames += p.region.intersects(colon);
                tensFrames += p.region.intersects(secondsTens);
                unitsFrames += p.region.intersects(units);
            } else {
                // The dial, and the room under it: around the head only, its glow and its
                // motion.
                const QRect bounds = p.region.boundingRect();
                QVERIFY2(
                    bounds.width() <= 48 && bounds.height() <= 48,
                    qPrintable(QStringLiteral("%1 x %2").arg(bounds.width()).arg(bounds.height())));
                sweeps += p.widget == dial;
            }
        }
        // The colon pulses on the paced frames, but where its pulse turns slowly it skips
        // those it would barely change, as a roll does near its end; there are no others.
        const int paced = 10 * 1000 / FrameClock::pacedIntervalMs;
        QVERIFY2(colonFrames >= paced * 3 / 5 && log.count(row) <= paced * 93 / 100,
                 qPrintable(QStringLiteral("%1 %2").arg(colonFrames).arg(log.count(row))));
        // A digit repaints only while it rolls: the units for half a second each
        // second, the tens once in these ten seconds.
        const int rollFrames = 600 / FrameClock::pacedIntervalMs + 2;
        QVERIFY2(unitsFrames >= 10 && unitsFrames <= 10 * rollFrames,
                 qPrintable(QString::number(unitsFrames)));
        QVERIFY2(tensFrames <= rollFrames, qPrintable(QString::number(tensFrames)));
        // The head moves half a pixel every 0.77 s on a dial 300 across in a 20 minute phase.
        QVERIFY2(sweeps >= 10 && sweeps <= 15, qPrintable(QString::number(sweeps)));
    }

    // A face kept up to date by sweep steps, each redrawing around the head alone, shows what
    // a face drawn whole at the same moment shows: the arc, its glow and the head, through
    // every quarter turn of a short phase.
    void sweptFaceIsTheFaceDrawnWhole_data() {
        QTest::addColumn<double>("size");
        QTest::newRow("compact") << 312.0;
        QTest::newRow("regular") << 302.4;
    }
    void sweptFaceIsTheFaceDrawnWhole() {
        QFETCH(double, size);
        // Ten seconds: every step of the clock moves the arc and its glow.
        const double phase = 10'000;
        TimerState timer;
        timer.status = TimerStatus::Running;
        timer.durationMs = phase;
        timer.remainingMs = phase;
        timer.endAt = clock->ms() + phase;
        struct Face {
            QWidget window;
            Dial* dial;
        };
        auto show = [&] {
            auto face = std::make_unique<Face>();
            face->window.resize(int(std::ceil(size)), int(std::ceil(size)));
            auto* room = new Aura(TimerStatus::Idle, true, motion, &face->window);
            room->resize(face->window.size());
            face->dial = new Dial({.timer = timer,
                                   .secondsLeft = 10,
                                   .status = QStringLiteral("Focus"),
                                   .cycle = DialCycle{4, 1},
                                   .size = size},
                                  &face->window);
            face->dial->setBackdrop(room);
            face->dial->setCalm(true);
            face->window.show();
            return face;
        };
        const auto swept = show();
        QVERIFY(QTest::qWaitForWindowExposed(&swept->window));
        QCoreApplication::processEvents();
        PaintLog log;
        log.watchTree(&swept->window);
        for (int i = 0; i < 7; ++i) {
            // On to the next sweep step, so that the face shows the sweep where its head is.
            run(&swept->window, 1.3);
            const int steps = log.count(swept->dial);
            for (int k = 0; k < 100 && log.count(swept->dial) == steps; ++k)
                run(&swept->window, 0.01);
            const QImage stepped = swept->window.grab().toImage();
            const auto fresh = show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh->window));
            const QImage whole = fresh->window.grab().toImage();
            QCOMPARE(stepped.size(), whole.size());
            // Qt strokes the quarter turn that holds the head from the head on, so its edges
            // ahead of the head come out a little differently as the head moves on; a face
            // drawn in steps keeps them as they were drawn. Everywhere else the faces agree.
            const QString off = faceDifference(stepped, whole, size, timer);
            QVERIFY2(off.isEmpty(), qPrintable(off));
        }
    }

    // A window that cannot be seen (covered whole by others, as the window system reports it,
    // or minimised) paints nothing and wakes no frame while ten seconds go by; back in sight it
    // paints at once, and what it shows (the backing store, as the screen gets it) is what a
    // dial made afresh at that moment shows: the sweep where its head is now, the breathing
    // glow beneath it as it is now, and the digits of now.
    void unseenDialComesBackRight_data() {
        QTest::addColumn<bool>("covered");
        QTest::newRow("covered") << true;
        QTest::newRow("minimised") << false;
    }
    void unseenDialComesBackRight() {
        QFETCH(bool, covered);
        const double size = 302.4;
        const double phase = 30'000;
        TimerState timer;
        timer.status = TimerStatus::Running;
        timer.durationMs = timer.remainingMs = phase;
        timer.endAt = clock->ms() + phase;
        auto secondsLeft = [&] { return qint64(std::ceil((*timer.endAt - clock->ms()) / 1000)); };
        struct Face {
            QWidget window;
            Dial* dial;
        };
        auto show = [&] {
            auto face = std::make_unique<Face>();
            face->window.resize(int(std::ceil(size)), int(std::ceil(size)));
            auto* room = new Aura(TimerStatus::Running, true, motion, &face->window);
            room->resize(face->window.size());
            face->dial = new Dial({.timer = timer,
                                   .secondsLeft = secondsLeft(),
                                   .status = QStringLiteral("Focus"),
                                   .cycle = DialCycle{4, 1},
                                   .size = size},
                                  &face->window);
            face->dial->setBackdrop(room);
            face->dial->setCalm(true);
            face->window.show();
            return face;
        };
        const auto onScreen = [](QWidget& window) {
            return window.screen()->grabWindow(window.winId()).toImage();
        };
        const auto away = show();
        QVERIFY(QTest::qWaitForWindowExposed(&away->window));
        const auto quarter = [&] {
            away->dial->setReadout(secondsLeft(), QStringLiteral("Focus"));
        };
        run(&away->window, 1, quarter);
        FrameClock* frames = FrameClock::of(&away->window);
        if (covered)
            frames->setCovered(true);
        else
            away->window.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(!frames->isSeen());

        PaintLog log;
        log.watchTree(&away->window);
        int ticking = 0;
        for (int i = 0; i < 1000; ++i) {
            time->advance(0.01);
            clock->advance(10);
            if (i % 25 == 0)
                quarter();
            QCoreApplication::processEvents();
            ticking += frames->isTicking();
        }
        QCOMPARE(int(log.paints.size()), 0);
        QCOMPARE(ticking, 0);

        // The last tick out of sight came with the last change of the seconds.
        quarter();
        if (covered)
            frames->setCovered(false);
        else
            away->window.setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QVERIFY(frames->isSeen());
        QVERIFY(!log.paints.empty());
        const QImage back = onScreen(away->window);
        const auto fresh = show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh->window));
        QCoreApplication::processEvents();
        const QImage whole = onScreen(fresh->window);
        back.save(QStringLiteral("/tmp/unseen/back.png"));
        whole.save(QStringLiteral("/tmp/unseen/whole.png"));
        const QString off = faceDifference(back, whole, size, timer);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // The colon's pulse changes no pixel outside its dots' rectangle, which is all a frame of
    // the pulse repaints; the rectangle is well inside the colon's cell.
    void colonPulseStaysInItsDots_data() {
        QTest::addColumn<double>("size");
        QTest::newRow("regular") << 300.0;
        QTest::newRow("compact") << 190.0;
    }
    void colonPulseStaysInItsDots() {
        QFETCH(double, size);
        TimerState timer;
        timer.status = TimerStatus::Running;
        timer.durationMs = timer.remainingMs = 20 * 60'000.0;
        timer.endAt = clock->ms() + timer.remainingMs;
        QWidget window;
        window.resize(int(size) + 20, int(size) + 20);
        auto* room = new Aura(TimerStatus::Idle, true, motion, &window);
        room->resize(window.size());
        auto* dial = new Dial({.timer = timer,
                               .secondsLeft = 20 * 60,
                               .status = QStringLiteral("Focus"),
                               .size = size},
                              &window);
        dial->setBackdrop(room);
        dial->setCalm(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Whole seconds on the animation clock: the colon bright, then half a second on: dim.
        time->advance(std::ceil(FrameClock::now()) - FrameClock::now());
        DigitsRow* row = dial->digitsRow();
        const QImage bright = row->grab().toImage();
        time->advance(0.5);
        const QImage dim = row->grab().toImage();
        QRect changed;
        for (int y = 0; y < bright.height(); ++y)
            for (int x = 0; x < bright.width(); ++x)
                if (bright.pixel(x, y) != dim.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY(!changed.isEmpty());
        const QRect dots = dial->colonDotsRect().translated(-row->pos()).toAlignedRect();
        QVERIFY2(dots.contains(changed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(changed.x())
                                                        .arg(changed.y())
                                                        .arg(changed.width())
                                                        .arg(changed.height())));
        const QRectF cell = dial->colonRect();
        QVERIFY(dots.width() * dots.height() < cell.width() * cell.height() * 0.8);
    }

    void ripplesRepaintForTheirLife() {
        TimerState timer;
        timer.status = TimerStatus::Paused;
        timer.durationMs = timer.remainingMs = 20 * 60'000.0;
        QWidget window;
        window.resize(320, 320);
        auto* dial = new Dial({.timer = timer,
                               .secondsLeft = 20 * 60,
                               .status = QStringLiteral("Paused"),
                               .size = 300},
                              &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintLog log;
        log.watchTree(&window);
        timer.phase = Phase::Rest;
        timer.completedInCycle = 1;
        dial->setTimer(timer);
        run(&window, 4);
        // The rings' frames come on the paced frames for their 1.9 s, then stop.
        QVERIFY2(log.count(dial) <= 2 + 1900 / FrameClock::pacedIntervalMs,
                 qPrintable(QString::number(log.count(dial))));
        QCOMPARE(log.count(dial, FrameClock::now() - 1.8), 0);
    }

    // Nothing moves, nothing repaints: idle, paused, or running with reduce motion and the
    // ring off.
    void stillDialRepaintsNothing_data() {
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<bool>("calm");
        QTest::addColumn<bool>("ring");
        QTest::newRow("idle") << TimerStatus::Idle << false << true;
        QTest::newRow("paused") << TimerStatus::Paused << false << true;
        QTest::newRow("running, reduce motion, no ring") << TimerStatus::Running << true << false;
    }
    void stillDialRepaintsNothing() {
        QFETCH(TimerStatus, status);
        QFETCH(bool, calm);
        QFETCH(bool, ring);
        TimerState timer;
        timer.status = status;
        timer.durationMs = timer.remainingMs = 20 * 60'000.0;
        if (status == TimerStatus::Running)
            timer.endAt = clock->ms() + timer.remainingMs;
        QWidget window;
        auto* dial = new Dial({.timer = timer,
                               .secondsLeft = 20 * 60,
                               .status = QStringLiteral("Paused"),
                               .showRing = ring,
                               .cycle = DialCycle{4, 0},
                               .size = 300},
                              &window);
        dial->setCalm(calm);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        run(&window, 0.5);
        PaintLog log;
        log.watchTree(&window);
        run(&window, 10);
        QCOMPARE(int(log.paints.size()), 0);
        QVERIFY(!FrameClock::of(&window)->isTicking());
    }

    // Without the ring, over a picture, the digits row's copy of what lies beneath it is the
    // room and the dial as they are drawn around it, running or paused, and after the dial
    // has moved over the room as the side panel opened beside it.
    void digitsRowMatchesTheRoomWithoutRing_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("panel");
        QTest::newRow("regular, running") << QSize(1080, 720) << false << false;
        QTest::newRow("regular, paused") << QSize(1080, 720) << true << false;
        QTest::newRow("regular, running, panel") << QSize(1080, 720) << false << true;
        QTest::newRow("regular, paused, panel") << QSize(1080, 720) << true << true;
        QTest::newRow("compact, running") << QSize(340, 340) << false << false;
        QTest::newRow("compact, paused") << QSize(340, 340) << true << false;
    }
    void digitsRowMatchesTheRoomWithoutRing() {
        QFETCH(QSize, size);
        QFETCH(bool, paused);
        QFETCH(bool, panel);
        ShownWindow shown;
        PomodoroStore& store = shown.store;
        MainWindow& window = shown.window;
        store.updateSettings([](Settings& s) { s.showRing = false; });
        store.start();
        QVERIFY(shown.show(size));
        ContentView* view = shown.view;
        run(&window, 1);
        if (paused) {
            store.pause();
            run(&window, 2);
        }
        Dial* dial = nullptr;
        if (auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget())) {
            regular->setBackground(gradientPicture());
            dial = regular->dialHost()->dial();
        } else if (auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget())) {
            compact->setBackground(gradientPicture());
            dial = compact->dialHost()->dial();
        }
        QVERIFY(dial);
        DigitsRow* row = dial->digitsRow();
        QVERIFY(row->isOpaque());
        run(&window, 1);
        if (panel) {
            shown.panelState.show(PanelView::stats);
            run(&window, 1.5);
        }
        const QImage copied = window.grab().toImage();
        // The same window with the dial drawn over the room itself.
        row->setOpaque(false);
        QCoreApplication::processEvents();
        const QImage drawn = window.grab().toImage();
        const qreal dpr = copied.devicePixelRatio();
        const QRect area(QPointF(QPointF(row->mapTo(&window, QPoint())) * dpr).toPoint(),
                         row->size() * dpr);
        QDir().mkpath(QStringLiteral("screenshots"));
        copied.save(QStringLiteral("screenshots/digits-ring-off-%1.png")
                        .arg(QString::fromLatin1(QTest::currentDataTag())
                                 .replace(QStringLiteral(", "), QStringLiteral("-"))));
        const int most = largestDifference(copied.copy(area), drawn.copy(area));
        QVERIFY2(most <= 1, qPrintable(QString::number(most)));
    }

    // The whole regular window while the timer runs in quiet mode: the room, the dial and its
    // digits row repaint, and what lies over them only with them; a frame of the colon paints
    // the digits row alone. A hidden window repaints nothing, and the heartbeat slows to once
    // a second.
    void regularWindowRepaintsOnlyWhatMoves() {
        ShownWindow shown;
        PomodoroStore& store = shown.store;
        MainWindow& window = shown.window;
        QVERIFY(shown.show(QSize(1080, 720)));
        ContentView* view = shown.view;
        store.start();
        shown.panelState.setQuiet(true);
        run(&window, 3);
        auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget());
        QVERIFY(regular);
        Dial* dial = regular->dialHost()->dial();
        QVERIFY(dial->digitsRow()->isOpaque());
        QVERIFY(store.ticker()->watched());

        PaintLog log;
        log.watchTree(&window);
        run(&window, 10, [&] { store.ticker()->bump(); });
        // Everything else repaints only where the room or the dial beneath it changed: in the
        // frames of a breath or a sweep step. A frame of the colon paints the digits row alone.
        std::map<double, std::vector<QWidget*>> frames;
        for (const PaintLog::Paint& p : log.paints)
            frames[p.at].push_back(p.widget);
        int alone = 0;
        for (const auto& [at, widgets] : frames) {
            const bool step = std::any_of(widgets.begin(), widgets.end(), [&](QWidget* w) {
                return w == regular->aura() || w == dial;
            });
            if (!step) {
                QCOMPARE(widgets, std::vector<QWidget*>{dial->digitsRow()});
                ++alone;
            }
        }
        // At most the paced frames.
        const int paced = 10 * 1000 / FrameClock::pacedIntervalMs;
        QVERIFY2(int(frames.size()) <= paced + 2, qPrintable(QString::number(frames.size())));
        QVERIFY2(alone >= paced * 2 / 3, qPrintable(QString::number(alone)));
        // Breath steps and sweep steps, a few a second.
        QVERIFY2(log.count(regular->aura()) <= 60 && log.count(dial) <= 80,
                 qPrintable(
                     QStringLiteral("%1 %2").arg(log.count(regular->aura())).arg(log.count(dial))));

        window.hide();
        QVERIFY(!store.ticker()->watched());
        log.paints.clear();
        run(&window, 5);
        QCOMPARE(int(log.paints.size()), 0);
        QVERIFY(!FrameClock::of(&window)->isTicking());
        window.show();
        QVERIFY(store.ticker()->watched());
    }

    // Under the micro window's controls the countdown pill stays for a screen reader, yet
    // neither it nor its ring paints, nor makes anything beneath it paint, while the timer runs.
    void coveredPillPaintsNothing() {
        ShownWindow shown;
        PomodoroStore& store = shown.store;
        MainWindow& window = shown.window;
        QVERIFY(shown.show(QSize(220, 64)));
        auto* micro = qobject_cast<MicroLayout*>(shown.view->layoutWidget());
        QVERIFY(micro);
        store.start();
        micro->setHovering(true);
        run(&window, 3);
        PillReadout* pill = micro->readout();
        QVERIFY(pill->isVisible());

        PaintLog log;
        log.watchTree(&window);
        run(&window, 10, [&] { store.ticker()->bump(); });
        const QRect under(pill->mapTo(&window, QPoint()), pill->size());
        QStringList beneath;
        for (const PaintLog::Paint& p : log.paints) {
            const QRegion inWindow = p.region.translated(p.widget->mapTo(&window, QPoint()));
            if (p.widget == pill || pill->isAncestorOf(p.widget) ||
                (!micro->controls()->isAncestorOf(p.widget) && inWindow.intersects(under)))
                beneath << QString::fromLatin1(p.widget->metaObject()->className());
        }
        QVERIFY2(beneath.isEmpty(), qPrintable(beneath.join(u' ')));

        // Uncovered, it draws the time as it is now.
        log.paints.clear();
        micro->setHovering(false);
        run(&window, 1);
        QVERIFY(log.count(pill) > 0);
    }
};

QTEST_MAIN(FramesTest)
#include "tst_frames.moc"
