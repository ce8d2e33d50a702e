/*
 * Drives a real WorkPanel through key presses, clicks, accessibility actions and direct store
 * calls, then checks that the editor, the history, the scroll position and the store agree. Before
 * each test and each data row, init builds fresh fakes and a store; the test fills the store and
 * calls build or buildWithHistory, and cleanup takes everything down again. Eased scrolls and time
 * stamps follow fakes that move when a test advances them, while focus, layout and menus settle in
 * the real event loop, so many checks retry instead of asserting at once. The menu state outlives
 * a single test, so it has to be closed between them.
 */
#include "MenuTitles.h"
#include <design/FakeTime.h>
#include <fakes/FakeMotionSetting.h>
#include <support/AccessTree.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuRow.h>
#include <design/motion/ReduceMotion.h>
#include <notes/AddPriorityRow.h>
#include <notes/HistoryList.h>
#include <notes/HistoryRows.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteCaption.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>
#include <notes/Priorities.h>
#include <notes/RowMenu.h>
#include <notes/Stamp.h>
#include <notes/WorkPanel.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// The using declarations make the two setters callable from the tests, so a test can put notes and
// a timer state in place directly instead of reaching them through user actions.
class Store : public PomodoroStore {
public:
    Store() : PomodoroStore(QString()) {}
    using PomodoroStore::setNotes;
    using PomodoroStore::setTimer;
};

// The creation time is passed for both time stamps, so a note made here counts as never edited
// since it was created.
Note note(const QString& id, double createdAt, const QString& text) {
    return Note{id, createdAt, createdAt, text};
}

// What the store changes besides the typing.
enum class Change { CheckOff, UndoCheckOff, NewSession, Sync, OtherNote, Pause };
} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data, which supply the rows for the test of the same name. Helpers that are not tests must stay
// above the slots section.
class WorkPanelTest : public QObject {
    Q_OBJECT
    MenuState menus;
    std::unique_ptr<FakeTime> time;
    // Supplies the time that the store stamps on notes. It is separate from the fake time, which
    // moves the eased scrolls: advancing one does not advance the other.
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<Store> store;
    // Points into the setting that motion owns, kept so a test can switch reduced motion on while
    // the panel is showing. It is valid from init until motion is reset in cleanup.
    FakeMotionSetting* motionSetting = nullptr;
    std::unique_ptr<ReduceMotion> motion;
    std::unique_ptr<QScrollArea> area;
    // Owned by the scroll area's content widget, so it dies with area. It is set by build, and the
    // helpers below that use it need build to have run first.
    WorkPanel* panel = nullptr;

