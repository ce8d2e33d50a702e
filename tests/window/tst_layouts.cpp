/*
 * Checks which of four layouts the main view takes for a docking mode and size, and what each
 * layout then shows. Table-driven tests call the pure functions of LayoutMetrics and DialHost with
 * values on both sides of each limit. The others put real widgets on screen, drive them through
 * the timer store, hover calls and resizes, and wait for fades before they look. The store, the
 * docking mode and the window come from the rig and are set up again before each test row, so a
 * test may change them freely. Some tests also save screenshots for comparison by eye.
 */
#include "fakes/FakeDocking.h"
#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/backdrop/Aura.h>
#include <window/controls/Brand.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/MiniButton.h>
#include <window/controls/MiniControls.h>
#include <window/controls/PlayButton.h>
#include <window/controls/TimerControls.h>
#include <window/dial/Dial.h>
#include <window/dial/DialHost.h>
#include <window/dial/PillReadout.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/LayoutMetrics.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularHeader.h>
#include <window/layouts/RegularLayout.h>
#include <window/layouts/StripLayout.h>
#include <window/sidebar/SidePanelState.h>

#include <support/MainViewRig.h>

#include <QDir>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>

// QTest carries table columns as QVariant values, so these enums need a meta type before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(MainLayout)
Q_DECLARE_METATYPE(DockMode)

class LayoutsTest : public QObject, MainViewRig {
    Q_OBJECT
    ContentView* view = nullptr;

    // QVERIFY and QTRY_COMPARE leave a function with a plain return, so this helper has to stay
    // void and hands the view back through the member.
    void build(const QSize& size) {
        view = showMainView(size);
        QVERIFY(view);
        // A resize may take effect only once events have been handled, so the size is polled.
        // Tests that read the layout right after build() rely on this wait.
        QTRY_COMPARE(view->size(), size);
    }
    // The hover fade has ended: the widget is fully shown, or out of sight (hidden, or masked
    // to nothing: the small windows' controls stay there for the keyboard and assistive
    // technology).
    static bool settled(QWidget* w, bool shown) {
        // Without a graphics effect, or with one of another kind, the cast gives null and the
        // widget counts as not faded.
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        const bool faded = fade && fade->isEnabled();
        // In Qt an empty mask means no mask at all. A widget masked to nothing therefore has a
        // non-empty region lying wholly outside its rectangle, and both halves of the test are
        // needed.
        const bool masked = !w->mask().isEmpty() && !w->mask().intersects(w->rect());
        // Any one of the three ways of being out of sight is enough. A fade still at opacity 0.3
        // meets none of them, so QTRY_VERIFY keeps waiting.
        if (!shown)
            return !w->isVisible() || masked || (faded && fade->opacity() == 0);
        // Full opacity is not enough here: the effect must also be switched off or gone. A fade
        // that has reached 1 but is still enabled does not count as settled.
        return w->isVisible() && !faded && !masked;
    }
    // Saves the view as it looks now, under the working directory. Only the saving is checked; the
    // picture is not compared with anything. build() must have run first, since this grabs the
    // member view.
    void shoot(const QString& name) {
        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        QVERIFY(view->grab().save(dir + QStringLiteral("/layout-%1.png").arg(name)));
    }

private Q_SLOTS:
    // QTest runs this before every test function and every data row, so no row sees the tasks,
    // phase or docking mode that another one left.
    void init() {
        makeModel();
        docking.mode = DockMode::None;
    }
    // Runs after each row even when a check in it failed, so a broken test does not hand its
    // window on to the next.
    void cleanup() { dropAll(); }

