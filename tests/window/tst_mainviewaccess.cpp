/*
 * Shows the main window in one of five shapes, drives its timer, focus, pointer and clock, and
 * checks what the accessibility tree, the focus widget or a picture of the view says afterwards.
 * Most tests are tables: a _data function lists rows of plain values, build() shows the window for
 * the row, enterPhase() brings the timer into the wanted state, and control() turns a key such as
 * "play" into a widget of the current layout. Animation time is held, moving only when settle(),
 * quietDelayPasses() or a test's own loop adds to it. init() makes the model anew for a row and
 * cleanup() drops it, so `view` and widgets found through it are good only from build() to the end
 * of that row. A test that wants other delays sets them after init() and before build(), or hands
 * them over with setTiming().
 */
#include "fakes/FakeDocking.h"
#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/SharedTimer.h>
#include <core/UserDefaults.h>
#include <design/access/AccessibleLabel.h>
#include <design/kit/MenuState.h>
#include <design/kit/Pressable.h>
#include <design/kit/Tip.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowButton.h>
#include <window/controls/GhostButton.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/MiniButton.h>
#include <window/controls/MiniControls.h>
#include <window/controls/Nudge.h>
#include <window/controls/PlayButton.h>
#include <window/controls/SignupPill.h>
#include <window/controls/TimerControls.h>
#include <window/dial/Dial.h>
#include <window/dial/DialHost.h>
#include <window/dial/DigitsRow.h>
#include <window/dial/PillReadout.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularHeader.h>
#include <window/layouts/RegularLayout.h>
#include <window/layouts/StripLayout.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>
#include <window/sidebar/TabButton.h>

#include <support/MainViewRig.h>
#include <support/Pictures.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Seconds on the held clock, which FrameClock reads through the source set in initTestCase(). It
// is only added to, not set back between rows, so what counts is how far it moves and not its
// value.
double animationTime = 0;

// Which states a row looks at.
enum Flag { Focusable = 1, Disabled = 2, Invisible = 4 };
} // namespace

// The main view as a screen reader and a keyboard-only user meet it, in a real (offscreen) main
// window: which controls are in the tree with which role, name, actions, state and value, in
// each phase of the timer and in quiet mode, and where Tab and Shift+Tab lead; in the regular
// window and in the compact, micro and docked strip windows, whose controls show only on hover
// or while the keyboard is among them.
class MainViewAccessTest : public QObject, MainViewRig {
    Q_OBJECT
    ContentView* view = nullptr;

