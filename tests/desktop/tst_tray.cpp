/*
 * Checks the tray from the choice of ink colour up to the whole tray item, using tables of rows
 * and comparisons of pixels. The timed tests put a state in a store, either straight through
 * setTimer or by starting and skipping, then look at the model derived from it, the picture
 * rendered from that model, or a live label that reacts to ticks. The timer's time stands still
 * unless a test advances its ManualClock, which is declared ahead of the store and so outlives it.
 * A live label shows the new time once the ticker is bumped.
 */
#include "FakeAlertWindowFactory.h"

#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <desktop/SessionAlert.h>
#include <desktop/TrayContent.h>
#include <desktop/TrayIcon.h>
#include <desktop/TrayInk.h>
#include <desktop/TrayItem.h>
#include <desktop/TrayLabel.h>
#include <desktop/TrayPill.h>

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes setTimer public, so a test can place a timer in the state it needs instead of starting,
// pausing and waiting to reach it.
class TestStore : public PomodoroStore {
public:
    TestStore() : PomodoroStore(QString()) {}
    using PomodoroStore::setTimer;
};

using Kind = TrayLabel::Model::Kind;

} // namespace

// Lets Kind travel through the QVariant-based test tables, in addColumn and QFETCH. The macro has
// to stand at global scope, hence outside the namespace above, and before the first use.
Q_DECLARE_METATYPE(TrayLabel::Model::Kind)