    // Rows come in pairs around the limits. An undocked window needs at least 360 x 560 to be
    // Regular: 359 x 800 fails on width alone and 360 x 559 on height alone. At 150 x 150 it is
    // Compact, while a height of 149 makes even a 500 wide window Micro.
    void choice_data() {
        QTest::addColumn<DockMode>("mode");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<MainLayout>("expected");
        const auto none = DockMode::None;
        QTest::newRow("default window") << none << 1080.0 << 720.0 << MainLayout::Regular;
        QTest::newRow("359 x 800") << none << 359.0 << 800.0 << MainLayout::Compact;
        QTest::newRow("360 x 559") << none << 360.0 << 559.0 << MainLayout::Compact;
        QTest::newRow("360 x 560") << none << 360.0 << 560.0 << MainLayout::Regular;
        QTest::newRow("500 x 149") << none << 500.0 << 149.0 << MainLayout::Micro;
        QTest::newRow("149 x 149") << none << 149.0 << 149.0 << MainLayout::Micro;
        QTest::newRow("150 x 150") << none << 150.0 << 150.0 << MainLayout::Compact;
        QTest::newRow("compact preset") << none << 220.0 << 64.0 << MainLayout::Micro;
        QTest::newRow("smallest window") << none << 90.0 << 40.0 << MainLayout::Micro;
        // At the top or bottom edge these rows turn on width alone: 319 gives Micro and 320 gives
        // Strip, and even 1080 x 720 stays a Strip, though the same size undocked is Regular.
        QTest::newRow("top 319") << DockMode::Top << 319.0 << 48.0 << MainLayout::Micro;
        QTest::newRow("top 320") << DockMode::Top << 320.0 << 48.0 << MainLayout::Strip;
        QTest::newRow("bottom 320") << DockMode::Bottom << 320.0 << 48.0 << MainLayout::Strip;
        QTest::newRow("bottom wide and tall")
            << DockMode::Bottom << 1080.0 << 720.0 << MainLayout::Strip;
        // The side edges and the corner give the same answers as an undocked window of that size:
        // 408 x 559 misses the 560 height and falls back to Compact.
        QTest::newRow("left edge, screen high")
            << DockMode::Left << 408.0 << 1000.0 << MainLayout::Regular;
        QTest::newRow("right edge, short screen")
            << DockMode::Right << 408.0 << 559.0 << MainLayout::Compact;
        QTest::newRow("corner at preset")
            << DockMode::TopRight << 220.0 << 64.0 << MainLayout::Micro;
    }
    void choice() {
        QFETCH(DockMode, mode);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(MainLayout, expected);
        QCOMPARE(LayoutMetrics::choose(mode, w, h), expected);
    }

