/*
 * Opens the main window at chosen sizes and checks where the regular layout puts its parts and how
 * they answer to the side panel, quiet mode, the timer, the session and the pointer. A typical
 * test opens the window through build, changes panelState or store, and calls settle before it
 * reads animated geometry. Animation time is a plain variable here, so transitions end without
 * waiting, while delays that run on the event loop are awaited with the QTRY macros. The rules for
 * pinning and for covering the window buttons are static functions and are tested from tables
 * without a window.
 */
#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/Theme.h>
#include <design/kit/MenuState.h>
#include <design/kit/Tip.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/controls/Brand.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/Nudge.h>
#include <window/controls/SignupNudge.h>
#include <window/controls/SignupPill.h>
#include <window/controls/TimerControls.h>
#include <window/dial/DialHost.h>
#include <window/layouts/LayoutMetrics.h>
#include <window/layouts/RegularHeader.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>

#include <support/MainViewRig.h>
#include <support/Pictures.h>

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QTest>

#include <cmath>
#include <memory>

// QFETCH and addColumn carry cells as QVariant, which needs this type registered. The macro has to
// stand at global scope, before the first use as a column type.
Q_DECLARE_METATYPE(std::optional<PanelView>)

namespace {
// Seconds on the clock that the animations read. It is not set back between tests, so time only
// moves forward for the whole run. It lives at namespace scope so that the time source can read it
// without capturing anything.
double animationTime = 0;
} // namespace

// moc requires QObject to be the first base. The rig is a private base whose members, such as
// window, store and panelState, the tests use as if they were their own.
class RegularLayoutTest : public QObject, MainViewRig {
    Q_OBJECT
    ContentView* view = nullptr;

    // Returns null when the view doesn't come up, when it doesn't reach the asked size in time, or
    // when the layout in use is of another type, so each caller verifies the result before going
    // on. It also sets view, which layout() dereferences without a check.
    RegularLayout* build(const QSize& size) {
        view = showMainView(size);
        if (!view)
            return nullptr;
        // The window system may apply the size later than it was asked for, and the geometry
        // checks compare exact numbers that depend on it.
        if (!QTest::qWaitFor([&] { return view->size() == size; }))
            return nullptr;
        return layout();
    }
    RegularLayout* layout() const { return qobject_cast<RegularLayout*>(view->layoutWidget()); }
    // Lets every transition run to its end.
    void settle() {
        // Five seconds go past at once, then one tick makes the animations read the new time, and
        // the event loop delivers what that posted. Without the tick the new time would not reach
        // the widgets. Timers that count real milliseconds are not moved on by this.
        animationTime += 5;
        FrameClock::of(window.get())->tick();
        QCoreApplication::processEvents();
    }
    // A failed QVERIFY in here returns from this helper only: the test is marked as failed, but
    // the caller runs on to its next line.
    void shoot(const QString& name) {
        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        // save() does not create missing folders, so the folder is made first; mkpath also
        // succeeds when it is there already.
        QDir().mkpath(dir);
        QVERIFY(window->grab().save(dir + QStringLiteral("/regular-%1.png").arg(name)));
    }

private Q_SLOTS:
    // The source is set once, before the first window exists, so no animation starts on real time
    // and then jumps to this clock.
    void initTestCase() {
        FrameClock::setTimeSource([] { return animationTime; });
    }
    // An empty function takes the test's clock out again after the last test.
    void cleanupTestCase() { FrameClock::setTimeSource({}); }
    void init() {
        makeModel();
        // Assigning the whole struct also puts the fields not named here back to their defaults,
        // so a delay that one test shortens, such as edgeOpenDelayMs, does not leak into the next.
        // The short unmount delay keeps the wait for the sidebar's removal brief.
        timing = {.sidebarUnmountDelayMs = 20};
    }
    void cleanup() { dropAll(); }

