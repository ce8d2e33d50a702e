/*
 * Drives the dock manager against an in-memory window system that logs the calls made to it. A
 * push fits overlapping windows into the remaining area, saves their earlier frames and, given a
 * path, records them on disk. Restoring puts the frames back in reverse order and drops the
 * record; reclaiming then stretches moved windows that touch the old boundary. Recovery restores
 * from a record an earlier manager left behind. Missing calls and call order matter as much as
 * final frames, so several tests clear the log midway.
 */
#include <desktop/DockManager.h>

#include <fakes/FakeWindowSystem.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QRectF vf(0, 0, 1512, 944);
const QRectF rightDocked(0, 0, 1104, 944);
const QRectF topDocked(0, 48, 1512, 896);
constexpr qint64 ownPid = 100;
constexpr qint64 siblingPid = 200;

} // namespace

class DockManagerTest : public QObject {
    Q_OBJECT
    FakeWindowSystem* system = nullptr;
    DockManager* manager = nullptr;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no windows or saved frames
    // carry over.
    void init() {
        system = new FakeWindowSystem;
        manager = new DockManager(*system);
        manager->ownPid = ownPid;
        manager->siblingPid = [] { return std::optional<qint64>(siblingPid); };
    }
    void cleanup() {
        // The manager was built on the system, so it has to go first.
        delete manager;
        delete system;
    }

