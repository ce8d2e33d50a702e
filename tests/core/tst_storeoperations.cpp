/*
 * Tests the store's task, note, timer and settings operations through a subclass that logs change
 * signals as letters, so a test can compare which parts were written, in what order and how often.
 * A typical test seeds tasks, runs one operation, then compares take() with the expected letters
 * and the store's content with literals. Reading the log empties it, so letters from the set-up
 * have to be taken before the step under test. The manual clock is created ahead of the store and
 * not passed to it; tests that check time stamps move it by hand.
 */
#include <core/PomodoroStore.h>
#include <core/Time.h>

#include <QSignalSpy>
#include <QTest>

// Records every changing write in order, as the letters n(otes), t(imer), k (tasks), l(og),
// s(ettings).
class RecordingStore : public PomodoroStore {
public:
    // Grows by one letter per signal, so two note writes in one operation show as two n's and are
    // not merged.
    QString writes;
    // The connections are made after the base constructor has run, so anything it might emit is
    // not logged. They are direct calls within one thread, so the letters are complete and in
    // order of emission when an operation returns.
    RecordingStore() : PomodoroStore(QString()) {
        connect(this, &PomodoroStore::notesChanged, [this] { writes += QLatin1Char('n'); });
        connect(this, &PomodoroStore::timerChanged, [this] { writes += QLatin1Char('t'); });
        connect(this, &PomodoroStore::tasksChanged, [this] { writes += QLatin1Char('k'); });
        connect(this, &PomodoroStore::logChanged, [this] { writes += QLatin1Char('l'); });
        connect(this, &PomodoroStore::settingsChanged, [this] { writes += QLatin1Char('s'); });
    }
    using PomodoroStore::setNotes;
    using PomodoroStore::setTasks;
    using PomodoroStore::setTimer;
    QString take() { return std::exchange(writes, QString()); }
    // Ids derive from the titles, "A" becoming "id-A", so equal titles would give equal ids. The
    // closing take() drops all letters so far, not just the one from this write.
    void seedTasks(QStringList titles) {
        QList<PriorityTask> tasks;
        for (const QString& t : titles)
            tasks.append({QStringLiteral("id-") + t, t});
        setTasks(tasks);
        take();
    }
    QStringList titles() const {
        QStringList out;
        for (const PriorityTask& t : tasks())
            out << t.title;
        return out;
    }
};

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// it is named after. Each test builds its own clock and store, so no undo step or note link
// carries over to the next.
class StoreOperationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addTaskTrims() {
        ManualClock clock;
        RecordingStore store;
        store.addTask(QStringLiteral("  Ship it \t\n"));
        // A title of nothing but white space is dropped after trimming: the list stays at one task
        // and the log at a single k for both calls.
        store.addTask(QStringLiteral(" \n "));
        QCOMPARE(store.titles(), QStringList{QStringLiteral("Ship it")});
        QCOMPARE(store.take(), QStringLiteral("k"));
        QCOMPARE(store.tasks().first().id.size(), 14);
    }

    void completeAndUndoWithoutSessionNote() {
        ManualClock clock(1'000'000);
        RecordingStore store;
        store.seedTasks({QStringLiteral("A"), QStringLiteral("B")});
        int data = 0;
        // Connected after the seeding, so the count covers the completion alone. It reaches 3
        // while four letters are logged: not every write counts as a change of local data.
        connect(&store, &PomodoroStore::localDataChanged, this, [&] { ++data; });
        store.completeTask(QStringLiteral("id-A"));
        // New note, link, text with its time stamp, then the priority goes.
        QCOMPARE(store.take(), QStringLiteral("ntnk"));
        QCOMPARE(data, 3);
        QCOMPARE(store.currentNote()->text, QStringLiteral("- [x] A"));
        QCOMPARE(store.titles(), QStringList{QStringLiteral("B")});

        clock.advance(5000);
        QVERIFY(store.undoCompleteTask());
        // Undo puts the task back first, then writes the notes twice and the timer last;
        // afterwards both the created note and the link to it are gone.
        QCOMPARE(store.take(), QStringLiteral("knnt"));
        // The extra parentheses are needed because the preprocessor splits macro arguments at
        // commas inside braces.
        QCOMPARE(store.titles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QVERIFY(store.notes().isEmpty());
        QVERIFY(!store.timer().noteId);
        // The first undo used up the stored completion, so a second call reports false.
        QVERIFY(!store.undoCompleteTask());
    }

    void completionLineJoinsNote_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << QString() << QStringLiteral("- [x] A");
        QTest::newRow("one line") << QStringLiteral("plan") << QStringLiteral("plan\n- [x] A");
        // A line break goes between any non-empty text and the new line, even if the text already
        // ends in one: "plan\n" plus "\n" plus the line leaves a blank line in between.
        QTest::newRow("ends with newline")
            << QStringLiteral("plan\n") << QStringLiteral("plan\n\n- [x] A");
        // The text is not trimmed before the test for empty, so a lone space still gets the line
        // break.
        QTest::newRow("blank counts as text")
            << QStringLiteral(" ") << QStringLiteral(" \n- [x] A");
    }
    void completionLineJoinsNote() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        ManualClock clock;
        RecordingStore store;
        store.seedTasks({QStringLiteral("A")});
        const QString id = store.ensureCurrentNote();
        store.updateNoteText(id, before);
        store.take();
        // Moves the time on so the completion's stamp differs from the one left by the set-up;
        // with equal stamps, a separate write of the time might pass unnoticed.
        clock.advance(1);
        store.completeTask(QStringLiteral("id-A"));
        QCOMPARE(store.currentNote()->text, after);
        // The line and the new time stamp are one write.
        QCOMPARE(store.take(), QStringLiteral("nk"));
        // Undo of a completion into an existing note keeps note and link.
        QVERIFY(store.undoCompleteTask());
        // Undo has to take out exactly the one line break that completion added: "plan\n\n- [x] A"
        // goes back to "plan\n", not to "plan".
        QCOMPARE(store.currentNote()->text, before);
        QVERIFY(store.timer().noteId);
    }

    void titleWithLineBreaksWritesOneLine_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("- [x] a b");
        // A carriage return with its line feed counts as one break and gives one space, whereas
        // two line feeds in the last row give two.
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringLiteral("- [x] a b");
        QTest::newRow("cr and separators")
            << QStringLiteral("a\rb\u2028c\u2029d") << QStringLiteral("- [x] a b c d");
        QTest::newRow("two feeds") << QStringLiteral("a\n\nb") << QStringLiteral("- [x] a  b");
    }
    void titleWithLineBreaksWritesOneLine() {
        QFETCH(QString, title);
        QFETCH(QString, line);
        ManualClock clock;
        RecordingStore store;
        // A title from a sync may hold line breaks; addTask only trims the ends.
        store.setTasks({PriorityTask{QStringLiteral("t"), title}});
        // With a note in place beforehand, undo keeps it, so currentNote() can still be
        // dereferenced after the undo below.
        const QString id = store.ensureCurrentNote();
        store.updateNoteText(id, QStringLiteral("plan"));
        store.completeTask(QStringLiteral("t"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("plan\n") + line);
        QVERIFY(store.undoCompleteTask());
        QCOMPARE(store.currentNote()->text, QStringLiteral("plan"));
        // The task gets its original title back, breaks included, although the note held the
        // flattened line. Undo therefore needs both forms: one to find the line, one to restore
        // the task.
        QCOMPARE(store.tasks(), (QList<PriorityTask>{{QStringLiteral("t"), title}}));
    }

    void danglingNoteLinkCountsAsNone() {
        ManualClock clock(5000);
        RecordingStore store;
        TimerState t = store.timer();
        // Points the timer at a note id that is not in the list, a state written directly through
        // the exposed setter.
        t.noteId = QStringLiteral("gone");
        store.setTimer(t);
        store.take();
        const QString id = store.ensureCurrentNote();
        QVERIFY(id != QStringLiteral("gone"));
        QCOMPARE(store.timer().noteId, std::optional(id));
        QCOMPARE(store.notes().size(), 1);
        QCOMPARE(store.take(), QStringLiteral("nt"));

        // A check-off over a dangling link creates its note, and its undo takes it away.
        store.setTimer(t);
        // Empties the list again, so the old link restored from t has no note to point at. The
        // check-off then starts from the same state as the first half.
        store.setNotes({});
        store.seedTasks({QStringLiteral("A")});
        store.completeTask(QStringLiteral("id-A"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("- [x] A"));
        QVERIFY(store.undoCompleteTask());
        QVERIFY(store.notes().isEmpty());
        // The link ends up empty; undo does not bring back the dangling id that was there before
        // the completion.
        QVERIFY(!store.timer().noteId);
    }

    // The store remembers one completion. Checking off B replaces the record for A, so A stays
    // done and its line stays in the note.
    void undoBringsBackOnlyTheLast() {
        ManualClock clock;
        RecordingStore store;
        store.seedTasks({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        store.completeTask(QStringLiteral("id-A"));
        store.completeTask(QStringLiteral("id-B"));
        QVERIFY(store.undoCompleteTask());
        QCOMPARE(store.titles(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
        // The note survives although A's completion created it, because the undone completion of B
        // joined a note that already existed.
        QCOMPARE(store.currentNote()->text, QStringLiteral("- [x] A"));
        QVERIFY(!store.undoCompleteTask());
    }

    void undoRemovesLastOccurrenceOnly() {
        ManualClock clock(1000);
        RecordingStore store;
        store.seedTasks({QStringLiteral("A")});
        const QString id = store.ensureCurrentNote();
        // Puts a line identical to the completion line at the start. An undo that searched from
        // the front would leave "middle\n- [x] A" instead.
        store.updateNoteText(id, QStringLiteral("- [x] A\nmiddle"));
        store.completeTask(QStringLiteral("id-A"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("- [x] A\nmiddle\n- [x] A"));
        QVERIFY(store.undoCompleteTask());
        QCOMPARE(store.currentNote()->text, QStringLiteral("- [x] A\nmiddle"));
    }

    void undoAfterLineDeletedByHandTouchesTimeOnly() {
        ManualClock clock(1000);
        RecordingStore store;
        store.seedTasks({QStringLiteral("A")});
        const QString id = store.ensureCurrentNote();
        store.updateNoteText(id, QStringLiteral("x"));
        store.completeTask(QStringLiteral("id-A"));
        // Overwrites the text without the completion line, so undo finds nothing to take out.
        store.updateNoteText(id, QStringLiteral("x"));
        clock.advance(777);
        store.take();
        QVERIFY(store.undoCompleteTask());
        // The task returns and the note is still written once, for its time stamp: 1000 + 777 =
        // 1777. There is no t, since the note existed before the completion and keeps its link.
        QCOMPARE(store.take(), QStringLiteral("kn"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("x"));
        QCOMPARE(store.currentNote()->updatedAt, clock.ms());
    }

    void undoPosition_data() {
        QTest::addColumn<QStringList>("afterCompletion"); // ops: "del:X" or "add:X"
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("old place") << QStringList{} << QStringList{"A", "B", "C"};
        // B was at index 1. With C deleted the list is just A, so index 1 is now the end and B is
        // appended there.
        QTest::newRow("list shorter") << QStringList{"del:C"} << QStringList{"A", "B"};
        // The list before the undo is A, C and a stale entry with B's id. Undo removes that entry
        // and inserts the real B at index 1, so the id stays unique.
        QTest::newRow("same id again") << QStringList{"readd:B"} << QStringList{"A", "B", "C"};
    }
    void undoPosition() {
        QFETCH(QStringList, afterCompletion);
        QFETCH(QStringList, expected);
        ManualClock clock;
        RecordingStore store;
        store.seedTasks({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        store.completeTask(QStringLiteral("id-B"));
        for (const QString& op : afterCompletion) {
            // Takes everything after the first colon, so "readd:B" gives "B". An op without the
            // del: prefix appends a task.
            const QString title = op.section(QLatin1Char(':'), 1);
            if (op.startsWith(QLatin1String("del:")))
                store.deleteTask(QStringLiteral("id-") + title);
            else {
                QList<PriorityTask> tasks = store.tasks();
                // The differing title makes it visible if this entry outlives the undo in place of
                // the restored one.
                tasks.append({QStringLiteral("id-") + title, QStringLiteral("stale")});
                store.setTasks(tasks);
            }
        }
        QVERIFY(store.undoCompleteTask());
        QCOMPARE(store.titles(), expected);
    }

    void undoOfCreatedNoteWithTypedText() {
        ManualClock clock;
        RecordingStore store;
        store.seedTasks({QStringLiteral("A")});
        store.completeTask(QStringLiteral("id-A"));
        // Copied now because undo clears the link; the last check needs the old id.
        const QString id = *store.timer().noteId;
        store.updateNoteText(id, QStringLiteral("- [x] A\nmore thoughts"));
        QVERIFY(store.undoCompleteTask());
        QCOMPARE(store.notes().size(), 1);
        // Here the completion line comes first, so the break after it goes with it. The typed text
        // keeps the note alive, but the link is dropped and the next session note is a new one.
        QCOMPARE(store.notes().first().text, QStringLiteral("more thoughts"));
        QVERIFY(!store.timer().noteId);
        QVERIFY(store.ensureCurrentNote() != id);
    }

    void updateNoteText() {
        ManualClock clock(1000);
        RecordingStore store;
        const QString id = store.ensureCurrentNote();
        QCOMPARE(store.take(), QStringLiteral("nt"));
        QCOMPARE(store.ensureCurrentNote(), id);
        // Neither the same text nor an unknown id causes a write, and the repeated
        // ensureCurrentNote() above adds no letter either.
        store.updateNoteText(id, QString());
        store.updateNoteText(QStringLiteral("nobody"), QStringLiteral("x"));
        QCOMPARE(store.take(), QString());
        clock.advance(10);
        store.updateNoteText(id, QStringLiteral("x"));
        // Text and time stamp in one write.
        QCOMPARE(store.take(), QStringLiteral("n"));
        QCOMPARE(store.currentNote()->updatedAt, 1010.0);
        QCOMPARE(store.currentNote()->createdAt, 1000.0);
    }

    // A keystroke writes one note: notes sharing its id (a sync can bring two), the other
    // notes and a copy of the list taken before stay as they were, and the store says which
    // note the write touched.
    void textWriteTouchesOneNote() {
        ManualClock clock(1000);
        RecordingStore store;
        const QList<Note> seeded{Note{QStringLiteral("a"), 1, 1, QStringLiteral("A")},
                                 Note{QStringLiteral("dup"), 2, 2, QStringLiteral("first")},
                                 Note{QStringLiteral("dup"), 3, 3, QStringLiteral("second")}};
        store.setNotes(seeded);
        QCOMPARE(store.lastNotesWrite().kind, PomodoroStore::NotesWrite::Kind::Replaced);
        // QList copies share their data until one is modified, so this copy would reveal a write
        // that changed the shared elements in place.
        const QList<Note> held = store.notes();
        const quint64 before = store.lastNotesWrite().revision;
        store.take();

        QSignalSpy told(&store, &PomodoroStore::notesChanged);
        store.updateNoteText(QStringLiteral("dup"), QStringLiteral("typed"));
        QCOMPARE(store.take(), QStringLiteral("n"));
        QCOMPARE(store.lastNotesWrite().revision, before + 1);
        // The signal says as much as the record.
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().value<PomodoroStore::NotesWrite>().id, QStringLiteral("dup"));
        QCOMPARE(store.lastNotesWrite().kind, PomodoroStore::NotesWrite::Kind::Edited);
        QCOMPARE(store.lastNotesWrite().id, QStringLiteral("dup"));
        QCOMPARE(held, seeded);
        QList<Note> expected = seeded;
        // Of the two notes with the same id, the first in the list, index 1, takes the edit; index
        // 2 keeps its text and time.
        expected[1].text = QStringLiteral("typed");
        expected[1].updatedAt = 1000;
        QCOMPARE(store.notes(), expected);
        QCOMPARE(store.note(QStringLiteral("dup"))->text, QStringLiteral("typed"));

        // The session's note is added at the end and found; a replaced list is found anew.
        const QString id = store.ensureCurrentNote();
        QCOMPARE(store.take(), QStringLiteral("nt"));
        QCOMPARE(store.lastNotesWrite().kind, PomodoroStore::NotesWrite::Kind::Appended);
        QCOMPARE(store.lastNotesWrite().id, id);
        QCOMPARE(store.notes().last().id, id);
        store.updateNoteText(id, QStringLiteral("note"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("note"));
        // Removing index 0 moves the remaining notes down by one, the session's note from 3 to 2.
        // The lookups and the write below must follow the ids to their new places.
        store.deleteNote(QStringLiteral("a"));
        QVERIFY(!store.note(QStringLiteral("a")));
        QCOMPARE(store.note(QStringLiteral("dup"))->text, QStringLiteral("typed"));
        QCOMPARE(store.currentNote()->text, QStringLiteral("note"));
        store.updateNoteText(id, QStringLiteral("note 2"));
        QCOMPARE(store.notes().last().text, QStringLiteral("note 2"));
    }

    void deleteNote() {
        ManualClock clock;
        RecordingStore store;
        store.setNotes({Note{QStringLiteral("other"), 1, 1, QStringLiteral("x")}});
        const QString id = store.ensureCurrentNote();
        store.take();
        // Deleting a note the timer does not point at leaves the timer alone. Deleting the linked
        // one, below, also clears the link so that it cannot dangle.
        store.deleteNote(QStringLiteral("other"));
        QCOMPARE(store.take(), QStringLiteral("n"));
        QVERIFY(store.timer().noteId);
        store.deleteNote(id);
        QCOMPARE(store.take(), QStringLiteral("nt"));
        QVERIFY(!store.timer().noteId);
    }

    void moveTaskToTop() {
        ManualClock clock;
        RecordingStore store;
        store.seedTasks({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        store.moveTaskToTop(QStringLiteral("id-A"));
        // An unknown id and a task already at the top are both no change, so nothing is signalled.
        store.moveTaskToTop(QStringLiteral("missing"));
        QCOMPARE(store.take(), QString());
        store.moveTaskToTop(QStringLiteral("id-C"));
        QCOMPARE(store.titles(), (QStringList{"C", "A", "B"}));
    }

    void settingsFollowIdleTimerOnly() {
        ManualClock clock;
        RecordingStore store;
        store.updateSettings([](Settings& s) { s.focusMin = 25; });
        QCOMPARE(store.take(), QStringLiteral("st"));
        QCOMPARE(store.clock().mm, QStringLiteral("25"));
        store.start();
        store.take();
        // A running timer keeps the length it started with: the setting becomes 40, but the
        // duration stays at 25 * 60'000 = 1'500'000 ms.
        store.updateSettings([](Settings& s) { s.focusMin = 40; });
        QCOMPARE(store.take(), QStringLiteral("s"));
        QCOMPARE(store.timer().durationMs, 25 * 60'000.0);
    }

    void resetKeepsMediaAndExtra() {
        ManualClock clock;
        RecordingStore store;
        store.updateSettings([](Settings& s) {
            s.hasBgImage = true;
            s.focusMin = 50;
            s.focusAccent = QStringLiteral("#00FF00");
            s.extra[QStringLiteral("theme")] = "dark";
        });
        // Focus length and accent go back to their defaults, while the image flag and the unknown
        // extra keys survive. The idle timer follows, from 50 minutes to the default 20.
        store.resetSettings();
        Settings expected;
        expected.hasBgImage = true;
        expected.extra[QStringLiteral("theme")] = "dark";
        QCOMPARE(store.settings(), expected);
        QCOMPARE(store.timer().remainingMs, 20 * 60'000.0);
    }

    void applySync() {
        ManualClock clock;
        RecordingStore store;
        store.updateSettings([](Settings& s) { s.focusMin = 33; });
        store.ensureCurrentNote();
        store.take();
        int calls = 0;
        connect(&store, &PomodoroStore::localDataChanged, this, [&] { ++calls; });
        connect(&store, &PomodoroStore::localSettingsChanged, this, [&] { ++calls; });
        const QList<Note> notes{Note{QStringLiteral("remote"), 1, 2, QStringLiteral("r")}};
        const QList<PriorityTask> tasks{PriorityTask{QStringLiteral("t"), QStringLiteral("T")}};
        // No settings are passed, so the local 33 minutes stay. The t comes from the link: the
        // session's note is not in the incoming list, so its id is cleared. Neither local signal
        // fires for synced writes.
        store.applySync(notes, tasks, {}, std::nullopt);
        QCOMPARE(store.take(), QStringLiteral("nkt"));
        QCOMPARE(calls, 0);
        QCOMPARE(store.settings().focusMin, 33);
        QVERIFY(!store.timer().noteId);
        QCOMPARE(store.notes(), notes);

        Settings remote;
        remote.focusMin = 10;
        // Notes and tasks equal the stored ones and log nothing. The new settings reset the idle
        // timer to 10 * 60'000 ms, hence s and then t.
        store.applySync(notes, tasks, {}, remote);
        QCOMPARE(store.take(), QStringLiteral("st"));
        QCOMPARE(store.timer().remainingMs, 600'000.0);
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(StoreOperationsTest)
#include "tst_storeoperations.moc"