    // The expected values fit simple rules. The dial is 0.42 of the height, held between 260 and
    // 520 and to the width less 48: 720 gives 302.4, 560 would give 235.2 and is raised to 260,
    // and 400 x 1400 is held to 352 by its width. The gap is 0.045 of the height and at most 52:
    // 720 gives 32.4, and 1400 would give 63. An open panel takes 408 from the main width, 1080 -
    // 408 = 672, but only from a window width of 900.
    void dialAndGap_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<double>("mainWidth");
        QTest::addColumn<double>("dial");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("beneath");
        QTest::newRow("1080 x 720")
            << QSize(1080, 720) << false << 1080.0 << 302.4 << 32.4 << false;
        QTest::newRow("1080 x 720, panel")
            << QSize(1080, 720) << true << 672.0 << 302.4 << 32.4 << true;
        QTest::newRow("900 x 560, panel")
            << QSize(900, 560) << true << 492.0 << 260.0 << 25.2 << true;
        QTest::newRow("899 x 900, panel")
            << QSize(899, 900) << true << 899.0 << 378.0 << 40.5 << false;
        QTest::newRow("400 x 1400") << QSize(400, 1400) << false << 400.0 << 352.0 << 52.0 << false;
        QTest::newRow("1600 x 1300")
            << QSize(1600, 1300) << false << 1600.0 << 520.0 << 52.0 << false;
        QTest::newRow("360 x 560") << QSize(360, 560) << false << 360.0 << 260.0 << 25.2 << false;
    }
    // The dial keeps its size as the panel opens beside it in a roomy window, and the
    // controls hang the gap below it.
    void dialAndGap() {
        QFETCH(QSize, size);
        QFETCH(bool, panel);
        QFETCH(double, mainWidth);
        QFETCH(double, dial);
        QFETCH(double, gap);
        QFETCH(bool, beneath);
        RegularLayout* regular = build(size);
        QVERIFY(regular);
        if (panel)
            panelState->show(PanelView::stats);
        // Run for the rows without a panel as well, so that both kinds are measured at rest.
        settle();
        QCOMPARE(regular->mainWidth(), mainWidth);
        QCOMPARE(regular->mainArea()->width(), int(mainWidth));
        // dialSize() and the gap are exact doubles and get a tiny tolerance. The widget positions
        // below are whole pixels, so they may be off by up to one.
        QVERIFY(std::abs(regular->dialSize() - dial) < 1e-9);
        QVERIFY(std::abs(LayoutMetrics::controlsGap(size.height()) - gap) < 1e-9);
        const QRect dialRect = regular->dialHost()->geometry();
        QVERIFY(std::abs(dialRect.center().x() - mainWidth / 2) <= 1);
        // The row of buttons does not start at the top of the controls widget, so its own offset
        // is added. For 1080 x 720 the dial is centred at 360, which puts the row at 360 + 151.2 +
        // 32.4 = 543.6.
        const double rowTop = regular->controls()->y() + regular->controls()->rowRect().top();
        QVERIFY(std::abs(rowTop - (size.height() / 2.0 + dial / 2 + gap)) <= 1);
        // The sidebar is created on demand: with no panel open the pointer is null, not a hidden
        // widget.
        QCOMPARE(bool(regular->sidebar()), panel);
        if (panel) {
            Sidebar* sidebar = regular->sidebar();
            QCOMPARE(sidebar->beneath(), beneath);
            QVERIFY(sidebar->shown());
            // Beside or over the main area, the panel ends at the window's right edge and takes
            // the full height.
            QCOMPARE(sidebar->geometry(),
                     QRect(size.width() - sidebar->width(), 0, sidebar->width(), size.height()));
        }
    }

    // Each row gives the state before the click and the state expected after it. The width matters
    // only when an open panel is unpinned: in a wide window it can stay, in a narrow one it
    // closes. With no panel open a leftover pin is ignored, so the click opens the panel pinned
    // and doesn't toggle the pin off.
    void pinAction_data() {
        QTest::addColumn<std::optional<PanelView>>("panel");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<std::optional<PanelView>>("panelAfter");
        QTest::addColumn<bool>("pinnedAfter");
        // Cells must have exactly the column's type, so the empty case is a typed optional and not
        // std::nullopt, which QTest would reject as a different type.
        const std::optional<PanelView> none;
        const auto stats = std::optional(PanelView::stats);
        QTest::newRow("no panel: the selected one opens pinned")
            << none << false << true << stats << true;
        QTest::newRow("no panel, left pinned") << none << true << false << stats << true;
        QTest::newRow("open, not pinned: pins") << stats << false << false << stats << true;
        QTest::newRow("pinned, wide: unpins, stays") << stats << true << true << stats << false;
        QTest::newRow("pinned, narrow: closes") << stats << true << false << none << false;
    }
    void pinAction() {
        QFETCH(std::optional<PanelView>, panel);
        QFETCH(bool, pinned);
        QFETCH(bool, wide);
        QFETCH(std::optional<PanelView>, panelAfter);
        QFETCH(bool, pinnedAfter);
        // Selection, open panel and pin are set one by one because some rows need combinations
        // such as pinned with no panel, which show() would not produce. The selection is what the
        // rows without a panel expect to see opened.
        panelState->setView(PanelView::stats);
        panelState->setPanel(panel);
        panelState->setPinned(pinned);
        RegularLayout::pin(*panelState, wide);
        QCOMPARE(panelState->panel(), panelAfter);
        QCOMPARE(panelState->pinned(), pinnedAfter);
    }

    // The corner button names what it will do, and only a pinned open panel counts as pinned.
    void pinButtonInTheWindow() {
        RegularLayout* regular = build(QSize(1080, 720));
        QVERIFY(regular);
        HeaderIcon* pin = regular->pinButton();
        // The button is 32 square, 20 from the top and 22 from the right edge, so its left side is
        // at 1080 - 22 - 32 = 1026.
        QCOMPARE(pin->geometry(), QRect(1080 - 22 - 32, 20, 32, 32));
        QCOMPARE(pin->icon(), Lucide::panelRight);
        panelState->setPinned(true); // left over after a small layout closed the panel
        QCOMPARE(pin->name(), QStringLiteral("Pin sidebar open"));
        QVERIFY(!pin->isOn());
        // While the pin button stands over the main area the header leaves room for it. Once the
        // panel is open beside the main area the header no longer reaches that corner, and the
        // inset drops to 0.
        QCOMPARE(regular->header()->rightInset(), RegularHeader::pinRoom);
        QTest::mouseClick(pin, Qt::LeftButton);
        // Nothing has been selected in this test, so the click opens the selection a fresh state
        // starts with.
        QCOMPARE(panelState->panel(), std::optional(PanelView::priorities));
        QCOMPARE(pin->name(), QStringLiteral("Unpin sidebar"));
        QVERIFY(pin->isOn());
        QCOMPARE(regular->header()->rightInset(), 0);
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(panelState->panel()); // wide: it stays, unpinned
        QVERIFY(!panelState->pinned());
        QCOMPARE(pin->name(), QStringLiteral("Pin sidebar open"));
    }

    // Quiet mode hides the panel and fades the chrome out of sight (not out of reach), but
    // leaves the panel open, so it comes back when quiet mode ends.
    void quietKeepsThePanel() {
        RegularLayout* regular = build(QSize(1080, 720));
        QVERIFY(regular);
        panelState->show(PanelView::priorities);
        settle();
        QCOMPARE(regular->mainArea()->width(), 672);
        QVERIFY(!window->buttonsHidden());

        panelState->setQuiet(true);
        // Checked before settle on purpose: the header stops taking the mouse the moment quiet
        // mode starts, not when the fade has ended.
        QVERIFY(regular->header()->testAttribute(Qt::WA_TransparentForMouseEvents));
        settle();
        QCOMPARE(panelState->panel(), std::optional(PanelView::priorities));
        // The sidebar object stays alive though it is not shown, which is how the same panel can
        // return without being opened again. The main area gets back the 408 points the panel
        // took.
        QVERIFY(regular->sidebar() && !regular->sidebar()->shown());
        QCOMPARE(regular->mainArea()->width(), 1080);
        // Faded out of sight, yet still there for the keyboard and assistive technology.
        for (QWidget* part :
             {static_cast<QWidget*>(regular->header()), static_cast<QWidget*>(regular->controls()),
              static_cast<QWidget*>(regular->pinButton())}) {
            QVERIFY(part->isVisible());
            // The fade is a graphics effect and not a call to hide(), because a hidden widget
            // would leave the focus chain and the accessibility tree. A null effect fails the
            // check before opacity() is read.
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
            QVERIFY(fade && fade->isEnabled());
            QCOMPARE(fade->opacity(), 0.0);
        }
        QCOMPARE(regular->dialScale(), 1.04);
        // The scaled dial is 302.4 * 1.04 = 314.496, while the widget has a whole-pixel width,
        // hence the wider tolerance.
        QVERIFY(std::abs(regular->dialHost()->width() - regular->dialSize() * 1.04) <= 1.5);
        QVERIFY(window->buttonsHidden());
        shoot(QStringLiteral("quiet"));

        panelState->setQuiet(false);
        settle();
        QVERIFY(regular->sidebar()->shown());
        QCOMPARE(regular->mainArea()->width(), 672);
        QVERIFY(regular->header()->isVisible() && regular->controls()->isVisible());
        QVERIFY(!regular->header()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(regular->dialScale(), 1.0);
        QVERIFY(!window->buttonsHidden());
    }

    // In a narrow window the panel slides over the main area and out beyond the right edge.
    void overlaySlides() {
        // At 380 the window is narrower than the panel's usual 408, so the panel shrinks to the
        // window and covers it from x = 0, while the main area keeps its full width underneath.
        RegularLayout* regular = build(QSize(380, 700));
        QVERIFY(regular);
        panelState->show(PanelView::stats);
        settle();
        Sidebar* sidebar = regular->sidebar();
        QVERIFY(sidebar && !sidebar->beneath());
        QCOMPARE(sidebar->geometry(), QRect(0, 0, 380, 700));
        QCOMPARE(regular->mainArea()->width(), 380);
        panelState->setQuiet(true);
        settle();
        // Out of sight means well past the edge: 468 is 88 beyond the window's width of 380. Quiet
        // mode and closing both slide the panel to this same place, but only closing removes it
        // afterwards.
        QCOMPARE(sidebar->x(), 468);
        panelState->setQuiet(false);
        settle();
        panelState->close();
        settle();
        QCOMPARE(sidebar->x(), 468);
        // Removal waits for the unmount delay set in init, which settle doesn't advance, so this
        // polls while the event loop runs.
        QTRY_VERIFY(!regular->sidebar()); // removed once it has slid out
    }

    // Crossing 900 points moves the open panel between beside and over at once.
    void crossingNineHundred() {
        RegularLayout* regular = build(QSize(1000, 700));
        QVERIFY(regular);
        panelState->show(PanelView::stats);
        settle();
        QVERIFY(regular->sidebar()->beneath());
        // 900 is the first width at which the panel stands beside the main area, so 899 is the
        // nearest one that makes it float. There the panel covers x from 491 to 899 and the main
        // area regains all 899.
        window->resize(899, 700);
        // The resize reaches the view through the window system. Settling earlier would run the
        // animations at the old width.
        QTRY_COMPARE(view->width(), 899);
        settle();
        QVERIFY(!regular->sidebar()->beneath());
        QCOMPARE(regular->sidebar()->x(), 899 - 408);
        QCOMPARE(regular->mainArea()->width(), 899);
    }

    // The layout reports the pointer itself: resting near the right edge opens the panel.
    void pointerMovesReachTheEdgeHover() {
        // Set before build so that the layout is made with the short delay. init puts the default
        // back for the next test.
        timing.edgeOpenDelayMs = 10;
        RegularLayout* regular = build(QSize(1000, 700));
        QVERIFY(regular);
        // The first move starts well away from the edge, so the second one, 20 points from the
        // right edge of a 1000 wide window, is a real entry into the zone. The events go to the
        // native window, so they take the usual delivery path through the widgets.
        QTest::mouseMove(window->windowHandle(), QPoint(500, 400));
        QTest::mouseMove(window->windowHandle(), QPoint(980, 400));
        // Hovering opens whatever is selected, and that is priorities in a fresh state.
        QTRY_COMPARE(panelState->panel(), std::optional(PanelView::priorities));
    }

    // Follows the prompt through its causes: a paused focus phase shows it, the open work panel
    // hides it because the note can be written there, a running break shows it with a question in
    // the past tense, and quiet mode hides it.
    void notePrompt() {
        RegularLayout* regular = build(QSize(1080, 720));
        QVERIFY(regular);
        QVERIFY(!regular->noteNudge()->isShowing());
        store->start();
        store->pause();
        QVERIFY(regular->noteNudge()->isShowing());
        QCOMPARE(regular->noteNudge()->label().text, QStringLiteral("What are you working on?"));
        // The prompt by itself opens nothing; only the click below does.
        QCOMPARE(regular->sidebar(), nullptr);
        settle();
        shoot(QStringLiteral("note-nudge"));
        // The click goes to the middle of the painted pill, since the pill need not fill the whole
        // widget.
        QTest::mouseClick(regular->noteNudge(), Qt::LeftButton, {},
                          regular->noteNudge()->pillRect().center().toPoint());
        QCOMPARE(panelState->panel(), std::optional(PanelView::priorities));
        QVERIFY(!regular->noteNudge()->isShowing()); // the editor is in view now
        QCOMPARE(regular->sidebar()->noteLabel(), QStringLiteral("What are you working on?"));
        panelState->close();
        // Skipping the focus phase leads to a break that is not yet running, and the prompt needs
        // a running or paused one, hence the start on the next line.
        store->skip(); // a break, not running
        store->start();
        QVERIFY(regular->noteNudge()->isShowing());
        QCOMPARE(regular->noteNudge()->label().text, QStringLiteral("What did you work on?"));
        panelState->setQuiet(true);
        QVERIFY(!regular->noteNudge()->isShowing());
    }

    // Signed out after the session check: the header offers to sign up; with some history
    // the prompt does too, and either answer is remembered.
    void signUp() {
        // The offers to sign up depend on the session check having finished, which takes an
        // exchange with the service. The wait is bounded, so a check that never ends fails the
        // test instead of hanging it.
        QVERIFY(QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000));
        RegularLayout* regular = build(QSize(1080, 720));
        QVERIFY(regular);
        SignupPill* pill = regular->header()->signupPill();
        QVERIFY(pill->isVisible()); // with no history as well
        QVERIFY(!regular->signupNudge()->isShowing());
        const QString id = store->ensureCurrentNote();
        store->updateNoteText(id, QStringLiteral("  \n "));
        QVERIFY(!regular->signupNudge()->isShowing()); // blank notes are no history
        store->updateNoteText(id, QStringLiteral("drafted the intro"));
        QVERIFY(regular->signupNudge()->isShowing());
        settle();
        shoot(QStringLiteral("signup"));
        // QRect::right() is left + width - 1, so the 1 gives the true outer edge. From there the
        // pill's own end inset and the header's spacing lead exactly to the pin button.
        QVERIFY(pill->geometry().right() + 1 + RegularHeader::pillEndInset +
                    RegularHeader::spacing ==
                regular->header()->pinButton()->x());
        regular->signupNudge()->acceptButton()->click();
        QVERIFY(SignupNudge::isDone(*defaults));
        QCOMPARE(panelState->panel(), std::optional(PanelView::account));
        panelState->close();
        // The panel is closed and the user still signed out, so only the remembered answer keeps
        // the prompt away. The pill in the header doesn't depend on that answer and still works
        // below.
        QVERIFY(!regular->signupNudge()->isShowing());
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(panelState->panel(), std::optional(PanelView::account));
    }

    // In narrow windows the header's parts never overlap, the brand's name giving way first,
    // and the two prompts share one place inside the window.
    void narrowWindows_data() {
        // Two loops give 5 x 4 = 20 sizes, each a row of its own, so a failure names the size it
        // happened at.
        QTest::addColumn<QSize>("size");
        for (int w : {360, 380, 400, 420, 450})
            for (int h : {560, 580, 640, 720})
                QTest::addRow("%d x %d", w, h) << QSize(w, h);
    }
    void narrowWindows() {
        QFETCH(QSize, size);
        QVERIFY(QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000));
        // The sign-up prompt needs some written history, and a note with text is the shortest way
        // to get it.
        store->updateNoteText(store->ensureCurrentNote(), QStringLiteral("drafted the intro"));
        RegularLayout* regular = build(size);
        QVERIFY(regular);
        RegularHeader* header = regular->header();
        QVERIFY(header->signupPill()->isVisible());
        const QList<QWidget*> parts{header->brand(), header->signupPill(), header->pinButton(),
                                    header->compactButton()};
        for (QWidget* part : parts)
            QVERIFY(QRect(QPoint(), header->size()).contains(part->geometry()));
        // Starting j at i + 1 compares each pair once and no part with itself: four parts make six
        // pairs. The message names the two classes, as a bare failure would not say which pair
        // collided.
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                         qPrintable(QStringLiteral("%1 overlaps %2")
                                        .arg(parts[i]->metaObject()->className(),
                                             parts[j]->metaObject()->className())));
        const QString name = header->brand()->shownName();
        // Either the full name fits or it was shortened, which must then show as an ellipsis
        // (U+2026) at the end and not as a name cut off silently.
        QVERIFY(name == QLatin1String("Larkspan") || name.endsWith(QChar(0x2026)));

        // Idle with some history: the sign-up prompt; paused in a focus phase: the note
        // prompt, in the same place.
        auto pill = [&](QWidget* nudge) {
            return QRect(nudge->mapTo(window.get(), QPoint()),
                         QSize(nudge->width(), int(Nudge::pillHeight)));
        };
        QVERIFY(regular->signupNudge()->isShowing());
        const QRect signup = pill(regular->signupNudge());
        QVERIFY2(QRect(QPoint(), size).contains(signup),
                 qPrintable(QStringLiteral("sign-up prompt at %1, %2")
                                .arg(signup.top())
                                .arg(signup.bottom() + 1)));
        store->start();
        store->pause();
        QVERIFY(regular->noteNudge()->isShowing());
        const QRect note = pill(regular->noteNudge());
        QVERIFY(QRect(QPoint(), size).contains(note));
        QCOMPARE(note.top(), signup.top());
        // The button row is centred in the controls, so its lower edge is half of the two heights
        // added together: controls 100 high with a row of 60 would end it at 80. The prompt starts
        // 20 below that edge.
        QCOMPARE(note.top(),
                 regular->controls()->mapTo(window.get(), QPoint()).y() +
                     (regular->controls()->height() + TimerControls::rowSize.height()) / 2 + 20);
    }

    // The window's close, minimise and zoom buttons make way for the side panel over them,
    // and come back as it goes.
    void sidebarOverTheWindowButtons_data() {
        // The rule is arithmetic: the panel is 408 wide and the buttons reach to 76, so it covers
        // them while width - 408 is less than 76. At 483 that leaves 75 and the buttons are
        // covered; at 484 it leaves 76 and they are free. A closed panel covers nothing at any
        // width.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("covered");
        QTest::newRow("380, open") << 380 << true << true;
        QTest::newRow("483, open") << 483 << true << true;
        QTest::newRow("484, open") << 484 << true << false;
        QTest::newRow("380, closed") << 380 << false << false;
        QTest::newRow("900, beside") << 900 << true << false;
    }
    void sidebarOverTheWindowButtons() {
        QFETCH(int, width);
        QFETCH(bool, open);
        QFETCH(bool, covered);
        QCOMPARE(RegularLayout::sidebarCoversButtons(width, open, 76), covered);
    }
    // The same rule in a live window: 420 leaves 12 points left of the panel, too few for the
    // buttons, and 700 leaves 292. Both ways of uncovering them are tried, widening the window and
    // closing the panel.
    void windowButtonsMakeWay() {
        RegularLayout* regular = build(QSize(420, 640));
        QVERIFY(regular);
        QTRY_VERIFY(!window->buttonsHidden());
        panelState->show(PanelView::stats);
        QTRY_VERIFY(window->buttonsHidden());
        settle();
        shoot(QStringLiteral("420-panel"));
        window->resize(700, 640);
        QTRY_VERIFY(!window->buttonsHidden()); // wide enough: the panel ends right of them
        window->resize(420, 640);
        QTRY_VERIFY(window->buttonsHidden());
        panelState->close();
        QTRY_VERIFY(!window->buttonsHidden());
    }

    // For review: narrow windows with both prompts' cases, at the screen's pixel density.
    void narrowScreenshots() {
        LARKSPAN_PICTURES_ONLY();
        QVERIFY(QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000));
        store->updateNoteText(store->ensureCurrentNote(), QStringLiteral("drafted the intro"));
        // Goes into the file names, so pictures taken at different pixel densities don't overwrite
        // each other.
        const QString dpr = QString::number(qApp->devicePixelRatio());
        for (int w : {380, 420}) {
            const QSize size(w, 580);
            RegularLayout* regular = build(size);
            QVERIFY(regular);
            settle();
            shoot(QStringLiteral("%1x580-signup@%2x").arg(w).arg(dpr));
            store->start();
            store->pause();
            settle();
            shoot(QStringLiteral("%1x580-note@%2x").arg(w).arg(dpr));
            // The loop builds the window again over the same store. Stopping the timer and closing
            // the panel bring it back to idle, which the next width needs to show the sign-up
            // prompt first.
            store->stop();
            panelState->show(PanelView::settings);
            QTRY_VERIFY(window->buttonsHidden()); // the panel lies over them
            settle();
            shoot(QStringLiteral("%1x580-panel@%2x").arg(w).arg(dpr));
            panelState->close();
            settle();
        }
    }

    void screenshots() {
        LARKSPAN_PICTURES_ONLY();
        RegularLayout* regular = build(QSize(1080, 720));
        QVERIFY(regular);
        store->start();
        settle();
        shoot(QStringLiteral("no-panel"));
        panelState->show(PanelView::priorities);
        settle();
        shoot(QStringLiteral("panel-beside"));
        // 800 is under the limit of 900, so the same open panel changes from beside to floating
        // between the last two pictures.
        window->resize(800, 720);
        QTRY_COMPARE(view->width(), 800);
        settle();
        shoot(QStringLiteral("panel-floating"));
    }
};

// Widgets need a full QApplication, which this main provides. The moc output is included below
// because the class with Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(RegularLayoutTest)
#include "tst_regularlayout.moc"
