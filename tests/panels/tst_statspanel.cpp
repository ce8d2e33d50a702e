/*
 * Drives the statistics panel as a real widget and checks what it shows, what it says to a screen
 * reader and how its week chart moves. Each test builds a log with session(), puts a StatsPanel on
 * a Sheet, shows it and reads the tiles, chart and summary back. Two kinds of time are at work: a
 * ManualClock fixes the current moment at noon on 18 June 2025, and a FakeTime moves animations on
 * only when advance() is called. Tests of full bar heights therefore wait for grown() in the event
 * loop first, and then advance the animation.
 */
#include "SessionLog.h"
#include "support/AccessTree.h"

#include <design/FakeTime.h>
#include <design/Hover.h>

#include <core/Time.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/FocusOrder.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelText.h>
#include <panels/StatTile.h>
#include <panels/StatsPanel.h>
#include <panels/TextRuns.h>
#include <panels/WeekChart.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <ctime>

// Lets a whole log be a column of a test table, written with addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(QList<SessionLogEntry>)

namespace {

const RGBA coral = RGBA::fromRgb(0xFF7361);

// The panel on a strip of the side panel's surface, as wide as the sidebar's column.
struct Sheet : QWidget {
    StatsPanel* panel;
    // The width is fixed first, because the height is worked out from it at the end. The log may
    // be empty; setLog() on the panel can replace it later.
    explicit Sheet(const QList<SessionLogEntry>& log) {
        setFixedWidth(int(Theme::sidebarWidth));
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, toQColor(Theme::panel));
        setPalette(palette);
        // Without this a child widget would not paint its palette's window colour itself, so the
        // colour set above goes hand in hand with the fill.
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(32, 4, 32, 28);
        // The delay before the bars start to grow is cut to 1 ms, so waiting for grown() costs
        // next to no real time. The sheet is the parent and deletes the panel.
        panel = new StatsPanel(log, coral, {.growDelayMs = 1}, this);
        column->addWidget(panel);
        // The height follows from the width, since wrapped text takes more lines on a narrower
        // sheet. The layout's total includes the margins set above.
        resize(width(), column->totalHeightForWidth(width()));
    }
    void save(const QString& name) {
        QDir().mkpath(QStringLiteral("screenshots"));
        for (const int dpr : {1, 2}) {
            // The image has size times ratio pixels, and the ratio set on it makes the painter
            // scale up to match. With only one of the two, the sheet would fill a quarter of the
            // 2x picture or be cut off.
            QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            render(&image);
            image.save(QStringLiteral("screenshots/%1@%2x.png").arg(name).arg(dpr));
        }
    }
};

} // namespace

// Qt Test runs initTestCase() once, then for each test its _data function, init(), the test and
// cleanup(). Tables are thus filled before init() has made that test's clock, which is why their
// rows spell out full dates instead of counting back from now.
class StatsPanelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ManualClock> clock;

