/*
 * Runs a HistoryList in a real window against a store the tests fill by hand, and checks what it
 * shows after writes, clicks, keys and the passing of time. A test seeds the store, sometimes
 * presets the open state, then calls build(), which creates the window and the list and wires the
 * callbacks back into the fixture. From there it changes the store or sends input and reads the
 * result from the list's rows, header, menus or a grabbed picture. Two fake times are in play: the
 * manual clock decides what day it is and what time a new session note gets, while the other one
 * moves animations on. What the widget does a turn of the event loop later is polled for with the
 * QTRY macros, and the rest is compared at once. Keyboard tests also need activate() after
 * build(), since focus belongs to the active window.
 */
#include "MenuTitles.h"
#include "PanelSurface.h"

#include <support/AccessTree.h>
#include <support/ImageDifference.h>
#include <support/Pictures.h>

#include <design/FakeTime.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/Announcer.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuRow.h>
#include <design/kit/PanelText.h>
#include <notes/DisclosureRow.h>
#include <notes/HistoryList.h>
#include <notes/HistoryRows.h>
#include <notes/NoteRow.h>
#include <notes/NotesExport.h>
#include <notes/RowMenu.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>
#include <memory>

namespace {
// Reads the date and time as local time, so the result depends on the zone that initTestCase()
// sets. Gives milliseconds as a double, the form in which the tests hand times to notes and to the
// clock.
double at(int y, int m, int d, int h, int min) {
    return double(QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch());
}

// A store whose notes are set directly, as a sync would.
class Store : public PomodoroStore {
public:
    Store() : PomodoroStore(QString()) {}
    using PomodoroStore::setNotes;
    using PomodoroStore::setTimer;
    // Writes back a copy of the timer's state with just the note id changed, so the rest of the
    // running state stays as it was. The id need not belong to a note in the store: one test links
    // "next", which has none.
    void linkSession(const QString& id) {
        TimerState t = timer();
        t.noteId = id;
        setTimer(t);
    }
};

} // namespace

class HistoryListTest : public QObject {
    Q_OBJECT
    MenuState menus;
    // Moves animations and fades on by hand. It does not change the date; the clock below does
    // that.
    std::unique_ptr<FakeTime> time;
    // What "today" is for the headings, and the creation time that ensureCurrentNote() gives a new
    // session note.
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<Store> store;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt child. Once the window is reset this pointer may not be used
    // until build() has set it again.
    HistoryList* list = nullptr;
    // Ids handed to the list's edit callback, in the order they came.
    QStringList edits;
    // The fixture's own copy of the open state. It goes into the list in build(), and the header's
    // callback flips it and hands it back through setOpen(). A test that wants a closed list sets
    // it to false before build().
    bool open = true;

    // Gives both time fields of the note the same value, so a test never depends on which of the
    // two the list sorts by.
    Note note(const QString& id, double createdAt, const QString& text) {
        return Note{id, createdAt, createdAt, text};
    }

    // Can run before or after the store is filled, and again within one test once the window has
    // been reset. The stretch below the list takes up the spare height, so the list keeps its own
    // height at the top, and at 800 high the short lists of these tests fit without scrolling.
    void build() {
        window = std::make_unique<PanelSurface>();
        window->resize(364, 800);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The toggle callback reads `list` when it is called, not when it is made, so it may name
        // the pointer that this very statement is about to assign.
        list = new HistoryList(
            *store, menus, std::nullopt, [this](const QString& id) { edits << id; }, open,
            [this] {
                open = !open;
                list->setOpen(open);
            },
            window.get());
        column->addWidget(list);
        column->addStretch(1);
        window->show();
        // A window that does not show up in time gives a warning and the test goes on, so a later
        // failure may have its cause here.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }

    // Qt reports no focus widget while no window of the application is active, so focusName() and
    // the key tests depend on this. A failed QVERIFY leaves this helper only: the test is marked
    // as failed, but its caller carries on.
    void activate() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Where the keyboard is, as the keyboard table names it: "list", "search", "header" or
    // "menu:<entry>".
    QString focusName() const {
        // Asked of the application and not of the list, because an open menu's rows take the focus
        // away from the list. The search field may be absent, hence the null check before its line
        // edit is compared.
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("nothing");
        if (focus == list->rows())
            return QStringLiteral("list");
        if (list->searchField() && focus == list->searchField()->lineEdit())
            return QStringLiteral("search");
        if (focus == list->header())
            return QStringLiteral("header");
        if (auto* row = qobject_cast<PanelMenuRow*>(focus))
            return QStringLiteral("menu:") + row->item().title;
        // Some other widget has the keyboard: its class name makes a failed comparison say where
        // the focus went.
        return QString::fromLatin1(focus->metaObject()->className());
    }
    // The current line: a heading's text or a note's key.
    QString currentName() const {
        const qsizetype at = list->rows()->currentLine();
        // A negative index means that no line is current, as before the list has first had the
        // keyboard.
        if (at < 0)
            return QString();
        const HistoryRows::Line line = list->rows()->line(at);
        return line.kind == HistoryRows::Kind::note ? line.key : line.text;
    }

    // Seen from the clock's May 14, 18:00, these give the lines Today, b, a, Yesterday, c, Friday,
    // May 10, d. Other tests lean on two more facts: four notes are just enough for the search
    // field to show, and "b" holds the single checked line, on its second line, which makes its
    // completed item "b:1".
    void seedFour() {
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 5, 14, 9, 0), QStringLiteral("Alpha")),
             note(QStringLiteral("b"), at(2024, 5, 14, 11, 0),
                  QStringLiteral("Beta\n- [x] Shipped")),
             note(QStringLiteral("c"), at(2024, 5, 13, 23, 30), QStringLiteral("Gamma")),
             note(QStringLiteral("d"), at(2024, 5, 10, 8, 0), QStringLiteral("Delta"))});
    }

