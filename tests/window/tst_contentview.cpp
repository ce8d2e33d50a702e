#include <ContentView.h>
#include <DockHooks.h>
#include <MacPrefs.h>
#include <MainWindow.h>
#include <PomodoroStore.h>
#include <Shell.h>
#include <UserDefaults.h>
#include <ViewHooks.h>
#include <WindowPreset.h>

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

Q_DECLARE_METATYPE(std::optional<PanelView>)

// The main view's behaviour in a real (offscreen) main window, with short delays.
class ContentViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacPrefs> prefs;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<MainWindow> window;
    ContentView* view = nullptr;
    bool menuIsOpen = false;
    int menuCloses = 0;
    QRectF menuFrame;
    int registers = 0, unregisters = 0;
    std::function<void()> hotkeyAction;

    void build(const QSize& size = QSize(1000, 700)) {
        window = std::make_unique<MainWindow>(*defaults);
        window->resize(size);
        view = new ContentView(*store, *shell, *prefs, *defaults);
        window->setContent(view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(WindowPreset::window(), window.get());
    }
    QWindow* handle() const { return window->windowHandle(); }
    // Long enough for a quiet delay to end if it was going to.
    static void idle() { QTest::qWait(ContentView::quietAfterMs * 3); }

private Q_SLOTS:
    void init() {
        ContentView::quietAfterMs = 40;
        ContentView::edgeOpenDelayMs = 30;
        ContentView::edgeCloseDelayMs = 50;
        ContentView::sidebarUnmountDelayMs = 40;
        ContentView::typingGraceMs = 300;
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<MacPrefs>(*defaults);
        shell = std::make_unique<Shell>(*prefs);
        store = std::make_unique<PomodoroStore>(QString());
        menuIsOpen = false;
        menuCloses = registers = unregisters = 0;
        menuFrame = QRectF();
        ViewHooks::menuOpen = [this] { return menuIsOpen; };
        ViewHooks::closeMenu = [this] {
            ++menuCloses;
            menuIsOpen = false;
        };
        ViewHooks::menuContains = [this](QPointF p) { return menuFrame.contains(p); };
        ViewHooks::registerHotkey = [this] { ++registers; };
        ViewHooks::unregisterHotkey = [this] { ++unregisters; };
        ViewHooks::setHotkeyAction = [this](std::function<void()> a) { hotkeyAction = a; };
    }
    void cleanup() {
        window.reset();
        store.reset();
        shell.reset();
        prefs.reset();
        defaults.reset();
        ViewHooks::menuOpen = nullptr;
        ViewHooks::closeMenu = nullptr;
        ViewHooks::menuContains = nullptr;
        ViewHooks::registerHotkey = nullptr;
        ViewHooks::unregisterHotkey = nullptr;
        ViewHooks::setHotkeyAction = nullptr;
    }

    void quietOnlyWhileRunningWithFocusMode_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("idle") << "idle" << false;
        QTest::newRow("paused") << "paused" << false;
        QTest::newRow("focus running") << "running" << true;
        QTest::newRow("break running") << "break" << true;
        QTest::newRow("focus mode off") << "nofocusmode" << false;
    }
    void quietOnlyWhileRunningWithFocusMode() {
        QFETCH(QString, state);
        QFETCH(bool, quiet);
        build();
        if (state == QLatin1String("nofocusmode"))
            store->updateSettings([](Settings& s) { s.focusMode = false; });
        if (state == QLatin1String("break"))
            store->skip();
        if (state != QLatin1String("idle"))
            store->start();
        if (state == QLatin1String("paused"))
            store->pause();
        idle();
        QCOMPARE(shell->quiet(), quiet);
    }

    void activityEndsQuietAndRearms() {
        build();
        store->start();
        QTRY_VERIFY(shell->quiet());
        QTest::keyClick(handle(), Qt::Key_A);
        QVERIFY(!shell->quiet());
        QVERIFY(view->quietArmed());
        QTRY_VERIFY(shell->quiet());
        QTest::mouseMove(handle(), QPoint(100, 100));
        QVERIFY(!shell->quiet());
        QTRY_VERIFY(shell->quiet());
        store->pause(); // the timer leaving the running status ends it too
        QVERIFY(!shell->quiet());
        QVERIFY(!view->quietArmed());
        store->start();
        QTRY_VERIFY(shell->quiet());
        store->updateSettings([](Settings& s) { s.focusMode = false; });
        QVERIFY(!shell->quiet());
    }

    void quietHeldBack_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings panel") << "settings";
        QTest::newRow("account panel") << "account";
        QTest::newRow("menu open") << "menu";
        QTest::newRow("typing") << "text";
        QTest::newRow("window hidden") << "hidden";
    }
    void quietHeldBack() {
        QFETCH(QString, reason);
        build();
        auto* field = new QLineEdit(window.get());
        field->setGeometry(200, 200, 100, 24);
        field->show();
        if (reason == QLatin1String("settings"))
            shell->show(PanelView::settings);
        if (reason == QLatin1String("account"))
            shell->open(PanelView::account);
        if (reason == QLatin1String("menu"))
            menuIsOpen = true;
        if (reason == QLatin1String("text")) {
            window->activateWindow();
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
        }
        store->start();
        if (reason == QLatin1String("hidden"))
            window->hide();
        idle();
        QVERIFY(!shell->quiet());
        QVERIFY(view->quietArmed()); // looked at again after each delay

        // Once the reason is gone, quiet mode follows a delay later.
        shell->close();
        menuIsOpen = false;
        field->clearFocus();
        window->show();
        QTRY_VERIFY(shell->quiet());
    }

    void workPanelAllowsQuiet() {
        build();
        shell->show(PanelView::priorities);
        store->start();
        QTRY_VERIFY(shell->quiet());
    }

    void escapeClosesMenuThenPanel() {
        build();
        shell->show(PanelView::stats);
        menuIsOpen = true;
        QTest::keyClick(handle(), Qt::Key_Escape);
        QCOMPARE(menuCloses, 1);
        QCOMPARE(shell->panel(), std::optional(PanelView::stats));
        QTest::keyClick(handle(), Qt::Key_Escape);
        QCOMPARE(shell->panel(), std::optional<PanelView>());
        QVERIFY(!shell->pinned());
        QCOMPARE(shell->view(), PanelView::stats);
        QTest::keyClick(handle(), Qt::Key_Escape); // goes on, changes nothing
        QCOMPARE(menuCloses, 1);
    }

    void controlZUndoesTheLastCheckOff() {
        build();
        store->addTask(QStringLiteral("Write the report"));
        store->completeTask(store->tasks().first().id);
        QVERIFY(store->tasks().isEmpty());

        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(store->tasks().isEmpty());

        auto* field = new QLineEdit(window.get());
        field->show();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(store->tasks().isEmpty()); // left to the text field
        field->clearFocus();

        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(store->tasks().size(), 1);
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier); // nothing left: goes on
        QCOMPARE(store->tasks().size(), 1);
    }

    void clicksCloseTheMenuOutsideItsFrame() {
        build();
        menuIsOpen = true;
        menuFrame = QRectF(100, 100, 50, 50);
        QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(120, 120));
        QCOMPARE(menuCloses, 0);
        QTest::mouseClick(handle(), Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(menuCloses, 1);
    }

    void edgeHoverOpensAndCloses() {
        build();
        shell->setView(PanelView::stats);
        view->pointerMoved(960, 1000); // 40 from the right edge
        QTest::qWait(ContentView::edgeOpenDelayMs / 2);
        view->pointerMoved(970, 1000); // does not restart the delay
        QTRY_COMPARE(shell->panel(), std::optional(PanelView::stats));
        QVERIFY(!shell->pinned());

        view->pointerMoved(600, 1000); // 400 from the edge: still over the panel
        QTest::qWait(ContentView::edgeCloseDelayMs * 2);
        QVERIFY(shell->panel());
        view->pointerMoved(500, 1000); // 500 away
        QTRY_COMPARE(shell->panel(), std::optional<PanelView>());

        // Leaving the band before the delay cancels the opening.
        view->pointerMoved(990, 1000);
        view->pointerMoved(100, 1000);
        QTest::qWait(ContentView::edgeOpenDelayMs * 3);
        QVERIFY(!shell->panel());

        // Pinned: nothing closes it.
        shell->show(PanelView::settings);
        view->pointerMoved(10, 1000);
        QTest::qWait(ContentView::edgeCloseDelayMs * 3);
        QVERIFY(shell->panel());

        // Narrower than 900: no edge hover at all.
        shell->close();
        view->pointerMoved(890, 899);
        QTest::qWait(ContentView::edgeOpenDelayMs * 3);
        QVERIFY(!shell->panel());
    }

    void recentTypingKeepsThePanelOpen() {
        build();
        auto* field = new QLineEdit(window.get());
        field->show();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        shell->open(PanelView::priorities);
        QTest::keyClick(handle(), Qt::Key_A);
        view->pointerMoved(10, 1000);
        QTest::qWait(ContentView::edgeCloseDelayMs * 2);
        QVERIFY(shell->panel());
        QTest::qWait(ContentView::typingGraceMs);
        view->pointerMoved(20, 1000);
        QTRY_VERIFY(!shell->panel());
        QVERIFY(!field->hasFocus());
    }

    void panelRestore_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("pinnedPref");
        QTest::addColumn<int>("width");
        QTest::addColumn<std::optional<PanelView>>("opened");
        QTest::newRow("panel default")
            << "stats" << false << 400 << std::optional(PanelView::stats);
        QTest::newRow("unknown panel, pinned, wide")
            << "Stats" << true << 1200 << std::optional(PanelView::priorities);
        QTest::newRow("pinned but 1080 wide") << "" << true << 1080 << std::optional<PanelView>();
        QTest::newRow("nothing") << "" << false << 1200 << std::optional<PanelView>();
    }
    void panelRestore() {
        QFETCH(QString, panel);
        QFETCH(bool, pinnedPref);
        QFETCH(int, width);
        QFETCH(std::optional<PanelView>, opened);
        if (!panel.isEmpty())
            defaults->set(QStringLiteral("panel"), panel);
        prefs->setSidebarPinned(pinnedPref);
        build(QSize(width, 700));
        QTest::qWait(20);
        QCOMPARE(shell->panel(), opened);
        QCOMPARE(shell->pinned(), bool(opened));
        QVERIFY(shell->restored());
        // Only once per process, also when the window comes back.
        shell->close();
        window->hide();
        window->show();
        QTest::qWait(20);
        QVERIFY(!shell->panel());
    }

    void sidebarStaysMountedAMoment() {
        build();
        shell->open(PanelView::stats);
        QVERIFY(view->sidebarMounted());
        shell->setPanel(std::nullopt);
        QVERIFY(view->sidebarMounted());
        QTRY_VERIFY(!view->sidebarMounted());
    }

    void hotkeyFollowsThePreference() {
        build();
        QCOMPARE(registers, 1);
        QVERIFY(hotkeyAction);
        hotkeyAction();
        QCOMPARE(store->timer().status, TimerStatus::Running);
        prefs->setHotkeyEnabled(false);
        QCOMPARE(unregisters, 1);
        prefs->setHotkeyEnabled(true);
        QCOMPARE(registers, 2);
    }

    // A press on the content's empty background reaches the window, which moves itself.
    void backgroundPressReachesTheWindow() {
        build();
        QVERIFY(!view->testAttribute(Qt::WA_TransparentForMouseEvents));
        QWidget* target = window->childAt(500, 400);
        QVERIFY(target);
        QVERIFY(view->isAncestorOf(target) || target == view);
        bool windowGotIt = false;
        struct Spy : QObject {
            bool* flag;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonPress)
                    *flag = true;
                return false;
            }
        } spy;
        spy.flag = &windowGotIt;
        window->installEventFilter(&spy);
        QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(500, 400));
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(500, 400));
        window->removeEventFilter(&spy);
        QVERIFY(windowGotIt);
    }

    void monitorGoesWithTheWindow() {
        build();
        QVERIFY(view->monitoring());
        window->close();
        QVERIFY(!view->monitoring());
        window->show();
        QVERIFY(view->monitoring());
        QDir().mkpath(QStringLiteral("screenshots"));
        window->grab().save(QStringLiteral("screenshots/contentview.png"));
    }
};

QTEST_MAIN(ContentViewTest)
#include "tst_contentview.moc"
