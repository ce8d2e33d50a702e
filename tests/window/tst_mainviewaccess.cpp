#include <AccessibleLabel.h>
#include <Account.h>
#include <Api.h>
#include <ContentView.h>
#include <Dial.h>
#include <DialHost.h>
#include <DigitsRow.h>
#include <DockHooks.h>
#include <FrameClock.h>
#include <GhostButton.h>
#include <HeaderIcon.h>
#include <MacPrefs.h>
#include <MainWindow.h>
#include <Nudge.h>
#include <PlayButton.h>
#include <PomodoroStore.h>
#include <RegularHeader.h>
#include <RegularLayout.h>
#include <Shell.h>
#include <Sidebar.h>
#include <SignupPill.h>
#include <TabButton.h>
#include <TimerControls.h>
#include <UserDefaults.h>
#include <WindowButton.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {
double animationTime = 0;

// Which states a row looks at.
enum Flag { Focusable = 1, Disabled = 2, Invisible = 4 };
} // namespace

// The main view as a screen reader and a keyboard-only user meet it, in a real (offscreen) main
// window: which controls are in the tree with which role, name, actions, state and value, in
// each phase of the timer and in quiet mode, and where Tab and Shift+Tab lead.
class MainViewAccessTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacPrefs> prefs;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    std::unique_ptr<MainWindow> window;
    ContentView* view = nullptr;

    RegularLayout* layout() const { return qobject_cast<RegularLayout*>(view->layoutWidget()); }

    bool build() {
        window = std::make_unique<MainWindow>(*defaults);
        window->resize(1000, 700);
        view = new ContentView(*store, *account, *shell, *prefs, *defaults);
        window->setContent(view);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) && layout();
    }
    void settle() {
        animationTime += 5;
        FrameClock::of(window.get())->tick();
        QCoreApplication::processEvents();
    }
    void enterPhase(const QString& phase) {
        if (phase == QLatin1String("idle"))
            return;
        store->start();
        if (phase == QLatin1String("paused"))
            store->pause();
        if (phase == QLatin1String("quiet"))
            QVERIFY(QTest::qWaitFor([&] { return shell->quiet(); }));
        settle();
    }
    QWidget* control(const QString& key) const {
        RegularLayout* l = layout();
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
        if (controls.contains(key))
            return controls.value(key);
        if (l->sidebar())
            for (TabButton* tab : l->sidebar()->tabs())
                if (PanelViews::title(tab->tab()) == key)
                    return tab;
        return nullptr;
    }
    // Whether `node` is reached by walking down the tree from the window, as AT-SPI walks it.
    static bool inTree(QAccessibleInterface* root, QAccessibleInterface* node) {
        if (root == node)
            return true;
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* child = root->child(i); child && inTree(child, node))
                return true;
        return false;
    }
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
    void initTestCase() {
        FrameClock::setTimeSource([] { return animationTime; });
        ContentView::sidebarUnmountDelayMs = 20;
    }
    void cleanupTestCase() { FrameClock::setTimeSource({}); }
    void init() {
        ContentView::quietAfterMs = 40;
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<MacPrefs>(*defaults);
        shell = std::make_unique<Shell>(*prefs);
        store = std::make_unique<PomodoroStore>(QString());
        api = std::make_unique<Api>(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
        account = std::make_unique<Account>(*store, *api, *defaults);
        DockHooks::activeMode = [] { return DockMode::None; };
    }
    void cleanup() {
        window.reset();
        account.reset();
        api.reset();
        store.reset();
        shell.reset();
        prefs.reset();
        defaults.reset();
        DockHooks::activeMode = nullptr;
        ContentView::quietAfterMs = 7000;
    }

    // "value" is the Value text; "=clock" stands for the countdown the store shows now.
    void tree_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("value");
        const QString press = QAccessibleActionInterface::pressAction();
        const QStringList pressable{press};
        const int button = int(QAccessible::Button), text = int(QAccessible::StaticText);

        QTest::newRow("idle: window")
            << "idle"
            << "window" << int(QAccessible::Window) << "Larkspan" << QStringList{} << 0 << "";
        QTest::newRow("idle: close")
            << "idle"
            << "close" << button << "Close" << QStringList{press} << 0 << "";
        QTest::newRow("idle: minimise")
            << "idle"
            << "minimise" << button << "Minimise" << QStringList{press} << 0 << "";
        QTest::newRow("idle: zoom") << "idle"
                                    << "zoom" << button << "Zoom" << QStringList{press} << 0 << "";
        QTest::newRow("idle: pin on top")
            << "idle"
            << "pin on top" << button << "Pin on top" << pressable << int(Focusable) << "";
        QTest::newRow("idle: status")
            << "idle"
            << "status" << text << "Ready to focus" << QStringList{} << 0 << "";
        QTest::newRow("idle: countdown")
            << "idle"
            << "countdown" << text << "20:00" << QStringList{} << 0 << "20:00";
        QTest::newRow("idle: cycle")
            << "idle"
            << "cycle" << text << "0 of 4 sessions completed" << QStringList{} << 0 << "";
        QTest::newRow("idle: play")
            << "idle"
            << "play" << button << "Start" << pressable << int(Focusable) << "";
        // Invisible while idle: disabled, so neither pressed nor reached by Tab.
        QTest::newRow("idle: stop") << "idle"
                                    << "stop" << button << "Stop session" << QStringList{}
                                    << int(Focusable | Disabled) << "";

        QTest::newRow("running: status") << "running"
                                         << "status" << text << "Focus" << QStringList{} << 0 << "";
        QTest::newRow("running: countdown")
            << "running"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
        QTest::newRow("running: play")
            << "running"
            << "play" << button << "Pause" << pressable << int(Focusable) << "";
        QTest::newRow("running: stop")
            << "running"
            << "stop" << button << "Stop session" << pressable << int(Focusable) << "";
        QTest::newRow("running: add")
            << "running"
            << "add" << button << "Add 5 minutes" << pressable << int(Focusable) << "";

        QTest::newRow("paused: status") << "paused"
                                        << "status" << text << "Paused" << QStringList{} << 0 << "";
        QTest::newRow("paused: play")
            << "paused"
            << "play" << button << "Start" << pressable << int(Focusable) << "";
        QTest::newRow("paused: note")
            << "paused"
            << "note" << button << "What are you working on?" << pressable << int(Focusable) << "";

        // Quiet mode fades controls from the eye only.
        QTest::newRow("quiet: play")
            << "quiet"
            << "play" << button << "Pause" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: skip")
            << "quiet"
            << "skip" << button << "Skip phase" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: compact")
            << "quiet"
            << "compact" << button << "Compact window" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: sidebar pin")
            << "quiet"
            << "sidebar pin" << button << "Pin sidebar open" << pressable << int(Focusable) << "";
        QTest::newRow("quiet: countdown")
            << "quiet"
            << "countdown" << text << "=clock" << QStringList{} << 0 << "=clock";
    }
    void tree() {
        QFETCH(QString, phase);
        QFETCH(QString, key);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, actions);
        QFETCH(int, flags);
        QFETCH(QString, value);
        QVERIFY(build());
        enterPhase(phase);
        QWidget* widget = control(key);
        QVERIFY(widget);
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(a11y);
        QVERIFY(inTree(root, a11y));

        const auto clock = store->clock();
        const QString now = clock.mm + QLatin1Char(':') + clock.ss;
        QCOMPARE(int(a11y->role()), role);
        QCOMPARE(a11y->text(QAccessible::Name), name == QLatin1String("=clock") ? now : name);
        QStringList offered;
        if (QAccessibleActionInterface* act = a11y->actionInterface())
            offered = act->actionNames();
        QCOMPARE(offered, actions);
        const QAccessible::State state = a11y->state();
        QCOMPARE(bool(state.focusable), bool(flags & Focusable));
        QCOMPARE(bool(state.disabled), bool(flags & Disabled));
        QCOMPARE(bool(state.invisible), bool(flags & Invisible));
        if (!value.isEmpty())
            QCOMPARE(a11y->text(QAccessible::Value),
                     value == QLatin1String("=clock") ? now : value);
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
        for (int i = 0; i < root->childCount(); ++i)
            QVERIFY(root->child(i)->object()->metaObject()->className() != QByteArray("EdgeGrip"));
        QAccessibleInterface* play =
            QAccessible::queryAccessibleInterface(layout()->controls()->playButton());
        QCOMPARE(play->childCount(), 0);
        QCOMPARE(namesUnder(root).count(QStringLiteral("Start")), 1);
    }

    // The countdown reads as the dial shows it, its value the whole minutes left out of the
    // phase's length; the status and the play button follow the timer. (That the changes are
    // announced is seen through the real accessibility bus, in tst_screenreaderx11.)
    void readoutFollowsTheTimer() {
        QVERIFY(build());
        Dial* dial = layout()->dialHost()->dial();
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(dial->digitsRow());
        QAccessibleValueInterface* minutes = readout->valueInterface();
        QVERIFY(minutes);
        QCOMPARE(minutes->currentValue().toInt(), 20);
        QCOMPARE(minutes->minimumValue().toInt(), 0);
        QCOMPARE(minutes->maximumValue().toInt(), 20);
        dial->setTexts(QStringLiteral("18"), QStringLiteral("59"), QStringLiteral("Paused"));
        QCOMPARE(readout->text(QAccessible::Name), QStringLiteral("18:59"));
        QCOMPARE(minutes->currentValue().toInt(), 18);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(dial->statusLabel());
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Paused"));
        store->start();
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Focus"));
        QAccessibleInterface* play =
            QAccessible::queryAccessibleInterface(layout()->controls()->playButton());
        QCOMPARE(play->text(QAccessible::Name), QStringLiteral("Pause"));
        store->addFiveMinutes();
        QCOMPARE(minutes->maximumValue().toInt(), 25);
    }

    // From the focus on `from`, the key leads to `to`. The side panel is open on Work when
    // `panel` is set.
    void keyboard_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        const int tab = Qt::Key_Tab, backtab = Qt::Key_Backtab, none = Qt::NoModifier,
                  shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("nothing focused: the header first")
            << "idle" << false << "" << tab << none << "sign up";
        QTest::newRow("header, left to right: sign up")
            << "idle" << false << "sign up" << tab << none << "pin on top";
        QTest::newRow("header, left to right")
            << "idle" << false << "pin on top" << tab << none << "compact";
        QTest::newRow("header to the play button, idle")
            << "idle" << false << "compact" << tab << none << "play";
        QTest::newRow("header to stop, running")
            << "running" << false << "compact" << tab << none << "stop";
        QTest::newRow("controls left to right: stop, play")
            << "running" << false << "stop" << tab << none << "play";
        QTest::newRow("controls left to right: play, skip")
            << "running" << false << "play" << tab << none << "skip";
        QTest::newRow("controls: skip, +5") << "running" << false << "skip" << tab << none << "add";
        QTest::newRow("back from skip")
            << "running" << false << "skip" << backtab << shift << "play";
        QTest::newRow("idle play to the sidebar pin")
            << "idle" << false << "play" << tab << none << "sidebar pin";
        QTest::newRow("paused: play to skip")
            << "paused" << false << "play" << tab << none << "skip";
        QTest::newRow("paused +5 to the note prompt")
            << "paused" << false << "add" << tab << none << "note";
        QTest::newRow("round to the start")
            << "idle" << false << "sidebar pin" << tab << none << "sign up";
        QTest::newRow("sidebar pin to the first tab")
            << "idle" << true << "sidebar pin" << tab << none << "Work";
        QTest::newRow("back from the first tab")
            << "idle" << true << "Work" << backtab << shift << "sidebar pin";
        QTest::newRow("quiet: still reached")
            << "quiet" << false << "stop" << tab << none << "play";
        QTest::newRow("Ctrl+Tab moves as Tab")
            << "running" << false << "play" << tab << ctrl << "skip";
        QTest::newRow("Ctrl+Shift+Tab moves back")
            << "running" << false << "play" << backtab << (ctrl | shift) << "stop";
    }
    void keyboard() {
        QFETCH(QString, phase);
        QFETCH(bool, panel);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QVERIFY(build());
        if (panel) {
            shell->open(PanelView::priorities);
            QVERIFY(QTest::qWaitFor([&] { return layout()->sidebar(); }));
            settle();
        }
        enterPhase(phase);
        if (!from.isEmpty()) {
            QWidget* start = control(from);
            QVERIFY(start);
            start->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), start);
        } else {
            // The view itself holds the focus at first, so no control wears the ring unasked.
            QCOMPARE(QApplication::focusWidget(), view);
        }
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QWidget* expected = control(to);
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // The ring on a few controls, for review at each pixel ratio the suite runs at.
    void focusRingScreenshots() {
        ContentView::quietAfterMs = 600'000; // the controls stay in sight
        QVERIFY(build());
        shell->open(PanelView::priorities);
        QVERIFY(QTest::qWaitFor([&] { return layout()->sidebar(); }));
        store->start();
        settle();
        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const double ratio = window->devicePixelRatio();
        for (const QString& key : {QStringLiteral("play"), QStringLiteral("skip"),
                                   QStringLiteral("pin on top"), QStringLiteral("Stats")}) {
            QWidget* target = control(key);
            QVERIFY(target);
            target->setFocus(Qt::TabFocusReason);
            settle();
            QString name = key;
            name.replace(QLatin1Char(' '), QLatin1Char('-'));
            QVERIFY(window->grab().save(
                dir + QStringLiteral("/focus-ring-%1@%2x.png").arg(name.toLower()).arg(ratio)));
        }
    }

    // Space and Return press the focused control, as a click would; a click leaves the focus
    // where it was.
    void keysPressTheFocusedControl() {
        QVERIFY(build());
        PlayButton* play = layout()->controls()->playButton();
        play->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        QCOMPARE(store->timer().status, TimerStatus::Running);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QCOMPARE(store->timer().status, TimerStatus::Paused);
        GhostButton* stop = layout()->controls()->stopButton();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          stop->mapTo(window.get(), stop->rect().center()));
        QCOMPARE(store->timer().status, TimerStatus::Idle);
        QCOMPARE(QApplication::focusWidget(), play);
    }
};

QTEST_MAIN(MainViewAccessTest)
#include "tst_mainviewaccess.moc"