    // The expected readout sizes all fit 0.16 of the width or 0.42 of the height, whichever is
    // less, held between 14 and 22. For 90 x 40 that is min(14.4, 16.8) = 14.4; for 220 x 48 it is
    // min(35.2, 20.16) = 20.16.
    void microSizes_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("readout");
        QTest::addColumn<bool>("running");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("windowButtons");
        // The row of mini buttons is 32 + 34 per further button: idle 32 (100 with the window
        // buttons), running 134 (202).
        QTest::newRow("compact preset") << 220.0 << 64.0 << 22.0 << false << 1.0 << true;
        QTest::newRow("preset running") << 220.0 << 64.0 << 22.0 << true << 1.0 << true;
        QTest::newRow("smallest window") << 90.0 << 40.0 << 14.4 << false << 1.0 << false;
        // The running row is 134 wide and the window 90, so the scale is 90 / 134, about 0.67.
        // Idle, the same window holds its single 32 wide button at full size.
        QTest::newRow("smallest running") << 90.0 << 40.0 << 14.4 << true << 90.0 / 134 << false;
        QTest::newRow("docked at top") << 220.0 << 48.0 << 20.16 << false << 1.0 << true;
        // Here the height sets the scale: one button would fit the width, yet the expected value
        // is 30 / 40 = 0.75. Once running, the width is the tighter limit again, with 60 / 134,
        // about 0.45.
        QTest::newRow("60 x 30") << 60.0 << 30.0 << 14.0 << false << 0.75 << false;
        QTest::newRow("60 x 30 running") << 60.0 << 30.0 << 14.0 << true << 60.0 / 134 << false;
        QTest::newRow("199 wide") << 199.0 << 100.0 << 22.0 << false << 1.0 << false;
        // From 200 wide the window buttons join the row. Running, that makes it 202 wide, two more
        // than the window, so the scale drops just below 1.
        QTest::newRow("200 wide") << 200.0 << 100.0 << 22.0 << false << 1.0 << true;
        QTest::newRow("200 running") << 200.0 << 100.0 << 22.0 << true << 200.0 / 202 << true;
    }
    void microSizes() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, readout);
        QFETCH(bool, running);
        QFETCH(double, scale);
        QFETCH(bool, windowButtons);
        // Results such as 20.16 have no exact binary form, so a small absolute tolerance is used
        // in place of equality.
        QVERIFY(std::abs(LayoutMetrics::microReadoutSize(w, h) - readout) < 1e-9);
        QCOMPARE(LayoutMetrics::microWindowButtons(w), windowButtons);
        // In a real micro layout the controls get that scale and their row fits the window.
        MicroLayout micro(*store, *prefs, true);
        // The layout stands alone here, without the main view, so its size is exactly the row's.
        // It lives on the stack and is gone before cleanup() runs.
        micro.resize(int(w), int(h));
        micro.show();
        // Started only after the layout is shown, so the running rows also check that a visible
        // layout takes in the added buttons and scales them anew.
        if (running)
            store->start();
        MiniControls* controls = micro.controls();
        QVERIFY(controls);
        // Without window buttons the expand button does not exist at all; it is not merely hidden.
        QCOMPARE(controls->expandButton() != nullptr, windowButtons);
        QVERIFY(std::abs(micro.controlsScale() - scale) < 1e-9);
        // rowRect() is in the controls' own coordinates and has to be moved by their position
        // before it can be held against the window. The half pixel of slack below allows for
        // fractional widths after scaling.
        const QRectF row = controls->rowRect().translated(controls->pos());
        QVERIFY2(row.left() >= -0.5 && row.right() <= w + 0.5,
                 qPrintable(QString::number(row.width())));
        QVERIFY(row.top() >= -0.5 && row.bottom() <= h + 0.5);
        // Every button lies inside the window, at its scaled size.
        for (QWidget* b : controls->findChildren<MiniButton*>()) {
            // Buttons hidden on their own account take no part in the row, so their geometry says
            // nothing about the fit.
            if (b->isHidden())
                continue;
            const QRect r(b->mapTo(&micro, QPoint(0, 0)), b->size());
            // One pixel of slack on each side absorbs the rounding of scaled positions to whole
            // pixels.
            QVERIFY(QRect(0, 0, int(w), int(h)).adjusted(-1, -1, 1, 1).contains(r));
            // At 90 / 134 a button is 32 * 0.6716 = 21.49, rounded to 21 pixels.
            QCOMPARE(b->width(), int(std::lround(32 * scale)));
        }
    }

    // At the smallest window the running controls shrink to two thirds; each button still
    // takes its click, and the play button only on its shrunk face.
    void microControlsClickable() {
        // The order matters: the timer runs before the hover so that the full row of buttons is
        // there, and both fades must end before any click, or the readout could still be in sight
        // along with the controls.
        build(QSize(90, 40));
        store->start();
        auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget());
        QVERIFY(micro);
        micro->setHovering(true);
        QTRY_VERIFY(settled(micro->controls(), true));
        QTRY_VERIFY(settled(micro->readout(), false));
        MiniControls* controls = micro->controls();
        QVERIFY(micro->controlsScale() < 0.7);
        shoot(QStringLiteral("micro-90x40-running-hover"));
        // Clicks whatever widget really lies at the button's centre, as the mouse would. Sending
        // the event straight to the button would pass even if something covered it or it lay
        // elsewhere.
        auto clickAt = [&](QWidget* b) {
            const QPoint at = b->mapTo(view, b->rect().center());
            QWidget* target = view->childAt(at);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, at));
        };
        // Above the shrunk face, inside the natural one: not a click on the play button.
        PlayButton* play = controls->playButton();
        const QPointF face = play->faceRect().center();
        const QPoint above = play->mapTo(view, QPoint(int(face.x()), int(face.y() - 13)));
        // If no child lies at that spot the click goes to the view itself, as mouseClick needs a
        // widget to send to.
        QTest::mouseClick(
            view->childAt(above) ? view->childAt(above) : view, Qt::LeftButton, {},
            (view->childAt(above) ? view->childAt(above) : view)->mapFrom(view, above));
        // Still Running proves the click missed, because a hit on the play button pauses the
        // timer, as the next click shows.
        QCOMPARE(store->timer().status, TimerStatus::Running);
        clickAt(play);
        QCOMPARE(store->timer().status, TimerStatus::Paused);
        const Phase phase = store->timer().phase;
        clickAt(controls->skipButton());
        QVERIFY(store->timer().phase != phase);
        // Started again so that the Idle status below can only come from the stop button and not
        // from the skip before it.
        store->start();
        clickAt(controls->stopButton());
        QCOMPARE(store->timer().status, TimerStatus::Idle);
    }

    // Each size is tried in its free range and at its limits. A compact dial is 28 less than a 150
    // wide window, so 122, but 100 wide gives the floor of 120. A regular dial is 0.42 of a 720
    // height, so 302.4; 400 wide holds it to 352, 1300 high would give 546 but stops at 520, and
    // 560 high would give 235.2 but is raised to 260.
    void dialSizes() {
        QCOMPARE(LayoutMetrics::compactDialSize(150, 150), 122.0);
        QCOMPARE(LayoutMetrics::compactDialSize(100, 100), 120.0);
        // The window buttons depend on the dial and not directly on the window: 328 wide gives a
        // dial of 300, which is just enough, and 327 gives 299.
        QVERIFY(LayoutMetrics::compactWindowButtons(LayoutMetrics::compactDialSize(328, 500)));
        QVERIFY(!LayoutMetrics::compactWindowButtons(LayoutMetrics::compactDialSize(327, 500)));
        QVERIFY(std::abs(LayoutMetrics::regularDialSize(1080, 720) - 302.4) < 1e-9);
        QVERIFY(std::abs(LayoutMetrics::controlsGap(720) - 32.4) < 1e-9);
        QCOMPARE(LayoutMetrics::regularDialSize(400, 1400), 352.0);
        QCOMPARE(LayoutMetrics::regularDialSize(1600, 1300), 520.0);
        QCOMPARE(LayoutMetrics::regularDialSize(360, 560), 260.0);
        QVERIFY(std::abs(LayoutMetrics::controlsGap(560) - 25.2) < 1e-9);
        // A bar at the top edge has no minimum height, which lets it be 48 high or less, while a
        // corner window keeps at least 40.
        QCOMPARE(LayoutMetrics::minimumHeight(DockMode::Top), 0.0);
        QCOMPARE(LayoutMetrics::minimumHeight(DockMode::TopLeft), 40.0);
    }

    // Idle names what comes next and treats both kinds of break alike. Running names the phase
    // itself and tells them apart. Paused hides the phase.
    void labels_data() {
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("label");
        QTest::newRow("idle break") << TimerStatus::Idle << Phase::Rest << "Time for a break";
        QTest::newRow("idle long") << TimerStatus::Idle << Phase::LongBreak << "Time for a break";
        QTest::newRow("idle focus") << TimerStatus::Idle << Phase::Focus << "Ready to focus";
        QTest::newRow("long break") << TimerStatus::Running << Phase::LongBreak << "Long break";
        QTest::newRow("break") << TimerStatus::Running << Phase::Rest << "Break";
        QTest::newRow("focus") << TimerStatus::Running << Phase::Focus << "Focus";
        QTest::newRow("paused long") << TimerStatus::Paused << Phase::LongBreak << "Paused";
        QTest::newRow("paused focus") << TimerStatus::Paused << Phase::Focus << "Paused";
    }
    // The label depends on the status and phase alone, so a hand-made TimerState is enough and the
    // store is not needed.
    void labels() {
        QFETCH(TimerStatus, status);
        QFETCH(Phase, phase);
        QFETCH(QString, label);
        TimerState t;
        t.status = status;
        t.phase = phase;
        QCOMPARE(DialHost::label(t), label);
    }

    // Default settings give a cycle of four, of which two are done. The result is empty when the
    // last argument is true, and also when long breaks are off; it must be tested before it is
    // read.
    void cycleFollowsSettings() {
        Settings s;
        TimerState t;
        t.completedInCycle = 2;
        const auto c = DialHost::cycle(s, t, false);
        QVERIFY(c && c->total == 4 && c->completed == 2);
        QVERIFY(!DialHost::cycle(s, t, true));
        s.longBreaksEnabled = false;
        QVERIFY(!DialHost::cycle(s, t, false));
    }

    // The root gives the whole tree the break colour in any break phase, running or not.
    void accentFollowsPhase() {
        build(QSize(1080, 720));
        const RGBA focus = store->settings().focusColor(), rest = store->settings().breakColor();
        auto* host = view->findChild<DialHost*>();
        QVERIFY(host);
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(focus));
        store->skip(); // to the break
        store->pause();
        // Makes sure the skip really led to a break; otherwise the colour check below would be
        // testing the wrong phase.
        QVERIFY(store->onBreak());
        host = view->findChild<DialHost*>();
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(rest));
        shoot(QStringLiteral("regular-paused-break"));
        // Leaving the break must bring the focus colour back, so the accent has to follow the
        // phase both ways and not just change once.
        store->skip();
        QVERIFY(!store->onBreak());
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(focus));
    }

    // Takes one window through all four layouts in turn. Each step starts from the state the last
    // one left, such as the open side panel or the hover, so the steps cannot be reordered freely.
    // The layout widget is asked for afresh after each change of kind.
    void layoutsFollowSizeAndDocking() {
        build(QSize(1080, 720));
        QCOMPARE(view->layoutKind(), MainLayout::Regular);
        auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget());
        QVERIFY(regular && regular->controls() && regular->header());
        QVERIFY(std::abs(regular->dialSize() - 302.4) < 1e-9);
        // The controls hang under the dial.
        QCOMPARE(regular->controls()->y() + int(regular->controls()->rowRect().top()),
                 regular->dialHost()->geometry().bottom() + 1 +
                     int(LayoutMetrics::controlsGap(720)));
        store->start();
        shoot(QStringLiteral("regular-running"));
        store->pause();
        shoot(QStringLiteral("regular-paused"));

        // Opened while the window is still large, so that there is a panel for the change to
        // Compact to close.
        panelState->setPanel(PanelView::stats);
        window->resize(300, 400);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Compact);
        QVERIFY(!panelState->panel()); // a small window closes the side panel
        auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget());
        QVERIFY(compact);
        QCOMPARE(compact->dialSize(), 272.0);
        QVERIFY(compact->controls() && settled(compact->controls(), false));
        QVERIFY(compact->dialHost()->dial()->cycle());
        shoot(QStringLiteral("compact"));
        compact->setHovering(true);
        // The pips must go at once, so this is checked without waiting, while the controls fade in
        // and are polled.
        QVERIFY(!compact->dialHost()->dial()->cycle()); // the pips leave while hovered
        QTRY_VERIFY(settled(compact->controls(), true));
        QTRY_COMPARE(compact->hoverAmount(), 1.0);
        shoot(QStringLiteral("compact-hover"));

        // The hover carries over into the micro layout.
        window->resize(220, 64);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Micro);
        QVERIFY(view->hoveringSmall());
        auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget());
        // Checked without waiting: the new layout has to start with its controls already shown and
        // not fade them in again.
        QVERIFY(micro && settled(micro->controls(), true));
        shoot(QStringLiteral("micro-hover"));
        micro->setHovering(false);
        QTRY_VERIFY(settled(micro->controls(), false));
        QTRY_VERIFY(micro->readout()->isVisible());
        QCOMPARE(micro->readoutSize(), 22.0);
        shoot(QStringLiteral("micro"));

        // Set before the resize so that the choice for 800 x 48 is made as a top bar. An undocked
        // window this low would be Micro.
        docking.mode = DockMode::Top;
        store->addTask(QStringLiteral("Write the quarterly report for the board"));
        store->addTask(QStringLiteral("Second"));
        store->addTask(QStringLiteral("Third"));
        window->resize(800, 48);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Strip);
        auto* strip = qobject_cast<StripLayout*>(view->layoutWidget());
        QVERIFY(strip && strip->showsPriority());
        QVERIFY(strip->priorityTitle()->isVisible());
        // Of the three tasks the strip names one and counts the other two.
        QCOMPARE(strip->priorityMore()->text(), QStringLiteral("+2"));
        shoot(QStringLiteral("strip"));
        QCOMPARE(view->minimumHeight(), 0);
    }

    // Every layout with its real controls, in the states a reviewer compares with the design:
    // idle, running, paused; focus and break. The dial's arc takes the status's colour.
    void everyLayout_data() {
        QTest::addColumn<MainLayout>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("onBreak");
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<bool>("hover");
        const auto idle = TimerStatus::Idle, running = TimerStatus::Running,
                   paused = TimerStatus::Paused;
        const auto regular = MainLayout::Regular, compact = MainLayout::Compact,
                   micro = MainLayout::Micro, strip = MainLayout::Strip;
        // Each size lands in its layout by the rules checked in choice(); the bar also needs the
        // docking mode that everyLayout() sets for Strip.
        const QSize big(1080, 720), small(300, 400), preset(220, 64), bar(800, 48);
        // The row names double as screenshot file names, so they must stay unique and fit for a
        // path.
        QTest::newRow("regular-focus-idle") << regular << big << false << idle << false;
        QTest::newRow("regular-focus-running") << regular << big << false << running << false;
        QTest::newRow("regular-focus-paused") << regular << big << false << paused << false;
        QTest::newRow("regular-break-running") << regular << big << true << running << false;
        QTest::newRow("regular-break-paused") << regular << big << true << paused << false;
        QTest::newRow("compact-focus-idle") << compact << small << false << idle << false;
        QTest::newRow("compact-focus-running") << compact << small << false << running << false;
        QTest::newRow("compact-focus-running-hover")
            << compact << small << false << running << true;
        QTest::newRow("compact-break-running-hover") << compact << small << true << running << true;
        QTest::newRow("compact-focus-idle-hover") << compact << small << false << idle << true;
        QTest::newRow("micro-focus-idle") << micro << preset << false << idle << false;
        QTest::newRow("micro-focus-running") << micro << preset << false << running << false;
        QTest::newRow("micro-focus-idle-hover") << micro << preset << false << idle << true;
        QTest::newRow("micro-focus-running-hover") << micro << preset << false << running << true;
        QTest::newRow("micro-break-running") << micro << preset << true << running << false;
        QTest::newRow("micro-break-paused-hover") << micro << preset << true << paused << true;
        QTest::newRow("strip-focus-idle") << strip << bar << false << idle << false;
        QTest::newRow("strip-focus-running") << strip << bar << false << running << false;
        QTest::newRow("strip-break-running") << strip << bar << true << running << false;
        QTest::newRow("strip-break-paused") << strip << bar << true << paused << false;
    }
    void everyLayout() {
        QFETCH(MainLayout, kind);
        QFETCH(QSize, size);
        QFETCH(bool, onBreak);
        QFETCH(TimerStatus, status);
        QFETCH(bool, hover);
        ManualClock clock;
        if (kind == MainLayout::Strip)
            docking.mode = DockMode::Top;
        // The phase, status and docking mode are all in place before the view is built. The
        // layouts must therefore read the current state when they are made and cannot count on
        // hearing a change.
        if (onBreak)
            store->skip();
        if (status != TimerStatus::Idle)
            store->start();
        // Pausing follows a start, so a paused row passes through Running first.
        if (status == TimerStatus::Paused)
            store->pause();
        // Checks the setup itself, so a store that went another way fails here and not in a
        // puzzling colour check later.
        QCOMPARE(store->onBreak(), onBreak);
        QCOMPARE(store->timer().status, status);
        build(size);
        QCOMPARE(view->layoutKind(), kind);
        const RGBA accent =
            onBreak ? store->settings().breakColor() : store->settings().focusColor();
        const bool active = status != TimerStatus::Idle;
        // The glow's target strength: full while running, 0.45 when paused, none when idle.
        const double strength = status == TimerStatus::Running  ? 1.0
                                : status == TimerStatus::Paused ? 0.45
                                                                : 0.0;

        // Stays null for the Regular layout, which has full-size controls; the shared checks on
        // the small controls are then skipped.
        MiniControls* mini = nullptr;
        if (auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget())) {
            QVERIFY(regular->controls()->isVisible());
            QCOMPARE(regular->controls()->playButton()->running(), status == TimerStatus::Running);
            QCOMPARE(toQColor(regular->header()->brand()->arcColour()), toQColor(accent));
            QVERIFY(regular->header()->pinButton()->isVisible());
            QCOMPARE(regular->header()->pinButton()->name(), QStringLiteral("Pin on top"));
            QVERIFY(regular->header()->compactButton()->isVisible());
            QCOMPARE(regular->aura()->targetStrength(), strength);
        } else if (auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget())) {
            compact->setHovering(hover);
            QTRY_VERIFY(settled(compact->controls(), hover));
            mini = compact->controls();
            QCOMPARE(compact->aura()->targetStrength(), strength);
        } else if (auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget())) {
            micro->setHovering(hover);
            QTRY_VERIFY(settled(micro->readout(), !hover));
            QTRY_VERIFY(settled(micro->controls(), hover));
            mini = micro->controls();
            // The colon takes the phase colour only while running; paused and idle both use the
            // faint ink.
            QCOMPARE(micro->readout()->colonColour().r,
                     (status == TimerStatus::Running ? accent : Theme::inkFaint).r);
        } else if (auto* strip = qobject_cast<StripLayout*>(view->layoutWidget())) {
            mini = strip->controls();
            // No hover is needed in the strip, so the shared check below must expect visible
            // controls whatever the row says.
            hover = true; // always shown
            QVERIFY(strip->readout()->isVisible());
        }
        if (mini) {
            QVERIFY(settled(mini, hover));
            // isVisibleTo(mini) asks whether the button would show if the controls did, so this
            // also holds in rows where the controls themselves are out of sight.
            QCOMPARE(mini->stopButton()->isVisibleTo(mini), active);
            QCOMPARE(mini->playButton()->running(), status == TimerStatus::Running);
            QVERIFY(mini->geometry().right() < view->width());
        }
        const QImage shot = view->grab().toImage();
        QVERIFY(shot.save(QDir::currentPath() + QStringLiteral("/screenshots/every-") +
                          QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));

        // The arc at 6 o'clock: the phase colour while running, a dim white while idle and a
        // whitened phase colour while paused.
        auto* host = view->findChild<DialHost*>();
        // A layout without a DialHost has no arc to sample, so its row ends here.
        if (!host)
            return;
        Dial* dial = host->dial();
        // The arc's radius is 158 on a dial 380 wide and scales with it. At that full width the
        // sampled point is x = 190, y = 190 + 158 = 348. The point is used as an image pixel,
        // which holds at a device pixel ratio of 1.
        const double r = 158 * dial->width() / 380.0;
        const QPoint at =
            dial->mapTo(view, QPoint(dial->width() / 2, int(dial->width() / 2.0 + r)));
        const QColor px = shot.pixelColor(at);
        const QColor want = toQColor(accent);
        // The largest difference in any one channel from the plain phase colour; 0 is an exact
        // match.
        const int off =
            std::max({std::abs(px.red() - want.red()), std::abs(px.green() - want.green()),
                      std::abs(px.blue() - want.blue())});
        // How colourful the pixel is: near 0 for any grey, large for a strong hue. A pixel of (70,
        // 72, 75) gives 5, and (200, 80, 60) gives 140.
        const int spread = std::max({px.red(), px.green(), px.blue()}) -
                           std::min({px.red(), px.green(), px.blue()});
        const QByteArray seen = px.name().toLatin1() + " vs " + want.name().toLatin1();
        // Running must match the phase colour closely. Idle must be a near grey of middling
        // darkness. Paused needs both of its conditions: far enough from the plain colour not to
        // pass for running, and still tinted enough not to pass for idle.
        switch (status) {
        case TimerStatus::Running:
            QVERIFY2(off <= 12, seen.constData());
            break;
        case TimerStatus::Idle:
            QVERIFY2(spread <= 10 && px.red() > 50 && px.red() < 120, seen.constData());
            break;
        case TimerStatus::Paused:
            QVERIFY2(off > 20 && spread > 15, seen.constData());
            break;
        }
    }

    // The priority task needs more than 520 pixels, so 520 itself still hides it. The strip is
    // built directly, since only its own width matters here and not the docking.
    void stripHidesPriorityWhenNarrow() {
        store->addTask(QStringLiteral("Only one"));
        StripLayout strip(*store, *prefs);
        strip.resize(520, 48);
        strip.show();
        QVERIFY(!strip.showsPriority());
        strip.resize(521, 48);
        QVERIFY(strip.showsPriority());
        // With a single task there is nothing left to count, so the counter stays hidden.
        QVERIFY(!strip.priorityMore()->isVisibleTo(&strip));
        // Only the start of the title is compared, as a strip this narrow may shorten the rest.
        QVERIFY(strip.priorityTitle()->text().startsWith(QStringLiteral("Only")));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(LayoutsTest)
#include "tst_layouts.moc"