    // Null while the view holds some other layout. The callers use it in the regular window only
    // and do not test the result, so a new caller has to know its layout first.
    RegularLayout* layout() const { return qobject_cast<RegularLayout*>(view->layoutWidget()); }
    // Null for a layout that is not a HoverLayout. Tests that run over several kinds use that as
    // the question whether the controls come and go with the pointer and the keyboard.
    HoverLayout* small() const { return qobject_cast<HoverLayout*>(view->layoutWidget()); }
    // The one set of controls the compact, micro and strip layouts have in common, whichever of
    // them is shown. Null means the regular layout, and control() relies on that to choose its
    // table of keys.
    MiniControls* mini() const {
        if (auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget()))
            return compact->controls();
        if (auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget()))
            return micro->controls();
        if (auto* strip = qobject_cast<StripLayout*>(view->layoutWidget()))
            return strip->controls();
        return nullptr;
    }
    // How opaque a part looks: 0 hidden, masked or faded out, 1 drawn plainly.
    static double seen(QWidget* part) {
        // QWidget reports an empty mask when none is set, so an empty one hides nothing. A mask
        // that is set but lies wholly outside the part's rectangle leaves nothing to draw and
        // counts as hidden. isVisible() also takes the part's ancestors into account.
        if (!part->isVisible() ||
            (!part->mask().isEmpty() && !part->mask().intersects(part->rect())))
            return 0;
        // Only the opacity effect on the part itself is read, not one on a parent. A missing or
        // switched-off effect counts as 1, so callers can compare with exactly 0.0 and 1.0 once a
        // fade has ended.
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        return fade && fade->isEnabled() ? fade->opacity() : 1;
    }

    // The window in the layout `kind`: "regular", "compact", "micro", "smallest" (micro, at the
    // window's smallest size) or "strip" (docked at the top of the screen).
    bool build(const QString& kind = QStringLiteral("regular")) {
        // Each kind gives the size the window is shown at and the layout that must come of it.
        // "micro" and "smallest" expect the same layout at different sizes, 220 by 64 and 90 by
        // 40, so both have their own row.
        const QHash<QString, std::pair<QSize, MainLayout>> kinds{
            {QStringLiteral("regular"), {QSize(1000, 700), MainLayout::Regular}},
            {QStringLiteral("compact"), {QSize(340, 340), MainLayout::Compact}},
            {QStringLiteral("micro"), {QSize(220, 64), MainLayout::Micro}},
            {QStringLiteral("smallest"), {QSize(90, 40), MainLayout::Micro}},
            {QStringLiteral("strip"), {QSize(800, 48), MainLayout::Strip}},
        };
        // The docking mode is set before the view is shown on the line below, so the window starts
        // out docked or free. It is set to None for the other kinds too, not just left as it was.
        const bool docked = kind == QLatin1String("strip");
        docking.mode = docked ? DockMode::Top : DockMode::None;
        view = showActiveMainView(kinds.value(kind).first);
        // The layout kind is an optional, and an empty one equals no MainLayout, so a view that
        // has no layout yet makes build() return false. Tests wrap the call in QVERIFY and stop
        // there instead of working on the wrong window.
        return view && view->layoutKind() == kinds.value(kind).second;
    }
    // Ends running animations in one step: the clock jumps 5 seconds, a single tick shows them the
    // new time, and the event loop then handles what they posted. The jump has to come before the
    // tick, which would otherwise see no time gone by.
    void settle() {
        animationTime += 5;
        FrameClock::of(window.get())->tick();
        QCoreApplication::processEvents();
    }
    // Moves the held clock on past the quiet delay, which ends the delay if it runs.
    void quietDelayPasses() {
        // The delay is kept in milliseconds and the clock in seconds: 40 ms moves it by 0.04. The
        // value is read from `timing` at the moment of the call, so a test that changes the delay
        // must do so before calling this.
        animationTime += timing.quietAfterMs / 1000.0;
        SharedTimer::instance().wake();
    }
    // Brings a freshly built, idle timer into the phase a row names. "running" has no branch of
    // its own, as it is what start() alone gives. The QVERIFY inside returns from this helper
    // only: the row is marked as failed, but the calling test goes on.
    void enterPhase(const QString& phase) {
        if (phase == QLatin1String("idle"))
            return;
        // Paused and quiet are both reached from a running timer, so the start comes first for
        // either.
        store->start();
        if (phase == QLatin1String("paused"))
            store->pause();
        if (phase == QLatin1String("quiet")) {
            quietDelayPasses();
            QVERIFY(panelState->quiet());
        }
        // Lets the fades and changes set off by the new phase finish, so that the caller looks at
        // a state at rest. Idle returns earlier and changes nothing.
        settle();
    }
    // Finds the widget for a row's key in the layout shown now. An unknown key gives null, which
    // most callers check with QVERIFY. Since a layout can be replaced, look the widget up again
    // after anything that may have changed it.
    QWidget* control(const QString& key) const {
        if (key == QLatin1String("window"))
            return window.get();
        // This must come before the table below: in the compact, micro and strip windows layout()
        // is null, and the table calls through it while it is being filled.
        if (MiniControls* m = mini())
            return smallControl(key, m);
        RegularLayout* l = layout();
        // The table is filled on each call, so it holds the present widgets. Every getter in it
        // runs whichever key is asked for, so all of them have to work in any phase of the regular
        // window.
        const QHash<QString, QWidget*> controls{
            {QStringLiteral("window"), window.get()},
            {QStringLiteral("close"), window->button(0)},
            {QStringLiteral("minimise"), window->button(1)},
            {QStringLiteral("zoom"), window->button(2)},
            {QStringLiteral("sign up"), l->header()->signupPill()},
            {QStringLiteral("pin on top"), l->header()->pinButton()},
            {QStringLiteral("compact"), l->header()->compactButton()},
            {QStringLiteral("status"), l->dialHost()->dial()->statusLabel()},
            {QStringLiteral("countdown"), l->dialHost()->dial()->digitsRow()},
            {QStringLiteral("cycle"), l->dialHost()->dial()->barsLabel()},
            {QStringLiteral("stop"), l->controls()->stopButton()},
            {QStringLiteral("play"), l->controls()->playButton()},
            {QStringLiteral("skip"), l->controls()->skipButton()},
            {QStringLiteral("add"), l->controls()->addButton()},
            {QStringLiteral("note"), l->noteNudge()},
            {QStringLiteral("sidebar pin"), l->pinButton()},
        };
        // Asks whether the key is listed before taking its value. A listed key whose widget is
        // null so gives null at once, and is not looked for among the tabs.
        if (controls.contains(key))
            return controls.value(key);
        // The tabs exist only once the side panel has been opened, so without it a key like "Work"
        // gives null. They are found by the title of their view, which means a renamed tab needs
        // its rows renamed as well.
        if (l->sidebar())
            for (TabButton* tab : l->sidebar()->tabs())
                if (PanelViews::title(tab->tab()) == key)
                    return tab;
        return nullptr;
    }
    // The counterpart of control() for the three layouts with MiniControls. The six buttons come
    // from the shared controls; the parts that show the timer differ by layout and are looked up
    // after them.
    QWidget* smallControl(const QString& key, MiniControls* m) const {
        const QHash<QString, QWidget*> controls{
            {QStringLiteral("stop"), m->stopButton()},
            {QStringLiteral("play"), m->playButton()},
            {QStringLiteral("skip"), m->skipButton()},
            {QStringLiteral("add"), m->addButton()},
            {QStringLiteral("expand"), m->expandButton()},
            {QStringLiteral("pin"), m->pinButton()},
        };
        if (controls.contains(key))
            return controls.value(key);
        // The compact window has a dial, so it offers the status and the digits as two parts. For
        // the micro and strip windows "status" falls through to null, and their rows ask for the
        // countdown only.
        if (auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget())) {
            Dial* dial = compact->dialHost()->dial();
            if (key == QLatin1String("status"))
                return dial->statusLabel();
            if (key == QLatin1String("countdown"))
                return dial->digitsRow();
        }
        // Here the same key stands for the pill readout, so a row can check the countdown without
        // knowing which widget draws it.
        if (key == QLatin1String("countdown")) {
            if (auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget()))
                return micro->readout();
            if (auto* strip = qobject_cast<StripLayout*>(view->layoutWidget()))
                return strip->readout();
        }
        return nullptr;
    }
    // Whether `node` is reached by walking down the tree from the window, as AT-SPI walks it.
    static bool inTree(QAccessibleInterface* root, QAccessibleInterface* node) {
        // Comparing pointers is enough, because Qt keeps one accessible interface for an object
        // and hands out the same one each time it is asked.
        if (root == node)
            return true;
        // Goes from parent to child only. A widget that has an interface and names a parent, but
        // is not among that parent's children, counts as missing from the tree, just as a reader
        // walking down would miss it.
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* child = root->child(i); child && inTree(child, node))
                return true;
        return false;
    }
    // Names of everything below `root`, parents before their children, without the name of `root`
    // itself. Repeated names are kept, since decorationsLeaveTheTree() counts them.
    static QStringList namesUnder(QAccessibleInterface* root) {
        QStringList names;
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* child = root->child(i)) {
                names << child->text(QAccessible::Name);
                names << namesUnder(child);
            }
        return names;
    }

