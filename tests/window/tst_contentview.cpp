#include "fakes/FakeDocking.h"
#include "fakes/FakeMotionSetting.h"

#include <account/Account.h>
#include <account/Api.h>
#include <core/BlobKey.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/SharedTimer.h>
#include <core/UserDefaults.h>
#include <design/FakeTime.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <window/ContentView.h>
#include <window/HotkeyGrab.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowPreset.h>
#include <window/controls/GhostButton.h>
#include <window/controls/TimerControls.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>

#include <support/MainViewRig.h>

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(std::optional<PanelView>)
Q_DECLARE_METATYPE(std::optional<QString>)

// The main view's behaviour in a real (offscreen) main window, its delays on the test's clock.
class ContentViewTest : public QObject, MainViewRig {
    Q_OBJECT
    // The delays are long, so that the real clock never ends one while a test runs: only
    // pass() moves them on.
    static constexpr ContentView::Timing longDelays{.quietAfterMs = 70'000,
                                                    .edgeOpenDelayMs = 12'000,
                                                    .edgeCloseDelayMs = 35'000,
                                                    .sidebarUnmountDelayMs = 70'000,
                                                    .typingGraceMs = 150'000};
    std::unique_ptr<FakeTime> time;
    // Counts the view's grabs and releases of the hot key.
    struct CountingHotkey : HotkeyGrab {
        int registers = 0;
        int unregisters = 0;
        void registerHotkey() override { ++registers; }
        void unregisterHotkey() override { ++unregisters; }
    };
    CountingHotkey countingHotkey;
    ContentView* view = nullptr;
    QTemporaryDir dataHome;

    void build(const QSize& size = QSize(1000, 700)) {
        view = showMainView(size);
        QVERIFY(view);
        QTRY_COMPARE(WindowPreset::window(), window.get());
    }
    QWindow* handle() const { return window->windowHandle(); }
    bool menuOpen() const { return menus.openID().has_value(); }
    void openMenu() {
        if (!menuOpen())
            menus.toggle(QStringLiteral("menu"));
    }
    // A menu surface kept by the menu bookkeeping, at `frame` in the window.
    QWidget* menuSurface(const QRect& frame) {
        auto* surface = new QWidget(window.get());
        surface->setGeometry(frame);
        surface->show();
        menus.keep(QStringLiteral("menu"), surface);
        return surface;
    }
    // Moves the test's clock on by `ms` and makes the timed calls that fell due.
    void pass(int ms) {
        time->advance(ms / 1000.0);
        SharedTimer::instance().wake();
    }
    bool seen() const { return FrameClock::of(window.get())->isSeen(); }

    static void writeBackground(const QByteArray& bytes) {
        const QString path = blobUrl(BlobKey::BgImage);
        QVERIFY(!path.isEmpty());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray png(QColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private Q_SLOTS:
    void initTestCase() {
        // The background picture is a media file in the support folder.
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }

    void init() {
        time = std::make_unique<FakeTime>();
        makeModel();
        timing = longDelays;
        countingHotkey = {};
        hotkey = &countingHotkey;
    }
    void cleanup() {
        dropAll();
        time.reset();
        menus.close();
        menus.unkeep(QStringLiteral("menu"));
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
        pass(timing.quietAfterMs - 10);
        QVERIFY(!panelState->quiet());
        pass(10);
        QCOMPARE(panelState->quiet(), quiet);
        pass(timing.quietAfterMs * 3);
        QCOMPARE(panelState->quiet(), quiet);
    }

    void activityEndsQuietAndRearms() {
        build();
        store->start();
        pass(timing.quietAfterMs);
        QVERIFY(panelState->quiet());
        // Whether `input` ended quiet mode and armed a fresh delay. A press wakes the view
        // one turn of the event loop later, so the end is waited for.
        auto wakes = [&](const std::function<void()>& input) {
            input();
            if (!QTest::qWaitFor([&] { return !panelState->quiet(); }))
                return false;
            pass(timing.quietAfterMs - 10);
            if (panelState->quiet())
                return false;
            pass(10);
            return panelState->quiet();
        };
        QVERIFY(wakes([&] { QTest::keyClick(handle(), Qt::Key_A); }));
        // Each move goes somewhere new: a move to where the pointer already is delivers nothing.
        QVERIFY(wakes([&] { QTest::mouseMove(handle(), QPoint(100, 100)); }));
        QVERIFY(wakes([&] { QTest::mouseMove(handle(), QPoint(140, 120)); }));
        QTest::mouseClick(handle(), Qt::MiddleButton, {}, QPoint(140, 120)); // not watched
        QCoreApplication::processEvents();
        QVERIFY(panelState->quiet());
        QVERIFY(wakes([&] { QTest::mouseClick(handle(), Qt::RightButton, {}, QPoint(140, 120)); }));
        // A screen reader pressing a faded control (one that leaves the timer's status alone).
        auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget());
        QVERIFY(regular);
        QAccessibleInterface* add =
            QAccessible::queryAccessibleInterface(regular->controls()->addButton());
        QVERIFY(wakes(
            [&] { add->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }));
        store->pause(); // the timer leaving the running status ends it too
        QVERIFY(!panelState->quiet());
        QVERIFY(!view->quietArmed());
        store->start();
        pass(timing.quietAfterMs);
        QVERIFY(panelState->quiet());
        store->updateSettings([](Settings& s) { s.focusMode = false; });
        QVERIFY(!panelState->quiet());
        QVERIFY(!view->quietArmed());
    }

    void quietHeldBack_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings panel") << "settings";
        QTest::newRow("account panel") << "account";
        QTest::newRow("menu open") << "menu";
        QTest::newRow("typing") << "text";
        QTest::newRow("window hidden") << "hidden";
        QTest::newRow("window minimised") << "minimised";
    }
    void quietHeldBack() {
        QFETCH(QString, reason);
        build();
        auto* field = new QLineEdit(window.get());
        field->setGeometry(200, 200, 100, 24);
        field->show();
        if (reason == QLatin1String("settings"))
            panelState->show(PanelView::settings);
        if (reason == QLatin1String("account"))
            panelState->open(PanelView::account);
        if (reason == QLatin1String("menu"))
            openMenu();
        if (reason == QLatin1String("text")) {
            window->activateWindow();
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
        }
        store->start();
        const bool outOfSight =
            reason == QLatin1String("hidden") || reason == QLatin1String("minimised");
        if (reason == QLatin1String("hidden"))
            window->hide();
        if (reason == QLatin1String("minimised"))
            window->showMinimized();
        QTRY_COMPARE(seen(), !outOfSight);
        pass(timing.quietAfterMs);
        // Out of sight the delay runs out once and then waits for the window to come back;
        // in sight the reason is looked at again after each delay.
        QCOMPARE(view->quietArmed(), !outOfSight);
        pass(timing.quietAfterMs);
        QVERIFY(!panelState->quiet());

        // Once the reason is gone, quiet mode follows a delay later.
        panelState->close();
        menus.close();
        field->clearFocus();
        window->showNormal();
        QTRY_VERIFY(seen());
        pass(timing.quietAfterMs);
        QVERIFY(panelState->quiet());
    }

    void workPanelAllowsQuiet() {
        build();
        panelState->show(PanelView::priorities);
        store->start();
        pass(timing.quietAfterMs);
        QVERIFY(panelState->quiet());
    }

    void escapeClosesMenuThenPanel() {
        build();
        panelState->show(PanelView::stats);
        openMenu();
        // Keys in another window of the program are not the main view's.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
        QVERIFY(menuOpen());
        QTest::keyClick(handle(), Qt::Key_Escape);
        QVERIFY(!menuOpen());
        QCOMPARE(panelState->panel(), std::optional(PanelView::stats));
        QTest::keyClick(handle(), Qt::Key_Escape);
        QCOMPARE(panelState->panel(), std::optional<PanelView>());
        QVERIFY(!panelState->pinned());
        QCOMPARE(panelState->view(), PanelView::stats);

        // With nothing left to close, Escape goes on to its target.
        auto* field = new QLineEdit(window.get());
        field->show();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        bool reached = false;
        struct Spy : QObject {
            bool* flag;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                    *flag = true;
                return false;
            }
        } spy;
        spy.flag = &reached;
        field->installEventFilter(&spy);
        QTest::keyClick(handle(), Qt::Key_Escape);
        field->removeEventFilter(&spy);
        QVERIFY(reached);
    }