private Q_SLOTS:
    // Must come before the first call of at(), including those in the data functions, or times
    // would be read in the machine's own zone. tzset() makes the C library take up the changed
    // variable. The locale fixes the English day names and the AM and PM that the tests compare
    // with.
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Each test gets fresh fakes and a fresh store, with the fakes in place before the store is
    // made. The window is left to build(), so that a test can fill the store or close the list
    // first.
    void init() {
        time = std::make_unique<FakeTime>();
        // A Tuesday evening. The seeded times lie before it, so a session note created without
        // moving the clock is the newest.
        clock = std::make_unique<ManualClock>(at(2024, 5, 14, 18, 0));
        store = std::make_unique<Store>();
        edits.clear();
        open = true;
    }
    // Tears down in the reverse order of creation: the window first, because its list was given
    // references to the store and the menu state, then the store, then the fakes. The menu state
    // is a plain member that lasts across tests, so a menu left open has to be closed by hand or
    // the next test would start with it.
    void cleanup() {
        menus.close();
        window.reset();
        store.reset();
        clock.reset();
        time.reset();
    }

    // Seeded as a, b, c, d, shown as b, a, c, d, because "b" at 11:00 is later than "a" at 9:00.
    // Days without a note, such as May 11 and 12, get no heading.
    void groupsByDayNewestFirst() {
        seedFour();
        build();
        QCOMPARE(list->header()->detail(), QStringLiteral("4"));
        QCOMPARE(list->rows()->headings(),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("Yesterday"),
                              QStringLiteral("Friday, May 10")}));
        QCOMPARE(list->rows()->noteKeys(), (QStringList{QStringLiteral("b"), QStringLiteral("a"),
                                                        QStringLiteral("c"), QStringLiteral("d")}));
    }

    void sessionNoteIsNotHistoryButItsCheckOffsAre() {
        seedFour();
        // The store now holds six notes but the list counts four: "s" is left out as the session's
        // note, and "blank" because its text is nothing but white space.
        store->setNotes(store->notes() +
                        QList<Note>{note(QStringLiteral("s"), at(2024, 5, 14, 17, 0),
                                         QStringLiteral("- [x] Now")),
                                    note(QStringLiteral("blank"), 5, QStringLiteral(" \n"))});
        store->linkSession(QStringLiteral("s"));
        build();
        QCOMPARE(list->earlierCount(), 4);
        QVERIFY(!list->rows()->noteKeys().contains(QStringLiteral("s")));
        QVERIFY(list->doneToggle());
        QCOMPARE(list->doneToggle()->fields().name, QStringLiteral("Show completed priorities"));
        list->setShowDone(true);
        QCOMPARE(list->doneToggle()->fields().name, QStringLiteral("Show notes"));
        QVERIFY(list->doneToggle()->fields().on);
        QList<QString> ids;
        for (const DoneItem& item : list->rows()->doneItems())
            ids << item.id;
        QCOMPARE(ids, (QList<QString>{QStringLiteral("s:0"), QStringLiteral("b:1")}));
        // Both items come from notes of May 14, so the days of "c" and "d", which have nothing
        // checked, leave no heading behind.
        QCOMPARE(list->rows()->headings(), QStringList{QStringLiteral("Today")});

        // The session note becomes history when the next session has its own note.
        store->linkSession(QStringLiteral("next"));
        list->setShowDone(false);
        // The four seeded notes and "s". The blank note still does not count, and the id "next"
        // has no note that could be left out.
        QCOMPARE(list->earlierCount(), 5);
        QCOMPARE(list->rows()->noteKeys().first(), QStringLiteral("s"));
    }

    // A closed list still counts its notes in the header but has no export button and no switch.
    // The click runs the whole loop: header, the callback from build(), the flipped `open`, then
    // setOpen().
    void closedShowsOnlyTheHeader() {
        seedFour();
        open = false;
        build();
        QCOMPARE(list->header()->detail(), QStringLiteral("4"));
        QVERIFY(!list->exportButton());
        QVERIFY(!list->doneToggle());
        QVERIFY(!list->rows()->isVisible());
        QTest::mouseClick(list->header(), Qt::LeftButton);
        QVERIFY(list->isOpen());
        QVERIFY(list->exportButton());
        QVERIFY(list->rows()->isVisible());
    }

    void searchFieldFromFourEntries() {
        // The times are just 1 to 4 ms after the epoch: this test needs their order and not their
        // day.
        store->setNotes({note(QStringLiteral("a"), 1, QStringLiteral("one")),
                         note(QStringLiteral("b"), 2, QStringLiteral("two")),
                         note(QStringLiteral("c"), 3, QStringLiteral("three"))});
        build();
        QVERIFY(!list->searchField());
        store->setNotes(store->notes() +
                        QList<Note>{note(QStringLiteral("d"), 4, QStringLiteral("four"))});
        QVERIFY(list->searchField());
        QCOMPARE(list->searchField()->lineEdit()->placeholderText(),
                 QStringLiteral("Search notes"));

        // The query is trimmed and ignores case: " T" finds "two" and "three" but not "one" or
        // "four". The hits keep the list's order, so "c" with time 3 comes before "b" with time 2.
        list->setQuery(QStringLiteral(" T"));
        QCOMPARE(list->rows()->noteKeys(), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
        // Deleting below four keeps the field while the query filters, so it can be cleared.
        store->deleteNote(QStringLiteral("a"));
        QVERIFY(list->searchField());
        list->setQuery(QStringLiteral("zzz"));
        QVERIFY(list->emptyState());
        QCOMPARE(list->emptyState()->titleText()->text(), QStringLiteral("No notes match “zzz”."));
        list->setQuery(QString());
        // Three notes are left, one short of what the field needs, and with the query cleared
        // nothing holds it in place any longer.
        QVERIFY(!list->searchField());
        QVERIFY(!list->emptyState());
        QCOMPARE(list->rows()->noteKeys().size(), 3);
    }

    void emptyStates() {
        build();
        QVERIFY(list->emptyState());
        QCOMPARE(list->emptyState()->titleText()->text(), QStringLiteral("No earlier notes yet."));
        QVERIFY(!list->doneToggle());
        QVERIFY(!list->exportButton());
        // Switches the list over from code, as there is no toggle to click yet. With nothing
        // checked off, the empty state changes its words to fit the list now on.
        list->setShowDone(true);
        QVERIFY(list->doneToggle()); // shown while its list is on
        QCOMPARE(list->emptyState()->titleText()->text(),
                 QStringLiteral("Nothing checked off yet."));
    }

    void deleteAsksOnce() {
        seedFour();
        build();
        const QString key = QStringLiteral("a");
        // A row's menu goes by "note-" and the note's key in the shared menu state. Toggling that
        // id opens the menu just as the options button would.
        menus.toggle(QStringLiteral("note-a"));
        // The menu widget comes a turn after its id is set, so both the row's menu and the panel
        // inside it are waited for.
        QTRY_VERIFY(list->rows()->rowMenu(key) && list->rows()->rowMenu(key)->menu());
        PanelMenu* menu = list->rows()->rowMenu(key)->menu();
        QCOMPARE(menuTitles(menu), (QStringList{QStringLiteral("Edit"), QStringLiteral("Delete")}));
        QVERIFY(list->rows()->menuButton(key)->fields().on);
        // Kept for comparison with the rebuilt menu after the first click on Delete.
        const int tall = menu->height();
        menu->rows().last()->click();
        // The first click deletes nothing and leaves the menu open. The entries are swapped inside
        // the same PanelMenu a little later, which is why `menu` stays in use here and its titles
        // are polled.
        QCOMPARE(menus.openID(), std::optional(QStringLiteral("note-a")));
        QTRY_COMPARE(menuTitles(menu),
                     (QStringList{QStringLiteral("Edit"), QStringLiteral("Confirm delete")}));
        QVERIFY(menu->items().last().armed);
        // The rebuilt menu shows both entries at once, at its full height.
        QCOMPARE(menu->height(), tall);
        for (PanelMenuRow* row : menu->rows())
            QVERIFY(row->isVisible());

        // Closing the menu in between forgets the first click.
        menus.close();
        // The armed state lives on the note's row, so closing the menu has to reset it there, and
        // it does so at once, without an event loop turn in between.
        QVERIFY(!list->rows()->noteRow(key)->confirming);
        menus.toggle(QStringLiteral("note-a"));
        QTRY_VERIFY(list->rows()->rowMenu(key) && list->rows()->rowMenu(key)->menu());
        // Closing may have ended the earlier panel, so the pointer is fetched again before use.
        menu = list->rows()->rowMenu(key)->menu();
        QCOMPARE(menuTitles(menu).last(), QStringLiteral("Delete"));
        menu->rows().last()->click();
        QTRY_COMPARE(menuTitles(menu).last(), QStringLiteral("Confirm delete"));
        menu->rows().last()->click();
        // The second click closes the menu and removes the note in the same call, so the store and
        // the keys can be compared without waiting.
        QVERIFY(!menus.openID());
        QCOMPARE(store->notes().size(), 3);
        QVERIFY(!list->rows()->noteKeys().contains(key));
        // The menu of the deleted row goes a little later than the row itself, so this one is
        // polled.
        QTRY_VERIFY(!list->rows()->rowMenu(key));
    }

    // Choosing Edit does two things at once: it calls the edit callback with the note's id and
    // closes the menu.
    void editHandsTheNoteOver() {
        seedFour();
        build();
        menus.toggle(QStringLiteral("note-c"));
        QTRY_VERIFY(list->rows()->rowMenu(QStringLiteral("c")) &&
                    list->rows()->rowMenu(QStringLiteral("c"))->menu());
        list->rows()->rowMenu(QStringLiteral("c"))->menu()->rows().first()->click();
        QCOMPARE(edits, QStringList{QStringLiteral("c")});
        QVERIFY(!menus.openID());
        // The callback in build() merely records the id, so the test plays the owner's part and
        // tells the list which note is being edited. The highlight follows from this call and not
        // from the menu.
        list->setEditingId(QStringLiteral("c"));
        QVERIFY(list->rows()->noteRow(QStringLiteral("c"))->isHighlighted());
        QVERIFY(!list->rows()->noteRow(QStringLiteral("a"))->isHighlighted());
    }

    void clickOpensAndFoldsANote() {
        // Five lines, more than a folded row shows, so that opening the note makes a clear
        // difference in height.
        store->setNotes(
            {note(QStringLiteral("long"), 1, QStringLiteral("one\ntwo\nthree\nfour\nfive"))});
        build();
        HistoryRows* rows = list->rows();
        const QRectF folded = rows->frameOf(QStringLiteral("long"));
        QTest::mouseClick(rows, Qt::LeftButton, {}, folded.center().toPoint());
        QVERIFY(rows->noteRow(QStringLiteral("long"))->expanded);
        // The frame is read again after the click because the row has grown. Its new centre is
        // where the next click goes, and it must lie more than twice as high as before.
        const QRectF opened = rows->frameOf(QStringLiteral("long"));
        QVERIFY(opened.height() > 2 * folded.height());
        QTest::mouseClick(rows, Qt::LeftButton, {}, opened.center().toPoint());
        // Folding gives back exactly the first height, so nothing of the opened layout stays
        // behind.
        QCOMPARE(rows->frameOf(QStringLiteral("long")).height(), folded.height());

        // Hovering hands the time's place to the options button.
        QTest::mouseMove(rows, folded.center().toPoint());
        // The button does not exist until the row is hovered, so the test waits for it to be made
        // after the mouse move.
        QTRY_VERIFY(rows->menuButton(QStringLiteral("long")));
        QVERIFY(rows->noteRow(QStringLiteral("long"))->isHovering());
    }

    void typingInTheSessionNoteKeepsTheRows() {
        seedFour();
        // The session note exists before the list is built, so the updates below change a note the
        // list already knows about.
        const QString session = store->ensureCurrentNote();
        build();
        // The row's address is kept to tell a row that stayed from one that was rebuilt with the
        // same content. Rebuilding on each keystroke would fail the pointer comparison even if the
        // list looked the same.
        NoteRow* row = list->rows()->noteRow(QStringLiteral("a"));
        const QStringList keys = list->rows()->noteKeys();
        for (const QString& text :
             {QStringLiteral("h"), QStringLiteral("he"), QStringLiteral("hey")})
            store->updateNoteText(session, text);
        QCOMPARE(list->rows()->noteRow(QStringLiteral("a")), row);
        QCOMPARE(list->rows()->noteKeys(), keys);
        // A checked line typed into the session note joins the completed list.
        list->setShowDone(true);
        store->updateNoteText(session, QStringLiteral("hey\n- [x] typed"));
        // The session note was created at the clock's 18:00, later than "b" at 11:00, so its item
        // stands first.
        QCOMPARE(list->rows()->doneItems().first().title, QStringLiteral("typed"));
    }

    // The note that a session's first keystroke adds joins the completed list in its place by
    // time, stays out of the notes while it is the session's, and joins them after.
    void followsTheSessionNoteFromItsStart() {
        seedFour();
        build();
        const QStringList keys = list->rows()->noteKeys();
        NoteRow* row = list->rows()->noteRow(QStringLiteral("a"));
        clock->set(at(2024, 5, 14, 10, 0)); // between the notes "a" and "b"
        // Takes its creation time from the clock, here 10:00. That puts it between "b" at 11:00
        // and "a" at 9:00 in both lists.
        const QString session = store->ensureCurrentNote();
        // The store has five notes now, but the new one belongs to the session and does not count
        // as an earlier note.
        QCOMPARE(list->earlierCount(), 4);
        store->updateNoteText(session, QStringLiteral("- [x] Mid"));
        // Adding a note must leave the rows in place too, not only changing its text.
        QCOMPARE(list->rows()->noteRow(QStringLiteral("a")), row);
        QCOMPARE(list->rows()->noteKeys(), keys);
        list->setShowDone(true);
        QList<QString> ids;
        for (const DoneItem& item : list->rows()->doneItems())
            ids << item.id;
        QCOMPARE(ids, (QList<QString>{QStringLiteral("b:1"), session + QStringLiteral(":0")}));
        // Typing on in its checked line, then a second one.
        store->updateNoteText(session, QStringLiteral("- [x] Middle"));
        QCOMPARE(list->rows()->doneItems().at(1).title, QStringLiteral("Middle"));
        store->updateNoteText(session, QStringLiteral("- [x] Middle\n- [x] Two"));
        QStringList titles;
        for (const DoneItem& item : list->rows()->doneItems())
            titles << item.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("Shipped"), QStringLiteral("Two"),
                                      QStringLiteral("Middle")}));
        list->setShowDone(false);

        // Clearing the timer's note id ends the session note's special place without touching the
        // note. The list has to hear of it through the timer, as the notes themselves do not
        // change.
        TimerState t = store->timer();
        t.noteId.reset();
        store->setTimer(t);
        QCOMPARE(list->earlierCount(), 5);
        // The note slips in between its neighbours by time: 11:00, 10:00, 9:00.
        QCOMPARE(list->rows()->noteKeys(),
                 (QStringList{QStringLiteral("b"), session, QStringLiteral("a"),
                              QStringLiteral("c"), QStringLiteral("d")}));
    }

    // While the completed list is open, the session note's checked lines come and go in place:
    // the list reads as one built afresh, with its days and heights.
    void completedRowsFollowTheSessionNote_data() {
        // The moment the clock is set to before the session note is created, and so the place its
        // rows take among the others.
        QTest::addColumn<double>("sessionAt");
        QTest::addColumn<QString>("query");
        QTest::newRow("newest") << at(2024, 5, 14, 18, 0) << QString();
        QTest::newRow("between two notes") << at(2024, 5, 14, 10, 0) << QString();
        // Moves the clock to the next day as well, so the session's lines need a heading of their
        // own, and that of "b" has to change from Today to Yesterday.
        QTest::newRow("on a day of its own") << at(2024, 5, 15, 8, 0) << QString();
        // A query is in force while lines come and go. "One" and "Shipped" contain an "e", "Two"
        // and "Back" do not.
        QTest::newRow("searched") << at(2024, 5, 14, 18, 0) << QStringLiteral("e");
    }
    void completedRowsFollowTheSessionNote() {
        QFETCH(double, sessionAt);
        QFETCH(QString, query);
        seedFour();
        build();
        // Query and switch are set before the session note exists, so its rows reach the list by
        // updates and never by a first build.
        list->setQuery(query);
        list->setShowDone(true);
        clock->set(sessionAt);
        const QString session = store->ensureCurrentNote();
        // The steps add a first row, add a second, make one wrap to more lines, take both away,
        // bring one back and at last empty the note. Each starts from the state the step before it
        // left, so an error in updating would carry over and show.
        for (const QString& text :
             {QStringLiteral("- [x] One"), QStringLiteral("- [x] One\n- [x] Two"),
              QStringLiteral("- [x] One\n- [x] Two, and a title long enough to wrap over the "
                             "width of the list"),
              QStringLiteral("Plain"), QStringLiteral("- [x] Back"), QString()}) {
            store->updateNoteText(session, text);
            // The yardstick for this step: a second list built from the store as it is now, in a
            // surface of the same size so that titles wrap alike. It stands on the stack and takes
            // its list with it at the end of each step.
            PanelSurface other;
            other.resize(window->size());
            auto* column = new QVBoxLayout(&other);
            column->setContentsMargins(0, 0, 0, 0);
            // Its callbacks are empty because nobody clicks in it. It shares the menu state, in
            // which this test opens nothing.
            auto* fresh = new HistoryList(*store, menus, std::nullopt, {}, true, {}, &other);
            column->addWidget(fresh);
            column->addStretch(1);
            fresh->setQuery(query);
            fresh->setShowDone(true);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            // Drawing measures the rows in sight: here, all of them.
            window->grab();
            other.grab();
            QCOMPARE(list->rows()->doneItems(), fresh->rows()->doneItems());
            QCOMPARE(list->rows()->headings(), fresh->rows()->headings());
            // With no completed items left, the rows may give way to the empty state. The updated
            // list has to do this at the same moment as the fresh one.
            QCOMPARE(list->rows()->isVisible(), fresh->rows()->isVisible());
            const int width = fresh->rows()->width();
            // Both are asked about the same width, so a difference can come only from row heights
            // that the updated list kept for too long.
            QCOMPARE(list->rows()->heightForWidth(width), fresh->rows()->heightForWidth(width));
        }
    }

    // The switch to the completed priorities shows while the session note holds the only one.
    void doneToggleFollowsTheSessionNote() {
        // One note without a checked line, so the toggle depends on what the session note holds.
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 5, 14, 9, 0), QStringLiteral("Alpha"))});
        build();
        const QString session = store->ensureCurrentNote();
        // The session note is there but holds no checked line, which is not enough for the toggle.
        QVERIFY(!list->doneToggle());
        store->updateNoteText(session, QStringLiteral("- [x] Now"));
        QVERIFY(list->doneToggle());
        // The same word without its box: the last completed item is gone, and the toggle goes with
        // it in the same call.
        store->updateNoteText(session, QStringLiteral("Now"));
        QVERIFY(!list->doneToggle());
    }

    // Someone who hears of a write first and asks the list for more (a query) gets the list
    // as it now is, never rows of notes that moved or went.
    void askedBeforeItHeardOfAWrite() {
        seedFour();
        // Connected before build() because Qt runs slots in the order they were connected. This
        // one therefore comes ahead of whatever the list connects to the same signal when it is
        // made, and its setQuery() reaches a list that has not yet heard of the write.
        connect(store.get(), &PomodoroStore::notesChanged, this, [this] {
            if (list)
                list->setQuery(QStringLiteral("a"));
        });
        build();
        // Drops "c" and "d". Their texts, "Gamma" and "Delta", match the query "a" as well, so
        // their absence below proves that the write was taken in and not merely that the query
        // filtered them out.
        store->setNotes(store->notes().mid(0, 2));
        QCOMPARE(list->earlierCount(), 2);
        QCOMPARE(list->query(), QStringLiteral("a"));
        QCOMPARE(list->rows()->noteKeys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        // The fixture outlives this test, so the slot that uses `list` is cut off before cleanup()
        // destroys the window.
        disconnect(store.get(), &PomodoroStore::notesChanged, this, nullptr);
    }

    // The headings are read against the day of each change, typing included.
    void headingsFollowTheDay() {
        seedFour();
        // Created on May 14 as the session's note, it stays out of the history and adds no
        // heading. It serves to make changes the list has to answer.
        const QString session = store->ensureCurrentNote();
        build();
        QCOMPARE(list->rows()->headings().first(), QStringLiteral("Today"));
        store->updateNoteText(session, QStringLiteral("before midnight"));
        QCOMPARE(list->rows()->headings().first(), QStringLiteral("Today"));
        // Now May 15, 18:00. The update that follows is the change on which the headings are
        // worded anew.
        clock->advance(dayMs);
        store->updateNoteText(session, QStringLiteral("after midnight"));
        // May 14 turns from Today into Yesterday, and May 13 loses that word and gets its date.
        // May 10 was already written out and stays. No Today is left, as no earlier note is from
        // May 15.
        QCOMPARE(list->rows()->headings(),
                 (QStringList{QStringLiteral("Yesterday"), QStringLiteral("Monday, May 13"),
                              QStringLiteral("Friday, May 10")}));
    }

    // The history by keyboard alone, from the search field or the list, keys in turn (a key
    // with "Shift+" is pressed with Shift): where the keyboard ends, on which line, which note
    // stands open, which asks to confirm a delete, what was handed to the editor and how many
    // notes are left. The lines: Today, b, a, Yesterday, c, Friday, May 10, d.
    void keyboard_data() {
        // The focus column uses the names of focusName() and the current column those of
        // currentName(). The expanded, confirming and edited columns hold note keys joined by
        // spaces, with an empty string for none.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("confirming");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<int>("notes");
        // clang-format off
        QTest::newRow("Tab from the search: the first line")
            << "search" << "Tab" << "list" << "Today" << "" << "" << "" << 4;
        // The list keeps its current line when the keyboard leaves it, so "Today" is still
        // expected although the search field has the focus.
        QTest::newRow("Shift+Tab back to the search")
            << "list" << "Shift+Tab" << "search" << "Today" << "" << "" << "" << 4;
        QTest::newRow("Down to a note") << "list" << "Down" << "list" << "b" << "" << "" << "" << 4;
        QTest::newRow("Down onto the next day's heading")
            << "list" << "Down Down Down" << "list" << "Yesterday" << "" << "" << "" << 4;
        QTest::newRow("Up stops at the top")
            << "list" << "Down Up Up" << "list" << "Today" << "" << "" << "" << 4;
        QTest::newRow("Down stops at the bottom")
            << "list" << "End Down" << "list" << "d" << "" << "" << "" << 4;
        QTest::newRow("End, then Home")
            << "list" << "End Home" << "list" << "Today" << "" << "" << "" << 4;
        // The window is high enough for the seven lines, so one page reaches from the first to the
        // last.
        QTest::newRow("Page Down: all of it in sight")
            << "list" << "PageDown" << "list" << "d" << "" << "" << "" << 4;
        QTest::newRow("Page Up") << "list" << "End PageUp" << "list" << "Today" << "" << "" << ""
                                 << 4;
        QTest::newRow("Return opens a note")
            << "list" << "Down Return" << "list" << "b" << "b" << "" << "" << 4;
        QTest::newRow("Space folds it") << "list" << "Down Return Space" << "list" << "b" << ""
                                        << "" << "" << 4;
        // A heading takes the key without effect: no note opens, and focus and current line stay.
        QTest::newRow("Return on a heading opens nothing")
            << "list" << "Return" << "list" << "Today" << "" << "" << "" << 4;
        QTest::newRow("the Menu key opens the note's menu on Edit")
            << "list" << "Down Menu" << "menu:Edit" << "b" << "" << "" << "" << 4;
        QTest::newRow("so does Shift+F10")
            << "list" << "Down Down Shift+F10" << "menu:Edit" << "a" << "" << "" << "" << 4;
        QTest::newRow("a heading has no menu")
            << "list" << "Menu" << "list" << "Today" << "" << "" << "" << 4;
        QTest::newRow("Down in the menu") << "list" << "Down Menu Down" << "menu:Delete" << "b"
                                          << "" << "" << "" << 4;
        // The menu has two entries and opens on Edit, so one step up wraps round to the last,
        // Delete.
        QTest::newRow("Up in the menu goes round")
            << "list" << "Down Menu Up" << "menu:Delete" << "b" << "" << "" << "" << 4;
        // Tab moves on like Down and wraps: Edit, Delete, Edit again. The keyboard does not leave
        // an open menu this way.
        QTest::newRow("Tab stays in the menu")
            << "list" << "Down Menu Tab Tab" << "menu:Edit" << "b" << "" << "" << "" << 4;
        // The first Return swaps the entries, so the focus has to find its way onto the new
        // Confirm delete row. The current line stays on "b" behind the menu.
        QTest::newRow("Delete asks first, the keyboard on the question")
            << "list" << "Down Menu Down Return" << "menu:Confirm delete" << "b" << "" << "b"
            << "" << 4;
        QTest::newRow("Escape takes the question back, on the note")
            << "list" << "Down Menu Down Return Escape" << "list" << "b" << "" << "" << "" << 4;
        // With "b" gone, "a" moves up into its place and becomes current, and the focus goes from
        // the vanished menu back to the list.
        QTest::newRow("confirmed: gone, the next note current")
            << "list" << "Down Menu Down Return Return" << "list" << "a" << "" << "" << "" << 3;
        QTest::newRow("Edit hands the note over")
            << "list" << "Down Down Menu Return" << "list" << "a" << "" << "" << "a" << 4;
        // clang-format on
    }
    // Presses the keys of one table row in turn, each on the widget that has the focus by then,
    // and compares the state once at the end.
    void keyboard() {
        QFETCH(QString, from);
        QFETCH(QString, keys);
        seedFour();
        build();
        activate();
        QVERIFY(list->searchField());
        // The cast gives both branches one pointer type, since the two widgets' own types do not
        // convert to each other.
        QWidget* start = from == QStringLiteral("list") ? static_cast<QWidget*>(list->rows())
                                                        : list->searchField()->lineEdit();
        // Taking the focus makes the first line current when the list is the start, which is why
        // the sequences in the table count from "Today".
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        for (const QString& name : keys.split(QLatin1Char(' '))) {
            const bool shift = name.startsWith(QStringLiteral("Shift+"));
            // Cuts off the six characters of "Shift+": "Shift+F10" becomes "F10".
            const QString bare = shift ? name.mid(6) : name;
            static const QHash<QString, Qt::Key> named = {
                {QStringLiteral("Tab"), Qt::Key_Tab},
                {QStringLiteral("Up"), Qt::Key_Up},
                {QStringLiteral("Down"), Qt::Key_Down},
                {QStringLiteral("Home"), Qt::Key_Home},
                {QStringLiteral("End"), Qt::Key_End},
                {QStringLiteral("PageUp"), Qt::Key_PageUp},
                {QStringLiteral("PageDown"), Qt::Key_PageDown},
                {QStringLiteral("Return"), Qt::Key_Return},
                {QStringLiteral("Space"), Qt::Key_Space},
                {QStringLiteral("Escape"), Qt::Key_Escape},
                {QStringLiteral("Menu"), Qt::Key_Menu},
                {QStringLiteral("F10"), Qt::Key_F10}};
            // A misspelt name in the table fails here with that name, where a plain lookup would
            // quietly send a key without meaning.
            QVERIFY2(named.contains(bare), qPrintable(name));
            Qt::Key key = named.value(bare);
            // Qt delivers Shift and Tab as a key of its own, Backtab, with the Shift modifier
            // still set. A plain Tab with Shift would not be what a real keyboard sends.
            if (shift && key == Qt::Key_Tab)
                key = Qt::Key_Backtab;
            // The focus is asked for again on each turn, because a key may have moved it into a
            // menu or back to the list.
            QTest::keyClick(QApplication::focusWidget(), key,
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
            // A menu shows, and a rebuilt list settles, a turn later.
            if (menus.openID())
                QTRY_VERIFY(qobject_cast<PanelMenuRow*>(QApplication::focusWidget()));
            QCoreApplication::processEvents();
        }
        QTEST(focusName(), "focus");
        QTEST(currentName(), "current");
        QStringList expanded, confirming;
        // Goes through the keys still shown, in the order of the list, so a deleted note cannot
        // turn up in either result.
        for (const QString& key : list->rows()->noteKeys()) {
            if (list->rows()->isExpanded(key))
                expanded << key;
            if (list->rows()->isConfirmingDelete(key))
                confirming << key;
        }
        QTEST(expanded.join(QLatin1Char(' ')), "expanded");
        QTEST(confirming.join(QLatin1Char(' ')), "confirming");
        QTEST(edits.join(QLatin1Char(' ')), "edited");
        // Cast to int because the column was declared so, and QTEST needs both sides to have the
        // same type.
        QTEST(int(store->notes().size()), "notes");
    }

    // A click still leaves the keyboard where it was, and moves the list's current line only
    // while the list has the keyboard.
    void clicksLeaveTheKeyboard() {
        seedFour();
        build();
        activate();
        HistoryRows* rows = list->rows();
        list->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(rows, Qt::LeftButton, {},
                          rows->frameOf(QStringLiteral("c")).center().toPoint());
        QVERIFY(rows->isExpanded(QStringLiteral("c")));
        QCOMPARE(focusName(), QStringLiteral("search"));
        // The click opened "c" but made no line current, as the list has not had the keyboard so
        // far.
        QCOMPARE(rows->currentLine(), -1);
        // From here the list has the keyboard, so the next click moves the current line from the
        // heading it starts on to "a".
        rows->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(rows, Qt::LeftButton, {},
                          rows->frameOf(QStringLiteral("a")).center().toPoint());
        QCOMPARE(focusName(), QStringLiteral("list"));
        QCOMPARE(currentName(), QStringLiteral("a"));
        // The options button that the pointer brings is no Tab stop of its own.
        QTest::mouseMove(rows, rows->frameOf(QStringLiteral("a")).center().toPoint());
        QTRY_VERIFY(rows->menuButton(QStringLiteral("a")));
        // Without this, moving the pointer over the rows would change where Tab leads.
        QCOMPARE(rows->menuButton(QStringLiteral("a"))->focusPolicy(), Qt::NoFocus);
    }

    // Qt's bridge carries no change of an expanded state, so opening or folding the section or
    // a note is told in words, as each happens.
    void openingAndFoldingAreTold() {
        seedFour();
        // Starts closed, so the first Space on the header opens the section.
        open = false;
        build();
        activate();
        QStringList told;
        // Collects the announcers that exist once the list is built, those of its child widgets
        // included, into one list of texts in the order they were spoken.
        for (Announcer* news : list->findChildren<Announcer*>())
            connect(news, &Announcer::announced, this, [&](const QString& text) { told << text; });
        list->header()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list->header(), Qt::Key_Space);
        QCOMPARE(told, QStringList{QStringLiteral("Expanded")});
        HistoryRows* rows = list->rows();
        rows->setFocus(Qt::TabFocusReason);
        // Moves from the heading "Today" to note "b", since Return does nothing on a heading.
        QTest::keyClick(rows, Qt::Key_Down);
        // Forgets what was told so far, so the next comparison covers just the two presses of
        // Return, which open the note and fold it.
        told.clear();
        QTest::keyClick(rows, Qt::Key_Return);
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(told, (QStringList{QStringLiteral("Expanded"), QStringLiteral("Collapsed")}));
        told.clear();
        // The key goes straight to the header although the rows have the focus, as QTest sends it
        // to the widget it is given.
        QTest::keyClick(list->header(), Qt::Key_Space);
        QCOMPARE(told, QStringList{QStringLiteral("Collapsed")});
    }

    // A screen reader finds the line the keyboard is on as the list's focused child, and each
    // note's options button under its line. (The Focus event that tells it so reaches no
    // listener here: Qt passes events on only while a screen reader is attached.)
    void screenReaderFollowsTheKeyboard() {
        seedFour();
        build();
        activate();
        HistoryRows* rows = list->rows();
        // Qt keeps and owns the interface, so it is not deleted here.
        QAccessibleInterface* listIface = QAccessible::queryAccessibleInterface(rows);
        // The list has not had the keyboard yet, so it names no focused child.
        QVERIFY(!listIface->focusChild());
        list->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        // Enters the list the way a user would, by Tab from the search field, which lands on the
        // first line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QAccessibleInterface* heading = listIface->focusChild();
        QVERIFY(heading);
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Today"));
        QCOMPARE(heading->role(), QAccessible::Heading);
        QVERIFY(heading->state().focused && heading->state().focusable);
        QTest::keyClick(rows, Qt::Key_Down);
        QAccessibleInterface* line = listIface->focusChild();
        QVERIFY(line);
        QCOMPARE(line->text(QAccessible::Name), rows->line(1).text);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QVERIFY(line->state().focused);
        // The interface fetched earlier is still in use and has to report the new state, not the
        // one from when it was fetched.
        QVERIFY(!heading->state().focused);
        list->searchField()->lineEdit()->setFocus(Qt::TabFocusReason);
        // The current line is kept when the keyboard leaves, but it no longer counts as focused.
        QVERIFY(!listIface->focusChild());
        QVERIFY(!line->state().focused);

        // Each note's line holds its options button, pressed as a click presses it.
        const QList<AccessNode> buttons =
            accessFind(accessTree(rows), QAccessible::Button, HistoryRows::optionsName);
        // One for each seeded note, although the pointer was not moved over a row: a screen reader
        // does not depend on the button that hovering brings.
        QCOMPARE(buttons.size(), 4);
        QCOMPARE(line->childCount(), 1);
        QAccessibleInterface* options = line->child(0);
        QCOMPARE(options->text(QAccessible::Name), QStringLiteral("Note options"));
        QCOMPARE(options->role(), QAccessible::Button);
        // Parent, child and index have to agree in both directions, or a screen reader walking the
        // tree would lose its place.
        QCOMPARE(options->parent(), line);
        QCOMPARE(line->indexOfChild(options), 0);
        QCOMPARE(options->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        QVERIFY(line->rect().contains(options->rect()));
        options->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(menus.isOpen(QStringLiteral("note-b")));
        QCOMPARE(focusName(), QStringLiteral("search")); // as a click: the keyboard stays
    }

    // Saved for review, at each pixel ratio the suite runs at: the ring on a note and on a
    // heading, the accent the other controls' rings are drawn in.
    void focusedRowLooks() {
        seedFour();
        build();
        // Lower than in build(), to keep the saved picture small. The width stays the same, so the
        // rows do not wrap differently.
        window->resize(364, 520);
        activate();
        HistoryRows* rows = list->rows();
        rows->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Down); // the note "a"
        // Brings running animations to their end, then lets the repaint happen before the picture
        // is taken.
        time->advance(2);
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        const double ratio = window->devicePixelRatio();
        QVERIFY(shot.save(QStringLiteral("screenshots/history-focus@%1x.png").arg(ratio)));
        // The ring's left side, half-way down the row, in the accent.
        const QRectF ring = rows->currentFrame().translated(rows->mapTo(window.get(), QPoint()));
        const QColor accent = toQColor(accentOf(rows));
        // Half the ring's width in from its left edge is the middle of the stroke, where the
        // colour is least mixed with what lies beside it. The picture is in device pixels, hence
        // the factor: at ratio 2 the point (10, 100) is read at (20, 200).
        const QPoint side =
            (QPointF(ring.left() + Theme::focusRingWidth / 2, ring.center().y()) * ratio).toPoint();
        const QColor seen = shot.pixelColor(side);
        // Adds up the differences of the three channels and allows less than 40 of a possible 765,
        // which leaves room for smoothing at the edge but not for another colour.
        QVERIFY2(std::abs(seen.red() - accent.red()) + std::abs(seen.green() - accent.green()) +
                         std::abs(seen.blue() - accent.blue()) <
                     40,
                 qPrintable(seen.name()));
        QTest::keyClick(rows, Qt::Key_Up);
        QTest::keyClick(rows, Qt::Key_Up); // the heading "Today"
        QVERIFY(window->grab().save(
            QStringLiteral("screenshots/history-focus-heading@%1x.png").arg(ratio)));
    }

    // Saved for review: the notes with a hovered row and an open menu, then the completed list.
    void looks() {
        LARKSPAN_PICTURES_ONLY();
        // Chosen for what can go wrong to the eye: a heading line, bold, code, italic and struck
        // text, text long enough to wrap, a note of two checked lines, a date in an earlier year,
        // and angle brackets that should appear as typed.
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 5, 14, 9, 5),
                  QStringLiteral("# Plan\nShip **the build** and `fix` the *flaky* test, then "
                                 "~~lunch~~ write the release notes for everyone")),
             note(QStringLiteral("b"), at(2024, 5, 14, 15, 50),
                  QStringLiteral("- [x] Review the pull request\n- [x] Call Ada")),
             note(QStringLiteral("c"), at(2024, 5, 13, 23, 30), QStringLiteral("A short one")),
             note(QStringLiteral("d"), at(2023, 12, 1, 8, 0), QStringLiteral("<b>not bold</b>"))});
        build();
        window->resize(364, 520);
        // Puts the hover on one row and the open menu on another, so a single picture shows both
        // states.
        QTest::mouseMove(list->rows(),
                         list->rows()->frameOf(QStringLiteral("a")).center().toPoint());
        menus.toggle(QStringLiteral("note-c"));
        QTRY_VERIFY(list->rows()->rowMenu(QStringLiteral("c")) &&
                    list->rows()->rowMenu(QStringLiteral("c"))->menu());
        // The fake time finishes the animations, and the short real wait lets the event loop
        // deliver and paint what they caused.
        time->advance(2);
        QTest::qWait(40);
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(window->grab().save(QStringLiteral("screenshots/history-notes.png")));
        menus.close();
        list->setShowDone(true);
        time->advance(2);
        QTest::qWait(40);
        QVERIFY(window->grab().save(QStringLiteral("screenshots/history-done.png")));
    }

    // A long list makes its rows and words its day headings only as they come into sight,
    // and looks exactly as one whose rows were all made at once.
    void rowsMadeInSightLookTheSame() {
        // Two hours, or 7,200,000 ms, lie between neighbours, counting back from May 14, 17:00.
        // This makes the list far longer than the window.
        QList<Note> notes;
        for (int i = 0; i < 400; ++i)
            notes.append(
                note(QStringLiteral("n%1").arg(i), at(2024, 5, 14, 17, 0) - i * 7'200'000.0,
                     QStringLiteral("Note **%1**\nwith a second line\nand a third").arg(i)));
        store->setNotes(notes);
        build();
        time->advance(2);
        QTest::qWait(20);
        // Taken before the test asks for a row or a heading, as asking would make them.
        const QImage lazy = window->grab().toImage();

        // The same list with every row made up front, as it was built before.
        window.reset();
        // The same store in a new window, so the two pictures differ in nothing but how their rows
        // came about.
        build();
        // Asking for a row by its key makes it, so this loop goes for that effect as much as for
        // the check.
        for (const QString& key : list->rows()->noteKeys())
            QVERIFY(list->rows()->noteRow(key));
        // The last note lies 399 times 2 hours, or 33 days and 6 hours, before the first: April
        // 11, 11:00. From there to May 14 are 34 days, each with at least one note.
        QCOMPARE(list->rows()->headings().size(), 34);
        // The rows now have heights that may differ from those first assumed, so the layout is
        // told to ask for the size again.
        list->rows()->updateGeometry();
        time->advance(2);
        QTest::qWait(20);
        const QImage eager = window->grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        lazy.save(QStringLiteral("screenshots/history-long.png"));
        // The largest difference must be zero: not a single pixel may depend on when a row was
        // made.
        QCOMPARE(largestDifference(lazy, eager), 0);
    }

    // Closing fades the open part out before it leaves, as opening fades it in.
    void closingFadesOut() {
        seedFour();
        build();
        // Lets the opening finish, so the picture taken next shows the rows at full strength.
        time->advance(2);
        QTest::qWait(20);
        // Measured once while the list is open and then kept, so later pictures cut out the same
        // part of the window even after the rows are hidden.
        const QRect area(list->rows()->mapTo(window.get(), QPoint(0, 0)), list->rows()->size());
        auto picture = [&] { return window->grab().toImage().copy(area); };
        const QImage opened = picture();
        // What the area would look like without rows: the plain panel colour, in the same size and
        // format so that the two can be compared.
        QImage bare(opened.size(), opened.format());
        bare.fill(toQColor(Theme::panel));
        // Makes sure that the rows stand out from the panel at all. Without that, the comparisons
        // below would say nothing.
        QVERIFY(largestDifference(opened, bare) > 40);

        QTest::mouseClick(list->header(), Qt::LeftButton);
        // The list counts as closed at once, while its rows stay visible for the fade.
        QVERIFY(!list->isOpen());
        // A step short enough to stop within the fade.
        time->advance(0.06);
        const QImage fading = picture();
        QDir().mkpath(QStringLiteral("screenshots"));
        fading.save(QStringLiteral("screenshots/history-closing.png"));
        QVERIFY(list->rows()->isVisible());
        QVERIFY(largestDifference(fading, opened) > 10); // dimmer than open
        QVERIFY(largestDifference(fading, bare) > 10);   // but still there
        time->advance(1);
        // Hiding comes after the end of the fade by way of the event loop, so it is polled for.
        QTRY_VERIFY(!list->rows()->isVisible());
        QVERIFY(!list->exportButton());

        // Opened again half-way through its fade, it fades back in from where it was.
        QTest::mouseClick(list->header(), Qt::LeftButton);
        time->advance(2);
        QTRY_COMPARE(largestDifference(picture(), opened), 0);
        QTest::mouseClick(list->header(), Qt::LeftButton);
        time->advance(0.06);
        QTest::mouseClick(list->header(), Qt::LeftButton);
        // No time passes between the reopening and the picture. A fade that began again from
        // nothing would show the bare panel here, so the difference proves that it goes on from
        // the strength it had reached.
        QVERIFY(list->rows()->isVisible());
        QVERIFY(largestDifference(picture(), bare) > 10);
    }

    // The export dialog opens in the home folder, and after an export in its folder.
    void exportOpensInHomeThenWhereItSaved() {
        seedFour();
        build();
        QTemporaryDir home;
        // Kept so that the variable can be put back, as the tests that follow run in the same
        // process.
        const QByteArray oldHome = qgetenv("HOME");
        // Qt takes the home folder from this variable on Unix, so the dialog opens in the
        // temporary folder and the user's own stays out of the test.
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("notes")));
        QStringList folders;
        // Answers the next dialog: notes what folder it shows, then saves `name` in `folder`.
        auto answer = [&](const QString& folder, const QString& name) {
            // A timer is needed because exportAll() does not return while its dialog is up. It has
            // to be started first and then fires from the dialog's own event loop.
            auto* poll = new QTimer(this);
            // Folder, name and timer are captured by value because answer() has returned before
            // the first tick. The list of folders is captured by reference to collect the results
            // of both dialogs.
            connect(poll, &QTimer::timeout, this, [&folders, poll, folder, name] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                // No file dialog is up yet, so the next tick tries again.
                if (!dialog)
                    return;
                // One timer answers one dialog: it stops now, and is deleted later because its own
                // slot is still running.
                poll->deleteLater();
                poll->stop();
                // Read before the folder is changed, since the folder the dialog opened with is
                // what the test is about.
                folders << dialog->directory().absolutePath();
                dialog->setDirectory(folder);
                dialog->selectFile(name);
                // QFileDialog makes accept() protected, but QDialog has it public. As it is
                // virtual, the call still runs the file dialog's own version, which does the
                // checks and the choosing.
                static_cast<QDialog*>(dialog)->accept(); // as the Save button does
            });
            poll->start(10);
        };
        answer(home.filePath(QStringLiteral("notes")), QStringLiteral("one.md"));
        list->exportAll();
        // The same folder again, but this time the dialog should already open in it, because the
        // first export saved there.
        answer(home.filePath(QStringLiteral("notes")), QStringLiteral("two.md"));
        list->exportAll();
        // Put back before the comparisons, as a failed one leaves the function and would keep the
        // temporary home for later tests.
        qputenv("HOME", oldHome);
        QCOMPARE(folders,
                 (QStringList{QDir(home.path()).absolutePath(),
                              QDir(home.filePath(QStringLiteral("notes"))).absolutePath()}));
        // Both exports went where the dialog was told, none into the home folder. (The name
        // typed into the dialog may give way to the proposed one when the dialog's listing of
        // the folder arrives after it, so only the count is checked.)
        QCOMPARE(QDir(home.filePath(QStringLiteral("notes"))).entryList(QDir::Files).size(), 2);
        QVERIFY(QDir(home.path()).entryList(QDir::Files).isEmpty());
    }

    void exportWritesOneFile() {
        // Three notes with text and one with blanks, which has to be missing from the file. The
        // third is from one minute past midnight, which tests both the change of day and the
        // writing of the hour as 12.
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 3, 8, 9, 5), QStringLiteral("A")),
             note(QStringLiteral("b"), at(2024, 3, 8, 15, 50), QStringLiteral("B")),
             note(QStringLiteral("c"), at(2024, 3, 9, 0, 1), QStringLiteral("C")),
             note(QStringLiteral("blank"), at(2024, 3, 10, 0, 1), QStringLiteral("  "))});
        build();
        list->setQuery(QStringLiteral("B")); // a search does not narrow the export
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.md"));
        // Takes the place of the file dialog, so the export runs to its end within the click and
        // the file can be read right after.
        list->setExportChooser([&](QWidget*) { return path; });
        QTest::mouseClick(list->exportButton(), Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file goes from the oldest note to the newest, the other way round from the list. The
        // rule stands between notes and not after the last, and no line break ends the file.
        // Between time and AM or PM is a narrow no-break space, U+202F, which looks like a plain
        // one but would not compare equal to it.
        QCOMPARE(file.readAll(), QByteArray("## Mar 8, 9:05\u202fAM\n\nA\n\n---\n\n"
                                            "## Mar 8, 3:50\u202fPM\n\nB\n\n---\n\n"
                                            "## Mar 9, 12:01\u202fAM\n\nC"));
        file.close();

        // A cancelled dialog writes nothing.
        QFile::remove(path);
        // An empty path from the chooser stands for a cancelled dialog. The old file was removed
        // first, so if one exists afterwards, this export has written it.
        list->setExportChooser([](QWidget*) { return QString(); });
        list->exportAll();
        QVERIFY(!QFile::exists(path));
    }
};

// Supplies main() with the application object that the widgets need. The moc include below it is
// needed because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(HistoryListTest)
#include "tst_historylist.moc"