private Q_SLOTS:
    // Runs once, ahead of all the rows, so the clock is already held when the first window is
    // built. The lambda reads the variable at each call, and adding to animationTime is all it
    // takes to move time.
    void initTestCase() {
        FrameClock::setTimeSource([] { return animationTime; });
    }
    // Takes the held clock away again, so the source does not outlast these tests.
    void cleanupTestCase() { FrameClock::setTimeSource({}); }
    // Runs before every row, not only before every test function. The short delays are the
    // default, and a test that needs others overrides them after this and before it calls build().
    void init() {
        makeModel();
        timing = {.quietAfterMs = 40, .sidebarUnmountDelayMs = 20};
    }
    // Qt Test calls this after a row that failed as well, so what a broken row left behind does
    // not reach the next one.
    void cleanup() { dropAll(); }

    // "value" is the Value text; "=clock" stands for the countdown the store shows now.
    void tree_data() {
        // The rows are exact in both directions. An empty action list means that no action may be
        // offered, and a flag left out means that the state must be off. Only the value is
        // optional: an empty one is not compared at all.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("value");
        const QString press = QAccessibleActionInterface::pressAction();
        const QStringList pressable{press};
        // The roles travel as int because the column is declared as int; tree() converts the role
        // it finds in the same way.
        const int button = int(QAccessible::Button), text = int(QAccessible::StaticText);

        QTest::newRow("idle: window")
            << "regular"
            << "idle"
            << "window" << int(QAccessible::Window) << "Larkspan" << QStringList{} << 0 << "";
        // The three window buttons offer the press action without Focusable: a screen reader can
        // press them, but they do not take the keyboard focus.
        QTest::newRow("idle: close")
            << "regular"
            << "idle"
            << "close" << button << "Close" << QStringList{press} << 0 << "";
        QTest::newRow("idle: minimise")
            << "regular"
            << "idle"
            << "minimise" << button << "Minimise" << QStringList{press} << 0 << "";
        QTest::newRow("idle: zoom") << "regular"
                                    << "idle"
                                    << "zoom" << button << "Zoom" << QStringList{press} << 0 << "";
        QTest::newRow("idle: pin on top")
            << "regular"
            << "idle"
            << "pin on top" << button << "Pin on top" << pressable << int(Focusable) << "";
        QTest::newRow("idle: status")
            << "regular"
            << "idle"
            << "status" << text << "Ready to focus" << QStringList{} << 0 << "";
        // While the timer is idle the time stands still, so the full 20 minutes can be written
        // out. The running and paused rows use "=clock" instead, as a second may go by before the
        // check.
        QTest::newRow("idle: countdown")
            << "regular"
            << "idle"
            << "countdown" << text << "20:00" << QStringList{} << 0 << "20:00";
        QTest::newRow("idle: cycle")
            << "regular"
            << "idle"
            << "cycle" << text << "0 of 4 sessions completed" << QStringList{} << 0 << "";
        // The play button is named after what a press would do: Start while idle or paused, Pause
        // while running. The rows for the other phases depend on the same rule.
        QTest::newRow("idle: play")
            << "regular"
            << "idle"
            << "play" << button << "Start" << pressable << int(Focusable) << "";
        // Invisible while idle: disabled, so neither pressed nor reached by Tab.
        QTest::newRow("idle: stop") << "regular"
                                    << "idle"
                                    << "stop" << button << "Stop session" << QStringList{}
                                    << int(Focusable | Disabled) << "";

        QTest::newRow("running: status") << "regular"
                                         << "running"
                                         << "status" << text << "Focus" << QStringList{} << 0 << "";
        QTest::newRow("running: countdown")
            << "regular"
            << "running"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
        QTest::newRow("running: play")
            << "regular"
            << "running"
            << "play" << button << "Pause" << pressable << int(Focusable) << "";
        QTest::newRow("running: stop")
            << "regular"
            << "running"
            << "stop" << button << "Stop session" << pressable << int(Focusable) << "";
        QTest::newRow("running: add")
            << "regular"
            << "running"
            << "add" << button << "Add 5 minutes" << pressable << int(Focusable) << "";

        QTest::newRow("paused: status") << "regular"
                                        << "paused"
                                        << "status" << text << "Paused" << QStringList{} << 0 << "";
        QTest::newRow("paused: play")
            << "regular"
            << "paused"
            << "play" << button << "Start" << pressable << int(Focusable) << "";
        QTest::newRow("paused: note")
            << "regular"
            << "paused"
            << "note" << button << "What are you working on?" << pressable << int(Focusable) << "";

        // Quiet mode fades controls from the eye only.
        QTest::newRow("quiet: play")
            << "regular"
            << "quiet"
            << "play" << button << "Pause" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: skip")
            << "regular"
            << "quiet"
            << "skip" << button << "Skip phase" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: compact")
            << "regular"
            << "quiet"
            << "compact" << button << "Compact window" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: sidebar pin")
            << "regular"
            << "quiet"
            << "sidebar pin" << button << "Pin sidebar open" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: countdown")
            << "regular"
            << "quiet"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";

        // The small windows show their controls only while the pointer or the keyboard is
        // among them; out of sight they stay in the tree, to be found and pressed.
        QTest::newRow("compact idle: play")
            << "compact"
            << "idle"
            << "play" << button << "Start" << pressable << int(Focusable) << "";
        // The key for this button is "pin" in the small windows and "pin on top" in the regular
        // one, where the sidebar has a pin too. The spoken name is the same in both.
        QTest::newRow("compact idle: pin on top")
            << "compact"
            << "idle"
            << "pin" << button << "Pin on top" << pressable << int(Focusable) << "";
        QTest::newRow("compact idle: status")
            << "compact"
            << "idle"
            << "status" << text << "Ready to focus" << QStringList{} << 0 << "";
        QTest::newRow("compact idle: countdown")
            << "compact"
            << "idle"
            << "countdown" << text << "20:00" << QStringList{} << 0 << "20:00";
        QTest::newRow("compact running: stop")
            << "compact"
            << "running"
            << "stop" << button << "Stop session" << pressable << int(Focusable) << "";
        QTest::newRow("compact running: countdown")
            << "compact"
            << "running"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
        QTest::newRow("micro idle: countdown")
            << "micro"
            << "idle"
            << "countdown" << text << "20:00" << QStringList{} << 0 << "20:00";
        QTest::newRow("micro idle: expand")
            << "micro"
            << "idle"
            << "expand" << button << "Expand timer" << pressable << int(Focusable) << "";
        QTest::newRow("micro running: play")
            << "micro"
            << "running"
            << "play" << button << "Pause" << pressable << int(Focusable) << "";
        QTest::newRow("micro running: skip")
            << "micro"
            << "running"
            << "skip" << button << "Skip phase" << pressable << int(Focusable) << "";
        QTest::newRow("micro paused: countdown")
            << "micro"
            << "paused"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
        QTest::newRow("strip running: countdown")
            << "strip"
            << "running"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
        QTest::newRow("strip running: add")
            << "strip"
            << "running"
            << "add" << button << "Add 5 minutes" << pressable << int(Focusable) << "";
        QTest::newRow("strip idle: pin on top")
            << "strip"
            << "idle"
            << "pin" << button << "Pin on top" << pressable << int(Focusable) << "";
    }
    // Puts one control of one window in one phase beside its row. It must first be reachable from
    // the window's own node; only then are role, name, actions, states, value and text compared.
    void tree() {
        QFETCH(QString, kind);
        QFETCH(QString, phase);
        QFETCH(QString, key);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, actions);
        QFETCH(int, flags);
        QFETCH(QString, value);
        QVERIFY(build(kind));
        enterPhase(phase);
        QWidget* widget = control(key);
        QVERIFY(widget);
        // The pointer is away: the small windows' controls are out of sight.
        if (small())
            QCOMPARE(seen(mini()), 0.0);
        // The search starts at the window, so a control that has a correct interface but hangs
        // nowhere in the window's tree still fails.
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(a11y);
        QVERIFY(inTree(root, a11y));

        // The clock is read once, and both the name and the value are held against that one text.
        const auto clock = store->clock();
        const QString now = clock.mm + QLatin1Char(':') + clock.ss;
        QCOMPARE(int(a11y->role()), role);
        QCOMPARE(a11y->text(QAccessible::Name), name == QLatin1String("=clock") ? now : name);
        // Stays empty when the control has no action interface, so having none and offering none
        // look the same to a row.
        QStringList offered;
        if (QAccessibleActionInterface* act = a11y->actionInterface())
            offered = act->actionNames();
        QCOMPARE(offered, actions);
        // Each flag is compared as on or off. The quiet rows and those for hidden small controls
        // carry no Invisible, which is how the table says that fading must not mark a control as
        // gone.
        const QAccessible::State state = a11y->state();
        QCOMPARE(bool(state.focusable), bool(flags & Focusable));
        QCOMPARE(bool(state.disabled), bool(flags & Disabled));
        QCOMPARE(bool(state.invisible), bool(flags & Invisible));
        if (!value.isEmpty())
            QCOMPARE(a11y->text(QAccessible::Value),
                     value == QLatin1String("=clock") ? now : value);
        // Text parts must also give their words through the text interface, and the full range
        // from 0 to the character count has to equal the name. Otherwise a reader going through
        // the text would hear something other than the label.
        if (role == int(QAccessible::StaticText)) {
            QAccessibleTextInterface* words = a11y->textInterface();
            QVERIFY(words);
            QCOMPARE(words->text(0, words->characterCount()), a11y->text(QAccessible::Name));
        }
    }

    // What a screen reader should not hear about: the grips along the edges, the tooltip's
    // anchor inside the play button.
    void decorationsLeaveTheTree() {
        QVERIFY(build());
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        // Looks at the window's direct children only and compares class names as text, so the
        // class of the grips need not be included here. Renaming that class would make the check
        // pass without testing anything.
        for (int i = 0; i < root->childCount(); ++i)
            QVERIFY(root->child(i)->object()->metaObject()->className() != QByteArray("EdgeGrip"));
        QAccessibleInterface* play =
            QAccessible::queryAccessibleInterface(layout()->controls()->playButton());
        QCOMPARE(play->childCount(), 0);
        // The idle play button is the one thing called "Start". An anchor inside it that repeated
        // the name would make the count 2, wherever in the tree it was.
        QCOMPARE(namesUnder(root).count(QStringLiteral("Start")), 1);
    }

    // The countdown reads as the dial shows it, its value the whole minutes left out of the
    // phase's length; the status and the play button follow the timer. (That the changes are
    // announced is seen through the real accessibility bus, in tst_screenreaderx11.)
    void readoutFollowsTheTimer() {
        QVERIFY(build());
        Dial* dial = layout()->dialHost()->dial();
        // The interfaces are fetched once and asked again after each change, so the test also
        // shows that they answer from the present state and not from the time they were made.
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(dial->digitsRow());
        QAccessibleValueInterface* minutes = readout->valueInterface();
        QVERIFY(minutes);
        QCOMPARE(minutes->currentValue().toInt(), 20);
        QCOMPARE(minutes->minimumValue().toInt(), 0);
        QCOMPARE(minutes->maximumValue().toInt(), 20);
        // Writes to the dial directly and leaves the store idle. 18 * 60 + 59 is 1139 seconds,
        // shown as 18:59, and the value has to be 18: the minutes are cut off, not rounded to 19.
        dial->setReadout(18 * 60 + 59, QStringLiteral("Paused"));
        QCOMPARE(readout->text(QAccessible::Name), QStringLiteral("18:59"));
        QCOMPARE(minutes->currentValue().toInt(), 18);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(dial->statusLabel());
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Paused"));
        // Starting the store replaces the text set by hand above, so "Focus" here shows that the
        // dial follows the timer again.
        store->start();
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Focus"));
        QAccessibleInterface* play =
            QAccessible::queryAccessibleInterface(layout()->controls()->playButton());
        QCOMPARE(play->text(QAccessible::Name), QStringLiteral("Pause"));
        // The five minutes lengthen the phase itself: the upper bound goes from 20 to 25 together
        // with the time left.
        store->addFiveMinutes();
        QCOMPARE(minutes->maximumValue().toInt(), 25);
    }

    // From the focus on `from`, the key leads to `to`. The side panel is open on Work when
    // `panel` is set.
    void keyboard_data() {
        // An empty `from` means that no control has been focused and the view holds the focus; an
        // empty `to` means that the focus has to come back to the view.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so the
        // backward rows pass both. The values are plain ints to fit the columns.
        const int tab = Qt::Key_Tab, backtab = Qt::Key_Backtab, none = Qt::NoModifier,
                  shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("nothing focused: the header first")
            << "regular"
            << "idle" << false << "" << tab << none << "sign up";
        QTest::newRow("header, left to right: sign up")
            << "regular"
            << "idle" << false << "sign up" << tab << none << "pin on top";
        QTest::newRow("header, left to right")
            << "regular"
            << "idle" << false << "pin on top" << tab << none << "compact";
        QTest::newRow("the header's row ends at the sidebar pin")
            << "regular"
            << "idle" << false << "compact" << tab << none << "sidebar pin";
        // Stop comes before play in the row of controls, but it is disabled while idle and Tab
        // passes over it. The next row starts the timer, and the same key press then ends at stop.
        QTest::newRow("header to the play button, idle")
            << "regular"
            << "idle" << false << "sidebar pin" << tab << none << "play";
        QTest::newRow("header to stop, running")
            << "regular"
            << "running" << false << "sidebar pin" << tab << none << "stop";
        QTest::newRow("controls left to right: stop, play")
            << "regular"
            << "running" << false << "stop" << tab << none << "play";
        QTest::newRow("controls left to right: play, skip")
            << "regular"
            << "running" << false << "play" << tab << none << "skip";
        QTest::newRow("controls: skip, +5") << "regular"
                                            << "running" << false << "skip" << tab << none << "add";
        QTest::newRow("back from skip")
            << "regular"
            << "running" << false << "skip" << backtab << shift << "play";
        // While idle, neither skip nor +5 is met after play: the next stop is the open panel or,
        // with the panel closed, the start of the header.
        QTest::newRow("idle play to the first tab")
            << "regular"
            << "idle" << true << "play" << tab << none << "Work";
        QTest::newRow("paused: play to skip")
            << "regular"
            << "paused" << false << "play" << tab << none << "skip";
        QTest::newRow("paused +5 to the note prompt")
            << "regular"
            << "paused" << false << "add" << tab << none << "note";
        QTest::newRow("round to the start")
            << "regular"
            << "idle" << false << "play" << tab << none << "sign up";
        // A single Tab leads from the first tab to the pin, so the row of tabs counts as one stop.
        // The pin's place depends on the panel: after "compact" when it is closed, after the tabs
        // when it is open.
        QTest::newRow("the tabs' row ends at the sidebar pin")
            << "regular"
            << "idle" << true << "Work" << tab << none << "sidebar pin";
        QTest::newRow("back from the sidebar pin to the first tab")
            << "regular"
            << "idle" << true << "sidebar pin" << backtab << shift << "Work";
        QTest::newRow("quiet: still reached")
            << "regular"
            << "quiet" << false << "stop" << tab << none << "play";
        QTest::newRow("Ctrl+Tab moves as Tab")
            << "regular"
            << "running" << false << "play" << tab << ctrl << "skip";
        QTest::newRow("Ctrl+Shift+Tab moves back")
            << "regular"
            << "running" << false << "play" << backtab << (ctrl | shift) << "stop";

        // In the small windows the first Tab finds the controls out of sight and brings them
        // in; Escape puts them away and leaves the keyboard with the view ("" below).
        const int escape = Qt::Key_Escape;
        QTest::newRow("compact: nothing focused, the play button, idle")
            << "compact"
            << "idle" << false << "" << tab << none << "play";
        QTest::newRow("compact: nothing focused, stop first, running")
            << "compact"
            << "running" << false << "" << tab << none << "stop";
        // Going backwards from the view wraps round to the last control. It is the mirror of the
        // rows above, where the first Tab takes the first control that is enabled.
        QTest::newRow("compact: back from nothing to the last")
            << "compact"
            << "idle" << false << "" << backtab << shift << "pin";
        QTest::newRow("compact: controls left to right: stop, play")
            << "compact"
            << "running" << false << "stop" << tab << none << "play";
        QTest::newRow("compact: +5 to expand")
            << "compact"
            << "running" << false << "add" << tab << none << "expand";
        QTest::newRow("compact: back from play")
            << "compact"
            << "running" << false << "play" << backtab << shift << "stop";
        QTest::newRow("compact: round to the start")
            << "compact"
            << "idle" << false << "pin" << tab << none << "play";
        QTest::newRow("compact: Escape puts them away")
            << "compact"
            << "running" << false << "skip" << escape << none << "";
        QTest::newRow("micro: nothing focused, stop first")
            << "micro"
            << "running" << false << "" << tab << none << "stop";
        QTest::newRow("micro: play to skip")
            << "micro"
            << "running" << false << "play" << tab << none << "skip";
        QTest::newRow("micro: expand to pin")
            << "micro"
            << "idle" << false << "expand" << tab << none << "pin";
        // Between play and expand lie skip and +5, which the keyboard passes over while idle, so
        // one step back from expand is already play.
        QTest::newRow("micro: back from expand, idle")
            << "micro"
            << "idle" << false << "expand" << backtab << shift << "play";
        QTest::newRow("micro: Escape puts them away")
            << "micro"
            << "paused" << false << "play" << escape << none << "";
        QTest::newRow("strip: nothing focused, stop first")
            << "strip"
            << "running" << false << "" << tab << none << "stop";
        QTest::newRow("strip: controls left to right: stop, play")
            << "strip"
            << "running" << false << "stop" << tab << none << "play";
        QTest::newRow("strip: +5 to expand")
            << "strip"
            << "running" << false << "add" << tab << none << "expand";
        QTest::newRow("strip: back from pin")
            << "strip"
            << "idle" << false << "pin" << backtab << shift << "expand";
    }
    // Sets the scene, puts the focus on `from`, sends one key and looks at where the focus went.
    // The controls' visibility is checked before and after the key, as it must follow the focus.
    void keyboard() {
        QFETCH(QString, kind);
        QFETCH(QString, phase);
        QFETCH(bool, panel);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QVERIFY(build(kind));
        if (panel) {
            panelState->open(PanelView::priorities);
            // The sidebar is not there as soon as open() returns, so the event loop runs until it
            // is. Without the wait control() would find no tabs.
            QVERIFY(QTest::qWaitFor([&] { return layout()->sidebar(); }));
            settle();
        }
        enterPhase(phase);
        if (!from.isEmpty()) {
            QWidget* start = control(from);
            QVERIFY(start);
            // A widget that is disabled or hidden does not take the focus, so the next line makes
            // sure the row really starts where it says. The Tab reason makes this look like a move
            // made by keyboard.
            start->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), start);
        } else {
            // The view itself holds the focus at first, so no control wears the ring unasked.
            QCOMPARE(QApplication::focusWidget(), view);
        }
        settle();
        // A control with the focus shows the small window's controls as the pointer would.
        if (small())
            QCOMPARE(seen(mini()), from.isEmpty() ? 0.0 : 1.0);
        // The key goes to the native window and not to a widget, so it takes the same way through
        // Qt as a real one: to the focus widget first, then on to the handling of Tab.
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Looked up after the key was sent, so the comparison uses the widgets the view has by
        // then.
        QWidget* expected = to.isEmpty() ? view : control(to);
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
        settle();
        // Three cases: a small window shows its controls only while the focus is on one of them,
        // the strip shows them regardless, and the regular window has no MiniControls to ask
        // about.
        if (small()) {
            QCOMPARE(seen(mini()), to.isEmpty() ? 0.0 : 1.0);
        } else if (mini()) {
            QCOMPARE(seen(mini()), 1.0); // the strip's are always shown
        }
    }

    // The small windows' controls come into sight for the pointer or for the keyboard, and go
    // once neither is among them; the pointer alone is what the window carries to its next
    // layout. Out of sight they take no clicks.
    void focusAndPointerShareTheControls_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("compact") << "compact";
        QTest::newRow("micro") << "micro";
    }
    void focusAndPointerShareTheControls() {
        QFETCH(QString, kind);
        QVERIFY(build(kind));
        // With the timer running stop is enabled, and so it is the first control Tab reaches
        // further down.
        store->start();
        settle();
        HoverLayout* l = small();
        MiniControls* m = mini();
        // Null in the micro window. From here on `compact` also serves as the switch between the
        // two kinds: the pips of the dial in one, the pill readout in the other.
        auto* compact = qobject_cast<CompactLayout*>(l);
        // The compact dial's pips give way to the controls, whoever brings them.
        const auto pipsShown = [&] { return !compact || compact->dialHost()->dial()->cycle(); };
        // The middle of the play button in the view's coordinates. childAt() names the widget a
        // click there would reach, so finding no Pressable means that the button out of sight
        // cannot be hit.
        const QPoint at = m->playButton()->mapTo(view, m->playButton()->rect().center());
        QVERIFY(!qobject_cast<Pressable*>(view->childAt(at)));
        QVERIFY(pipsShown());

        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        settle();
        QCOMPARE(QApplication::focusWidget(), m->stopButton());
        QCOMPARE(seen(m), 1.0);
        // The keyboard alone has brought the controls in, and neither the layout nor the view may
        // take that for a pointer over the window.
        QVERIFY(!l->hovering() && !view->hoveringSmall());
        QVERIFY(compact ? !pipsShown() : seen(qobject_cast<MicroLayout*>(l)->readout()) == 0);
        // Under the micro window's controls the time can still be read.
        if (!compact) {
            // The pill has just been found faded out under the controls. It must stay in the tree
            // and must not be marked invisible, or the time could not be read while the keyboard
            // is here.
            QWidget* pill = qobject_cast<MicroLayout*>(l)->readout();
            QVERIFY(inTree(QAccessible::queryAccessibleInterface(window.get()),
                           QAccessible::queryAccessibleInterface(pill)));
            QVERIFY(!QAccessible::queryAccessibleInterface(pill)->state().invisible);
        }

        // The pointer comes and goes while the keyboard stays: still in sight.
        l->setHovering(true);
        settle();
        // Now that the controls are in sight, the same point that found no Pressable before
        // belongs to the play button itself.
        QCOMPARE(view->childAt(at), m->playButton());
        l->setHovering(false);
        settle();
        QCOMPARE(seen(m), 1.0);

        // Escape with the pointer over the window: the pointer keeps them.
        l->setHovering(true);
        // Escape gives the focus back to the view, but the hovering still holds the controls in
        // place. They go only when the pointer has left as well, a few lines below.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        settle();
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(seen(m), 1.0);
        l->setHovering(false);
        settle();
        QCOMPARE(seen(m), 0.0);
        QVERIFY(pipsShown());

        // The focus leaving the controls by any way lets them go too.
        m->skipButton()->setFocus(Qt::TabFocusReason);
        settle();
        QCOMPARE(seen(m), 1.0);
        // Moves the focus by code instead of with Escape, so the controls have to follow the focus
        // itself and not a certain key.
        view->setFocus(Qt::OtherFocusReason);
        settle();
        QCOMPARE(seen(m), 0.0);
        QVERIFY(!qobject_cast<Pressable*>(view->childAt(at)));
    }

    // The pointer rests on a control while quiet mode fades it: its bubble goes with it, and
    // the click that wakes the view presses nothing.
    void quietControlUnderRestingPointer_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("stop") << "stop";
        QTest::newRow("play") << "play";
        QTest::newRow("compact") << "compact";
        QTest::newRow("sidebar pin") << "sidebar pin";
    }
    void quietControlUnderRestingPointer() {
        QFETCH(QString, key);
        // The sidebar pin sits where the pointer resting at the window's edge opens the
        // panel: only the click may do anything here.
        timing.edgeOpenDelayMs = 600'000;
        timing.quietAfterMs = 600'000; // awake until the bubble shows
        QVERIFY(build());
        store->start();
        QWidget* target = control(key);
        QVERIFY(target);
        // The tip either belongs to the control directly or is found among its children, so both
        // places are tried.
        Tip* tip = Tip::of(target) ? Tip::of(target) : target->findChild<Tip*>();
        QVERIFY(tip);
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QTest::mouseMove(window->windowHandle(), at);
        settle(); // the pointer's rest, on the animation clock
        // Tries again for a while with the event loop running, since the bubble need not be up as
        // soon as settle() returns.
        QTRY_VERIFY(tip->isBubbleVisible());

        // The short delay is set before quietDelayPasses(), which reads it: the clock then moves
        // 0.04 seconds instead of 600. The view gets the changed values through setTiming(), and
        // wake() begins its wait afresh under them.
        timing.quietAfterMs = 40;
        view->setTiming(timing);
        view->wake();
        quietDelayPasses();
        QVERIFY(panelState->quiet());
        QVERIFY(!tip->isBubbleVisible());

        // Taken just before the click, as the test is about what the click changes and not about a
        // certain starting state.
        const int panelBefore = panelState->panel().has_value();
        const bool topBefore = prefs->alwaysOnTop();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!panelState->quiet());
        // Together these checks cover what the controls would do if they were pressed: stop or
        // play would end the Running state, the sidebar pin could change the panel, and "compact"
        // would change the layout.
        QCOMPARE(store->timer().status, TimerStatus::Running);
        QCOMPARE(int(panelState->panel().has_value()), panelBefore);
        QCOMPARE(prefs->alwaysOnTop(), topBefore);
        QCOMPARE(view->layoutKind(), std::optional(MainLayout::Regular));
    }

    // The layout holding the keyboard gives way to another: by its own expand button, or by
    // the window being resized. The focused control goes with it and the window lives on.
    void focusedLayoutGivesWay_data() {
        // `resizeTo` picks the way out. A default QSize is invalid and means pressing Space on the
        // focused button; a real size means resizing the window. `after` is the layout that must
        // be there at the end.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSize>("resizeTo"); // none: Space on the focused control
        QTest::addColumn<int>("after");
        QTest::newRow("micro: expand") << "micro"
                                       << "expand" << QSize() << int(MainLayout::Regular);
        QTest::newRow("compact: expand") << "compact"
                                         << "expand" << QSize() << int(MainLayout::Regular);
        QTest::newRow("compact shrinks to micro")
            << "compact"
            << "play" << QSize(220, 64) << int(MainLayout::Micro);
        QTest::newRow("micro grows to compact")
            << "micro"
            << "play" << QSize(340, 340) << int(MainLayout::Compact);
        // The layout stays and builds its controls afresh, with or without the window buttons;
        // the keyboard goes back to the view.
        QTest::newRow("micro narrows past its window buttons")
            << "micro"
            << "play" << QSize(180, 64) << int(MainLayout::Micro);
        QTest::newRow("micro widens to its window buttons")
            << "smallest"
            << "play" << QSize(220, 64) << int(MainLayout::Micro);
        QTest::newRow("compact shrinks past its window buttons")
            << "compact"
            << "play" << QSize(300, 340) << int(MainLayout::Compact);
    }
    // Makes the layout go, or rebuild its controls, while one of them holds the focus, then checks
    // that the window is still shown and that the keyboard still works in it.
    void focusedLayoutGivesWay() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QSize, resizeTo);
        QFETCH(int, after);
        QVERIFY(build(kind));
        QWidget* focused = control(key);
        QVERIFY(focused);
        focused->setFocus(Qt::TabFocusReason);
        settle();
        // Every row starts from a compact or micro window, so small() is not null here. The check
        // makes sure that the layout itself knows it holds the keyboard before it is changed.
        QVERIFY(small()->focusInside());
        // A QPointer turns null when its widget is destroyed. That tells apart below a layout that
        // was replaced and one that stayed and only built its controls again.
        const QPointer<QWidget> layoutBefore = view->layoutWidget();
        if (resizeTo.isValid())
            window->resize(resizeTo);
        else
            QTest::keyClick(focused, Qt::Key_Space);
        // While there is no layout, Strip stands in for it. No row expects Strip, so the gap
        // between two layouts cannot pass for the result and the polling goes on.
        QTRY_COMPARE(int(view->layoutKind().value_or(MainLayout::Strip)), after);
        settle();
        QVERIFY(window->isVisible());
        // Asked only when the old layout is still alive, as in the row that narrows micro from 220
        // to 180. Where it has been destroyed, the focus is tested only by the Tab that follows.
        if (layoutBefore)
            QCOMPARE(QApplication::focusWidget(), view);
        // One more Tab has to land on some widget, which shows that the window did not lose its
        // keyboard handling along with the focused control.
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
    }

    // Controls that went out of sight leave the window as it looked before they came.
    void hiddenControlsLeaveNoTrace_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("compact") << "compact";
        QTest::newRow("micro") << "micro";
        QTest::newRow("smallest") << "smallest";
    }
    void hiddenControlsLeaveNoTrace() {
        QFETCH(QString, kind);
        QVERIFY(build(kind));
        // The first picture waits until the animations of showing the window have ended; a
        // half-finished one would make it differ from the last. The timer stays idle throughout,
        // so the digits do not change between the pictures either.
        settle();
        const QImage before = view->grab().toImage();
        // Through every frame of the fades, as the pointer coming and going eases them.
        const auto ease = [&] {
            // Twelve steps of 0.02 make 0.24 seconds, drawn step by step where settle() jumps 5
            // seconds at once. The fades have to end within that time, as the checks after it ask
            // for exactly 1.0 and 0.0.
            for (int i = 0; i < 12; ++i) {
                animationTime += 0.02;
                FrameClock::of(window.get())->tick();
                QCoreApplication::processEvents();
            }
        };
        small()->setHovering(true);
        ease();
        QCOMPARE(seen(mini()), 1.0);
        // Proves that the controls do change the picture. Without it the comparison at the end
        // would also hold if hovering had no effect at all.
        QVERIFY(view->grab().toImage() != before);
        small()->setHovering(false);
        ease();
        QCOMPARE(seen(mini()), 0.0);
        // Compares the whole images, so a leftover of a single pixel from a mask or a fade is
        // enough to fail.
        QCOMPARE(view->grab().toImage(), before);
    }

    // The pill readout of the micro and docked windows reads as it shows the time, with the
    // phase it shows by colour in words.
    void pillReadoutFollowsTheTimer_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("micro") << "micro";
        QTest::newRow("strip") << "strip";
    }
    void pillReadoutFollowsTheTimer() {
        QFETCH(QString, kind);
        QVERIFY(build(kind));
        QWidget* pill = control(QStringLiteral("countdown"));
        // Makes sure the key led to a pill readout in this window, so the checks that follow are
        // about the right widget.
        QVERIFY(qobject_cast<PillReadout*>(pill));
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(pill);
        // The name holds the time, so the phase is read from the description. It changes with each
        // call on the store, with no settle() in between.
        QCOMPARE(readout->text(QAccessible::Description), QStringLiteral("Ready to focus"));
        QAccessibleValueInterface* minutes = readout->valueInterface();
        QVERIFY(minutes);
        QCOMPARE(minutes->currentValue().toInt(), 20);
        QCOMPARE(minutes->minimumValue().toInt(), 0);
        QCOMPARE(minutes->maximumValue().toInt(), 20);

        store->start();
        QCOMPARE(readout->text(QAccessible::Description), QStringLiteral("Focus"));
        store->pause();
        QCOMPARE(readout->text(QAccessible::Description), QStringLiteral("Paused"));
        store->addFiveMinutes();
        // The length grows from 20 to 25 minutes, while the time left is taken from the store: a
        // second may have passed before the pause, and a clock at 24:59 gives 24.
        QCOMPARE(minutes->maximumValue().toInt(), 25);
        QCOMPARE(minutes->currentValue().toInt(), store->clock().mm.toInt());
        QCOMPARE(readout->text(QAccessible::Name),
                 store->clock().mm + QLatin1Char(':') + store->clock().ss);
    }

    // The ring on a few controls of each layout, for review at each pixel ratio the suite runs
    // at.
    void focusRingScreenshots_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys");
        // "Stats" is a tab in the side panel, so this row works only because the test opens the
        // panel for the regular window.
        QTest::newRow("regular") << "regular" << QStringList{"play", "skip", "pin on top", "Stats"};
        QTest::newRow("compact") << "compact" << QStringList{"play", "stop", "pin"};
        QTest::newRow("micro") << "micro" << QStringList{"play", "skip", "pin"};
        QTest::newRow("smallest") << "smallest" << QStringList{"play", "add"};
        QTest::newRow("strip") << "strip" << QStringList{"stop", "play", "expand"};
    }
    void focusRingScreenshots() {
        LARKSPAN_PICTURES_ONLY();
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        // Each key costs one settle() of 5 seconds. With one more after the start, four keys move
        // the clock by 25 seconds, far from the 600 of this delay.
        timing.quietAfterMs = 600'000; // the controls stay in sight
        QVERIFY(build(kind));
        // Only the regular window has a sidebar to wait for; layout() is null in the other kinds.
        if (kind == QLatin1String("regular")) {
            panelState->open(PanelView::priorities);
            QVERIFY(QTest::qWaitFor([&] { return layout()->sidebar(); }));
        }
        // Stop is disabled while the timer is idle and could not take the focus for its picture,
        // so the timer runs first.
        store->start();
        settle();
        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const double ratio = window->devicePixelRatio();
        for (const QString& key : keys) {
            QWidget* target = control(key);
            QVERIFY(target);
            target->setFocus(Qt::TabFocusReason);
            settle();
            QString name = key;
            name.replace(QLatin1Char(' '), QLatin1Char('-'));
            if (kind != QLatin1String("regular"))
                name.prepend(kind + QLatin1Char('-'));
            QVERIFY(window->grab().save(
                dir + QStringLiteral("/focus-ring-%1@%2x.png").arg(name.toLower()).arg(ratio)));
        }
    }

    // Space and Return press the focused control, as a click would; a click (the pointer over
    // the window) leaves the focus where it was.
    void keysPressTheFocusedControl_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("regular") << "regular";
        QTest::newRow("compact") << "compact";
        QTest::newRow("micro") << "micro";
        QTest::newRow("strip") << "strip";
    }
    // Takes the timer through a full round: Space starts it, Return pauses it, and a click on stop
    // brings it back to idle. The status after each step shows that the press was taken exactly
    // once.
    void keysPressTheFocusedControl() {
        QFETCH(QString, kind);
        QVERIFY(build(kind));
        QWidget* play = control(QStringLiteral("play"));
        play->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        QCOMPARE(store->timer().status, TimerStatus::Running);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QCOMPARE(store->timer().status, TimerStatus::Paused);
        // Sets the hovering by hand, so the small window's controls count as under the pointer
        // before the click. The settle() after it lets them come fully into sight and take their
        // places.
        if (small())
            small()->setHovering(true);
        settle();
        QWidget* stop = control(QStringLiteral("stop"));
        // The click goes to the window at the middle of the button, so it has to find its way to
        // stop like a real one. A button covered or out of sight would leave the timer paused.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          stop->mapTo(window.get(), stop->rect().center()));
        QCOMPARE(store->timer().status, TimerStatus::Idle);
        // Stop was pressed with the mouse, yet the focus has to be on play still, where it was put
        // at the beginning.
        QCOMPARE(QApplication::focusWidget(), play);
    }
};

// Makes the main function that runs the private slots above. The include after it is needed
// because a class with Q_OBJECT is declared in a .cpp file, and its moc code must be compiled
// together with it.
QTEST_MAIN(MainViewAccessTest)
#include "tst_mainviewaccess.moc"