    // The panel in a short scroll area, as the sidebar holds it.
    void build(qint64 focusRequest = 0) {
        // QVERIFY in a helper returns from the helper, not from the test that called it. The panel
        // is assigned before the first check here, so a failed check still leaves the pointer set.
        area = std::make_unique<QScrollArea>();
        // The content follows the area's width and grows downwards, so a tall panel overflows
        // vertically and gives the tests a scroll range to work with.
        area->setWidgetResizable(true);
        area->resize(384, 420);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(22, 4, 22, 28);
        // The history scroll delay is cut to 20 ms so that tests need not wait long for the scroll
        // that follows opening the history. Waits elsewhere, such as the 60 ms one, are chosen to
        // outlast it.
        panel = new WorkPanel(*store, QStringLiteral("What did you work on?"), focusRequest, 388,
                              area.get(), *motion, menus, {.historyScrollDelayMs = 20}, content);
        column->addWidget(panel);
        // The stretch takes up spare height when the panel is shorter than the viewport, so the
        // panel is not pulled taller than it needs.
        column->addStretch(1);
        area->setWidget(content);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        // Keyboard focus goes to widgets in the active window, so the hasFocus checks would fail
        // if the window were merely exposed.
        area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(area.get()));
    }
    // The editor's textView is a wrapper that emits textEdited; the widget inside it takes the
    // keys, the caret and the undo history.
    NoteTextView* textView() const { return panel->editor()->textView()->textView(); }
    QString shownText() const { return panel->editor()->text(); }
    void type(const QString& text) {
        textView()->setFocus();
        QTest::keyClicks(textView(), text);
    }
    // Starts an edit the way a user does, through the row's menu. It relies on Edit being the
    // first menu row and on that menu being closed beforehand, since toggle would close an open
    // one.
    void chooseEdit(const QString& id) {
        if (!panel->isHistoryOpen())
            panel->toggleHistory();
        // Menus are identified by the prefix note- followed by the note's id, so note a has the
        // menu note-a.
        menus.toggle(QStringLiteral("note-") + id);
        HistoryRows* rows = panel->history()->rows();
        // The row builds its menu some time after the state changes, so the click has to wait
        // until both the row menu and its content exist.
        QTRY_VERIFY(rows->rowMenu(id) && rows->rowMenu(id)->menu());
        rows->rowMenu(id)->menu()->rows().first()->click();
    }

    // A session note, one priority and four earlier notes over two days, the history open.
    static constexpr double hour = 3'600'000;
    // Equals the clock's starting value in init, and the two must be changed together. It is 15:20
    // in UTC, so one and two hours earlier are still the same day there, while 24 and 25 hours
    // earlier are the day before.
    double now() const { return 1'715'700'000'000.0; }
    void buildWithHistory() {
        store->setNotes(
            {note(QStringLiteral("a"), now() - hour, QStringLiteral("Plan the launch")),
             note(QStringLiteral("b"), now() - 2 * hour, QStringLiteral("**Bold** start")),
             note(QStringLiteral("c"), now() - 24 * hour, QStringLiteral("Fix the build")),
             note(QStringLiteral("d"), now() - 25 * hour, QStringLiteral("Read mail")),
             note(QStringLiteral("now"), now(), QStringLiteral("plan the day"))});
        // Linking the timer to the note named now makes it the session's note. The editor shows
        // that one, and the history lists the other four.
        TimerState t = store->timer();
        t.noteId = QStringLiteral("now");
        store->setTimer(t);
        store->addTask(QStringLiteral("Write the report"));
        build();
        // The history starts closed in a new panel, so one toggle opens it.
        panel->toggleHistory();
        QVERIFY(panel->history()->isOpen());
    }
    // The accessible line of the history named `name`.
    QAccessibleInterface* historyLine(const QString& name) {
        const QList<AccessNode> found = accessFind(accessTree(panel), QAccessible::ListItem, name);
        return found.size() == 1 ? found[0].iface : nullptr;
    }