private Q_SLOTS:
    // Dates in the tests are local times, so the zone is fixed before the first table or clock
    // turns one into a moment. tzset() makes the C library read the changed variable.
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Wednesday noon: today is bar 6, and the week on the chart runs from Thursday 12 June, bar 0.
    // A fresh clock for each test and each table row keeps them independent.
    void init() { clock = std::make_unique<ManualClock>(at("2025-06-18 12:00")); }
    // The old clock goes before the next init() makes another, so two never exist at once.
    void cleanup() { clock.reset(); }

    void emptyStates_data() {
        QTest::addColumn<QList<SessionLogEntry>>("log");
        QTest::addColumn<QString>("title");
        QTest::newRow("no session at all") << QList<SessionLogEntry>{} << "No sessions yet.";
        // 1 June lies before the week's first day, 12 June, so the chart is as empty as with no
        // log, but the title has to tell the two cases apart.
        QTest::newRow("only older ones") << QList<SessionLogEntry>{session("2025-06-01 10:00")}
                                         << "No sessions in the last 7 days.";
    }
    void emptyStates() {
        QFETCH(QList<SessionLogEntry>, log);
        Sheet sheet(log);
        sheet.show();
        StatsPanel* panel = sheet.panel;
        const QList<StatTile*> tiles = panel->tiles();
        QCOMPARE(tiles[0]->valueText(), QStringLiteral("0"));
        QCOMPARE(tiles[0]->label(), QStringLiteral("sessions"));
        QCOMPARE(tiles[1]->label(), QStringLiteral("focus minutes"));
        QCOMPARE(tiles[2]->valueText(), QStringLiteral("0"));
        QCOMPARE(tiles[2]->label(), QStringLiteral("day streak"));
        PanelEmpty* empty = panel->chart()->emptyState();
        QVERIFY(empty->isVisible());
        QTEST(empty->titleText()->text(), "title");
        QCOMPARE(empty->detailText()->text(),
                 QStringLiteral("Finish a focus session and it appears here."));
        QVERIFY(panel->summary()->isHidden());
        // Growth starts from a timer, so the event loop has to run before the bars reach this
        // state.
        QTRY_VERIFY(panel->chart()->grown());
        for (int i = 0; i < 7; ++i)
            QCOMPARE(panel->chart()->barRect(i).height(), 2.0);
        // The overlay lets the pointer through, but an empty week shows no bubbles.
        enter(panel->chart()->slot(3));
        // Slot 3 is Sunday 15 June. The hover is registered even though no bubble follows from it.
        QCOMPARE(panel->chart()->hovered(), std::optional<int>(3));
        QVERIFY(!panel->chart()->tip(3));
        QCOMPARE(panel->chart()->slot(3)->accessibleName(), QStringLiteral("Sun: no sessions"));
        QCOMPARE(panel->chart()->slot(6)->accessibleName(), QStringLiteral("Today: no sessions"));
    }

    // The smallest log that is not empty: the tile's label turns singular, the empty state gives
    // way to the summary, and the only day with a session is also the peak.
    void oneSessionToday() {
        FakeTime time;
        Sheet sheet({session("2025-06-18 09:00")});
        sheet.show();
        StatsPanel* panel = sheet.panel;
        QCOMPARE(panel->tiles()[0]->valueText(), QStringLiteral("1"));
        QCOMPARE(panel->tiles()[0]->label(), QStringLiteral("session"));
        QCOMPARE(panel->tiles()[1]->valueText(), QStringLiteral("25"));
        QCOMPARE(panel->tiles()[1]->label(), QStringLiteral("focus minutes"));
        QCOMPARE(panel->tiles()[2]->valueText(), QStringLiteral("1"));
        QVERIFY(panel->chart()->emptyState()->isHidden());
        QVERIFY(panel->summary()->isVisible());
        QCOMPARE(panel->summary()->text(),
                 QStringLiteral("1 session and 25 minutes of focus in the last 7 days."));
        QTRY_VERIFY(panel->chart()->grown());
        // Two seconds outlast the last bar's wait and its growth. Today holds 1 of at most 1
        // session and so gets the full 128 points, while days without one stay at 2.
        time.advance(2);
        QCOMPARE(panel->chart()->barRect(6).height(), 128.0);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(panel->chart()->barRect(i).height(), 2.0);
    }

    // What a screen reader finds: the figures as labels, each bar as its day's figures.
    void accessibility_data() {
        // Adds the columns that accessCheck() reads; every row below fills all five, with empty
        // strings where nothing is expected.
        accessColumns();
        QTest::newRow("heading") << "label"
                                 << "Today"
                                 << ""
                                 << ""
                                 << "";
        // The figures are Tab stops, so a screen reader can also move the focus onto them.
        QTest::newRow("sessions tile") << "label"
                                       << "Today, 1 session"
                                       << "SetFocus"
                                       << ""
                                       << "";
        QTest::newRow("minutes tile") << "label"
                                      << "Focus minutes today, 25"
                                      << "SetFocus"
                                      << ""
                                      << "";
        QTest::newRow("streak tile") << "label"
                                     << "Day streak, 2"
                                     << "SetFocus"
                                     << ""
                                     << "";
        QTest::newRow("week heading") << "label"
                                      << "Last 7 days"
                                      << ""
                                      << ""
                                      << "";
        // The chart as a whole is a Tab stop and reads out the counts of all seven days. The
        // single bars below have no SetFocus, so they can be read but not tabbed to.
        QTest::newRow("week")
            << "label"
            << "Last 7 days: Thu no sessions, Fri no sessions, Sat no sessions, Sun no sessions, "
               "Mon no sessions, Tue 1 session, Today 1 session"
            << "SetFocus"
            << ""
            << "";
        QTest::newRow("today's bar") << "label"
                                     << "Today: 1 session, 25 minutes"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("yesterday's bar") << "label"
                                         << "Tue: 1 session, 1 hour 15 minutes"
                                         << ""
                                         << ""
                                         << "";
        QTest::newRow("empty day") << "label"
                                   << "Mon: no sessions"
                                   << ""
                                   << ""
                                   << "";
        // The total is 75 + 25 = 100 minutes, spelled as 1 hour 40 minutes.
        QTest::newRow("summary") << "label"
                                 << "2 sessions and 1 hour 40 minutes of focus in the last 7 days."
                                 << ""
                                 << ""
                                 << "";
    }
    // Yesterday's 75 minutes and today's default 25 give the rows a streak of 2 and two bars with
    // different durations. The test runs once per row, each time on a new sheet.
    void accessibility() {
        FakeTime time;
        Sheet sheet({session("2025-06-17 10:00", 75), session("2025-06-18 09:00")});
        sheet.show();
        accessCheck(accessTree(sheet.panel));
    }

    // Tab steps onto each figure and then the week, in reading order, and each says its
    // figure in words, taken from the log at hand.
    void tabStopsSayTheFigures_data() {
        QTest::addColumn<QList<SessionLogEntry>>("log");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty log")
            << QList<SessionLogEntry>{}
            << QStringList{"Today, 0 sessions", "Focus minutes today, 0", "Day streak, 0",
                           "Last 7 days: Thu no sessions, Fri no sessions, Sat no sessions, "
                           "Sun no sessions, Mon no sessions, Tue no sessions, "
                           "Today no sessions"};
        // Friday 13 June counts for the week but not for the streak: 16, 17 and 18 June make 3,
        // and the 15th has no session. Today's 3 sessions of 25 minutes give 75.
        QTest::newRow("seeded log")
            << QList<SessionLogEntry>{session("2025-06-13 10:00"), session("2025-06-16 10:00"),
                                      session("2025-06-16 11:00"), session("2025-06-17 10:00"),
                                      session("2025-06-18 08:00"), session("2025-06-18 09:00"),
                                      session("2025-06-18 10:00")}
            << QStringList{"Today, 3 sessions", "Focus minutes today, 75", "Day streak, 3",
                           "Last 7 days: Thu no sessions, Fri 1 session, Sat no sessions, "
                           "Sun no sessions, Mon 2 sessions, Tue 1 session, Today 3 sessions"};
    }
    void tabStopsSayTheFigures() {
        QFETCH(QList<SessionLogEntry>, log);
        QFETCH(QStringList, names);
        FakeTime time;
        // The panel starts out empty and gets its log through setLog(), so the names have to be
        // renewed by the update and not just set on construction.
        Sheet sheet({});
        sheet.panel->setLog(log);
        sheet.show();
        QStringList spoken;
        for (QWidget* stop : tabStops(sheet.panel))
            spoken << stop->accessibleName();
        QCOMPARE(spoken, names);
        // A figure with the focus shows the ring; without it, the tile looks as before.
        StatTile* tile = sheet.panel->tiles()[0];
        const QImage plain = tile->grab().toImage();
        // A widget has keyboard focus only while its window is the active one, so hasFocus() below
        // depends on this.
        QApplication::setActiveWindow(&sheet);
        tile->setFocus(Qt::TabFocusReason);
        QVERIFY(tile->hasFocus());
        QVERIFY(tile->grab().toImage() != plain);
        tile->clearFocus();
        QCOMPARE(tile->grab().toImage(), plain);
    }

    // Follows the bars through a whole cycle: the first growth, a change of the log while shown,
    // and a new growth after hiding. The log has one session each on bars 0, 3 and 6, so all three
    // end at the full height.
    void barsGrowOneAfterAnother() {
        FakeTime time;
        QList<SessionLogEntry> log;
        for (const char* day : {"2025-06-12 10:00", "2025-06-15 10:00", "2025-06-18 10:00"})
            log << session(day);
        Sheet sheet(log);
        sheet.show();
        WeekChart* chart = sheet.panel->chart();
        // No events have been handled since show(), so the growth timer cannot have fired. Until
        // it does, a day with sessions is drawn 4 points high.
        QVERIFY(!chart->grown());
        QCOMPARE(chart->barRect(0).height(), 4.0);
        QTRY_VERIFY(chart->grown());
        // Each bar waits 0.045 s longer than the one before it.
        time.advance(0.1);
        // After 0.1 s the first bar is moving, but bar 6 waits 6 × 0.045 = 0.27 s and has not left
        // its starting height.
        QVERIFY(chart->barRect(0).height() > 4);
        QCOMPARE(chart->barRect(6).height(), 4.0);
        time.advance(2);
        QCOMPARE(chart->barRect(6).height(), 128.0);

        // A new session while shown moves the bars at once, without growing again.
        log << session("2025-06-18 11:00");
        sheet.panel->setLog(log);
        // Read without advancing the time, so the new heights apply immediately. Today's 2
        // sessions are the new peak, which leaves bar 0 with 1 / 2 × 128 = 64 points.
        QCOMPARE(chart->barRect(6).height(), 128.0);
        QCOMPARE(chart->barRect(0).height(), 64.0);
        // Shown again, they grow again from the bottom.
        sheet.hide();
        sheet.show();
        QCOMPARE(chart->barRect(6).height(), 4.0);
        QTRY_VERIFY(chart->grown());
        time.advance(2);
        QCOMPARE(chart->barRect(6).height(), 128.0);
    }

    // Checks the bubbles' words, their place over the bars and how hovering passes from day to
    // day. Bar 0 has 3 sessions, bar 3 none and bar 6 has 2, so the bubbles sit over bars of
    // different heights.
    void bubbles() {
        FakeTime time;
        QList<SessionLogEntry> log;
        for (int i = 0; i < 3; ++i)
            log << session("2025-06-12 10:00", 25);
        log << session("2025-06-18 09:00", 60) << session("2025-06-18 10:00", 15);
        Sheet sheet(log);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        WeekChart* chart = sheet.panel->chart();
        QTRY_VERIFY(chart->grown());
        time.advance(2);

        QCOMPARE(chart->tipText(0), QStringLiteral("3 sessions \u00B7 75 min"));
        QCOMPARE(chart->slot(0)->accessibleName(),
                 QStringLiteral("Thu: 3 sessions, 1 hour 15 minutes"));
        // In a week that has sessions, even a day without any has a bubble; only a wholly empty
        // week has none.
        QCOMPARE(chart->tipText(3), QStringLiteral("No sessions"));
        QCOMPARE(chart->tipText(6), QStringLiteral("2 sessions \u00B7 75 min"));

        // The first bar's bubble lines up with its column's leading edge, the last one's with
        // the trailing edge, the others are centred; each sits 9 points over its bar.
        for (const int id : {0, 3, 6}) {
            enter(chart->slot(id));
            QWidget* tip = chart->tip(id);
            QVERIFY(tip);
            time.advance(1);
            // The geometry is read after the sheet has been rendered, so the place checked is the
            // one where the bubble was drawn.
            sheet.grab();
            QVERIFY(tip->isVisible());
            // slotRect() is in the chart's coordinates; mapping it to the panel makes it
            // comparable with the bubble's geometry.
            const QRectF column =
                chart->slotRect(id).translated(chart->mapTo(sheet.panel, QPoint()));
            const QRect frame = tip->geometry().adjusted(12, 12, -13, -16); // without its margins
            if (id == 0)
                QVERIFY(std::abs(frame.left() - column.left()) <= 1);
            else if (id == 6)
                QVERIFY(std::abs(frame.right() + 1 - column.right()) <= 2);
            else
                QVERIFY(std::abs(frame.center().x() - column.center().x()) <= 2);
            // Measured up from the column's foot: bar 0 is the peak at 128 points, so its bubble
            // ends 137 points up, while over the empty bar 3 it ends at 2 + 9 = 11.
            const double barTop = column.bottom() - chart->barRect(id).height();
            // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
            // itself, as with right() above.
            QVERIFY(std::abs(frame.bottom() + 1 - (barTop - 9)) <= 2);
            if (id == 0)
                sheet.save(QStringLiteral("stats-bubble-first"));
            leave(chart->slot(id));
        }
        // Moving to the next day enters it before the late leave of the last one.
        enter(chart->slot(1));
        enter(chart->slot(2));
        leave(chart->slot(1));
        // A leave clears the hover only if it comes from the day that is hovered. Otherwise the
        // late leave of day 1 would take away day 2's bubble.
        QCOMPARE(chart->hovered(), std::optional<int>(2));
        leave(chart->slot(2));
        QCOMPARE(chart->hovered(), std::nullopt);
    }

    // Four digits need a smaller type size: 999 minutes still fit at 38, one more makes 1000 and
    // drops to 30. The sessions tile beside it keeps its size, so each tile decides for itself.
    void largeTileValues() {
        QList<SessionLogEntry> log;
        log << session("2025-06-18 09:00", 999);
        Sheet sheet(log);
        QCOMPARE(sheet.panel->tiles()[1]->valueSize(), 38.0);
        log << session("2025-06-18 10:00", 1);
        sheet.panel->setLog(log);
        QCOMPARE(sheet.panel->tiles()[1]->valueText(), QLocale().toString(1000));
        QCOMPARE(sheet.panel->tiles()[1]->valueSize(), 30.0);
        QCOMPARE(sheet.panel->tiles()[0]->valueSize(), 38.0);
    }

    // Saves the empty and the full panel as pictures, and checks the streak of the full one on the
    // way.
    void screenshots() {
        FakeTime time;
        {
            Sheet sheet({});
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QTRY_VERIFY(sheet.panel->chart()->grown());
            time.advance(2);
            sheet.save(QStringLiteral("stats-empty"));
        }
        QList<SessionLogEntry> log;
        const char* days[] = {"2025-06-12", "2025-06-13", "2025-06-14",
                              "2025-06-16", "2025-06-17", "2025-06-18"};
        const int perDay[] = {2, 5, 1, 7, 4, 3};
        // Sessions start on the hour from 08:00, so the busiest day's seventh is at 14:00 and
        // today's last at 10:00, before the clock's noon. The temporary byte array lives until the
        // end of the statement, so the pointer stays valid during the call.
        for (int d = 0; d < 6; ++d)
            for (int i = 0; i < perDay[d]; ++i)
                log << session(QStringLiteral("%1 %2:00")
                                   .arg(QLatin1String(days[d]))
                                   .arg(8 + i, 2, 10, QLatin1Char('0'))
                                   .toLatin1()
                                   .constData(),
                               25);
        Sheet sheet(log);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY(sheet.panel->chart()->grown());
        time.advance(2);
        sheet.save(QStringLiteral("stats-full"));
        // 15 June is left out of the days, so the streak covers only 16, 17 and 18 June.
        QCOMPARE(sheet.panel->tiles()[2]->valueText(), QStringLiteral("3"));
    }
};

// Widgets need a QApplication, which this main function creates.
QTEST_MAIN(StatsPanelTest)
#include "tst_statspanel.moc"
