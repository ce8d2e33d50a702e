#include "fakes/FakeDocking.h"

#include <app/AppModel.h>
#include <app/DesktopIntegration.h>
#include <app/PomodoroApp.h>
#include <core/LocalPrefs.h>
#include <desktop/DockController.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <notes/NoteTextView.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowPreset.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/TabButton.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

// The application in one process, on the offscreen platform, with its files in a
// temporary home.
class PomodoroAppTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DesktopIntegration> desktop;
    PomodoroApp* app = nullptr;

    static QString statusInFile() {
        QFile f(PomodoroStore::defaultStatePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll())
            .object()[QStringLiteral("timer")]
            .toObject()[QStringLiteral("status")]
            .toString();
    }

    // The main window in front with nothing over it, as a person has it when pressing keys in
    // it. On the offscreen platform an alert window takes the activation as it shows and
    // leaves none as it fades out, which no desktop's window manager does for it.
    bool mainWindowInFront() {
        MainWindow* w = app->mainWindow();
        const bool alone = QTest::qWaitFor([w] {
            return std::ranges::none_of(QApplication::topLevelWidgets(),
                                        [w](QWidget* top) { return top != w && top->isVisible(); });
        });
        if (!alone)
            return false;
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        model = std::make_unique<AppModel>();
        desktop = std::make_unique<DesktopIntegration>(model->prefs());
        app = new PomodoroApp(*model, *desktop, {.revealDelayMs = 5});
        QVERIFY(QTest::qWaitForWindowExposed(app->mainWindow()));
        QTRY_COMPARE(WindowPreset::window(), app->mainWindow());
    }
    void cleanupTestCase() {
        delete app;
        desktop.reset();
        model.reset();
    }

    void mainWindowAndLook() {
        MainWindow* w = app->mainWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Larkspan"));
        // The expanded size, unless the screen's work area is smaller.
        QCOMPARE(w->size(), QSize(1080, 720).boundedTo(w->screen()->availableGeometry().size()));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(18, 18, 20));
        // The end of a focus phase reaches the session alert.
        SessionAlert& alert = desktop->alert();
        Q_EMIT model->store().focusEnded(false);
        QVERIFY(alert.pulseRunning());
        alert.preview(SessionEndAlertStyle::Off, model->store());
    }

    void commandsAndShortcuts() {
        const struct {
            const char* name;
            const char* text;
            QKeySequence key;
        } table[] = {
            {"settings", "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
            {"startOrPause", "Start or Pause", QKeySequence(Qt::CTRL | Qt::Key_Return)},
            {"skipPhase", "Skip Phase", QKeySequence()},
            {"addFiveMinutes", "Add 5 Minutes", QKeySequence()},
            {"stopSession", "Stop Session", QKeySequence()},
            {"pinOnTop", "Pin on Top", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
            {"toggleWindowPreset", "Toggle Window Preset",
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
            {"showWork", "Work", QKeySequence(Qt::CTRL | Qt::Key_1)},
            {"showStats", "Stats", QKeySequence(Qt::CTRL | Qt::Key_2)},
            {"showSettings", "Settings", QKeySequence(Qt::CTRL | Qt::Key_3)},
        };
        for (const auto& row : table) {
            QAction* a = app->command(QString::fromLatin1(row.name));
            QVERIFY2(a, row.name);
            QCOMPARE(a->text(), QString::fromUtf8(row.text));
            QCOMPARE(a->shortcut(), row.key);
            QCOMPARE(a->shortcutContext(), Qt::ApplicationShortcut);
            QVERIFY(a->isEnabled());
        }
        // No update framework here: the command is not offered.
        QVERIFY(!app->command(QStringLiteral("checkForUpdates"))->isVisible());
    }

    void timerCommandsActOnTheStore() {
        PomodoroStore& store = model->store();
        store.stop();
        QVERIFY(mainWindowInFront());
        QWindow* window = app->mainWindow()->windowHandle();
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(store.timer().status, TimerStatus::Running);
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(store.timer().status, TimerStatus::Paused);
        const double before = store.remainingMs();
        app->command(QStringLiteral("addFiveMinutes"))->trigger();
        QCOMPARE(store.remainingMs(), before + 5 * 60'000);
        app->command(QStringLiteral("stopSession"))->trigger();
        QCOMPARE(store.timer().status, TimerStatus::Idle);
        app->command(QStringLiteral("skipPhase"))->trigger();
        QCOMPARE(store.timer().phase, Phase::Rest);
        store.stop();
    }

    // Ctrl with 1, 2 or 3 opens that tab of the side panel, from wherever the focus is.
    void digitKeysOpenTheTabs_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("panel");
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(PanelView::priorities);
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << int(PanelView::stats);
        QTest::newRow("Ctrl+3") << int(Qt::Key_3) << int(PanelView::settings);
    }
    void digitKeysOpenTheTabs() {
        QFETCH(int, key);
        QFETCH(int, panel);
        SidePanelState& panelState = app->panelState();
        panelState.close();
        MainWindow* w = app->mainWindow();
        w->resize(1080, 720);
        QVERIFY(mainWindowInFront());
        QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(panelState.panel(), std::optional(PanelView(panel)));
        panelState.close();
    }

    // Ctrl with a digit takes the keyboard into the panel it opens, onto the tab that names
    // it, at once: keys typed right after land there, never in the note being replaced.
    void digitKeysTakeTheKeyboardIntoThePanel_data() { digitKeysOpenTheTabs_data(); }
    void digitKeysTakeTheKeyboardIntoThePanel() {
        QFETCH(int, key);
        QFETCH(int, panel);
        SidePanelState& panelState = app->panelState();
        PomodoroStore& store = model->store();
        MainWindow* w = app->mainWindow();
        w->resize(1080, 720);
        QVERIFY(mainWindowInFront());
        panelState.show(PanelView::priorities);
        QPointer<NoteTextView> note;
        QTRY_VERIFY((note = w->findChild<NoteTextView*>()));
        note->setFocus();
        QTRY_VERIFY(note->hasFocus());
        // The panel has come in: its tabs are on screen. Until then the keyboard waits for it,
        // so that a screen reader hears the tab it lands on.
        QTRY_VERIFY(std::ranges::all_of(w->findChildren<TabButton*>(), [](TabButton* tab) {
            return tab->isVisible() && !tab->visibleRegion().isEmpty();
        }));
        const QString text = store.currentNote() ? store.currentNote()->text : QString();

        QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::ControlModifier);
        QTest::keyClick(w->windowHandle(), Qt::Key_A);
        QTest::keyClick(w->windowHandle(), Qt::Key_B);
        QCOMPARE(store.currentNote() ? store.currentNote()->text : QString(), text);
        auto* tab = qobject_cast<TabButton*>(QApplication::focusWidget());
        QVERIFY(tab);
        QCOMPARE(tab->tab(), PanelView(panel));
        QVERIFY(tab->isOn());
        QCOMPARE(panelState.panel(), std::optional(PanelView(panel)));
        // What a screen reader is told has the focus: the page tab with the panel's name.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tab);
        QCOMPARE(iface->role(), QAccessible::PageTab);
        QCOMPARE(iface->text(QAccessible::Name), PanelViews::title(PanelView(panel)));
        QVERIFY(iface->state().focused);
        panelState.close();
    }

    void pinOnTopTwiceLeavesThePreference() {
        LocalPrefs& prefs = app->model().prefs();
        const bool was = prefs.alwaysOnTop();
        QVERIFY(mainWindowInFront());
        QWindow* window = app->mainWindow()->windowHandle();
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(prefs.alwaysOnTop(), !was);
        QTRY_COMPARE(window->flags().testFlag(Qt::WindowStaysOnTopHint), !was);
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(prefs.alwaysOnTop(), was);
        QTRY_COMPARE(window->flags().testFlag(Qt::WindowStaysOnTopHint), was);
    }

    void settingsRevealsTheWindowForThePanel_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("after");
        QTest::newRow("regular size is kept") << QSize(360, 560) << QSize(360, 560);
        QTest::newRow("too low expands") << QSize(1000, 500) << QSize(1080, 720);
        QTest::newRow("a point too low expands") << QSize(360, 559) << QSize(1080, 720);
        QTest::newRow("too narrow expands") << QSize(359, 800) << QSize(1080, 720);
    }
    void settingsRevealsTheWindowForThePanel() {
        QFETCH(QSize, size);
        QFETCH(QSize, after);
        SidePanelState& panelState = app->panelState();
        panelState.close();
        MainWindow* w = app->mainWindow();
        w->resize(size);
        w->close();
        QVERIFY(!w->isVisible());
        app->command(QStringLiteral("settings"))->trigger();
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), after);
        QCOMPARE(panelState.panel(), std::optional<PanelView>()); // not before the delay
        QTRY_COMPARE(panelState.panel(), std::optional(PanelView::settings));
        QVERIFY(panelState.pinned());
    }

    // A press of the hot key starts or pauses the timer.
    void hotkeyStartsAndPauses() {
        PomodoroStore& store = model->store();
        store.stop();
        Q_EMIT desktop->hotkey().activated();
        QCOMPARE(store.timer().status, TimerStatus::Running);
        Q_EMIT desktop->hotkey().activated();
        QCOMPARE(store.timer().status, TimerStatus::Paused);
        store.stop();
    }

    void revealWhileDockedUndocks() {
        FakeDocking docking;
        docking.mode = DockMode::Left;
        MainWindow* w = app->mainWindow();
        w->setDocking(&docking);
        w->resize(1080, 720);
        app->reveal(PanelView::stats);
        w->setDocking(&desktop->docking());
        QCOMPARE(docking.undocks, 1);
        QTRY_COMPARE(app->panelState().panel(), std::optional(PanelView::stats));
    }

    // Last: it ends the application's life.
    void terminationSavesBeforeDockingShutsDown() {
        PomodoroStore& store = model->store();
        store.stop();
        store.saveNow();
        store.start();
        QVERIFY(store.savePending());
        // Docking's shutdown ends by telling the sibling program the edge is free.
        QString seenByShutdown;
        int shutdowns = 0;
        desktop->docking().postState = [&](const DockController::StateInfo& info) {
            if (info.value(QStringLiteral("edge")) != QLatin1String("none") ||
                info.value(QStringLiteral("fixedWidth")) != QLatin1String("0"))
                return;
            ++shutdowns;
            seenByShutdown = statusInFile();
        };
        // The normal quit path: leaving the event loop.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(shutdowns, 1);
        QCOMPARE(seenByShutdown, QStringLiteral("running"));
        app->shutDown();
        QCOMPARE(shutdowns, 1);
    }
};

QTEST_MAIN(PomodoroAppTest)
#include "tst_pomodoroapp.moc"