private Q_SLOTS:
    void init() {
        time = std::make_unique<FakeTime>();
        clock = std::make_unique<ManualClock>(1'715'700'000'000.0);
        store = std::make_unique<Store>();
        auto setting = std::make_unique<FakeMotionSetting>();
        // The raw pointer has to be taken before the move on the next line, after which setting is
        // empty.
        motionSetting = setting.get();
        motion = std::make_unique<ReduceMotion>(std::move(setting));
    }
    void cleanup() {
        // The menu state is not rebuilt for each test, so a menu left open here would still count
        // as open in the next one.
        menus.close();
        // The panel holds on to the store, the motion object and the scroll area it was given, so
        // the widgets go first and the objects they use after them.
        area.reset();
        motion.reset();
        store.reset();
        clock.reset();
        time.reset();
    }

    void firstKeystrokeCreatesTheNote() {
        build();
        QVERIFY(store->notes().isEmpty());
        type(QStringLiteral("a"));
        QCOMPARE(store->notes().size(), 1);
        QCOMPARE(store->currentNote()->text, QStringLiteral("a"));
        type(QStringLiteral("b"));
        QCOMPARE(store->currentNote()->text, QStringLiteral("ab"));
        QCOMPARE(store->notes().size(), 1);
        // Typing kept its undo history: nothing replaced the text underneath it.
        QVERIFY(textView()->document()->isUndoAvailable());
        // Two backspaces undo the two letters typed. The note stays, with empty text: emptying the
        // session's note by typing does not delete it.
        QTest::keyClick(textView(), Qt::Key_Backspace);
        QTest::keyClick(textView(), Qt::Key_Backspace);
        QVERIFY(store->currentNote());
        QCOMPARE(store->currentNote()->text, QString());
    }

    // Each keystroke after the first is one write of the session's note, its text and time
    // stamp together, which leaves the timer and the editor's own text, caret and undo alone.
    void aKeystrokeIsOneWrite() {
        build();
        type(QStringLiteral("a"));
        const QString id = *store->timer().noteId;
        // Moves the clock on from the first keystroke, so that the time stamp check below can tell
        // a fresh stamp from the one given at creation.
        clock->advance(1000);
        // The spies start after the first letter because that keystroke also creates the note and
        // links it to the timer. From then on a keystroke should give one notes signal and no
        // timer signal.
        QSignalSpy notes(store.get(), &PomodoroStore::notesChanged);
        QSignalSpy timer(store.get(), &PomodoroStore::timerChanged);
        QTest::keyClick(textView(), Qt::Key_B);
        QCOMPARE(notes.size(), 1);
        // The signal carries a description of the write as its first argument. Kind and id show
        // that a single note was edited, not that the whole list was replaced.
        const auto write = notes.first().first().value<PomodoroStore::NotesWrite>();
        QCOMPARE(write.kind, PomodoroStore::NotesWrite::Kind::Edited);
        QCOMPARE(write.id, id);
        QCOMPARE(timer.size(), 0);
        QCOMPARE(store->currentNote()->text, QStringLiteral("ab"));
        QCOMPARE(store->currentNote()->updatedAt, clock->ms());
        QCOMPARE(textView()->textCursor().position(), 2);
        QVERIFY(textView()->document()->isUndoAvailable());
    }

    // What the store changes that was not typed reaches the editor; what concerns another note
    // or keeps the session's note does not.
    void storeChangesReachTheEditor_data() {
        // Columns are what is typed first, what then happens in the store, and the text that
        // editor and store must both show afterwards. Where the first and last are equal, the
        // change must leave the editor untouched.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("check-off, no note yet")
            << QString() << Change::CheckOff << QStringLiteral("- [x] Write");
        QTest::newRow("check-off under typed text")
            << QStringLiteral("plan") << Change::CheckOff << QStringLiteral("plan\n- [x] Write");
        QTest::newRow("undo of a check-off that made the note")
            << QString() << Change::UndoCheckOff << QString();
        QTest::newRow("new session") << QStringLiteral("plan") << Change::NewSession << QString();
        QTest::newRow("sync") << QStringLiteral("plan") << Change::Sync << QStringLiteral("synced");
        QTest::newRow("another note")
            << QStringLiteral("plan") << Change::OtherNote << QStringLiteral("plan");
        QTest::newRow("pause") << QStringLiteral("plan") << Change::Pause << QStringLiteral("plan");
    }
    void storeChangesReachTheEditor() {
        QFETCH(QString, typed);
        QFETCH(Change, change);
        QFETCH(QString, shown);
        store->setNotes({note(QStringLiteral("old"), 1000, QStringLiteral("earlier"))});
        store->addTask(QStringLiteral("Write"));
        // Starting the timer gives the new session row something to stop and the pause row
        // something to pause.
        store->start();
        build();
        if (!typed.isEmpty())
            type(typed);
        // Remembered before the change, since a store change that concerns another note must not
        // reset the undo history. It is compared later in the rows whose text stays the same.
        const bool undoable = textView()->document()->isUndoAvailable();
        switch (change) {
        case Change::CheckOff:
            store->completeTask(store->tasks().first().id);
            break;
        case Change::UndoCheckOff:
            store->completeTask(store->tasks().first().id);
            // Checked between the two calls, because the final text is empty and would look the
            // same if the check-off had never reached the editor.
            QCOMPARE(shownText(), QStringLiteral("- [x] Write"));
            QVERIFY(store->undoCompleteTask());
            break;
        case Change::NewSession:
            store->stop();
            break;
        case Change::Sync: {
            // The copy keeps the note's id and changes its text, so the sync delivers a new
            // version of the session's note. The earlier note is passed along unchanged so that
            // the synced list has both.
            Note session = *store->currentNote();
            session.text = QStringLiteral("synced");
            store->applySync({store->notes().first(), session}, store->tasks(), {}, std::nullopt);
            break;
        }
        case Change::OtherNote:
            store->updateNoteText(QStringLiteral("old"), QStringLiteral("changed"));
            break;
        case Change::Pause:
            store->pause();
            break;
        }
        QCOMPARE(shownText(), shown);
        QCOMPARE(textView()->noteText(), shown);
        // Having no current note counts as empty text here, so the rows that expect an empty
        // editor hold whether or not a note exists.
        const std::optional<Note> current = store->currentNote();
        QCOMPARE(current ? current->text : QString(), shown);
        // Typing goes on from there, into the session's note.
        if (shown == typed)
            QCOMPARE(textView()->document()->isUndoAvailable(), undoable);
        textView()->setFocus();
        // Text put in by the store may leave the caret anywhere, so it is moved to the end first.
        // For the sync row the result is then synced!, and for a new session it is a single
        // exclamation mark in that session's note.
        textView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(textView(), QStringLiteral("!"));
        QCOMPARE(store->currentNote()->text, shown + QStringLiteral("!"));
        QCOMPARE(shownText(), shown + QStringLiteral("!"));
    }

    void emptyEditCreatesNothing() {
        build();
        // Keys cannot turn an empty field into an edit with empty text, so the signal is emitted
        // by hand. Without text there must be neither a note nor a link from the timer.
        Q_EMIT panel->editor()->textView()->textEdited(QString());
        QVERIFY(store->notes().isEmpty());
        QVERIFY(!store->timer().noteId);
    }

    void danglingLinkGetsANewNote() {
        TimerState t = store->timer();
        // No note has this id. The panel must treat the link as no note at all, and the first
        // letter must replace it with the id of a newly made note.
        t.noteId = QStringLiteral("gone");
        store->setTimer(t);
        build();
        QCOMPARE(shownText(), QString());
        type(QStringLiteral("x"));
        QCOMPARE(store->notes().size(), 1);
        QCOMPARE(store->currentNote()->text, QStringLiteral("x"));
        QVERIFY(store->timer().noteId != QStringLiteral("gone"));
    }

    void editSaveAndCancel() {
        store->setNotes({note(QStringLiteral("old"), 1000, QStringLiteral("earlier")),
                         note(QStringLiteral("two"), 2000, QStringLiteral("second"))});
        // Creates the session's note and its link, without which the id read on the next line
        // would be missing. The store now holds three notes: old, two and the session's.
        store->ensureCurrentNote();
        store->updateNoteText(*store->timer().noteId, QStringLiteral("session"));
        build();
        QCOMPARE(shownText(), QStringLiteral("session"));

        chooseEdit(QStringLiteral("old"));
        QVERIFY(!menus.openID());
        QCOMPARE(panel->editor()->caption()->text(), QStringLiteral("Editing an earlier note"));
        QCOMPARE(shownText(), QStringLiteral("earlier"));
        QVERIFY(panel->editor()->showsActions());
        // Focus arrives after the click has been handled, so this waits; the keys typed next are
        // meant for the draft.
        QTRY_VERIFY(textView()->hasFocus());
        QVERIFY(panel->history()->rows()->noteRow(QStringLiteral("old"))->isEditing());

        // A draft: the store learns nothing until Save.
        QTest::keyClicks(textView(), QStringLiteral(" more"));
        QCOMPARE(store->notes().first().text, QStringLiteral("earlier"));
        panel->cancel();
        QCOMPARE(store->notes().first().text, QStringLiteral("earlier"));
        QCOMPARE(shownText(), QStringLiteral("session"));
        QCOMPARE(panel->editor()->caption()->text(), QStringLiteral("What did you work on?"));
        QVERIFY(!panel->editor()->showsActions());

        // Save keeps the draft's surrounding blanks.
        chooseEdit(QStringLiteral("old"));
        // Selecting everything makes the typed text replace the draft instead of adding to it, so
        // the saved text can be compared exactly.
        textView()->selectAll();
        QTest::keyClicks(textView(), QStringLiteral("  kept  "));
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        QCOMPARE(store->notes().first().text, QStringLiteral("  kept  "));
        QVERIFY(!panel->edit());

        // A second Edit replaces a draft without asking; a blank draft deletes its note.
        chooseEdit(QStringLiteral("old"));
        QTest::keyClicks(textView(), QStringLiteral("x"));
        chooseEdit(QStringLiteral("two"));
        QCOMPARE(shownText(), QStringLiteral("second"));
        textView()->selectAll();
        // The draft becomes a space, a line break and a space. It is not empty, but counts as
        // blank, so Save removes the note and leaves two of the three.
        QTest::keyClick(textView(), Qt::Key_Space);
        QTest::keyClick(textView(), Qt::Key_Return);
        QTest::keyClick(textView(), Qt::Key_Space);
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        QCOMPARE(store->notes().size(), 2);
        QVERIFY(std::none_of(store->notes().cbegin(), store->notes().cend(),
                             [](const Note& n) { return n.id == QStringLiteral("two"); }));
        QCOMPARE(shownText(), QStringLiteral("session"));
    }

    void deletingTheEditedNoteEndsTheEdit() {
        store->setNotes({note(QStringLiteral("old"), 1000, QStringLiteral("earlier"))});
        build();
        chooseEdit(QStringLiteral("old"));
        QVERIFY(panel->edit());
        store->deleteNote(QStringLiteral("old"));
        QVERIFY(!panel->edit());
        QCOMPARE(panel->editor()->caption()->text(), QStringLiteral("What did you work on?"));
        QVERIFY(!panel->editor()->showsActions());
        // This store has no session note, so ending the edit returns to an empty editor. In
        // editSaveAndCancel the same step brings back the session's text.
        QCOMPARE(shownText(), QString());
        // Its Save is gone from the screen; called anyway, it does nothing.
        panel->save();
        QVERIFY(store->notes().isEmpty());
    }

    void focusRequests() {
        build(5);
        // Gives a focus change that is still queued time to happen, so that the check for no focus
        // is not passed merely by being early. The same wait follows the repeated value below.
        QTest::qWait(20);
        QVERIFY(!textView()->hasFocus()); // the first value does not focus
        panel->setFocusRequest(6);
        QTRY_VERIFY(textView()->hasFocus());
        textView()->clearFocus();
        // The value works as a counter: a change asks for focus, and passing the same number again
        // does nothing. Going from 5 to 6 focuses, 6 to 6 does not, and 6 to 7 does.
        panel->setFocusRequest(6);
        QTest::qWait(20);
        QVERIFY(!textView()->hasFocus());
        // In edit mode alike.
        store->setNotes({note(QStringLiteral("old"), 1000, QStringLiteral("earlier"))});
        chooseEdit(QStringLiteral("old"));
        QTRY_VERIFY(textView()->hasFocus());
        textView()->clearFocus();
        panel->setFocusRequest(7);
        QTRY_VERIFY(textView()->hasFocus());
    }

    // The sidebar's scroll to bring a typed-into spot into sight: none while it is in sight,
    // else just far enough to show it clear of the edges, within the content.
    void revealingScroll_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("expected");
        // A view 300 high over content that scrolls to 1000, a margin of 20.
        QTest::newRow("in sight") << 100.0 << 200.0 << 220.0 << 100.0;
        // The spot ends at 522; with the margin of 20 that makes 542, and minus the view's 300 the
        // scroll is 242. Scrolling up aligns the top instead, so in the next row 250 minus 20
        // gives 230.
        QTest::newRow("below") << 100.0 << 500.0 << 522.0 << 242.0;
        QTest::newRow("above") << 300.0 << 250.0 << 272.0 << 230.0;
        // 10 minus 20 would be below zero, so the result is held at 0. At the other end, 1302 plus
        // 20 minus 300 is 1022, held at the maximum of 1000.
        QTest::newRow("at the top") << 300.0 << 10.0 << 32.0 << 0.0;
        QTest::newRow("past the end") << 0.0 << 1280.0 << 1302.0 << 1000.0;
        // A spot 500 high cannot fit into 300, so one edge has to win. It is the bottom: 600 plus
        // 20 minus 300 is 320, which leaves the top at 100 out of sight.
        QTest::newRow("taller than the view") << 0.0 << 100.0 << 600.0 << 320.0;
    }
    void revealingScroll() {
        QFETCH(double, value);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, expected);
        QCOMPARE(WorkPanel::revealingScroll(value, 300, 1000, top, bottom, 20), expected);
    }

    // However short the sidebar, what is typed stays in sight: the note's caret as the note
    // grows line by line and after the sidebar was scrolled away, and the add field; eased,
    // or at once with less motion.
    void typingStaysInSight() {
        // Eight priorities push the note below the 420 pixel view, so the caret starts out of
        // sight and the test has something to bring up.
        for (int i = 0; i < 8; ++i)
            store->addTask(QStringLiteral("Priority %1").arg(i));
        build();
        QScrollBar* bar = area->verticalScrollBar();
        NoteTextView* view = textView();
        // The caret's rectangle is relative to the text view's own viewport, so it is moved into
        // the scroll area's viewport before it is compared with that height.
        auto caretInSight = [&] {
            const QRectF line = view->caretLine().translated(
                view->viewport()->mapTo(area->viewport(), QPoint(0, 0)));
            return line.top() >= 0 && line.bottom() <= area->viewport()->height();
        };
        QVERIFY(!caretInSight());
        view->setFocus();
        for (int line = 0; line < 12; ++line) {
            QTest::keyClicks(view, QStringLiteral("line %1").arg(line));
            QTest::keyClick(view, Qt::Key_Return);
            // The scroll has to start before the fake time moves, because time that passes
            // beforehand does not count towards it. Advancing by one second then carries it past
            // its end.
            QCoreApplication::processEvents(); // the scroll sets off
            time->advance(1);
            QTRY_VERIFY2(caretInSight(), qPrintable(QString::number(line)));
        }
        // Scrolled away with the wheel, the next keystroke brings the caret back.
        bar->setValue(0);
        QVERIFY(!caretInSight());
        QTest::keyClick(view, Qt::Key_A);
        QTRY_VERIFY(panel->isBringingNoteUp());
        time->advance(1);
        QTRY_VERIFY(caretInSight());

        // The add field likewise, at once with less motion.
        motionSetting->set(true);
        // From here on the fake time is not advanced. With less motion the field has to come into
        // sight without it, which an eased scroll could not do.
        QLineEdit* field = panel->priorities()->addRow()->field();
        auto fieldInSight = [&] {
            const QRect row(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
            return row.top() >= 0 && row.bottom() <= area->viewport()->height();
        };
        // The view is made shorter so that scrolling to the bottom is sure to push the add field
        // out at the top.
        area->resize(384, 200);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(!fieldInSight());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_B);
        QTRY_VERIFY(fieldInSight());
        QVERIFY(!panel->isBringingNoteUp());
    }

    void openingTheHistoryBringsTheNoteUp() {
        QList<Note> notes;
        for (int i = 0; i < 12; ++i)
            notes.append(
                note(QStringLiteral("n%1").arg(i), 1000 + i, QStringLiteral("Note %1").arg(i)));
        store->setNotes(notes);
        for (int i = 0; i < 6; ++i)
            store->addTask(QStringLiteral("Priority %1").arg(i));
        build();
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        panel->toggleHistory();
        // The new height is known once the layout has run, so this waits for a scroll range before
        // anything is measured against it.
        QTRY_VERIFY(bar->maximum() > 0);
        // The editor's top at the viewport's top, unless the content ends first (rows are
        // measured as they come into sight, which may add a pixel or two meanwhile).
        auto arrived = [&] {
            return std::abs(panel->editor()->mapTo(area->viewport(), QPoint(0, 0)).y()) <= 2 ||
                   bar->value() >= bar->maximum() - 2;
        };
        // Eased: part of the way half-way through, all of it at the end.
        QTRY_VERIFY(panel->isBringingNoteUp());
        // advance takes seconds and scrollMs is in milliseconds, so dividing by 2000 gives half
        // the scroll's length; 300 ms, for example, would become 0.15.
        time->advance(panel->timing().scrollMs / 2000.0);
        QTRY_VERIFY(bar->value() > 0);
        QVERIFY(!arrived());
        time->advance(1);
        QTRY_VERIFY(arrived());
        const int target = bar->value();
        // Makes sure the scroll covered a real distance. A short one could meet the two pixel
        // tolerance in arrived without showing anything.
        QVERIFY(target > 100);

        // Closing does not scroll.
        bar->setValue(0);
        panel->toggleHistory();
        // Three times the delay set in build, so a scroll wrongly set off by closing would have
        // begun by now.
        QTest::qWait(60);
        QCOMPARE(bar->value(), 0);

        // With less motion the scroll jumps there at once.
        motionSetting->set(true);
        // The history was closed above, so this opens it again. The fake time stands still, and
        // reaching the earlier target within two pixels shows that nothing was eased.
        panel->toggleHistory();
        QTRY_VERIFY(!panel->isBringingNoteUp() && std::abs(bar->value() - target) <= 2);
    }

    // The history's current line stays in sight as the keyboard walks a list longer than the
    // sidebar, and Edit from the note's menu loads it into the editor, as a click on Edit does.
    void keyboardWalksTheHistory() {
        QList<Note> notes;
        for (int i = 0; i < 30; ++i)
            notes.append(note(QStringLiteral("n%1").arg(i), now() - (i + 1) * hour,
                              QStringLiteral("Note %1").arg(i)));
        store->setNotes(notes);
        build();
        panel->toggleHistory();
        // Opening the history sets off its own scroll. It has to finish first, or it would move
        // the view while the keys below are being checked.
        QTRY_VERIFY(panel->isBringingNoteUp()); // the editor comes up first
        time->advance(1);
        QTRY_VERIFY(!panel->isBringingNoteUp());
        HistoryRows* rows = panel->history()->rows();
        auto currentInSight = [&] {
            const QRectF line =
                rows->currentFrame().translated(rows->mapTo(area->viewport(), QPoint(0, 0)));
            // An empty frame means there is no current line, and must not pass as being in sight.
            return !line.isEmpty() && line.top() >= 0 &&
                   line.bottom() <= area->viewport()->height();
        };
        rows->setFocus(Qt::TabFocusReason);
        // End and Home jump across the whole list, forcing long scrolls in both directions. The
        // two page steps then leave the current line well inside the list for the menu check.
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown}) {
            QTest::keyClick(rows, key);
            QCoreApplication::processEvents(); // the scroll sets off
            time->advance(1);
            QTRY_VERIFY2(currentInSight(), qPrintable(QString::number(rows->currentLine())));
        }
        QVERIFY(rows->currentLine() > 2);
        const HistoryRows::Line line = rows->line(rows->currentLine());
        // Day headings are lines as well, so this confirms that the keys stopped on a note. The
        // line's key is then the note's id, which the edit is compared with.
        QCOMPARE(line.kind, HistoryRows::Kind::note);

        QTest::keyClick(rows, Qt::Key_Menu);
        // The Menu key opens the note's menu and puts the focus on its first entry, Edit. Return
        // therefore goes to whichever widget has the focus, not to the list.
        QTRY_VERIFY(qobject_cast<PanelMenuRow*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(panel->edit()->id, line.key);
        QCOMPARE(panel->editor()->caption()->text(), QStringLiteral("Editing an earlier note"));
        QTRY_VERIFY(textView()->hasFocus());
    }

    // What a screen reader finds in the work panel with the history open.
    void accessibility_data() {
        // Adds the columns that accessCheck reads. The rows below fill them in the order role,
        // name, actions, states and value, with an empty string where nothing is expected.
        accessColumns();
        const QString setFocus = QStringLiteral("SetFocus");
        const QString rowActions = QStringLiteral("Expand,Edit,Delete");
        QTest::newRow("add field") << "text"
                                   << "Add a priority" << setFocus << "editable"
                                   << "";
        QTest::newRow("check circle") << "check box"
                                      << "Complete: Write the report"
                                      << "Toggle"
                                      << "checkable"
                                      << "Off";
        QTest::newRow("note caption") << "label"
                                      << "What did you work on?"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("note") << "text"
                              << "What did you work on?" << setFocus << "editable"
                              << "plan the day";
        QTest::newRow("search") << "text"
                                << "Search notes" << setFocus << "editable"
                                << "";
        QTest::newRow("list") << "list"
                              << "Previous notes" << setFocus << ""
                              << "";
        QTest::newRow("today") << "heading"
                               << "Today"
                               << ""
                               << ""
                               << "";
        QTest::newRow("yesterday") << "heading"
                                   << "Yesterday"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("a note") << "list item"
                                << "Plan the launch" << rowActions << "expandable"
                                << Stamp::time(now() - hour);
        // The note's text is **Bold** start; its accessible name leaves out the Markdown markers,
        // so a screen reader does not read the asterisks aloud.
        QTest::newRow("without its markers")
            << "list item"
            << "Bold start" << rowActions << "expandable" << Stamp::time(now() - 2 * hour);
        QTest::newRow("yesterday's note")
            << "list item"
            << "Read mail" << rowActions << "expandable" << Stamp::time(now() - 25 * hour);
    }
    void accessibility() {
        buildWithHistory();
        // Runs once for each data row, on a panel built anew, and looks for that row's element in
        // the whole tree.
        accessCheck(accessTree(panel));
    }

    // The lines come in the order they are drawn: each day's heading before its notes.
    void historyLinesInOrder() {
        buildWithHistory();
        QStringList lines;
        // Other roles in the tree, such as the parts inside a row, are skipped so that the
        // comparison is about the order of headings and items alone.
        for (const AccessNode& node : accessTree(panel->history()->rows()))
            if (node.role == QAccessible::Heading || node.role == QAccessible::ListItem)
                lines << accessRoleName(node.role) + QStringLiteral(": ") + node.name;
        QCOMPARE(lines, (QStringList{"heading: Today", "list item: Plan the launch",
                                     "list item: Bold start", "heading: Yesterday",
                                     "list item: Fix the build", "list item: Read mail"}));
        // The completed priorities are read the same way, without actions.
        store->completeTask(store->tasks().first().id);
        // Switches the list from notes to completed priorities. The clock has not moved since
        // init, so the completion time shown equals now().
        panel->history()->setShowDone(true);
        const QList<AccessNode> done =
            accessFind(accessTree(panel->history()->rows()), QAccessible::ListItem,
                       QStringLiteral("Write the report"));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0].actions, QString());
        QCOMPARE(done[0].value, Stamp::time(now()));
    }

    // A note's row and menu through its actions: open, edit, delete after confirming.
    void historyActions() {
        buildWithHistory();
        QAccessibleInterface* line = historyLine(QStringLiteral("Fix the build"));
        QVERIFY(line);
        line->actionInterface()->doAction(QStringLiteral("Expand"));
        QVERIFY(panel->history()->rows()->isExpanded(QStringLiteral("c")));
        // Looked up again after the row has changed, so that its state and action names are read
        // from the current tree.
        line = historyLine(QStringLiteral("Fix the build"));
        QVERIFY(line->state().expanded);
        QCOMPARE(line->actionInterface()->actionNames().first(), QStringLiteral("Collapse"));

        // The first Delete opens the note's menu with its entry armed; closing the menu
        // forgets it, as with clicks.
        line->actionInterface()->doAction(QStringLiteral("Delete"));
        QVERIFY(menus.isOpen(QStringLiteral("note-c")));
        QCOMPARE(line->actionInterface()->actionNames().last(), QStringLiteral("Confirm delete"));
        HistoryRows* rows = panel->history()->rows();
        QTRY_VERIFY(rows->rowMenu(QStringLiteral("c")) &&
                    rows->rowMenu(QStringLiteral("c"))->menu());
        QCOMPARE(menuTitles(rows->rowMenu(QStringLiteral("c"))->menu()),
                 (QStringList{"Edit", "Confirm delete"}));
        menus.close();
        line = historyLine(QStringLiteral("Fix the build"));
        QCOMPARE(line->actionInterface()->actionNames().last(), QStringLiteral("Delete"));
        // Closing the menu disarmed the entry, so asking for the confirmation straight away must
        // be ignored and all five notes must remain.
        line->actionInterface()->doAction(QStringLiteral("Confirm delete")); // not offered yet
        QCOMPARE(store->notes().size(), 5);
        line->actionInterface()->doAction(QStringLiteral("Delete"));
        line->actionInterface()->doAction(QStringLiteral("Confirm delete"));
        QCOMPARE(store->notes().size(), 4);
        QVERIFY(!menus.openID());
        QVERIFY(!historyLine(QStringLiteral("Fix the build")));

        historyLine(QStringLiteral("Read mail"))
            ->actionInterface()
            ->doAction(QStringLiteral("Edit"));
        QCOMPARE(shownText(), QStringLiteral("Read mail"));
        QCOMPARE(panel->editor()->caption()->text(), QStringLiteral("Editing an earlier note"));
        // The editor's accessible name has to follow its caption, so that a screen reader
        // announces which note is being typed into.
        QCOMPARE(QAccessible::queryAccessibleInterface(textView())->text(QAccessible::Name),
                 QStringLiteral("Editing an earlier note"));
    }

    // Text that assistive technology puts into the search field filters the notes, as typing
    // does; typing filters once per key.
    void searchFromAssistiveTechnology() {
        buildWithHistory();
        PanelField* search = panel->history()->searchField();
        QVERIFY(search);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(search->lineEdit());
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Search notes"));
        // Goes through the accessibility interface, so no key events are involved. The match
        // ignores case: plan finds Plan the launch. The session's note, plan the day, also
        // contains it but is not part of the history.
        field->editableTextInterface()->insertText(0, QStringLiteral("plan"));
        QCOMPARE(panel->history()->query(), QStringLiteral("plan"));
        QCOMPARE(panel->history()->rows()->noteKeys(), QStringList{QStringLiteral("a")});
        field->editableTextInterface()->deleteText(0, 4);
        // Removing the four letters empties the query, and the four earlier notes are listed
        // again.
        QCOMPARE(panel->history()->rows()->noteKeys().size(), 4);

        QSignalSpy changes(search, &PanelField::textChanged);
        QTest::keyClicks(search->lineEdit(), QStringLiteral("mail"));
        // Four letters give four signals. A higher number would mean that the path for assistive
        // technology also fires for typed keys and filters twice.
        QCOMPARE(changes.size(), 4);
        QCOMPARE(panel->history()->rows()->noteKeys(), QStringList{QStringLiteral("d")});
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WorkPanelTest)
#include "tst_workpanel.moc"
