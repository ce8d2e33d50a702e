#include <ModelJson.h>
#include <PomodoroStore.h>
#include <Time.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// Opens the protected setters to write values the way the operations do.
class OpenStore : public PomodoroStore {
public:
    using PomodoroStore::PomodoroStore;
    using PomodoroStore::setLog;
    using PomodoroStore::setNotes;
    using PomodoroStore::setSettings;
    using PomodoroStore::setTasks;
    using PomodoroStore::setTimer;
};

class StateFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("state.json")); }

    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray validState(const char* timer) const {
        return QByteArray(R"({"settings":{"focusMin":25,"theme":"dark"},"timer":)") + timer +
               R"(,"notes":[{"id":"n1","createdAt":1,"updatedAt":2,"text":"hello"}],)"
               R"("tasks":[{"id":"t1","title":"Ship"}],)"
               R"("log":[{"id":"l1","endedAt":5,"durationMs":1500000,"noteId":"n1"}]})";
    }

private Q_SLOTS:
    void initTestCase() { PomodoroStore::saveDelayMs = 30; }
    void init() {
        QDir d(dir.path());
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void firstStartWritesNothing() {
        ManualClock clock;
        OpenStore store(path());
        QCOMPARE(store.settings(), Settings());
        QCOMPARE(store.timer(), TimerState::fresh(Settings()));
        QCOMPARE(store.timer().remainingMs, 1'200'000.0);
        QVERIFY(store.notes().isEmpty() && store.tasks().isEmpty() && store.log().isEmpty());
        QVERIFY(!store.savePending());
        QTest::qWait(60);
        QVERIFY(!QFile::exists(path()));
    }

    void restartKeepsEverything() {
        ManualClock clock(10'000'000);
        {
            OpenStore store(path());
            store.updateSettings([](Settings& s) { s.focusMin = 30; });
            store.addTask(QStringLiteral("Write report"));
            store.ensureCurrentNote();
            store.updateNoteText(*store.timer().noteId, QStringLiteral("draft"));
            store.start();
            store.saveNow();
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        OpenStore again(path());
        QCOMPARE(again.settings().focusMin, 30);
        QCOMPARE(again.tasks().size(), 1);
        QCOMPARE(again.currentNote()->text, QStringLiteral("draft"));
        QCOMPARE(again.timer().status, TimerStatus::Running);
        QCOMPARE(*again.timer().endAt, 10'000'000 + 1'800'000.0);
        QVERIFY(again.tickTimerActive());
    }

    void awkwardTextRoundTrips() {
        ManualClock clock;
        const QString text = QStringLiteral("quote \" backslash \\ tab\t nl\n cr\r bell\x07 "
                                            "nul") + QChar(0) + QStringLiteral(" ünï 🍅 \u2028");
        {
            OpenStore store(path());
            store.setNotes({Note{QStringLiteral("id \"x\""), 1.5, 1e15, text}});
            store.setLog({SessionLogEntry{QStringLiteral("l"), 0.1, -2, std::nullopt}});
            store.saveNow();
        }
        OpenStore again(path());
        QCOMPARE(again.notes().size(), 1);
        QCOMPARE(again.notes().first().text, text);
        QCOMPARE(again.notes().first().id, QStringLiteral("id \"x\""));
        QCOMPARE(again.notes().first().createdAt, 1.5);
        QCOMPARE(again.log().first().endedAt, 0.1);
    }

    void nonFiniteValueWritesNothing() {
        ManualClock clock;
        OpenStore store(path());
        store.setLog({SessionLogEntry{QStringLiteral("l"), std::nan(""), 1, std::nullopt}});
        store.saveNow();
        QVERIFY(!QFile::exists(path()));
    }

    void loadTimerRules_data() {
        QTest::addColumn<QByteArray>("timer");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("running, end passed")
            << QByteArray(R"({"phase":"break","status":"running","endAt":999,"remainingMs":1,"durationMs":1,"completedInCycle":3,"noteId":"n1"})")
            << true;
        QTest::newRow("running without endAt")
            << QByteArray(R"({"phase":"focus","status":"running","remainingMs":1,"durationMs":1,"completedInCycle":3})")
            << true;
        QTest::newRow("running, end ahead")
            << QByteArray(R"({"phase":"focus","status":"running","endAt":2000,"remainingMs":1,"durationMs":1,"completedInCycle":3,"noteId":"n1"})")
            << false;
        QTest::newRow("paused")
            << QByteArray(R"({"phase":"longBreak","status":"paused","remainingMs":1,"durationMs":1,"completedInCycle":3})")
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
            QCOMPARE(store.timer().remainingMs, 1'500'000.0);
        } else {
            QCOMPARE(store.timer().completedInCycle, 3);
        }
        QVERIFY(!store.savePending());
    }

    void danglingNoteLinkIsCleared() {
        ManualClock clock(1000);
        write(path(), validState(R"({"phase":"focus","status":"paused","remainingMs":1,"durationMs":1,"completedInCycle":0,"noteId":"gone"})"));
        OpenStore store(path());
        QVERIFY(!store.timer().noteId);
        QCOMPARE(store.timer().remainingMs, 1.0);
    }

    void unreadableFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"settings\": ");
        QTest::newRow("member missing")
            << QByteArray(R"({"settings":{},"timer":{"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0},"notes":[],"tasks":[]})");
        QTest::newRow("newer phase")
            << QByteArray(R"({"settings":{},"timer":{"phase":"deepWork","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":0},"notes":[],"tasks":[],"log":[]})");
    }
    void unreadableFileIsKeptAside() {
        QFETCH(QByteArray, content);
        ManualClock clock(1234);
        write(path(), content);
        OpenStore store(path());
        QCOMPARE(store.settings(), Settings());
        QCOMPARE(read(path()), content); // untouched until the first save
        store.addTask(QStringLiteral("new"));
        store.saveNow();
        QCOMPARE(read(path() + QStringLiteral(".unreadable-1234")), content);
        QVERIFY(read(path()).contains("\"new\""));
        // Later saves replace the now readable file normally.
        store.addTask(QStringLiteral("more"));
        store.saveNow();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void burstOfWritesSavesOnce() {
        ManualClock clock;
        OpenStore store(path());
        QSignalSpy notes(&store, &PomodoroStore::notesChanged);
        for (int i = 0; i < 10; ++i)
            store.addTask(QStringLiteral("t%1").arg(i));
        QVERIFY(store.savePending());
        QVERIFY(!QFile::exists(path()));
        QTRY_VERIFY(QFile::exists(path()));
        QVERIFY(!store.savePending());
        const QDateTime first = QFileInfo(path()).lastModified();
        QTest::qWait(60);
        QCOMPARE(QFileInfo(path()).lastModified(), first);
        QCOMPARE(ModelJson::read(read(path()))->toObject().value(QStringLiteral("tasks")).toArray().size(), 10);
    }

    void saveNowCancelsPending() {
        ManualClock clock;
        OpenStore store(path());
        store.addTask(QStringLiteral("x"));
        store.saveNow();
        QVERIFY(!store.savePending());
        QFile::remove(path());
        QTest::qWait(60);
        QVERIFY(!QFile::exists(path())); // the cancelled save never writes
    }

    void observerTable() {
        ManualClock clock;
        OpenStore store{QString()};
        int data = 0, settings = 0;
        store.onDataChange = [&] { ++data; };
        store.onSettingsChange = [&] { ++settings; };

        store.setNotes(store.notes());
        store.setTasks(store.tasks());
        store.setLog(store.log());
        store.setSettings(store.settings());
        store.setTimer(store.timer());
        QCOMPARE(data, 0);
        QCOMPARE(settings, 0);

        store.setTasks({PriorityTask{QStringLiteral("a"), QStringLiteral("A")}});
        store.setLog({SessionLogEntry{QStringLiteral("l"), 1, 2, std::nullopt}});
        QCOMPARE(data, 2);
        store.start(); // timer writes never call back
        QCOMPARE(data, 2);
        QCOMPARE(settings, 0);
        store.updateSettings([](Settings& s) { s.extra[QStringLiteral("k")] = 1; });
        QCOMPARE(settings, 1);
        store.bumpBgVersion();
        QCOMPARE(store.bgVersion(), 1);
        QCOMPARE(data + settings, 3);
    }

    void applyingSavesButDoesNotCallBack() {
        ManualClock clock;
        OpenStore store(path());
        int calls = 0;
        store.onDataChange = [&] { ++calls; };
        store.onSettingsChange = [&] { ++calls; };
        Settings s;
        s.focusMin = 45;
        bool sawApplying = false;
        connect(&store, &PomodoroStore::notesChanged, this, [&] { sawApplying = store.applying(); });
        store.applySync({Note{QStringLiteral("n"), 1, 1, QStringLiteral("x")}}, {}, {}, s);
        QCOMPARE(calls, 0);
        QVERIFY(sawApplying);
        QVERIFY(!store.applying());
        QVERIFY(store.savePending());
        QCOMPARE(store.timer().remainingMs, 45 * 60'000.0);
    }

    void bgVersionIsNeverSaved() {
        ManualClock clock;
        OpenStore store(path());
        store.bumpBgVersion();
        QVERIFY(!store.savePending());
    }

    void keepingStatusKeepsTheTickTimer() {
        ManualClock clock;
        OpenStore store{QString()};
        store.start();
        QVERIFY(store.tickTimerActive());
        QObject* tickTimer = nullptr;
        for (QTimer* t : store.findChildren<QTimer*>())
            if (t->isActive() && t->interval() == PomodoroStore::tickIntervalMs)
                tickTimer = t;
        QVERIFY(tickTimer);
        QPointer<QObject> guard(tickTimer);
        store.addFiveMinutes();
        QVERIFY(guard);
        store.pause();
        QVERIFY(!store.tickTimerActive());
    }
};

QTEST_GUILESS_MAIN(StateFileTest)
#include "tst_statefile.moc"
