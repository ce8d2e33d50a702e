/*
 * Exercises how PomodoroStore loads, saves and guards its state file, and which signals and
 * notices go with that. Most tests open a store on a path in a temporary folder, change it, force
 * a save or wait for the delayed one, then read the file directly or through a second store.
 * Clocks set by hand decide whether a saved timer has run out and what suffix a set-aside file
 * gets. Failing saves are provoked by a folder in the file's place, a full disk or a value JSON
 * cannot hold. StateWriter, which writes copies of the state, is also driven directly.
 */
#include "AwkwardText.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FullDisk.h"

#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <core/SaveNotice.h>
#include <core/SharedTimer.h>
#include <core/StateWriter.h>
#include <core/Time.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <utility>

#include <sys/stat.h>

// Opens the protected setters to write values the way the operations do.
class OpenStore : public PomodoroStore {
public:
    // Saves soon after a change.
    explicit OpenStore(const QString& statePath, const Timing& timing = {.saveDelayMs = 30})
        : PomodoroStore(statePath, timing) {}
    using PomodoroStore::setLog;
    using PomodoroStore::setNotes;
    using PomodoroStore::setSettings;
    using PomodoroStore::setTasks;
    using PomodoroStore::setTimer;
};

// The temporary folder is shared by all tests of the class, so each one relies on init() having
// emptied it.
class StateFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("state.json")); }

    // A failed check leaves only this helper, and the calling test goes on, already marked as
    // failed. The file is closed on return, so a store opened next finds all the bytes.
    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, so callers for whom absence matters check
    // QFile::exists themselves.
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The timer is pasted in as raw JSON, so a test can leave members out or give odd values while
    // the rest stays valid. The only note is "n1", which decides whether a noteId in the timer
    // points anywhere.
    QByteArray validState(const char* timer) const {
        return QByteArray(R"({"settings":{"focusMin":25,"theme":"dark"},"timer":)") + timer +
               R"(,"notes":[{"id":"n1","createdAt":1,"updatedAt":2,"text":"hello"}],)"
               R"("tasks":[{"id":"t1","title":"Ship"}],)"
               R"("log":[{"id":"l1","endedAt":5,"durationMs":1500000,"noteId":"n1"}]})";
    }

    // The text of the first note in the state file.
    QString savedNoteText() const {
        // Text that does not parse gives an empty string, which lets callers poll while no save
        // has happened yet.
        const auto doc = ModelJson::read(read(path()));
        if (!doc)
            return {};
        return doc->toObject()
            .value(QStringLiteral("notes"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("text"))
            .toString();
    }
    // -1 tells an unreadable or missing file from one with an empty task list.
    qsizetype savedTaskCount() const {
        const auto doc = ModelJson::read(read(path()));
        return doc ? doc->toObject().value(QStringLiteral("tasks")).toArray().size() : -1;
    }

private Q_SLOTS:
    void init() {
        // Also what a failed test left: links, folders in a file's place.
        const QDir d(dir.path());
        // Hidden and System are needed to list dot files and links whose target is gone.
        for (const QFileInfo& entry : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System)) {
            // isDir() follows links, so a link to a folder has to be excluded here. It is then
            // removed as a link, and the folder it points to keeps its contents.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    void firstStartWritesNothing() {
        ManualClock clock;
        OpenStore store(path());
        QCOMPARE(store.settings(), Settings());
        QCOMPARE(store.timer(), TimerState::fresh(Settings()));
        // A fresh timer holds the default focus length: 20 minutes * 60'000 ms.
        QCOMPARE(store.timer().remainingMs, 1'200'000.0);
        QVERIFY(store.notes().isEmpty() && store.tasks().isEmpty() && store.log().isEmpty());
        QVERIFY(!store.savePending());
        // Twice the 30 ms save delay, so a save wrongly scheduled by loading would have shown up.
        QTest::qWait(60);
        QVERIFY(!QFile::exists(path()));
    }

    void restartKeepsEverything() {
        ManualClock clock(10'000'000);
        {
            // The store goes at the end of the block, so the second one below can only know what
            // is in the file.
            OpenStore store(path());
            store.updateSettings([](Settings& s) { s.focusMin = 30; });
            store.addTask(QStringLiteral("Write report"));
            store.ensureCurrentNote();
            // Dereferencing noteId relies on ensureCurrentNote() having linked a note to the timer
            // on the line before.
            store.updateNoteText(*store.timer().noteId, QStringLiteral("draft"));
            store.start();
            store.saveNow();
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &st), 0);
        // Only the owner may read or write the saved notes.
        QCOMPARE(st.st_mode & 0777, 0600u);
        OpenStore again(path());
        QCOMPARE(again.settings().focusMin, 30);
        QCOMPARE(again.tasks().size(), 1);
        QCOMPARE(again.currentNote()->text, QStringLiteral("draft"));
        QCOMPARE(again.timer().status, TimerStatus::Running);
        // The end is stored as a moment: 10'000'000 plus 30 minutes of 60'000 ms gives 11'800'000.
        // The clock has not moved, so the end is still ahead and the loaded timer goes on running.
        QCOMPARE(*again.timer().endAt, 10'000'000 + 1'800'000.0);
        QVERIFY(again.tickTimerActive());
    }

    void awkwardTextRoundTrips_data() { addAwkwardTextRows(); }
    // Puts the same awkward text in every kind of place the file has for strings: setting key and
    // value, ids, note text, task title and links. The numbers cover fractions, a large value and
    // a negative one.
    void awkwardTextRoundTrips() {
        QFETCH(QString, text);
        ManualClock clock;
        Settings settings;
        settings.extra[text] = JSONValue(text);
        {
            OpenStore store(path());
            store.setSettings(settings);
            store.setNotes({Note{text, 1.5, 1e15, text},
                            Note{text + QStringLiteral("?"), 1, 1, QStringLiteral("other")}});
            store.setTasks({PriorityTask{text, text}});
            store.setLog({SessionLogEntry{text, 0.1, -2, text}});
            TimerState timer = store.timer();
            // This id belongs to the first note above. Loading clears a link to a note that does
            // not exist, so the note is needed for the link to survive.
            timer.noteId = text;
            store.setTimer(timer);
            store.saveNow();
        }
        OpenStore again(path());
        QCOMPARE(again.settings(), settings);
        QCOMPARE(again.notes().size(), 2);
        QCOMPARE(again.notes().first(), (Note{text, 1.5, 1e15, text}));
        QCOMPARE(again.notes().last().id, text + QStringLiteral("?"));
        QCOMPARE(again.tasks().first(), (PriorityTask{text, text}));
        QCOMPARE(again.log().first(), (SessionLogEntry{text, 0.1, -2, text}));
        QCOMPARE(again.timer().noteId, std::optional<QString>(text));
    }

    // JSON has no spelling for NaN. The whole save is given up rather than writing a file with a
    // changed or missing value.
    void nonFiniteValueWritesNothing() {
        ManualClock clock;
        OpenStore store(path());
        store.setLog({SessionLogEntry{QStringLiteral("l"), std::nan(""), 1, std::nullopt}});
        store.saveNow();
        QVERIFY(!QFile::exists(path()));
    }

    // With the clock at 1000, a running timer is kept only if it has an end that is still ahead:
    // 999 has passed, 2000 has not. A paused timer needs no end.
    void loadTimerRules_data() {
        QTest::addColumn<QByteArray>("timer");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("running, end passed")
            << QByteArray(
                   R"({"phase":"break","status":"running","endAt":999,"remainingMs":1,"durationMs":1,"completedInCycle":3,"noteId":"n1"})")
            << true;
        QTest::newRow("running without endAt")
            << QByteArray(
                   R"({"phase":"focus","status":"running","remainingMs":1,"durationMs":1,"completedInCycle":3})")
            << true;
        QTest::newRow("running, end ahead")
            << QByteArray(
                   R"({"phase":"focus","status":"running","endAt":2000,"remainingMs":1,"durationMs":1,"completedInCycle":3,"noteId":"n1"})")
            << false;
        QTest::newRow("paused")
            << QByteArray(
                   R"({"phase":"longBreak","status":"paused","remainingMs":1,"durationMs":1,"completedInCycle":3})")
            << false;
    }
    void loadTimerRules() {
        QFETCH(QByteArray, timer);
        QFETCH(bool, fresh);
        ManualClock clock(1000);
        write(path(), validState(timer.constData()));
        OpenStore store(path());
        QCOMPARE(store.settings().focusMin, 25);
        QCOMPARE(store.notes().size(), 1);
        QCOMPARE(store.log().size(), 1);
        QCOMPARE(store.tasks().size(), 1);
        if (fresh) {
            QCOMPARE(store.timer(), TimerState::fresh(store.settings()));
            // The fresh timer takes its length from the loaded settings, 25 * 60'000 ms, and not
            // from the default settings or the 1 ms in the file.
            QCOMPARE(store.timer().remainingMs, 1'500'000.0);
        } else {
            QCOMPARE(store.timer().completedInCycle, 3);
        }
        // Loading schedules no save, even when it replaced the timer.
        QVERIFY(!store.savePending());
    }

    // The notes hold only "n1", so the link to "gone" is dropped. The rest of the timer stays, as
    // the remaining 1 ms shows.
    void danglingNoteLinkIsCleared() {
        ManualClock clock(1000);
        write(
            path(),
            validState(
                R"({"phase":"focus","status":"paused","remainingMs":1,"durationMs":1,"completedInCycle":0,"noteId":"gone"})"));
        OpenStore store(path());
        QVERIFY(!store.timer().noteId);
        QCOMPARE(store.timer().remainingMs, 1.0);
    }

    // The rows are cut-off JSON, a state without its log, and a phase name the program does not
    // know. One bad member is enough to refuse the whole file.
    void unreadableFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"settings\": ");
        QTest::newRow("member missing") << QByteArray(
            R"({"settings":{},"timer":{"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0},"notes":[],"tasks":[]})");
        QTest::newRow("newer phase") << QByteArray(
            R"({"settings":{},"timer":{"phase":"deepWork","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0},"notes":[],"tasks":[],"log":[]})");
    }
    void unreadableFileIsKeptAside() {
        QFETCH(QByteArray, content);
        // The clock's value becomes the suffix of the kept file's name.
        ManualClock clock(1234);
        write(path(), content);
        OpenStore store(path());
        QCOMPARE(store.settings(), Settings());
        // Kept at once, and the user hears where once a notifier is there, and only once.
        const QString aside = path() + QStringLiteral(".unreadable-1234");
        QCOMPARE(read(aside), content);
        QVERIFY(!QFile::exists(path()));
        FakeNotifier notifier;
        store.setNotifier(&notifier);
        // Installing the notifier a second time must not repeat the notice.
        store.setNotifier(&notifier);
        QCOMPARE(notifier.titles,
                 QStringList{QStringLiteral("Larkspan could not read your saved data and started "
                                            "empty. The file was kept as ") +
                             aside});
        store.addTask(QStringLiteral("new"));
        store.saveNow();
        QVERIFY(read(path()).contains("\"new\""));
        // Later saves replace the now readable file normally.
        store.addTask(QStringLiteral("more"));
        store.saveNow();
        // The new state file and the one kept aside; the second save set nothing more aside.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(notifier.titles.size(), 1);
    }

    void readableOrMissingFileSaysNothing() {
        ManualClock clock;
        FakeNotifier notifier;
        {
            OpenStore store(path());
            store.setNotifier(&notifier);
            store.addTask(QStringLiteral("x"));
            store.saveNow();
        }
        // Opens the file the first store wrote, so both a missing and a readable file are covered
        // with the same notifier.
        OpenStore again(path());
        again.setNotifier(&notifier);
        QCOMPARE(again.tasks().size(), 1);
        QCOMPARE(notifier.titles, QStringList());
    }

    void linkIsNeverFollowed() {
        ManualClock clock(1234);
        // Even a link to a good state file: what it points to is never read or written.
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        const QByteArray content = validState(
            R"({"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0})");
        write(victim, content);
        // Differs from the 0600 the store gives its own file, so a change of mode made through the
        // link would show below.
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        QVERIFY(QFile::link(victim, path()));
        OpenStore store(path());
        // The victim holds a note, so an empty list proves that the link was not read through.
        QVERIFY(store.notes().isEmpty());
        // The link itself was moved aside and still points to the victim, which leaves the path
        // free for a real file.
        QCOMPARE(QFileInfo(path() + QStringLiteral(".unreadable-1234")).symLinkTarget(), victim);
        store.addTask(QStringLiteral("mine"));
        store.saveNow();
        QCOMPARE(read(victim), content);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(victim).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0644u);
        QVERIFY(!QFileInfo(path()).isSymLink());
        QVERIFY(read(path()).contains("\"mine\""));
    }

    void staleTemporaryFileIsRemovedAtStart() {
        ManualClock clock;
        write(
            path(),
            validState(
                R"({"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0})"));
        // A leftover is recognised by the state file's name followed by ".tmp-".
        const QString stale = path() + QStringLiteral(".tmp-Q7aZ0k");
        write(stale, QByteArray(100'000, ' '));
        OpenStore store(path());
        QCOMPARE(store.notes().size(), 1);
        // The constructor has already removed it; no save is needed for that.
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(path()));
    }

    // The first function plants a good save and the second tries to save on the full disk. The
    // second returns a complaint, or an empty string when all is well, because the bare return
    // inside QVERIFY does not fit a lambda that returns a string.
    void fullDiskKeepsTheLastSave() {
        ManualClock clock;
        const QString verdict = FullDisk::run(
            dir.path(),
            [&] {
                OpenStore store(path());
                store.addTask(QStringLiteral("planted"));
                store.updateNoteText(store.ensureCurrentNote(), QStringLiteral("my notes"));
                store.saveNow();
            },
            [&]() -> QString {
                const QByteArray before = read(path());
                // Without this check, a first save that failed would leave nothing to compare and
                // the later comparison could pass for the wrong reason.
                if (!before.contains("my notes"))
                    return QStringLiteral("the first save did not happen");
                FakeNotifier notifier;
                {
                    OpenStore store(path());
                    store.setNotifier(&notifier);
                    store.toggle();
                    store.saveNow();
                    store.addTask(QStringLiteral("more"));
                    store.saveNow();
                }
                if (read(path()) != before)
                    return QStringLiteral("the state file changed: ") +
                           QString::fromUtf8(read(path()));
                const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
                // A failed save has to clean up its temporary file. Apart from the state file,
                // only "filler" may be there.
                for (const QString& name : left)
                    if (name != QLatin1String("state.json") && name != QLatin1String("filler"))
                        return QStringLiteral("left behind: ") + name;
                // Two failed saves give one notice. It begins with the general text but must not
                // equal it, so a reason has to follow.
                if (notifier.titles.size() != 1 ||
                    !notifier.titles.first().startsWith(SaveNotice::text(QString())) ||
                    notifier.titles.first() == SaveNotice::text(QString()))
                    return QStringLiteral("notices: ") + notifier.titles.join(QLatin1Char('|'));
                // The old file must still load as a whole: one note and one task, without the
                // "more" that never reached the disk.
                OpenStore again(path());
                if (again.notes().size() != 1 || again.tasks().size() != 1)
                    return QStringLiteral("the saved data did not load");
                return {};
            });
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void failureIsToldOncePerStreak() {
        ManualClock clock;
        FakeNotifier notifier;
        // Opened before the folder is made, so loading finds an empty place and the first failure
        // is that of a save.
        OpenStore store(path());
        store.setNotifier(&notifier);
        // A folder where the file belongs: every save fails until it is gone.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state.json")));
        store.addTask(QStringLiteral("a"));
        store.saveNow();
        store.addTask(QStringLiteral("b"));
        store.saveNow();
        // Both saves failed, but only the first of a streak is told.
        QCOMPARE(notifier.titles.size(), 1);
        QVERIFY(notifier.titles.first().startsWith(
            QStringLiteral("Larkspan could not save your data: ")));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("state.json")));
        // A save that succeeds ends the streak and says nothing. It writes the whole current
        // state, so the task "b" from the failed save is in the file.
        store.saveNow();
        store.saveNow();
        QCOMPARE(notifier.titles.size(), 1);
        QVERIFY(read(path()).contains("\"b\""));
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state.json")));
        store.saveNow();
        store.saveNow();
        // The failure after a good save starts a new streak, with one more notice for its two
        // failed saves.
        QCOMPARE(notifier.titles.size(), 2);
    }

    // A failure with nobody to tell is remembered and told when a notifier is installed. The
    // failed save after that belongs to the same streak and adds no notice.
    void failureBeforeANotifierIsToldOnInstalling() {
        ManualClock clock;
        OpenStore store(path());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state.json")));
        store.addTask(QStringLiteral("a"));
        store.saveNow();
        FakeNotifier notifier;
        store.setNotifier(&notifier);
        store.saveNow();
        QCOMPARE(notifier.titles.size(), 1);
    }

    void burstOfWritesSavesOnce() {
        ManualClock clock;
        OpenStore store(path());
        QSignalSpy notes(&store, &PomodoroStore::notesChanged);
        for (int i = 0; i < 10; ++i)
            store.addTask(QStringLiteral("t%1").arg(i));
        QVERIFY(store.savePending());
        // The loop above never returned to the event loop, so the delayed save cannot have started
        // yet.
        QVERIFY(!QFile::exists(path()));
        QTRY_VERIFY(QFile::exists(path()));
        QVERIFY(!store.savePending());
        const QDateTime first = QFileInfo(path()).lastModified();
        // Twice the save delay; a second save from the burst would change the file's time.
        QTest::qWait(60);
        QCOMPARE(QFileInfo(path()).lastModified(), first);
        QCOMPARE(ModelJson::read(read(path()))
                     ->toObject()
                     .value(QStringLiteral("tasks"))
                     .toArray()
                     .size(),
                 10);
    }

    void saveNowCancelsPending() {
        ManualClock clock;
        OpenStore store(path());
        store.addTask(QStringLiteral("x"));
        store.saveNow();
        QVERIFY(!store.savePending());
        // The file is removed so that a save still waiting would show by creating it again.
        QFile::remove(path());
        QTest::qWait(60);
        QVERIFY(!QFile::exists(path())); // the cancelled save never writes
    }

    // A key every 100 ms for 5 s never leaves the wait that each change restarts, yet the
    // keys reach the disk while the typing goes on, never more than two seconds behind.
    void steadyTypingIsSavedWhileItGoesOn() {
        ManualClock clock;
        // Here only the bound on the wait can save: the pause it waits for never comes.
        OpenStore store(path(), {.saveDelayMs = 600'000});
        const QString id = store.ensureCurrentNote();
        QString typed;
        for (int key = 0; key < 50; ++key) {
            // The manual clock moves 100 ms per key, so 50 keys make 5 s without the test waiting
            // that long.
            clock.advance(100);
            typed += QChar(u'a' + key % 26);
            store.updateNoteText(id, typed);
            // Lets events queued by a finished write reach the store between keys.
            QCoreApplication::processEvents();
        }
        QVERIFY(store.savePending()); // the last keys still wait for a pause
        QString saved;
        // Two seconds of typing are 20 keys, so at least 30 of the 50 must get to the disk. The
        // write may still be running, hence the retry; the assignment keeps the last text read for
        // the message.
        QTRY_VERIFY2((saved = savedNoteText()).size() >= typed.size() - 20, qPrintable(saved));
        // The file holds an earlier moment of the typing: a true beginning of the text, and not
        // all of it, since the last keys are still pending.
        QVERIFY2(typed.startsWith(saved) && saved.size() < typed.size(), qPrintable(saved));
    }

    // The debounced save writes on a thread of its own; its failure is still told, on the
    // store's thread, and once.
    void failureOfADebouncedSaveIsTold() {
        struct ThreadNotifier : Notifier {
            QStringList titles;
            QList<QThread*> threads;
            void post(const QString& title) override {
                titles << title;
                threads << QThread::currentThread();
            }
        } notifier;
        ManualClock clock;
        OpenStore store(path());
        store.setNotifier(&notifier);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state.json")));
        store.addTask(QStringLiteral("a"));
        // The retry runs the event loop, which both the delayed save and the report from the
        // writing thread need.
        QTRY_COMPARE(notifier.titles.size(), 1);
        QCOMPARE(notifier.threads.first(), QThread::currentThread());
        QVERIFY(notifier.titles.first().startsWith(SaveNotice::text(QString())));
        store.addTask(QStringLiteral("b"));
        store.saveNow();
        // The direct save fails too, but it continues the streak begun by the delayed one, so
        // nothing more is told.
        QCOMPARE(notifier.titles.size(), 1);
    }

    // Copies handed over faster than they are written: the file ends with the newest, and
    // one handed over just before the writer goes (as the program quits) is still written.
    void writerEndsWithTheNewestCopy() {
        // Makes a copy with the given number of tasks, so the count found in the file tells which
        // copy was written.
        auto snapshot = [](int tasks) {
            StateWriter::Snapshot s{Settings(), TimerState::fresh(Settings()), {}, {}, {}};
            for (int i = 0; i < tasks; ++i)
                s.tasks.append(PriorityTask{QString::number(i), QStringLiteral("task")});
            return s;
        };
        // Atomic because the callback may run on the writer's thread while the test reads the
        // count.
        std::atomic<int> ready = 0;
        {
            StateWriter writer(path(), false, [&] { ++ready; });
            for (int tasks = 1; tasks <= 100; ++tasks)
                writer.write(snapshot(tasks));
            writer.waitUntilIdle();
            QCOMPARE(savedTaskCount(), 100);
            const QList<StateWriter::Outcome> outcomes = writer.takeOutcomes();
            QCOMPARE(outcomes.size(), ready.load());
            // A copy still waiting may be replaced by a newer one, so 100 copies can take fewer
            // than 100 writes, but at least one.
            QVERIFY(outcomes.size() >= 1 && outcomes.size() <= 100);
            for (const StateWriter::Outcome& o : outcomes)
                QCOMPARE(o.kind, StateWriter::Outcome::Kind::Written);
            // Taking the outcomes empties the list, so each is handed out once.
            QVERIFY(writer.takeOutcomes().isEmpty());
            // The block ends right after this, so the writer's destructor has to see the copy
            // through to the disk.
            writer.write(snapshot(7));
        }
        QCOMPARE(savedTaskCount(), 7);
        // No temporary file is left next to the state file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("state.json")});
    }

    // A store that goes while its write runs: the write is finished, and its outcome, due on
    // a store that is gone, is dropped.
    void storeGoneWhileWritingKeepsTheWrite() {
        ManualClock clock;
        {
            OpenStore store(path());
            store.addTask(QStringLiteral("last"));
            // Waits only until the save is no longer pending, then lets the store go; the file is
            // not looked at until afterwards.
            QTRY_VERIFY(!store.savePending());
        }
        // Gives a late outcome the chance to be delivered, which must do no harm now that its
        // store is gone.
        QCoreApplication::processEvents();
        QCOMPARE(savedTaskCount(), 1);
    }

    void observerTable() {
        ManualClock clock;
        OpenStore store{QString()};
        // Every listener hears of each change: the account and anyone else.
        int data = 0, settings = 0, alsoData = 0, alsoSettings = 0;
        connect(&store, &PomodoroStore::localDataChanged, this, [&] { ++data; });
        connect(&store, &PomodoroStore::localSettingsChanged, this, [&] { ++settings; });
        connect(&store, &PomodoroStore::localDataChanged, this, [&] { ++alsoData; });
        connect(&store, &PomodoroStore::localSettingsChanged, this, [&] { ++alsoSettings; });

        // Writing back equal values is no change, so neither signal comes.
        store.setNotes(store.notes());
        store.setTasks(store.tasks());
        store.setLog(store.log());
        store.setSettings(store.settings());
        store.setTimer(store.timer());
        QCOMPARE(data, 0);
        QCOMPARE(settings, 0);

        store.setTasks({PriorityTask{QStringLiteral("a"), QStringLiteral("A")}});
        store.setLog({SessionLogEntry{QStringLiteral("l"), 1, 2, std::nullopt}});
        // One call for the tasks and one for the log.
        QCOMPARE(data, 2);
        store.start(); // timer writes never call back
        QCOMPARE(data, 2);
        QCOMPARE(settings, 0);
        store.updateSettings([](Settings& s) { s.extra[QStringLiteral("k")] = 1; });
        QCOMPARE(settings, 1);
        // Raises the version without either signal, so the sum below stays at two data changes and
        // one settings change.
        store.bumpBgVersion();
        QCOMPARE(store.bgVersion(), 1);
        QCOMPARE(data + settings, 3);
        QCOMPARE(alsoData, data);
        QCOMPARE(alsoSettings, settings);
    }

    // applySync() brings in data from outside. It is saved and announced through notesChanged, but
    // the local signals stay silent, since they stand for changes made here.
    void applyingSavesButDoesNotCallBack() {
        ManualClock clock;
        OpenStore store(path());
        int calls = 0;
        connect(&store, &PomodoroStore::localDataChanged, this, [&] { ++calls; });
        connect(&store, &PomodoroStore::localSettingsChanged, this, [&] { ++calls; });
        Settings s;
        s.focusMin = 45;
        bool sawApplying = false;
        // Runs while applySync() is still at work, because one note replaces an empty list.
        // Listeners can ask applying() at that moment, and it is false again once the call
        // returns.
        connect(&store, &PomodoroStore::notesChanged, this,
                [&] { sawApplying = store.applying(); });
        store.applySync({Note{QStringLiteral("n"), 1, 1, QStringLiteral("x")}}, {}, {}, s);
        QCOMPARE(calls, 0);
        QVERIFY(sawApplying);
        QVERIFY(!store.applying());
        QVERIFY(store.savePending());
        // The untouched timer follows the new focus length: 45 minutes * 60'000 ms.
        QCOMPARE(store.timer().remainingMs, 45 * 60'000.0);
    }

    void bgVersionIsNeverSaved() {
        ManualClock clock;
        OpenStore store(path());
        store.bumpBgVersion();
        // The version is not part of the saved state, so a change to it schedules no save.
        QVERIFY(!store.savePending());
    }

    void keepingStatusKeepsTheTickTimer() {
        ManualClock clock;
        double seconds = 10;
        SharedTimer::setTimeSource([&] { return seconds; });
        // The time source refers to a local variable, so it has to be reset before that goes, even
        // when a check fails. Declared before the store, the guard runs after the store is
        // destroyed.
        const auto restore = qScopeGuard([] { SharedTimer::setTimeSource({}); });
        OpenStore store{QString()};
        store.start();
        QVERIFY(store.tickTimerActive());
        const std::optional<double> next = store.nextTickAt();
        QVERIFY(next);
        // Started over, the tick would come a whole step later.
        seconds = *next - 0.01;
        store.addFiveMinutes();
        // Adding time changes the timer but leaves it running, so the tick already planned keeps
        // its moment. Pausing, below, changes the status and stops the ticks.
        QCOMPARE(store.nextTickAt(), next);
        store.pause();
        QVERIFY(!store.tickTimerActive());
    }
};

// Supplies an application object without a GUI; the delayed saves and the QTRY checks need its
// event loop.
QTEST_GUILESS_MAIN(StateFileTest)
#include "tst_statefile.moc"
