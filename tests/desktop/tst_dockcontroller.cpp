#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <desktop/DockController.h>
#include <desktop/DockGeometry.h>
#include <desktop/DockManager.h>
#include <window/MainWindow.h>

#include <fakes/FakeWindowSystem.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A second monitor, not at the origin.
const QRectF vf(1920, 24, 1512, 944);
const QRect start(2100, 200, 800, 600);
using Info = DockController::StateInfo;

Info state(const QString& edge, const QString& thickness, const QString& fixedWidth) {
    return {{QStringLiteral("app"), QStringLiteral("larkspan")},
            {QStringLiteral("edge"), edge},
            {QStringLiteral("thickness"), thickness},
            {QStringLiteral("fixedWidth"), fixedWidth}};
}

Info peer(const QString& edge, const QString& thickness) {
    return {{QStringLiteral("app"), QStringLiteral("tacklet")},
            {QStringLiteral("edge"), edge},
            {QStringLiteral("thickness"), thickness}};
}

} // namespace

class DockControllerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<FakeWindowSystem> system;
    std::unique_ptr<DockManager> manager;
    std::unique_ptr<DockController> dock;
    std::unique_ptr<MainWindow> window;
    QList<Info> posts;

    void settle() {
        // The frame change waits a turn; the push waits its (shortened) delay on top.
        QTest::qWait(dock->timing().pushDelayMs * 3);
    }
    void setMode(const char* raw) { prefs->setDockModeRaw(QString::fromLatin1(raw)); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<UserDefaults>(dir->filePath(QStringLiteral("d.json")));
        prefs = std::make_unique<LocalPrefs>(*defaults);
        system = std::make_unique<FakeWindowSystem>();
        manager = std::make_unique<DockManager>(*system);
        dock = std::make_unique<DockController>(*prefs, *manager,
                                                DockController::Timing{.pushDelayMs = 20,
                                                                       .activationDelayMs = 20,
                                                                       .frameAnimationMs = 0});
        window =
            std::make_unique<MainWindow>(*defaults, MainWindow::Timing{.frameSaveDelayMs = 10});
        window->setGeometry(start);
        dock->mainWindow = [this] { return window.get(); };
        dock->visibleFrame = [](QWidget*) { return std::optional<QRectF>(vf); };
        dock->postState = [this](const Info& info) { posts.append(info); };
        QObject::connect(prefs.get(), &LocalPrefs::dockSettingsChanged, dock.get(),
                         [this] { dock->apply(true); });
        posts.clear();
        // Another program's window over the right-hand side of the screen.
        system->add(1, 7, QRectF(3000, 100, 400, 400));
    }
    void cleanup() {
        dock.reset();
        window.reset();
        manager.reset();
        system.reset();
        prefs.reset();
        defaults.reset();
        dir.reset();
    }

    void dockRightAndBack() {
        setMode("right");
        QCOMPARE(dock->activeMode(), DockMode::Right);
        QCOMPARE(dock->preDockFrame(), std::optional<QRectF>(QRectF(start)));
        QCOMPARE(posts, QList<Info>{state("right", "0.0", "220.0")});
        QVERIFY(!window->resizable());
        QVERIFY(!window->movableByBackground());
        // The frame follows on the next turn, the push later still.
        QCOMPARE(window->geometry(), start);
        QTRY_COMPARE(window->geometry(), QRect(3024, 24, 408, 944));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QTRY_COMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));

        setMode("none");
        QCOMPARE(dock->activeMode(), DockMode::None);
        QCOMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
        QCOMPARE(window->geometry(), start);
        QVERIFY(window->resizable());
        QVERIFY(!dock->preDockFrame());
        QCOMPARE(posts.last(), state("none", "0.0", "220.0"));
    }

    void animatedFramesEndWhereTheyShould() {
        DockController::Timing timing = dock->timing();
        timing.frameAnimationMs = 80;
        dock->setTiming(timing);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        setMode("right");
        QTest::qWait(40);
        // Halfway there, undock: the window goes back, not on to the column.
        setMode("none");
        QTRY_COMPARE(window->geometry(), start);
        QTest::qWait(200);
        QCOMPARE(window->geometry(), start);
        QCOMPARE(window->minimumSize(), QSize(90, 40));
        setMode("left");
        // The eased frame rounds onto the column a little before the motion ends, and the
        // size is held only at its end: wait for that.
        QTRY_COMPARE(window->maximumSize(), QSize(408, 944));
        QCOMPARE(window->geometry(), QRect(1920, 24, 408, 944));
    }

    void undockBeforeTheDelayedWorkRan() {
        setMode("right");
        setMode("none");
        settle();
        // The earlier docking's frame change and push do nothing once it is over.
        QCOMPARE(window->geometry(), start);
        QCOMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
        QVERIFY(system->moved().isEmpty());
    }

    void onlyDuringSessions() {
        prefs->setDockOnlyDuringSessions(true);
        setMode("left");
        QCOMPARE(dock->activeMode(), DockMode::None);
        dock->setSessionActive(true);
        QCOMPARE(dock->activeMode(), DockMode::Left);
        settle();
        QCOMPARE(window->geometry(), QRect(1920, 24, 408, 944));
        const int before = posts.size();
        dock->setSessionActive(true); // no change, no apply
        QCOMPARE(posts.size(), before);
        dock->setSessionActive(false);
        QCOMPARE(dock->activeMode(), DockMode::None);
        QCOMPARE(window->geometry(), start);
    }

    void switchingEdgesKeepsTheFirstFrame() {
        setMode("left");
        settle();
        // One window a pixel into the column, pushed out; one beside it, never moved.
        system->find(1)->frame = QRectF(2327, 500, 400, 300);
        system->add(2, 8, QRectF(2329, 100, 400, 300));
        manager->push(QRectF(2328, 24, 1104, 944), vf);
        QCOMPARE(system->find(1)->frame.left(), 2328.0);
        setMode("top");
        QCOMPARE(dock->preDockFrame(), std::optional<QRectF>(QRectF(start)));
        // Put back, then reclaimed over the freed column; the other is not this program's
        // to stretch.
        QCOMPARE(system->find(1)->frame, QRectF(1920, 500, 807, 300));
        QCOMPARE(system->find(2)->frame, QRectF(2329, 100, 400, 300));
        settle();
        QCOMPARE(window->geometry(), QRect(1920, 24, 1512, 48));
        setMode("none");
        QCOMPARE(window->geometry(), start);
    }

    // Docked to an edge, the strip is reserved, so a window maximised meanwhile stays out of
    // it; the desktop's visible frame then shrinks by the strip, which docking still counts
    // as its own.
    void edgesReserveTheirStrip_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QRectF>("band");
        QTest::newRow("top") << QStringLiteral("top") << int(Qt::TopEdge)
                             << QRectF(1920, 24, 1512, 48);
        QTest::newRow("bottom") << QStringLiteral("bottom") << int(Qt::BottomEdge)
                                << QRectF(1920, 920, 1512, 48);
        QTest::newRow("left") << QStringLiteral("left") << int(Qt::LeftEdge)
                              << QRectF(1920, 24, 408, 944);
        QTest::newRow("right") << QStringLiteral("right") << int(Qt::RightEdge)
                               << QRectF(3024, 24, 408, 944);
    }
    void edgesReserveTheirStrip() {
        QFETCH(QString, mode);
        QFETCH(int, edge);
        QFETCH(QRectF, band);
        prefs->setDockModeRaw(mode);
        settle();
        const auto id = window->winId();
        QVERIFY(system->strips.contains(id));
        QCOMPARE(int(system->strips[id].first), edge);
        QCOMPARE(system->strips[id].second, band);
        const QRect docked = window->geometry();

        // The window manager takes the strip off the visible frame; a re-apply (the sibling
        // announcing itself) still docks in the same place.
        QRectF left = vf;
        if (edge == Qt::TopEdge)
            left.setTop(band.bottom());
        else if (edge == Qt::BottomEdge)
            left.setBottom(band.top());
        else if (edge == Qt::LeftEdge)
            left.setLeft(band.right());
        else
            left.setRight(band.left());
        dock->visibleFrame = [left](QWidget*) { return std::optional<QRectF>(left); };
        dock->peerNotified(peer(QStringLiteral("left"), QStringLiteral("3")));
        settle();
        QCOMPARE(window->geometry(), docked);
        QCOMPARE(system->strips[id].second, band);

        setMode("bottomLeft");
        settle();
        QVERIFY(!system->strips.contains(id));
        setMode(qPrintable(mode));
        settle();
        setMode("none");
        QVERIFY(!system->strips.contains(id));
        QCOMPARE(window->geometry(), start);
    }

    // A docked frame is never saved as the window's frame: the next start opens where the
    // window stood before docking, also when it does not dock again at once.
    void dockedFrameIsNeverSaved() {
        const QString key = QStringLiteral("LarkspanMainWindow");
        window->setDocking(dock.get());
        const auto restore = qScopeGuard([this] { window->setDocking(nullptr); });
        window->setFrameAutosaveName(key);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        setMode("top");
        settle();
        QCOMPARE(window->geometry(), QRect(1920, 24, 1512, 48));
        window->saveFrameNow();
        QTest::qWait(50);
        QCOMPARE(defaults->string(key), QStringLiteral("2100 200 800 600"));
        // A window too small to come back to: the frame docking will come back to is kept.
        setMode("none");
        window->setGeometry(2100, 200, 200, 40);
        window->saveFrameNow();
        setMode("bottom");
        QCOMPARE(defaults->string(key), QStringLiteral("2136 136 1080 720"));
    }

    // Windows a crashed run left pushed come back before the first docking, and the
    // sibling hears that the edge is free.
    void initialApplyRecoversACrashedRun() {
        const QString path = dir->filePath(QStringLiteral("pushed.json"));
        {
            DockManager crashed(*system, path);
            crashed.push(QRectF(1920, 24, 1104, 944), vf);
        }
        QCOMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));
        DockManager next(*system, path);
        DockController fresh(*prefs, next);
        fresh.mainWindow = [this] { return window.get(); };
        fresh.visibleFrame = [](QWidget*) { return std::optional<QRectF>(vf); };
        fresh.postState = [this](const Info& info) { posts.append(info); };
        fresh.applyInitialIfNeeded();
        QCOMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
        QCOMPARE(posts, (QList<Info>{state("none", "0", "0"), state("none", "0.0", "220.0")}));
    }

    void undockExpanding_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRect>("back");
        const QRect centred(1920 + 216, 24 + 112, 1080, 720);
        QTest::newRow("bottom") << QStringLiteral("bottom") << centred;
        QTest::newRow("top") << QStringLiteral("top") << centred;
        QTest::newRow("right") << QStringLiteral("right") << start;
        QTest::newRow("corner") << QStringLiteral("bottomRight") << start;
    }
    void undockExpanding() {
        QFETCH(QString, mode);
        QFETCH(QRect, back);
        prefs->setDockModeRaw(mode);
        settle();
        dock->undockExpanding();
        QCOMPARE(prefs->dockModeRaw(), QStringLiteral("none"));
        QCOMPARE(dock->activeMode(), DockMode::None);
        QCOMPARE(window->geometry(), back);
    }

    void cornerFloatsOnEveryDesktopAndMovesNobody() {
        prefs->setCompactPresetWidth(60);
        prefs->setCompactPresetHeight(30);
        setMode("topRight");
        QCOMPARE(posts.last(), state("none", "0.0", "90.0"));
        settle();
        QCOMPARE(window->geometry(), QRect(1920 + 1512 - 12 - 90, 36, 90, 40));
        QCOMPARE(system->calls.size(), 1);
        QCOMPARE(system->calls[0].what, QStringLiteral("allDesktops"));
        setMode("none");
        QCOMPARE(system->calls.last().what, QStringLiteral("oneDesktop"));
    }

    void initialApplyOnce() {
        QObject::disconnect(prefs.get(), &LocalPrefs::dockSettingsChanged, nullptr, nullptr);
        setMode("bottom");
        dock->applyInitialIfNeeded();
        QCOMPARE(dock->activeMode(), DockMode::Bottom);
        QCOMPARE(posts.size(), 2);
        // Without animation the push runs right after the frame change.
        QTRY_COMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
        dock->applyInitialIfNeeded();
        QCOMPARE(posts.size(), 2);
    }

    // Where the window cannot place itself (a Wayland desktop), a dock mode changes nothing:
    // the window keeps its frame and nobody moves. Docked already, it undocks.
    void unavailableDockingDoesNothing() {
        dock->setAvailable(false);
        setMode("right");
        settle();
        QCOMPARE(dock->activeMode(), DockMode::None);
        QCOMPARE(window->geometry(), start);
        QVERIFY(system->moved().isEmpty());
        QVERIFY(system->strips.isEmpty());
        QCOMPARE(prefs->dockModeRaw(), QStringLiteral("right"));

        dock->setAvailable(true);
        settle();
        QCOMPARE(dock->activeMode(), DockMode::Right);
        QTRY_COMPARE(window->geometry(), QRect(3024, 24, 408, 944));
        dock->setAvailable(false);
        QCOMPARE(dock->activeMode(), DockMode::None);
        QCOMPARE(window->geometry(), start);
        QCOMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
    }

    void noWindowNoApply() {
        dock->mainWindow = [] { return nullptr; };
        setMode("left");
        QCOMPARE(dock->activeMode(), DockMode::None);
        QVERIFY(posts.isEmpty());
    }

    void shutdownPutsWindowsBack() {
        dock->shutdown();
        QCOMPARE(posts, QList<Info>{state("none", "0", "0")});
        setMode("right");
        QTRY_COMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));
        dock->shutdown();
        QCOMPARE(system->find(1)->frame, QRectF(3000, 100, 400, 400));
        QCOMPARE(posts.last(), state("none", "0", "0"));
        QCOMPARE(dock->activeMode(), DockMode::Right);
    }

    void activationPushesAgain() {
        setMode("right");
        QTRY_COMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));
        system->find(1)->frame = QRectF(3000, 100, 400, 400); // its owner moved it back
        dock->applicationActivated();
        QTRY_COMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));
        // A re-push queued before an undock does nothing after it.
        dock->applicationActivated();
        setMode("none");
        system->calls.clear();
        QTest::qWait(dock->timing().activationDelayMs * 3);
        QVERIFY(system->calls.isEmpty());
    }

    // A monitor goes: the window docks again on the one left, and a window that the window
    // manager moves onto it only after that push is pushed out of the strip as well.
    void screenChangePushesAgainOnceSettled() {
        dock = std::make_unique<DockController>(*prefs, *manager,
                                                DockController::Timing{.pushDelayMs = 20,
                                                                       .frameAnimationMs = 0,
                                                                       .screensSettleMs = 50});
        dock->mainWindow = [this] { return window.get(); };
        auto frame = std::make_shared<QRectF>(vf);
        dock->visibleFrame = [frame](QWidget*) { return std::optional<QRectF>(*frame); };
        setMode("right");
        dock->apply(true);
        QTRY_COMPARE(system->find(1)->frame, QRectF(2624, 100, 400, 400));

        *frame = QRectF(0, 24, 1512, 944); // the monitor on the left is all that is left
        dock->screensChanged();
        QTRY_COMPARE(window->geometry(), QRect(1104, 24, 408, 944));
        // Only timers of no delay have run: the window manager now brings the window over.
        system->find(1)->frame = QRectF(1000, 100, 400, 400);
        QTRY_COMPARE(system->find(1)->frame, QRectF(704, 100, 400, 400));
    }

    void peerNotification_data() {
        QTest::addColumn<Info>("info");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<double>("thickness");
        QTest::addColumn<bool>("reapplied");
        // The stored state before each row: "top", 30; docked at the top.
        QTest::newRow("wrong app") << Info{{QStringLiteral("app"), QStringLiteral("larkspan")},
                                           {QStringLiteral("edge"), QStringLiteral("bottom")}}
                                   << QStringLiteral("top") << 30.0 << false;
        QTest::newRow("no app") << Info{{QStringLiteral("edge"), QStringLiteral("bottom")}}
                                << QStringLiteral("top") << 30.0 << false;
        QTest::newRow("same edge, 0.4 more") << peer(QStringLiteral("top"), QStringLiteral("30.4"))
                                             << QStringLiteral("top") << 30.0 << false;
        QTest::newRow("same edge, 0.6 more") << peer(QStringLiteral("top"), QStringLiteral("30.6"))
                                             << QStringLiteral("top") << 30.6 << true;
        QTest::newRow("nan") << peer(QStringLiteral("top"), QStringLiteral("nan"))
                             << QStringLiteral("top") << 0.0 << true;
        QTest::newRow("1e6") << peer(QStringLiteral("top"), QStringLiteral("1e6"))
                             << QStringLiteral("top") << 0.0 << true;
        QTest::newRow("negative") << peer(QStringLiteral("top"), QStringLiteral("-60"))
                                  << QStringLiteral("top") << 0.0 << true;
        QTest::newRow("no thickness") << Info{{QStringLiteral("app"), QStringLiteral("tacklet")}}
                                      << QStringLiteral("none") << 0.0 << true;
        QTest::newRow("other edge") << peer(QStringLiteral("left"), QStringLiteral("30"))
                                    << QStringLiteral("left") << 30.0 << true;
    }
    void peerNotification() {
        QFETCH(Info, info);
        QFETCH(QString, edge);
        QFETCH(double, thickness);
        QFETCH(bool, reapplied);
        dock->peerNotified(peer(QStringLiteral("top"), QStringLiteral("30")));
        setMode("top");
        QCOMPARE(posts.last(), state("top", "48.0", "220.0"));
        const int before = posts.size();
        dock->peerNotified(info);
        QCOMPARE(dock->peerEdge(), edge);
        QCOMPARE(dock->peerThickness(), thickness);
        QCOMPARE(posts.size(), before + (reapplied ? 1 : 0));
    }

    // A sibling that floods its state (thousands a second) is followed to its latest state
    // a few times a second, not through every message.
    void peerFloodIsCoalesced() {
        setMode("top");
        settle();
        const int before = posts.size();
        for (int i = 0; i < 2000; ++i)
            dock->peerNotified(peer(QStringLiteral("top"), QString::number(50 + i % 2)));
        QVERIFY2(posts.size() - before < 20, qPrintable(QString::number(posts.size() - before)));
        dock->peerNotified(peer(QStringLiteral("top"), QStringLiteral("60.5")));
        QTRY_COMPARE(posts.last(), state("top", "60.5", "220.0"));
        settle();
        QCOMPARE(window->geometry(), QRect(1920 + 1512 - 220, 24, 220, 61));
    }

    void thickPeerStripAndItsEnd() {
        dock->peerNotified(peer(QStringLiteral("top"), QStringLiteral("60.5")));
        QVERIFY(posts.isEmpty()); // undocked: stored, nothing applied
        setMode("top");
        QCOMPARE(posts.last(), state("top", "60.5", "220.0"));
        settle();
        QCOMPARE(window->geometry(), QRect(1920 + 1512 - 220, 24, 220, 61));
        dock->peerTerminated();
        QCOMPARE(dock->peerEdge(), QStringLiteral("none"));
        QCOMPARE(posts.last(), state("top", "48.0", "220.0"));
        settle();
        QCOMPARE(window->geometry(), QRect(1920, 24, 1512, 48));
        const int before = posts.size();
        dock->peerTerminated();
        QCOMPARE(posts.size(), before);
    }
};

QTEST_MAIN(DockControllerTest)
#include "tst_dockcontroller.moc"
