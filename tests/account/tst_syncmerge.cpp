/*
 * Checks how account data pulled from a sync service is combined with the data held on this
 * device. Three paths are covered: a first merge of both sides, an incremental pull of assistant
 * changes, and the two list functions that apply task and note changes. Each path is table driven:
 * Qt Test runs the _data slot to build rows, then runs the slot of the same name once for each
 * row. Rows carry complete inputs and expected results and share only constant lists, so they do
 * not depend on one another.
 */
#include <account/SyncMerge.h>

#include <QTest>

namespace {

using SyncMerge::Local;

// Id and title are equal here, so a row that retitles a task shows up as a pair whose halves
// differ.
const QList<PriorityTask> abc{{"A", "A"}, {"B", "B"}, {"C", "C"}};
const QList<SessionLogEntry> someLog{{"l1", 20, 1, std::nullopt},
                                     {"l2", 30, 2, QStringLiteral("n")}};

// The defaults let a row name only the parts it exercises. Arguments are positional, so a row
// about tasks or the log must pass empty braces for the lists before it.
SyncPull pullOf(QList<Note> notes, QStringList deletedNotes = {}, QList<PriorityTask> tasks = {},
                QStringList deletedTasks = {}, QList<AiTaskChange> aiTasks = {},
                QList<SessionLogEntry> log = {}) {
    SyncPull p;
    p.notes = std::move(notes);
    p.deletedNoteIds = std::move(deletedNotes);
    p.tasks = std::move(tasks);
    p.deletedTaskIds = std::move(deletedTasks);
    p.aiTasks = std::move(aiTasks);
    p.log = std::move(log);
    return p;
}

// Leaving out the notes gives an empty optional, which is distinct from a present but empty list.
// The assistant rows that do so expect the local notes back and notesChanged false.
AiChanges changesOf(QList<AiTaskChange> tasks, std::optional<QList<NoteChange>> notes = {}) {
    AiChanges c;
    c.tasks = std::move(tasks);
    c.notes = std::move(notes);
    return c;
}

} // namespace

class SyncMergeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row must stream its values in the order the columns are added and with exactly the
    // column's type, which is why aiSeen is written as 0.0 and not 0.
    void first_data() {
        QTest::addColumn<SyncPull>("pull");
        QTest::addColumn<Local>("local");
        QTest::addColumn<QList<Note>>("notes");
        QTest::addColumn<QList<PriorityTask>>("tasks");
        QTest::addColumn<QList<SessionLogEntry>>("log");
        QTest::addColumn<double>("aiSeen");

        // Note b goes although its local edit at 9 is the newest stamp in the row, because the
        // service deleted it, and e goes because it was deleted here. For a, the service's 7 beats
        // the local 5. The result is ordered by creation time: 1, 3, 4.
        QTest::newRow("notes: a deletion on either side wins, then the newer edit")
            << pullOf({{"c", 3, 3, "c there"}, {"a", 1, 7, "a there"}, {"e", 0, 1, "e there"}},
                      {"b"})
            << Local{{{"a", 1, 5, "a here"}, {"b", 2, 9, "b here"}, {"d", 4, 4, "d here"}},
                     {},
                     {},
                     {"e"},
                     {},
                     0}
            << QList<Note>{{"a", 1, 7, "a there"}, {"c", 3, 3, "c there"}, {"d", 4, 4, "d here"}}
            << QList<PriorityTask>{} << QList<SessionLogEntry>{} << 0.0;
        QTest::newRow("notes: a tie keeps the local edit, so does a newer one")
            << pullOf({{"a", 1, 5, "there"}, {"b", 2, 7, "b there"}})
            << Local{{{"a", 1, 5, "here"}, {"b", 2, 8, "b here"}}, {}, {}, {}, {}, 0}
            << QList<Note>{{"a", 1, 5, "here"}, {"b", 2, 8, "b here"}} << QList<PriorityTask>{}
            << QList<SessionLogEntry>{} << 0.0;
        // Position in the answer decides between copies, not the edit time: the second copy wins
        // with stamp 4 over 5.
        QTest::newRow("notes: an id twice in the answer takes its later copy")
            << pullOf({{"a", 1, 5, "first"}, {"a", 1, 4, "second"}}) << Local{}
            << QList<Note>{{"a", 1, 4, "second"}} << QList<PriorityTask>{}
            << QList<SessionLogEntry>{} << 0.0;
        QTest::newRow("notes: equal creation times keep the service's first")
            << pullOf({{"y", 5, 5, "y"}}) << Local{{{"x", 5, 5, "x"}}, {}, {}, {}, {}, 0}
            << QList<Note>{{"y", 5, 5, "y"}, {"x", 5, 5, "x"}} << QList<PriorityTask>{}
            << QList<SessionLogEntry>{} << 0.0;
        // Unlike notes, tasks carry no edit time, so the local title of t1 stands. A repeated id
        // also goes the other way from notes: the first copy of t3 is kept.
        QTest::newRow("tasks: the local order, then what only the service has, once each")
            << pullOf({}, {}, {{"t3", "Three"}, {"t1", "Service"}, {"t3", "Three again"}})
            << Local{{}, {{"t1", "Local"}, {"t2", "Two"}}, {}, {}, {}, 0} << QList<Note>{}
            << QList<PriorityTask>{{"t1", "Local"}, {"t2", "Two"}, {"t3", "Three"}}
            << QList<SessionLogEntry>{} << 0.0;
        QTest::newRow("tasks: one deleted on either side is dropped")
            << pullOf({}, {}, {{"t4", "Four"}, {"t5", "Five"}}, {"t1"})
            << Local{{}, {{"t1", "One"}, {"t2", "Two"}}, {}, {}, {"t4"}, 0} << QList<Note>{}
            << QList<PriorityTask>{{"t2", "Two"}, {"t5", "Five"}} << QList<SessionLogEntry>{}
            << 0.0;
        // With aiSeen at 10, the change stamped exactly 10 counts as seen and x is not added. The
        // one at 11 moves t2 to position 0. The one at 12 is skipped because p was deleted here,
        // yet it still raises aiSeen to 12.
        QTest::newRow("tasks: assistant changes after aiSeen, none for one deleted here")
            << pullOf({}, {}, {}, {},
                      {{"x", "Seen", 0, false, 10},
                       {"t2", "Two, moved", 0, false, 11},
                       {"p", "Pending", 0, false, 12}})
            << Local{{}, {{"t1", "One"}, {"t2", "Two"}}, {}, {}, {"p"}, 10} << QList<Note>{}
            << QList<PriorityTask>{{"t2", "Two, moved"}, {"t1", "One"}} << QList<SessionLogEntry>{}
            << 12.0;
        // Sorting is by the entry's time and covers both sides together: 5 from here, 10 from the
        // service, 20 from here.
        QTest::newRow("log: the local entry wins on the same id, oldest first")
            << pullOf({}, {}, {}, {}, {},
                      {{"l1", 20, 999, std::nullopt}, {"l0", 10, 3, QStringLiteral("n")}})
            << Local{{}, {}, {{"l1", 20, 1, std::nullopt}, {"l2", 5, 2, std::nullopt}}, {}, {}, 0}
            << QList<Note>{} << QList<PriorityTask>{}
            << QList<SessionLogEntry>{{"l2", 5, 2, std::nullopt},
                                      {"l0", 10, 3, QStringLiteral("n")},
                                      {"l1", 20, 1, std::nullopt}}
            << 0.0;
    }
    void first() {
        QFETCH(SyncPull, pull);
        QFETCH(Local, local);
        // Both sides go in whole and a new value comes out; the checks below look each expected
        // column up by name.
        const SyncMerge::Merged merged = SyncMerge::first(pull, local);
        QTEST(merged.notes, "notes");
        QTEST(merged.tasks, "tasks");
        QTEST(merged.log, "log");
        QTEST(merged.aiSeen, "aiSeen");
    }

    void assistant_data() {
        QTest::addColumn<AiChanges>("changes");
        QTest::addColumn<Local>("local");
        QTest::addColumn<QList<PriorityTask>>("tasks");
        QTest::addColumn<QList<Note>>("notes");
        QTest::addColumn<double>("aiSeen");
        QTest::addColumn<bool>("freshTasks");
        QTest::addColumn<bool>("notesChanged");

        const QList<Note> one{{"n1", 10, 100, "one"}};
        QTest::newRow("nothing newer than aiSeen")
            << changesOf({{"A", "A again", 0, false, 7}}) << Local{one, abc, someLog, {}, {}, 7}
            << abc << one << 7.0 << false << false;
        // Deleting B leaves A, C, and inserting X at 0 gives X, A, C. aiSeen becomes the highest
        // stamp applied, 9.
        QTest::newRow("newer changes are applied and raise aiSeen")
            << changesOf({{"B", "B", 1, true, 8}, {"X", "X", 0, false, 9}})
            << Local{one, abc, someLog, {}, {}, 7}
            << QList<PriorityTask>{{"X", "X"}, {"A", "A"}, {"C", "C"}} << one << 9.0 << true
            << false;
        // freshTasks reports that a change newer than aiSeen arrived, not that the list differs:
        // it is true here while the tasks stay the same.
        QTest::newRow("a change to a priority deleted here is seen, not applied")
            << changesOf({{"P", "P", 0, false, 9}}) << Local{one, abc, someLog, {}, {"P"}, 7} << abc
            << one << 9.0 << true << false;
        // Note changes leave aiSeen at 7 and freshTasks false, even with stamps of 150 and 200;
        // only task changes move those two.
        QTest::newRow("note changes skip a note deleted here")
            << changesOf({}, QList<NoteChange>{{"n2", "two", 20, 200, false},
                                               {"n1", "one, newer", 10, 150, false}})
            << Local{one, abc, someLog, {"n2"}, {}, 7} << abc
            << QList<Note>{{"n1", 10, 150, "one, newer"}} << 7.0 << false << true;
    }
    void assistant() {
        QFETCH(AiChanges, changes);
        QFETCH(Local, local);
        const SyncMerge::Merged merged = SyncMerge::assistant(changes, local);
        QTEST(merged.tasks, "tasks");
        QTEST(merged.notes, "notes");
        QTEST(merged.aiSeen, "aiSeen");
        QTEST(merged.freshTasks, "freshTasks");
        QTEST(merged.notesChanged, "notesChanged");
        // An assistant pull leaves the log as it is.
        QCOMPARE(merged.log, local.log);
    }

    void applyAiTasks_data() {
        QTest::addColumn<QList<PriorityTask>>("tasks");
        QTest::addColumn<QList<AiTaskChange>>("changes");
        QTest::addColumn<QList<PriorityTask>>("expected");
        // Changes build on each other: removing B gives A, C, then X at 0 gives X, A, C. C is
        // taken out and put back at 5, which is beyond the two tasks left, so it lands at the end.
        QTest::newRow("delete, insert, retitle past the end")
            << abc
            << QList<AiTaskChange>{{"B", "B", 1, true, 1},
                                   {"X", "X", 0, false, 1},
                                   {"C", "C2", 5, false, 1}}
            << QList<PriorityTask>{{"X", "X"}, {"A", "A"}, {"C", "C2"}};
        // X at 1 gives A, X, B, C; Y at 1 then pushes X back, giving A, Y, X, B, C.
        QTest::newRow("equal positions: the later one ends up first")
            << abc << QList<AiTaskChange>{{"X", "X", 1, false, 1}, {"Y", "Y", 1, false, 1}}
            << QList<PriorityTask>{{"A", "A"}, {"Y", "Y"}, {"X", "X"}, {"B", "B"}, {"C", "C"}};
        QTest::newRow("negative position goes first")
            << abc << QList<AiTaskChange>{{"C", "C", -3, false, 1}}
            << QList<PriorityTask>{{"C", "C"}, {"A", "A"}, {"B", "B"}};
        QTest::newRow("no changes") << abc << QList<AiTaskChange>{} << abc;
        // The stamp decides, not the place in the answer: the change at 5 comes first in the list
        // and still beats the one at 4.
        QTest::newRow("one task named twice: the newer change wins")
            << abc << QList<AiTaskChange>{{"X", "X new", 0, false, 5}, {"X", "X old", 2, false, 4}}
            << QList<PriorityTask>{{"X", "X new"}, {"A", "A"}, {"B", "B"}, {"C", "C"}};
        // With both stamps at 5, the later entry decides title and position, so A2 goes to 9, held
        // to the end of the list.
        QTest::newRow("named twice as new: the later in the answer wins")
            << abc << QList<AiTaskChange>{{"A", "A1", 0, false, 5}, {"A", "A2", 9, false, 5}}
            << QList<PriorityTask>{{"B", "B"}, {"C", "C"}, {"A", "A2"}};
        QTest::newRow("named twice, deleted last")
            << abc << QList<AiTaskChange>{{"B", "B1", 0, false, 1}, {"B", "B", 0, true, 2}}
            << QList<PriorityTask>{{"A", "A"}, {"C", "C"}};
    }
    void applyAiTasks() {
        QFETCH(QList<PriorityTask>, tasks);
        QFETCH(QList<AiTaskChange>, changes);
        QFETCH(QList<PriorityTask>, expected);
        QCOMPARE(SyncMerge::applyAiTasks(tasks, changes), expected);
    }

    // Only the order of work differs from applying the changes one at a time; these rows
    // pin down what that order must keep.
    void applyNoteChanges_data() {
        QTest::addColumn<QList<Note>>("before");
        QTest::addColumn<QList<NoteChange>>("changes");
        QTest::addColumn<QList<Note>>("after");
        QTest::addColumn<bool>("changed");
        const QList<Note> two{{"a", 10, 10, "a"}, {"b", 20, 20, "b"}};
        // Notes c and e share creation time 20 with b. They follow it in the order they arrived,
        // so the sort must be stable.
        QTest::newRow("added notes go by creation, after equal ones")
            << two
            << QList<NoteChange>{{"c", "c", 20, 30, false},
                                 {"d", "d", 5, 30, false},
                                 {"e", "e", 20, 31, false}}
            << QList<Note>{{"d", 5, 30, "d"},
                           {"a", 10, 10, "a"},
                           {"b", 20, 20, "b"},
                           {"c", 20, 30, "c"},
                           {"e", 20, 31, "e"}}
            << true;
        // A change must see the effect of those before it. Once a is deleted, the next change for
        // it adds a new note with creation time 30, which places it after b.
        QTest::newRow("added, then changed and deleted in the same answer")
            << two
            << QList<NoteChange>{{"c", "c", 1, 30, false},
                                 {"c", "c2", 1, 40, false},
                                 {"a", "", 0, 50, true},
                                 {"a", "again", 30, 60, false}}
            << QList<Note>{{"c", 1, 40, "c2"}, {"b", 20, 20, "b"}, {"a", 30, 60, "again"}} << true;
        // Sorting happens only when a note is added; an edit leaves the existing order alone, even
        // one that is not by creation time.
        QTest::newRow("an unsorted list stays unsorted without additions")
            << QList<Note>{{"b", 20, 20, "b"}, {"a", 10, 10, "a"}}
            << QList<NoteChange>{{"a", "a2", 10, 11, false}}
            << QList<Note>{{"b", 20, 20, "b"}, {"a", 10, 11, "a2"}} << true;
        // The deletion has stamp 0 and still removes the first a, stamped 10, so deletions are not
        // compared by time. The edit then reaches the second a, which keeps its own creation time
        // 20 rather than taking the 0 from the change.
        QTest::newRow("a deletion uncovers a second note with the same id")
            << QList<Note>{{"a", 10, 10, "first"}, {"a", 20, 20, "second"}}
            << QList<NoteChange>{{"a", "", 0, 0, true}, {"a", "edited", 0, 30, false}}
            << QList<Note>{{"a", 20, 30, "edited"}} << true;
        // An edit must be strictly newer to count: a is stamped 10 on both sides and stays as it
        // was.
        QTest::newRow("pending, older and unknown deletions change nothing")
            << two
            << QList<NoteChange>{{"p", "p", 1, 1, false},
                                 {"a", "old", 10, 10, false},
                                 {"zz", "", 0, 1, true}}
            << two << false;
    }
    void applyNoteChanges() {
        QFETCH(QList<Note>, before);
        QFETCH(QList<NoteChange>, changes);
        QFETCH(QList<Note>, after);
        QFETCH(bool, changed);
        // Starts as the opposite of the expected value, so the row fails unless the function
        // writes the flag itself, for false as well as true.
        bool taken = !changed;
        QCOMPARE(SyncMerge::applyNoteChanges(before, changes, {QStringLiteral("p")}, taken), after);
        QCOMPARE(taken, changed);
    }
};

// Runs the rows under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(SyncMergeTest)
#include "tst_syncmerge.moc"