    // Windows reaching into the strip are moved unless they belong to this process or its sibling.
    // Pid 0 names no process and is treated as somebody else's. The last row starts at x = 1600,
    // past the visible frame's end at 1512, so it must not be dragged over from its own screen.
    void pushMovesOnlyOthersWindowsThatOverlap_data() {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("after"); // equal to frame: untouched and not saved
        QTest::newRow("overlapping")
            << qint64(7) << QRectF(800, 344, 600, 500) << QRectF(504, 344, 600, 500);
        QTest::newRow("whole screen") << qint64(7) << vf << rightDocked;
        QTest::newRow("inside") << qint64(7) << QRectF(10, 634, 300, 300)
                                << QRectF(10, 634, 300, 300);
        QTest::newRow("own") << ownPid << QRectF(800, 344, 600, 500) << QRectF(800, 344, 600, 500);
        QTest::newRow("sibling") << siblingPid << QRectF(800, 344, 600, 500)
                                 << QRectF(800, 344, 600, 500);
        QTest::newRow("no pid") << qint64(0) << QRectF(800, 344, 600, 500)
                                << QRectF(504, 344, 600, 500);
        QTest::newRow("other screen")
            << qint64(7) << QRectF(1600, 0, 600, 500) << QRectF(1600, 0, 600, 500);
    }
    void pushMovesOnlyOthersWindowsThatOverlap() {
        QFETCH(qint64, pid);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, after);
        system->add(1, pid, frame);
        manager->push(rightDocked, vf);
        QCOMPARE(system->list[0].frame, after);
        // The saved frame is the one from before the push. A window that needed no move gets no
        // entry, so a restore leaves it alone.
        QCOMPARE(manager->saved().size(), after == frame ? 0 : 1);
        if (after != frame)
            QCOMPARE(manager->saved()[0].frame, frame);
        QCOMPARE(manager->lastRemaining(), std::optional<QRectF>(rightDocked));
    }

    // While the system is not trusted, push still stores both rectangles, so the docked state is
    // known later, but it makes no calls at all.
    void untrustedMovesNothingButRemembers() {
        system->isTrusted = false;
        system->add(1, 7, vf);
        manager->push(rightDocked, vf);
        QVERIFY(system->calls.isEmpty());
        QCOMPARE(manager->lastRemaining(), std::optional<QRectF>(rightDocked));
        QCOMPARE(manager->lastVisibleFrame(), std::optional<QRectF>(vf));
        manager->reclaim(rightDocked, vf);
        QVERIFY(system->calls.isEmpty());
    }

    // Fitting into an area without height or width would squash windows to nothing, so such a push
    // is refused outright.
    void emptyRemainingMovesNothing() {
        system->add(1, 7, vf);
        manager->push(QRectF(0, 0, 1512, 0), vf);
        manager->push(QRectF(0, 0, -5, 944), vf);
        QVERIFY(system->calls.isEmpty());
    }

    // Window 1 goes from x = 800 to 504, is moved to 1200 by its owner, then is fitted again to
    // 1104 - 300 = 804. If the second push saved over the first, the restore would bring back 1200
    // instead of 800.
    void savedOnceAndRestoredLastFirst() {
        system->add(1, 7, QRectF(800, 0, 600, 500));
        system->add(2, 8, QRectF(1000, 300, 500, 500));
        system->add(3, 9, QRectF(20, 20, 200, 200)); // inside, never saved
        manager->push(rightDocked, vf);
        // Its owner moves window 1 back into the column; the second push fits it again but
        // keeps the frame from before the first.
        system->find(1)->frame = QRectF(1200, 0, 300, 500);
        manager->reapply();
        QCOMPARE(system->find(1)->frame, QRectF(804, 0, 300, 500));
        QCOMPARE(manager->saved().size(), 2);
        QCOMPARE(manager->saved()[0].frame, QRectF(800, 0, 600, 500));

        system->calls.clear();
        manager->restoreAll();
        QCOMPARE(system->moved(), (QList<WindowSystem::WindowId>{2, 1}));
        QCOMPARE(system->find(1)->frame, QRectF(800, 0, 600, 500));
        QCOMPARE(system->find(2)->frame, QRectF(1000, 300, 500, 500));
        QVERIFY(manager->saved().isEmpty());
        QVERIFY(!manager->lastRemaining());
        // Nothing to push again after a restore.
        system->calls.clear();
        manager->reapply();
        QVERIFY(system->calls.isEmpty());
    }

    // An id can be used again, so a restore also compares the pid saved at the push. Window 1 now
    // reports 99 instead of 7 and stays at x = 504. Entries that cannot be restored are dropped
    // all the same.
    void reusedWindowIdIsNotRestored() {
        system->add(1, 7, QRectF(800, 0, 600, 500));
        system->add(2, 8, QRectF(900, 0, 600, 500));
        system->add(3, 0, QRectF(1000, 0, 500, 500)); // names no process: still restored
        manager->push(rightDocked, vf);
        // Window 1 closed and its id went to another program's window; window 2 is gone.
        system->find(1)->pid = 99;
        system->list.removeAt(1);
        system->calls.clear();
        manager->restoreAll();
        QCOMPARE(system->moved(), QList<WindowSystem::WindowId>{3});
        QCOMPARE(system->find(3)->frame, QRectF(1000, 0, 500, 500));
        QCOMPARE(system->find(1)->frame, QRectF(504, 0, 600, 500));
        QVERIFY(manager->saved().isEmpty());
    }

    // The two orders mirror each other: unmaximise before setting the frame, since a maximised
    // window may not take one, and on the way back maximise last so that this state is the one
    // that stays.
    void maximisedWindowsComeBackMaximised() {
        system->add(1, 7, vf, true);
        manager->push(rightDocked, vf);
        QCOMPARE(system->calls.size(), 2);
        QCOMPARE(system->calls[0].what, QStringLiteral("unmaximize"));
        QCOMPARE(system->calls[1].what, QStringLiteral("frame"));
        system->calls.clear();
        manager->restoreAll();
        QCOMPARE(system->calls.size(), 2);
        QCOMPARE(system->calls[0].what, QStringLiteral("frame"));
        QCOMPARE(system->calls[1].what, QStringLiteral("maximize"));
        QVERIFY(system->find(1)->maximized);
    }

    void reclaimAfterRestoreKeepsTheRestoredFrame() {
        // Pushed against a left column, then restored and reclaimed before the window
        // manager carried out the restore: the restore must win.
        const QRectF column(408, 0, 1104, 944);
        system->add(1, 7, QRectF(100, 100, 500, 500));
        manager->push(column, vf);
        QCOMPARE(system->find(1)->frame, QRectF(408, 100, 500, 500));
        // Moves are queued from here on, so reclaim still finds the window at x = 408, right on
        // the boundary. Stretching what it sees would queue (0, 100, 908, 500) after the restore
        // and overwrite it.
        system->deferMoves = true;
        manager->restoreAll();
        manager->reclaim(column, vf);
        system->flush();
        QCOMPARE(system->find(1)->frame, QRectF(100, 100, 500, 500));
    }

    void reclaimStretchesWindowsThatHugTheBoundary_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("after");
        // Pushed to 48 and restored to 47, it is 1 point from the boundary: the top goes to 0 and
        // the bottom stays at 347. The next row ends up 2 points away, which no longer counts.
        QTest::newRow("top at 47") << QRectF(100, 47, 500, 300) << QRectF(100, 0, 500, 347);
        QTest::newRow("top at 46") << QRectF(100, 46, 500, 300) << QRectF(100, 46, 500, 300);
        // Hugging the boundary without ever being in the strip: never moved, so not this
        // program's to stretch (a crashed run may have left it there).
        QTest::newRow("top at 49.5, never moved")
            << QRectF(100, 49.5, 500, 300) << QRectF(100, 49.5, 500, 300);
        QTest::newRow("far below") << QRectF(100, 300, 500, 300) << QRectF(100, 300, 500, 300);
    }
    void reclaimStretchesWindowsThatHugTheBoundary() {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, after);
        system->add(1, 7, frame);
        manager->push(topDocked, vf);
        // This empties saved(), so the manager has to know beyond that list which windows it
        // moved, or reclaim could not tell the first row from the third.
        manager->restoreAll();
        manager->reclaim(topDocked, vf);
        QCOMPARE(system->list[0].frame, after);
        QVERIFY(manager->saved().isEmpty());
    }

    // What was moved is on disk from each push until everything is back.
    void recordLivesWhileWindowsArePushed() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pushed.json"));
        DockManager recording(*system, path);
        recording.ownPid = ownPid;
        system->add(1, 7, QRectF(800, 344, 600, 500));
        recording.push(rightDocked, vf);
        QVERIFY(QFile::exists(path));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Readable and writable by the owner alone. The mask drops the file-type bits that st_mode
        // also carries.
        QCOMPARE(info.st_mode & 0777, 0600u);
        recording.restoreAll();
        QVERIFY(!QFile::exists(path));
    }

    // A run that ended while docked left windows squeezed; the next one puts back those that
    // still exist and still belong to the same process, then forgets the record.
    void recoverAfterACrash() {
        // Four windows, four outcomes: 1 comes back, 2 comes back maximised, 3 no longer exists,
        // and 4 stays where the push put it, at x = 1104 - 200 = 904, because its pid changed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pushed.json"));
        system->add(1, 7, QRectF(800, 344, 600, 500));
        system->add(2, 8, vf, true);
        system->add(3, 9, QRectF(1000, 0, 400, 400));
        system->add(4, 10, QRectF(1200, 500, 200, 200));
        {
            // Leaving the scope destroys this manager. Its destructor must neither restore the
            // windows nor delete the record, or there would be nothing to recover.
            DockManager crashed(*system, path);
            crashed.ownPid = ownPid;
            crashed.push(rightDocked, vf);
            QCOMPARE(crashed.saved().size(), 4);
        } // gone without restoring anything
        system->list.removeIf([](const auto& w) { return w.id == 3; }); // closed since
        system->find(4)->pid = 11; // its id now names another program's window
        const QRectF squeezed4 = system->find(4)->frame;
        system->calls.clear();

        DockManager next(*system, path);
        // This manager has pushed nothing itself, so the file is its sole source. Removing it
        // afterwards keeps a later start from moving the windows again.
        QVERIFY(next.recover());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(system->find(1)->frame, QRectF(800, 344, 600, 500));
        QCOMPARE(system->find(2)->frame, vf);
        QVERIFY(system->find(2)->maximized);
        QCOMPARE(system->find(4)->frame, squeezed4);
        // Nothing left to do for a second look, and nothing for reclaim to stretch.
        QVERIFY(!next.recover());
        system->calls.clear();
        next.reclaim(rightDocked, vf);
        QVERIFY(system->calls.isEmpty());
    }

    // The record is outside input: a frame far beyond the screens comes back onto them.
    void recordedFramesComeBackOntoTheScreens() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pushed.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Frames are stored as x, y, width, height. Ids and pids match the windows added below, so
        // just the frames need correcting: 1e15 is cut to 1512 x 944, and (-4e9, 3e9) becomes x =
        // 0, y = 944 - 500 = 444 with its size kept.
        file.write(R"({"remaining":[0,0,1104,944],"visibleFrame":[0,0,1512,944],"windows":[)"
                   R"({"window":1,"pid":7,"frame":[0,0,1e15,1e15],"maximized":false},)"
                   R"({"window":2,"pid":8,"frame":[-4e9,3e9,600,500],"maximized":false}]})");
        file.close();
        system->add(1, 7, QRectF(0, 0, 1104, 944));
        system->add(2, 8, QRectF(504, 444, 600, 500));
        DockManager next(*system, path);
        next.screenFrames = [] { return QList<QRectF>{vf}; };
        QVERIFY(next.recover());
        QCOMPARE(system->find(1)->frame, vf);
        QCOMPARE(system->find(2)->frame, QRectF(0, 444, 600, 500));
    }

    void unusableRecordMovesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("{\"remaining\":[0,0,");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        // The entries have, in turn, a negative id, a pid given as text, a width of 0, a
        // fractional id and no maximized flag. None may be guessed at or filled in.
        QTest::newRow("bad entries") << QByteArray(
            R"({"windows":[{"window":-1,"pid":7,"frame":[0,0,10,10],"maximized":false},)"
            R"({"window":1,"pid":"7","frame":[0,0,10,10],"maximized":false},)"
            R"({"window":1,"pid":7,"frame":[0,0,0,10],"maximized":false},)"
            R"({"window":1.5,"pid":7,"frame":[0,0,10,10],"maximized":false},)"
            R"({"window":1,"pid":7,"frame":[0,0,10,10]}]})");
    }
    void unusableRecordMovesNothing() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pushed.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        system->add(1, 7, QRectF(800, 344, 600, 500));
        DockManager next(*system, path);
        QVERIFY(!next.recover());
        QVERIFY(system->calls.isEmpty());
        // A record that cannot be used is removed too, so the next start does not meet it again.
        QVERIFY(!QFile::exists(path));
    }

    // A link planted at the record's place is not read through: nothing moves, and what it
    // points to stays as it is.
    void recordBehindALinkMovesNothing() {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.json"));
        system->add(1, 7, QRectF(800, 344, 600, 500));
        {
            DockManager crashed(*system, elsewhere);
            crashed.ownPid = ownPid;
            crashed.push(rightDocked, vf);
        }
        const QString path = dir.filePath(QStringLiteral("pushed.json"));
        // The target comes first, the link's name second. The record behind it was written by a
        // real push and would be usable at its own path, so the link is what makes recover()
        // refuse it.
        QVERIFY(QFile::link(elsewhere, path));
        system->calls.clear();
        DockManager next(*system, path);
        QVERIFY(!next.recover());
        QVERIFY(system->calls.isEmpty());
        QVERIFY(QFile::exists(elsewhere));
    }
};

QTEST_GUILESS_MAIN(DockManagerTest)
#include "tst_dockmanager.moc"