// The tray item: what its label shows, when it draws, and its menu.
class TrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In a tray that names no colour the ink stands out from the tray's own background.
    void inkStandsOutFromTheTray_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("black") << QColor(Qt::black) << TrayInk::light;
        QTest::newRow("dark panel") << QColor(0x2b, 0x2b, 0x2b) << TrayInk::light;
        QTest::newRow("navy") << QColor(0x1e, 0x2a, 0x44) << TrayInk::light;
        // This row and the next bracket the switch of ink: a grey of 0x77 (119) still takes the
        // light one, 0xa0 (160) the dark one.
        QTest::newRow("middle grey") << QColor(0x77, 0x77, 0x77) << TrayInk::light;
        QTest::newRow("light grey") << QColor(0xa0, 0xa0, 0xa0) << TrayInk::dark;
        QTest::newRow("GTK light") << QColor(0xed, 0xec, 0xeb) << TrayInk::dark;
        QTest::newRow("white") << QColor(Qt::white) << TrayInk::dark;
        // Yellow has no blue at all and still counts as a bright background, so the choice cannot
        // rest on the blue channel or on the lowest one.
        QTest::newRow("yellow") << QColor(Qt::yellow) << TrayInk::dark;
    }
    void inkStandsOutFromTheTray() {
        QFETCH(QColor, background);
        QFETCH(QColor, ink);
        QCOMPARE(TrayInk::on(background), ink);
    }

    // The background is what shows at the icon's corners, whatever the picture covers.
    void trayBackgroundFromTheIconsPlace_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("tray");
        QTest::addColumn<QColor>("picture");
        QTest::addColumn<QRect>("covered");
        QTest::newRow("digits on a dark tray") << QSize(24, 24) << QColor(0x20, 0x22, 0x25)
                                               << QColor(Qt::white) << QRect(3, 7, 18, 10);
        // The picture leaves a frame one pixel wide: 900 of the 1024 pixels are pill, so the
        // commonest colour would be the wrong answer.
        QTest::newRow("a pill almost filling a light tray")
            << QSize(32, 32) << QColor(0xee, 0xee, 0xee) << QColor(0x7f, 0xc8, 0xe8)
            << QRect(1, 1, 30, 30);
        // Here the picture touches the top and bottom edges, and the tray shows just in columns 0,
        // 1, 38 and 39.
        QTest::newRow("a wide icon") << QSize(40, 22) << QColor(0x10, 0x10, 0x10)
                                     << QColor(Qt::black) << QRect(2, 0, 36, 22);
    }
    void trayBackgroundFromTheIconsPlace() {
        QFETCH(QSize, size);
        QFETCH(QColor, tray);
        QFETCH(QColor, picture);
        QFETCH(QRect, covered);
        QImage area(size, QImage::Format_RGB32);
        area.fill(tray);
        // The temporary painter ends with this statement, so the image has no active painter when
        // the next line writes to it.
        QPainter(&area).fillRect(covered, picture);
        // With one corner red and three in the tray's colour, reading just the first pixel or
        // averaging the corners would miss the exact colour expected below.
        area.setPixelColor(0, 0, Qt::red); // a stray pixel
        QCOMPARE(TrayInk::backgroundOf(area), std::optional<QColor>(tray));
        // With no pixels to read the answer is no colour, not a default one.
        QCOMPARE(TrayInk::backgroundOf(QImage()), std::nullopt);
    }

    // The icon holds the minutes while a minute or more is left, then the seconds; the whole
    // time goes to the tooltip and the label beside the icon.
    void labelModel_data() {
        QTest::addColumn<int>("phase");  // 0 focus, 1 break
        QTest::addColumn<int>("status"); // 0 idle, 1 running, 2 paused
        QTest::addColumn<double>("remainingMs");
        QTest::addColumn<bool>("pulse");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("filled");
        QTest::newRow("idle") << 0 << 0 << 1'200'000.0 << false << Kind::Symbol << ""
                              << "" << true;
        // The pulse changes nothing while idle: the symbol stays filled.
        QTest::newRow("idle while pulsing") << 0 << 0 << 1'200'000.0 << true << Kind::Symbol << ""
                                            << "" << true;
        QTest::newRow("focus") << 0 << 1 << 1'199'000.0 << false << Kind::Text << "19"
                               << "19:59" << true;
        // 1'186'000 ms is 1186 s, or 19 * 60 + 46. The icon cuts this down to 19 and does not
        // round it to 20.
        QTest::newRow("focus, seconds dropped")
            << 0 << 1 << 1'186'000.0 << false << Kind::Text << "19"
            << "19:46" << true;
        QTest::newRow("paused focus") << 0 << 2 << 65'000.0 << false << Kind::Text << "1"
                                      << "01:05" << true;
        QTest::newRow("one minute") << 0 << 1 << 60'000.0 << false << Kind::Text << "1"
                                    << "01:00" << true;
        // Rounding up to whole seconds comes before the choice between minutes and seconds: 59.5 s
        // becomes 60 s and shows as "1", whereas 59 s shows as ":59".
        QTest::newRow("a part second rounds up") << 0 << 1 << 59'500.0 << false << Kind::Text << "1"
                                                 << "01:00" << true;
        QTest::newRow("last minute") << 0 << 1 << 59'000.0 << false << Kind::Text << ":59"
                                     << "00:59" << true;
        QTest::newRow("last seconds") << 0 << 2 << 5'000.0 << false << Kind::Text << ":05"
                                      << "00:05" << true;
        QTest::newRow("break") << 1 << 1 << 119'000.0 << false << Kind::Pill << "1"
                               << "01:59" << true;
        // The one row with a hollow picture: the phase is a break and the pulse is lit. Text and
        // time are the same as in the row before.
        QTest::newRow("break, pulse lit") << 1 << 1 << 119'000.0 << true << Kind::Pill << "1"
                                          << "01:59" << false;
        QTest::newRow("break, last minute") << 1 << 1 << 30'000.0 << false << Kind::Pill << ":30"
                                            << "00:30" << true;
        // Minutes run on past 99 and are not turned into hours, so the icon may have to hold three
        // digits.
        QTest::newRow("100 minutes") << 1 << 2 << 6'000'000.0 << false << Kind::Pill << "100"
                                     << "100:00" << true;
    }
    void labelModel() {
        QFETCH(int, phase);
        QFETCH(int, status);
        QFETCH(double, remainingMs);
        QFETCH(bool, pulse);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, time);
        QFETCH(bool, filled);
        ManualClock clock(1'000'000);
        TestStore store;
        // Sets an accent of the test's own, so that the pill's colour can be traced to the
        // settings further down.
        store.updateSettings([](Settings& s) { s.breakAccent = QStringLiteral("#3366CC"); });
        TimerState t;
        t.phase = phase == 0 ? Phase::Focus : Phase::Rest;
        t.status = status == 0   ? TimerStatus::Idle
                   : status == 1 ? TimerStatus::Running
                                 : TimerStatus::Paused;
        t.remainingMs = t.durationMs = remainingMs;
        // A running timer also needs its end: for the "focus" row 1'000'000 + 1'199'000 =
        // 2'199'000 ms. The clock does not move, so the end and the remaining time agree.
        if (t.status == TimerStatus::Running)
            t.endAt = clock.ms() + remainingMs;
        store.setTimer(t);
        const TrayLabel::Model m = TrayLabel::model(store, pulse);
        QCOMPARE(m.kind, kind);
        QCOMPARE(m.text, text);
        QCOMPARE(m.filled, filled);
        if (kind == Kind::Pill)
            QCOMPARE(m.color, RGBA::fromRgb(0x3366CC));
        QCOMPARE(TrayLabel::timeText(store), time);

        SessionAlert alert(std::make_unique<FakeAlertWindowFactory>());
        // A live label on the same store has to agree with the static functions. When idle its
        // text is empty, but the tooltip falls back to the application's name.
        const TrayLabel label(store, *store.ticker(), alert);
        QCOMPARE(label.text(), time);
        QCOMPARE(label.toolTip(), time.isEmpty() ? QStringLiteral("Larkspan") : time);
    }

    // Drawn at the size of a tray at scale 1, the digits stand tall: half the icon for the
    // minutes of most of a session, where the whole time stood 6 pixels.
    void iconDigitsAreLegible_data() {
        QTest::addColumn<bool>("onBreak");
        QTest::addColumn<double>("remainingMs");
        QTest::addColumn<int>("height"); // at least, in pixels
        QTest::newRow("focus, 19:46") << false << 1'186'000.0 << 11;
        QTest::newRow("focus, 5:00") << false << 300'000.0 << 12;
        QTest::newRow("focus, 100:00") << false << 6'000'000.0 << 8;
        QTest::newRow("focus, 0:45") << false << 45'000.0 << 9;
        QTest::newRow("break, 4:59") << true << 299'000.0 << 10;
        QTest::newRow("break, 0:45") << true << 45'000.0 << 8;
    }
    void iconDigitsAreLegible() {
        QFETCH(bool, onBreak);
        QFETCH(double, remainingMs);
        QFETCH(int, height);
        ManualClock clock(1'000'000);
        TestStore store;
        TimerState t;
        t.phase = onBreak ? Phase::Rest : Phase::Focus;
        t.status = TimerStatus::Paused;
        // The timer is paused, so the remaining time is given directly and no end time is needed.
        t.remainingMs = t.durationMs = remainingMs;
        store.setTimer(t);
        // The pulse is passed as lit to make the break rows hollow; in a filled pill the fill
        // would be measured along with the digits.
        TrayLabel::Model model = TrayLabel::model(store, true);
        model.ink = RGBA::fromRgb(0xffffff);
        // Hollow, a pill has its digits inside the outline with nothing around them.
        const QImage icon = TrayLabel::render(model, 22);
        // Both start beyond the opposite end, so that the first pixel found sets them. If nothing
        // is drawn, the height comes to -1 - 22 + 1 = -22 and the check fails.
        int top = icon.height(), bottom = -1;
        // For a pill the scan keeps to rows 5 to 16 and columns 4 to 17, clear of the outline. It
        // can therefore measure 12 pixels at most, which leaves room for the 10 and 8 asked of the
        // break rows.
        for (int y = onBreak ? 5 : 0; y < (onBreak ? 17 : icon.height()); ++y)
            for (int x = 4; x < icon.width() - 4; ++x) {
                // Pixels that are half transparent or fainter are smoothed edges, and counting
                // them would make the digits seem taller.
                if (icon.pixelColor(x, y).alpha() > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        // Both rows belong to the digits, hence the 1: from row 6 to row 16 is a height of 11.
        QVERIFY2(bottom - top + 1 >= height, qPrintable(QString::number(bottom - top + 1)));
    }

    void pillIsOpaqueFilledOrHollow() {
        // The colour is half transparent on purpose, and its blue of 0.8 must come out as 0.8 *
        // 255 = 204.
        const RGBA half(0.2, 0.4, 0.8, 0.5);
        const QImage filled = TrayPill::image(QStringLiteral("04:59"), half, true, 64);
        const QImage hollow = TrayPill::image(QStringLiteral("04:59"), half, false, 64);
        QCOMPARE(filled.size(), QSize(64, 64));
        // Inside the pill above the text: colour when filled, nothing when hollow.
        const QColor in = filled.pixelColor(32, 14);
        QCOMPARE(in.alpha(), 255); // the colour's own alpha is not used
        QCOMPARE(in.blue(), 204);
        QCOMPARE(hollow.pixelColor(32, 14).alpha(), 0);
        // The outline is there in both.
        QCOMPARE(hollow.pixelColor(1, 32).blue() > 100, true);

        // Saving does not create directories, so without this one the save at the end of the loop
        // would fail. It lies under the working directory.
        QDir().mkpath(QStringLiteral("screenshots"));
        TrayLabel::Model m;
        for (auto [name, model] :
             {std::pair{"tray-idle", TrayLabel::Model{}},
              std::pair{"tray-focus", TrayLabel::Model{Kind::Text, QStringLiteral("19"), {}, true}},
              std::pair{"tray-break", TrayLabel::Model{Kind::Pill, QStringLiteral(":45"),
                                                       RGBA::fromRgb(0x59CCA6), true}},
              std::pair{"tray-pulse", TrayLabel::Model{Kind::Pill, QStringLiteral("100"),
                                                       RGBA::fromRgb(0x59CCA6), false}}}) {
            // Each strip shows one model at two sizes, 22 and 64 pixels, with a gap of 8 between
            // them. The small one sits at y = (64 - 22) / 2 = 21, level with the middle of the
            // large one. The strips are for looking at: the test checks that they are saved, not
            // what they show.
            QImage strip(22 + 8 + 64, 64, QImage::Format_ARGB32_Premultiplied);
            strip.fill(QColor(0x20, 0x20, 0x24));
            QPainter p(&strip);
            p.drawImage(0, 21, TrayLabel::render(model, 22));
            p.drawImage(30, 0, TrayLabel::render(model, 64));
            p.end();
            QVERIFY(strip.save(QStringLiteral("screenshots/%1.png").arg(QLatin1String(name))));
        }
    }

    // A tray paints the icon into its slot: the picture is drawn at the slot's size in device
    // pixels, not scaled from another size, and centred in a slot that is not square.
    void iconIsDrawnAtTheSizeAsked_data() {
        QTest::addColumn<QSize>("slot");
        QTest::addColumn<double>("dpr");
        QTest::newRow("22") << QSize(22, 22) << 1.0;
        QTest::newRow("24") << QSize(24, 24) << 1.0;
        QTest::newRow("24 at 2") << QSize(24, 24) << 2.0;
        QTest::newRow("wide") << QSize(40, 24) << 1.0;
    }
    void iconIsDrawnAtTheSizeAsked() {
        QFETCH(QSize, slot);
        QFETCH(double, dpr);
        TrayLabel::Model model;
        model.kind = Kind::Text;
        model.text = QStringLiteral("12:34");
        // The QIcon takes ownership of the engine and deletes it.
        const QIcon icon(new TrayIcon(model));
        // The image is sized in device pixels, 48 by 48 for a slot of 24 at ratio 2. With the
        // ratio set on it, the painter still works in the slot's own units.
        QImage painted(slot * dpr, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(dpr);
        painted.fill(Qt::transparent);
        QPainter p(&painted);
        icon.paint(&p, QRect(QPoint(), slot));
        p.end();
        // The picture is a square on the slot's shorter side: 24 pixels for the wide slot, 48 for
        // 24 at ratio 2.
        const int side = int(std::min(slot.width(), slot.height()) * dpr);
        QImage expected = TrayLabel::render(model, side);
        expected.setDevicePixelRatio(dpr);
        // For the wide slot this is (40 - 24) / 2 = 8. Only a horizontal offset is worked out, so
        // a row with a slot taller than wide would need one for the top as well.
        const int left = int((slot.width() - std::min(slot.width(), slot.height())) / 2 * dpr);
        QCOMPARE(painted.copy(left, 0, side, side), expected);
        // Hosts that are sent pictures get them in the sizes they are offered.
        for (const QSize& size : icon.availableSizes())
            QCOMPARE(icon.pixmap(size, 1.0).toImage().convertToFormat(expected.format()),
                     TrayLabel::render(model, size.width()));
    }

    void labelDrawsOnlyWhenItsPictureChanges() {
        ManualClock clock(1'000'000);
        PomodoroStore store{QString()};
        // The short interval lets the real-time pulse at the end of the test run out quickly.
        SessionAlert alert(std::make_unique<FakeAlertWindowFactory>(), {.pulseIntervalMs = 5});
        TrayLabel label(store, *store.ticker(), alert);
        QCOMPARE(label.renders(), 1);
        QCOMPARE(label.toolTip(), QStringLiteral("Larkspan"));
        QCOMPARE(label.icon().availableSizes().size(), 2);

        store.start();
        QCOMPARE(label.renders(), 2);
        QCOMPARE(label.toolTip(), QStringLiteral("20:00"));
        clock.advance(200); // still 20:00 when rounded up
        store.ticker()->bump();
        store.ticker()->bump();
        QCOMPARE(label.renders(), 2);
        // 1'200 ms have now passed: 1'198'800 ms are left, which round up to 1199 s, or 19:59. The
        // minutes go from 20 to 19, so a new picture is due.
        clock.advance(1'000);
        store.ticker()->bump();
        QCOMPARE(label.renders(), 3);
        QCOMPARE(label.toolTip(), QStringLiteral("19:59"));
        // Within the minute only the text changes: the picture is not drawn again.
        QSignalSpy changed(&label, &TrayLabel::changed);
        // 1'140'800 ms are left, rounded up to 1141 s, or 19:01. The signal is still sent once,
        // because the text and tooltip have changed.
        clock.advance(58'000);
        store.ticker()->bump();
        QCOMPARE(label.renders(), 3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(label.toolTip(), QStringLiteral("19:01"));
        // 1'138'800 ms are left, or 18:59 when rounded up, which crosses into the next minute.
        clock.advance(2'000);
        store.ticker()->bump();
        QCOMPARE(label.renders(), 4);
        QCOMPARE(label.current().text, QStringLiteral("18"));

        store.skip();
        QCOMPARE(label.current().kind, Kind::Pill);
        const int before = label.renders();
        alert.preview(SessionEndAlertStyle::Off, store); // no pulse from a preview
        QCOMPARE(label.renders(), before);
        alert.focusEnded(store, false);
        QVERIFY(!label.current().filled);
        // Waiting here runs the event loop, which the pulse needs to go on.
        QTRY_VERIFY(!alert.pulseRunning());
        QVERIFY(label.current().filled);
        // The clock stands still, so just the pulse causes drawing. It begins and ends with a
        // filled pill, which makes the 16 pictures eight hollow and eight filled ones in turn.
        QCOMPARE(label.renders(), before + 16);
    }

    void menuItemsFollowTheStatus() {
        ManualClock clock(1'000'000);
        PomodoroStore store{QString()};
        TrayContent menu(store);
        const QStringList idle{QStringLiteral("Start"), QString(), QStringLiteral("Open Larkspan"),
                               QString(), QStringLiteral("Quit")};
        QCOMPARE(menu.itemTexts(), idle);

        // Items are looked up by text right before each trigger, because the list changes with the
        // status.
        menu.item(QStringLiteral("Start"))->trigger();
        QCOMPARE(store.timer().status, TimerStatus::Running);
        QCOMPARE(menu.itemTexts(),
                 (QStringList{QStringLiteral("Pause"), QStringLiteral("Skip phase"),
                              QStringLiteral("Add 5 minutes"), QStringLiteral("Stop"), QString(),
                              QStringLiteral("Open Larkspan"), QString(), QStringLiteral("Quit")}));

        menu.item(QStringLiteral("Pause"))->trigger();
        QCOMPARE(store.timer().status, TimerStatus::Paused);
        QCOMPARE(menu.itemTexts().first(), QStringLiteral("Start"));
        // Paused, the menu is as long as when running: the first item changes its text and the
        // others stay.
        QCOMPARE(menu.itemTexts().size(), 8);

        // The timer is paused and the clock still, so the difference is exactly 5 * 60'000 =
        // 300'000 ms.
        const double before = store.timer().remainingMs;
        menu.item(QStringLiteral("Add 5 minutes"))->trigger();
        QCOMPARE(store.timer().remainingMs, before + 300'000);
        menu.item(QStringLiteral("Skip phase"))->trigger();
        QVERIFY(store.onBreak());
        menu.item(QStringLiteral("Stop"))->trigger();
        QCOMPARE(store.timer().status, TimerStatus::Idle);
        QCOMPARE(menu.itemTexts(), idle);

        int opened = 0;
        menu.openWindow = [&] { ++opened; };
        menu.item(QStringLiteral("Open Larkspan"))->trigger();
        QCOMPARE(opened, 1);
    }

    // With no host the icon waits, shown nowhere, for one to start; the preference stays.
    void noTrayHostShowsNothingAndKeepsThePreference() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is running");
        QTemporaryDir dir;
        // The preferences live in a temporary directory, so the user's own are neither read nor
        // changed.
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        LocalPrefs prefs(defaults);
        QVERIFY(prefs.trayEnabled());
        PomodoroStore store{QString()};
        SessionAlert alert(std::make_unique<FakeAlertWindowFactory>());
        TrayItem item(store, prefs, alert, {});
        // An empty geometry shows that no host has placed the icon. isVisible() would tell just
        // what was asked of the icon, not whether it is on screen.
        QVERIFY(item.trayIcon()->geometry().isEmpty());
        QVERIFY(prefs.trayEnabled());
        prefs.setTrayEnabled(false);
        // No event loop runs in between, so switching the preference off has to reach the icon at
        // once.
        QVERIFY(!item.trayIcon()->isVisible());
    }
};

// Provides main(), which runs the private slots as tests. The moc output is included below because
// a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