    void controlZUndoesTheLastCheckOff() {
        build();
        store->addTask(QStringLiteral("Write the report"));
        store->completeTask(store->tasks().first().id);
        QVERIFY(store->tasks().isEmpty());

        // More modifiers than Ctrl alone, Caps Lock among them, are not this shortcut.
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent capsLocked(type, Qt::Key_Z, Qt::ControlModifier, 52, 0x7a, 0x2 | 0x4,
                                 QStringLiteral("\x1a"));
            QCoreApplication::sendEvent(handle(), &capsLocked);
        }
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

    // The kept frame grown by 2 points keeps the menu open; any other click closes it and
    // still reaches what it lands on, also in another window of the program.
    void clicksCloseTheMenuOutsideItsFrame_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("stays");
        QTest::newRow("inside") << QPoint(120, 120) << Qt::LeftButton << true;
        QTest::newRow("within the slop") << QPoint(151, 98) << Qt::LeftButton << true;
        QTest::newRow("just beyond") << QPoint(154, 120) << Qt::LeftButton << false;
        QTest::newRow("right click elsewhere") << QPoint(310, 310) << Qt::RightButton << false;
        QTest::newRow("left click on a button") << QPoint(310, 310) << Qt::LeftButton << false;
    }
    void clicksCloseTheMenuOutsideItsFrame() {
        QFETCH(QPoint, at);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, stays);
        build();
        menuSurface(QRect(100, 100, 50, 50));
        auto* control = new QPushButton(QStringLiteral("Go"), window.get());
        control->setGeometry(300, 300, 40, 30);
        control->show();
        int clicks = 0;
        connect(control, &QPushButton::clicked, this, [&] { ++clicks; });
        openMenu();
        QTest::mouseClick(handle(), button, {}, at);
        QCOMPARE(menuOpen(), stays);
        if (button == Qt::LeftButton && control->geometry().contains(at))
            QCOMPARE(clicks, 1);
    }

    void clickInAnotherWindowClosesTheMenu() {
        build();
        menuSurface(QRect(100, 100, 50, 50));
        QWidget other;
        other.resize(200, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        openMenu();
        // Inside the kept frame's coordinates, but in the other window.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(120, 120));
        QVERIFY(!menuOpen());
    }

    void edgeHoverOpensAndCloses() {
        build();
        panelState->setView(PanelView::stats);
        view->pointerMoved(960, 1000); // 40 from the right edge
        pass(timing.edgeOpenDelayMs / 2);
        view->pointerMoved(970, 1000); // does not restart the delay
        pass(timing.edgeOpenDelayMs / 2 - 10);
        QVERIFY(!panelState->panel());
        pass(10);
        QCOMPARE(panelState->panel(), std::optional(PanelView::stats));
        QVERIFY(!panelState->pinned());

        view->pointerMoved(600, 1000); // 400 from the edge: still over the panel
        pass(timing.edgeCloseDelayMs * 2);
        QVERIFY(panelState->panel());
        view->pointerMoved(500, 1000); // 500 away
        pass(timing.edgeCloseDelayMs / 2);
        view->pointerMoved(480, 1000); // does not restart the delay
        pass(timing.edgeCloseDelayMs / 2 - 10);
        QVERIFY(panelState->panel());
        pass(10);
        QCOMPARE(panelState->panel(), std::optional<PanelView>());

        // Leaving the band before the delay cancels the opening.
        view->pointerMoved(990, 1000);
        view->pointerMoved(100, 1000);
        pass(timing.edgeOpenDelayMs * 3);
        QVERIFY(!panelState->panel());

        // Coming back over the panel cancels the closing.
        panelState->open(PanelView::stats);
        view->pointerMoved(100, 1000);
        view->pointerMoved(900, 1000);
        pass(timing.edgeCloseDelayMs * 3);
        QVERIFY(panelState->panel());

        // Pinned: nothing closes it.
        panelState->show(PanelView::settings);
        view->pointerMoved(10, 1000);
        pass(timing.edgeCloseDelayMs * 3);
        QVERIFY(panelState->panel());

        // Narrower than 900: no edge hover at all.
        panelState->close();
        view->pointerMoved(890, 899);
        pass(timing.edgeOpenDelayMs * 3);
        QVERIFY(!panelState->panel());
    }

    // The edge hover needs a layout at least 900 points wide, for opening and for closing.
    void edgeHoverNeedsNineHundredPoints_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("hovers");
        QTest::newRow("899") << 899.0 << false;
        QTest::newRow("900") << 900.0 << true;
        QTest::newRow("not a number") << qQNaN() << false;
    }
    void edgeHoverNeedsNineHundredPoints() {
        QFETCH(double, width);
        QFETCH(bool, hovers);
        build();
        const double w = std::isnan(width) ? 1000 : width;
        view->pointerMoved(w - 40, width);
        pass(timing.edgeOpenDelayMs);
        QCOMPARE(panelState->panel().has_value(), hovers);

        panelState->open(PanelView::priorities); // open, not pinned
        view->pointerMoved(10, width);
        pass(timing.edgeCloseDelayMs);
        QCOMPARE(!panelState->panel(), hovers);
    }

    // The picture is decoded at start, and again when it is replaced (bgVersion) or switched.
    void backgroundFollowsTheMediaFile() {
        writeBackground(png(Qt::red));
        build();
        QVERIFY(view->background().isNull()); // switched off in the settings
        QSignalSpy changed(view, &ContentView::backgroundChanged);

        store->updateSettings([](Settings& s) { s.hasBgImage = true; });
        QCOMPARE(view->background().pixelColor(1, 1), QColor(Qt::red));

        writeBackground(png(Qt::blue));
        store->bumpBgVersion();
        QCOMPARE(view->background().pixelColor(1, 1), QColor(Qt::blue));

        writeBackground("not a picture");
        store->bumpBgVersion();
        QVERIFY(view->background().isNull());

        writeBackground(png(Qt::green));
        store->bumpBgVersion();
        QCOMPARE(view->background().pixelColor(1, 1), QColor(Qt::green));
        QFile::remove(blobUrl(BlobKey::BgImage));
        store->bumpBgVersion();
        QVERIFY(view->background().isNull());

        writeBackground(png(Qt::red));
        store->bumpBgVersion();
        QVERIFY(!view->background().isNull());
        store->updateSettings([](Settings& s) { s.hasBgImage = false; });
        QVERIFY(view->background().isNull());
        QCOMPARE(changed.count(), 7);

        // A new window decodes the picture again when it is shown.
        store->updateSettings([](Settings& s) { s.hasBgImage = true; });
        window.reset();
        build();
        QCOMPARE(view->background().pixelColor(1, 1), QColor(Qt::red));
        QFile::remove(blobUrl(BlobKey::BgImage));
    }

    // A closing that ends within the grace after a key typed in a text field leaves the panel
    // open; the next move out starts a new closing, which takes the panel and the keyboard.
    void recentTypingKeepsThePanelOpen() {
        build();
        auto* field = new QLineEdit(window.get());
        field->show();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        panelState->open(PanelView::priorities);
        QTest::keyClick(handle(), Qt::Key_A);
        view->pointerMoved(10, 1000);
        pass(timing.typingGraceMs - 10);
        QVERIFY(panelState->panel());
        QVERIFY(field->hasFocus());
        view->pointerMoved(20, 1000);
        pass(timing.edgeCloseDelayMs);
        QCOMPARE(panelState->panel(), std::optional<PanelView>());
        QVERIFY(!field->hasFocus());
    }

    // The "panel" default opens its panel only when it is exactly one of the four raw values;
    // anything else falls back to the pinned-sidebar rule, which needs 1180 points.
    void panelRestore_data() {
        QTest::addColumn<std::optional<QString>>("panel");
        QTest::addColumn<bool>("pinnedPref");
        QTest::addColumn<int>("width");
        QTest::addColumn<std::optional<PanelView>>("opened");
        using P = std::optional<PanelView>;
        using S = std::optional<QString>;
        QTest::newRow("priorities")
            << S(QStringLiteral("priorities")) << false << 400 << P(PanelView::priorities);
        QTest::newRow("stats, narrow")
            << S(QStringLiteral("stats")) << false << 400 << P(PanelView::stats);
        QTest::newRow("settings") << S(QStringLiteral("settings")) << true << 1000
                                  << P(PanelView::settings);
        QTest::newRow("account") << S(QStringLiteral("account")) << false << 1200
                                 << P(PanelView::account);
        QTest::newRow("other case, pinned, wide")
            << S(QStringLiteral("Stats")) << true << 1200 << P(PanelView::priorities);
        QTest::newRow("title, not pinned") << S(QStringLiteral("Work")) << false << 1200 << P();
        QTest::newRow("empty, pinned, 1180")
            << S(QStringLiteral("")) << true << 1180 << P(PanelView::priorities);
        QTest::newRow("padded, pinned, 1179") << S(QStringLiteral(" stats")) << true << 1179 << P();
        QTest::newRow("absent, pinned, 1080") << S() << true << 1080 << P();
        QTest::newRow("absent, not pinned") << S() << false << 1200 << P();
    }
    void panelRestore() {
        QFETCH(std::optional<QString>, panel);
        QFETCH(bool, pinnedPref);
        QFETCH(int, width);
        QFETCH(std::optional<PanelView>, opened);
        if (panel)
            defaults->set(QStringLiteral("panel"), *panel);
        prefs->setSidebarPinned(pinnedPref);
        build(QSize(width, 700));
        QCoreApplication::processEvents(); // the restore is posted at the first showing
        QCOMPARE(panelState->panel(), opened);
        QCOMPARE(panelState->pinned(), bool(opened));
        QVERIFY(panelState->restored());
        // Only once per process, also when the window comes back.
        panelState->close();
        window->hide();
        window->show();
        QCoreApplication::processEvents();
        QVERIFY(!panelState->panel());
    }

    void sidebarStaysMountedAMoment() {
        build();
        panelState->open(PanelView::stats);
        QVERIFY(view->sidebarMounted());
        panelState->setPanel(std::nullopt);
        pass(timing.sidebarUnmountDelayMs - 10);
        QVERIFY(view->sidebarMounted());
        panelState->open(PanelView::stats); // opening again keeps it
        panelState->setPanel(std::nullopt);
        pass(timing.sidebarUnmountDelayMs - 10);
        QVERIFY(view->sidebarMounted());
        pass(10);
        QVERIFY(!view->sidebarMounted());
    }

    void hotkeyFollowsThePreference() {
        build();
        QCOMPARE(countingHotkey.registers, 1);
        prefs->setHotkeyEnabled(false);
        QCOMPARE(countingHotkey.unregisters, 1);
        prefs->setHotkeyEnabled(true);
        QCOMPARE(countingHotkey.registers, 2);
    }

    // Docking during sessions only hears from the window's view whether a session runs.
    void dockingHearsWhetherASessionRuns() {
        build();
        QCOMPARE(docking.sessionActive, std::optional(false));
        store->start();
        QCOMPARE(docking.sessionActive, std::optional(true));
        store->pause();
        QCOMPARE(docking.sessionActive, std::optional(true));
        store->stop();
        QCOMPARE(docking.sessionActive, std::optional(false));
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
