#include "MenuTitles.h"
#include "PanelSurface.h"

#include <support/ImageDifference.h>

#include <design/FakeTime.h>

#include <DisclosureRow.h>
#include <HistoryList.h>
#include <HistoryRows.h>
#include <MenuState.h>
#include <NoteRow.h>
#include <NotesExport.h>
#include <PanelAct.h>
#include <PanelEmpty.h>
#include <PanelField.h>
#include <PanelMenu.h>
#include <PanelMenuRow.h>
#include <PanelText.h>
#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <RowMenu.h>
#include <Theme.h>
#include <Time.h>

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
double at(int y, int m, int d, int h, int min) {
    return double(QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch());
}

// A store whose notes are set directly, as a sync would.
class Store : public PomodoroStore {
public:
    Store() : PomodoroStore(QString()) {}
    using PomodoroStore::setNotes;
    using PomodoroStore::setTimer;
    void linkSession(const QString& id) {
        TimerState t = timer();
        t.noteId = id;
        setTimer(t);
    }
};

} // namespace

class HistoryListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<Store> store;
    std::unique_ptr<QWidget> window;
    HistoryList* list = nullptr;
    QStringList edits;
    bool open = true;

    Note note(const QString& id, double createdAt, const QString& text) {
        return Note{id, createdAt, createdAt, text};
    }

    void build() {
        window = std::make_unique<PanelSurface>();
        window->resize(364, 800);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        list = new HistoryList(
            *store, std::nullopt, [this](const QString& id) { edits << id; }, open,
            [this] {
                open = !open;
                list->setOpen(open);
            },
            window.get());
        column->addWidget(list);
        column->addStretch(1);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }

    void seedFour() {
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 5, 14, 9, 0), QStringLiteral("Alpha")),
             note(QStringLiteral("b"), at(2024, 5, 14, 11, 0),
                  QStringLiteral("Beta\n- [x] Shipped")),
             note(QStringLiteral("c"), at(2024, 5, 13, 23, 30), QStringLiteral("Gamma")),
             note(QStringLiteral("d"), at(2024, 5, 10, 8, 0), QStringLiteral("Delta"))});
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        time = std::make_unique<FakeTime>();
        clock = std::make_unique<ManualClock>(at(2024, 5, 14, 18, 0));
        store = std::make_unique<Store>();
        edits.clear();
        open = true;
    }
    void cleanup() {
        MenuState::shared().close();
        NotesExport::setChooser({});
        window.reset();
        store.reset();
        clock.reset();
        time.reset();
    }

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
        QCOMPARE(list->rows()->headings(), QStringList{QStringLiteral("Today")});

        // The session note becomes history when the next session has its own note.
        store->linkSession(QStringLiteral("next"));
        list->setShowDone(false);
        QCOMPARE(list->earlierCount(), 5);
        QCOMPARE(list->rows()->noteKeys().first(), QStringLiteral("s"));
    }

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

        list->setQuery(QStringLiteral(" T"));
        QCOMPARE(list->rows()->noteKeys(), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
        // Deleting below four keeps the field while the query filters, so it can be cleared.
        store->deleteNote(QStringLiteral("a"));
        QVERIFY(list->searchField());
        list->setQuery(QStringLiteral("zzz"));
        QVERIFY(list->emptyState());
        QCOMPARE(list->emptyState()->titleText()->text(), QStringLiteral("No notes match “zzz”."));
        list->setQuery(QString());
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
        list->setShowDone(true);
        QVERIFY(list->doneToggle()); // shown while its list is on
        QCOMPARE(list->emptyState()->titleText()->text(),
                 QStringLiteral("Nothing checked off yet."));
    }

    void deleteAsksOnce() {
        seedFour();
        build();
        const QString key = QStringLiteral("a");
        MenuState::shared().toggle(QStringLiteral("note-a"));
        QTRY_VERIFY(list->rows()->rowMenu(key) && list->rows()->rowMenu(key)->menu());
        PanelMenu* menu = list->rows()->rowMenu(key)->menu();
        QCOMPARE(menuTitles(menu), (QStringList{QStringLiteral("Edit"), QStringLiteral("Delete")}));
        QVERIFY(list->rows()->menuButton(key)->fields().on);
        const int tall = menu->height();
        menu->rows().last()->click();
        QCOMPARE(MenuState::shared().openID(), std::optional(QStringLiteral("note-a")));
        QTRY_COMPARE(menuTitles(menu),
                     (QStringList{QStringLiteral("Edit"), QStringLiteral("Confirm delete")}));
        QVERIFY(menu->items().last().armed);
        // The rebuilt menu shows both entries at once, at its full height.
        QCOMPARE(menu->height(), tall);
        for (PanelMenuRow* row : menu->rows())
            QVERIFY(row->isVisible());

        // Closing the menu in between forgets the first click.
        MenuState::shared().close();
        QVERIFY(!list->rows()->noteRow(key)->confirming);
        MenuState::shared().toggle(QStringLiteral("note-a"));
        QTRY_VERIFY(list->rows()->rowMenu(key) && list->rows()->rowMenu(key)->menu());
        menu = list->rows()->rowMenu(key)->menu();
        QCOMPARE(menuTitles(menu).last(), QStringLiteral("Delete"));
        menu->rows().last()->click();
        QTRY_COMPARE(menuTitles(menu).last(), QStringLiteral("Confirm delete"));
        menu->rows().last()->click();
        QVERIFY(!MenuState::shared().openID());
        QCOMPARE(store->notes().size(), 3);
        QVERIFY(!list->rows()->noteKeys().contains(key));
        QTRY_VERIFY(!list->rows()->rowMenu(key));
    }

    void editHandsTheNoteOver() {
        seedFour();
        build();
        MenuState::shared().toggle(QStringLiteral("note-c"));
        QTRY_VERIFY(list->rows()->rowMenu(QStringLiteral("c")) &&
                    list->rows()->rowMenu(QStringLiteral("c"))->menu());
        list->rows()->rowMenu(QStringLiteral("c"))->menu()->rows().first()->click();
        QCOMPARE(edits, QStringList{QStringLiteral("c")});
        QVERIFY(!MenuState::shared().openID());
        list->setEditingId(QStringLiteral("c"));
        QVERIFY(list->rows()->noteRow(QStringLiteral("c"))->isHighlighted());
        QVERIFY(!list->rows()->noteRow(QStringLiteral("a"))->isHighlighted());
    }

    void clickOpensAndFoldsANote() {
        store->setNotes(
            {note(QStringLiteral("long"), 1, QStringLiteral("one\ntwo\nthree\nfour\nfive"))});
        build();
        HistoryRows* rows = list->rows();
        const QRectF folded = rows->frameOf(QStringLiteral("long"));
        QTest::mouseClick(rows, Qt::LeftButton, {}, folded.center().toPoint());
        QVERIFY(rows->noteRow(QStringLiteral("long"))->expanded);
        const QRectF opened = rows->frameOf(QStringLiteral("long"));
        QVERIFY(opened.height() > 2 * folded.height());
        QTest::mouseClick(rows, Qt::LeftButton, {}, opened.center().toPoint());
        QCOMPARE(rows->frameOf(QStringLiteral("long")).height(), folded.height());

        // Hovering hands the time's place to the options button.
        QTest::mouseMove(rows, folded.center().toPoint());
        QTRY_VERIFY(rows->menuButton(QStringLiteral("long")));
        QVERIFY(rows->noteRow(QStringLiteral("long"))->isHovering());
    }

    void typingInTheSessionNoteKeepsTheRows() {
        seedFour();
        const QString session = store->ensureCurrentNote();
        build();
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
        const QString session = store->ensureCurrentNote();
        QCOMPARE(list->earlierCount(), 4);
        store->updateNoteText(session, QStringLiteral("- [x] Mid"));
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

        TimerState t = store->timer();
        t.noteId.reset();
        store->setTimer(t);
        QCOMPARE(list->earlierCount(), 5);
        QCOMPARE(list->rows()->noteKeys(),
                 (QStringList{QStringLiteral("b"), session, QStringLiteral("a"),
                              QStringLiteral("c"), QStringLiteral("d")}));
    }

    // While the completed list is open, the session note's checked lines come and go in place:
    // the list reads as one built afresh, with its days and heights.
    void completedRowsFollowTheSessionNote_data() {
        QTest::addColumn<double>("sessionAt");
        QTest::addColumn<QString>("query");
        QTest::newRow("newest") << at(2024, 5, 14, 18, 0) << QString();
        QTest::newRow("between two notes") << at(2024, 5, 14, 10, 0) << QString();
        QTest::newRow("on a day of its own") << at(2024, 5, 15, 8, 0) << QString();
        QTest::newRow("searched") << at(2024, 5, 14, 18, 0) << QStringLiteral("e");
    }
    void completedRowsFollowTheSessionNote() {
        QFETCH(double, sessionAt);
        QFETCH(QString, query);
        seedFour();
        build();
        list->setQuery(query);
        list->setShowDone(true);
        clock->set(sessionAt);
        const QString session = store->ensureCurrentNote();
        for (const QString& text :
             {QStringLiteral("- [x] One"), QStringLiteral("- [x] One\n- [x] Two"),
              QStringLiteral("- [x] One\n- [x] Two, and a title long enough to wrap over the "
                             "width of the list"),
              QStringLiteral("Plain"), QStringLiteral("- [x] Back"), QString()}) {
            store->updateNoteText(session, text);
            PanelSurface other;
            other.resize(window->size());
            auto* column = new QVBoxLayout(&other);
            column->setContentsMargins(0, 0, 0, 0);
            auto* fresh = new HistoryList(*store, std::nullopt, {}, true, {}, &other);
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
            QCOMPARE(list->rows()->isVisible(), fresh->rows()->isVisible());
            const int width = fresh->rows()->width();
            QCOMPARE(list->rows()->heightForWidth(width), fresh->rows()->heightForWidth(width));
        }
    }

    // The switch to the completed priorities shows while the session note holds the only one.
    void doneToggleFollowsTheSessionNote() {
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 5, 14, 9, 0), QStringLiteral("Alpha"))});
        build();
        const QString session = store->ensureCurrentNote();
        QVERIFY(!list->doneToggle());
        store->updateNoteText(session, QStringLiteral("- [x] Now"));
        QVERIFY(list->doneToggle());
        store->updateNoteText(session, QStringLiteral("Now"));
        QVERIFY(!list->doneToggle());
    }

    // Someone who hears of a write first and asks the list for more (a query) gets the list
    // as it now is, never rows of notes that moved or went.
    void askedBeforeItHeardOfAWrite() {
        seedFour();
        connect(store.get(), &PomodoroStore::notesChanged, this, [this] {
            if (list)
                list->setQuery(QStringLiteral("a"));
        });
        build();
        store->setNotes(store->notes().mid(0, 2));
        QCOMPARE(list->earlierCount(), 2);
        QCOMPARE(list->query(), QStringLiteral("a"));
        QCOMPARE(list->rows()->noteKeys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        disconnect(store.get(), &PomodoroStore::notesChanged, this, nullptr);
    }

    // The headings are read against the day of each change, typing included.
    void headingsFollowTheDay() {
        seedFour();
        const QString session = store->ensureCurrentNote();
        build();
        QCOMPARE(list->rows()->headings().first(), QStringLiteral("Today"));
        store->updateNoteText(session, QStringLiteral("before midnight"));
        QCOMPARE(list->rows()->headings().first(), QStringLiteral("Today"));
        clock->advance(dayMs);
        store->updateNoteText(session, QStringLiteral("after midnight"));
        QCOMPARE(list->rows()->headings(),
                 (QStringList{QStringLiteral("Yesterday"), QStringLiteral("Monday, May 13"),
                              QStringLiteral("Friday, May 10")}));
    }

    // Saved for review: the notes with a hovered row and an open menu, then the completed list.
    void looks() {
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
        QTest::mouseMove(list->rows(),
                         list->rows()->frameOf(QStringLiteral("a")).center().toPoint());
        MenuState::shared().toggle(QStringLiteral("note-c"));
        QTRY_VERIFY(list->rows()->rowMenu(QStringLiteral("c")) &&
                    list->rows()->rowMenu(QStringLiteral("c"))->menu());
        time->advance(2);
        QTest::qWait(40);
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(window->grab().save(QStringLiteral("screenshots/history-notes.png")));
        MenuState::shared().close();
        list->setShowDone(true);
        time->advance(2);
        QTest::qWait(40);
        QVERIFY(window->grab().save(QStringLiteral("screenshots/history-done.png")));
    }

    // A long list makes its rows and words its day headings only as they come into sight,
    // and looks exactly as one whose rows were all made at once.
    void rowsMadeInSightLookTheSame() {
        QList<Note> notes;
        for (int i = 0; i < 400; ++i)
            notes.append(
                note(QStringLiteral("n%1").arg(i), at(2024, 5, 14, 17, 0) - i * 7'200'000.0,
                     QStringLiteral("Note **%1**\nwith a second line\nand a third").arg(i)));
        store->setNotes(notes);
        build();
        time->advance(2);
        QTest::qWait(20);
        const QImage lazy = window->grab().toImage();

        // The same list with every row made up front, as it was built before.
        window.reset();
        build();
        for (const QString& key : list->rows()->noteKeys())
            QVERIFY(list->rows()->noteRow(key));
        QCOMPARE(list->rows()->headings().size(), 34);
        list->rows()->updateGeometry();
        time->advance(2);
        QTest::qWait(20);
        const QImage eager = window->grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        lazy.save(QStringLiteral("screenshots/history-long.png"));
        QCOMPARE(largestDifference(lazy, eager), 0);
    }

    // Closing fades the open part out before it leaves, as opening fades it in.
    void closingFadesOut() {
        seedFour();
        build();
        time->advance(2);
        QTest::qWait(20);
        const QRect area(list->rows()->mapTo(window.get(), QPoint(0, 0)), list->rows()->size());
        auto picture = [&] { return window->grab().toImage().copy(area); };
        const QImage opened = picture();
        QImage bare(opened.size(), opened.format());
        bare.fill(toQColor(Theme::panel));
        QVERIFY(largestDifference(opened, bare) > 40);

        QTest::mouseClick(list->header(), Qt::LeftButton);
        QVERIFY(!list->isOpen());
        time->advance(0.06);
        const QImage fading = picture();
        QDir().mkpath(QStringLiteral("screenshots"));
        fading.save(QStringLiteral("screenshots/history-closing.png"));
        QVERIFY(list->rows()->isVisible());
        QVERIFY(largestDifference(fading, opened) > 10); // dimmer than open
        QVERIFY(largestDifference(fading, bare) > 10);   // but still there
        time->advance(1);
        QTRY_VERIFY(!list->rows()->isVisible());
        QVERIFY(!list->exportButton());

        // Opened again half-way through its fade, it fades back in from where it was.
        QTest::mouseClick(list->header(), Qt::LeftButton);
        time->advance(2);
        QTRY_COMPARE(largestDifference(picture(), opened), 0);
        QTest::mouseClick(list->header(), Qt::LeftButton);
        time->advance(0.06);
        QTest::mouseClick(list->header(), Qt::LeftButton);
        QVERIFY(list->rows()->isVisible());
        QVERIFY(largestDifference(picture(), bare) > 10);
    }

    // The export dialog opens in the home folder, and after an export in its folder.
    void exportOpensInHomeThenWhereItSaved() {
        seedFour();
        build();
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("notes")));
        QStringList folders;
        // Answers the next dialog: notes what folder it shows, then saves `name` in `folder`.
        auto answer = [&](const QString& folder, const QString& name) {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [&folders, poll, folder, name] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll->deleteLater();
                poll->stop();
                folders << dialog->directory().absolutePath();
                dialog->setDirectory(folder);
                dialog->selectFile(name);
                static_cast<QDialog*>(dialog)->accept(); // as the Save button does
            });
            poll->start(10);
        };
        answer(home.filePath(QStringLiteral("notes")), QStringLiteral("one.md"));
        list->exportAll();
        answer(home.filePath(QStringLiteral("notes")), QStringLiteral("two.md"));
        list->exportAll();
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
        store->setNotes(
            {note(QStringLiteral("a"), at(2024, 3, 8, 9, 5), QStringLiteral("A")),
             note(QStringLiteral("b"), at(2024, 3, 8, 15, 50), QStringLiteral("B")),
             note(QStringLiteral("c"), at(2024, 3, 9, 0, 1), QStringLiteral("C")),
             note(QStringLiteral("blank"), at(2024, 3, 10, 0, 1), QStringLiteral("  "))});
        build();
        list->setQuery(QStringLiteral("B")); // a search does not narrow the export
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.md"));
        NotesExport::setChooser([&](QWidget*) { return path; });
        QTest::mouseClick(list->exportButton(), Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("## Mar 8, 9:05\u202fAM\n\nA\n\n---\n\n"
                                            "## Mar 8, 3:50\u202fPM\n\nB\n\n---\n\n"
                                            "## Mar 9, 12:01\u202fAM\n\nC"));
        file.close();

        // A cancelled dialog writes nothing.
        QFile::remove(path);
        NotesExport::setChooser([](QWidget*) { return QString(); });
        list->exportAll();
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(HistoryListTest)
#include "tst_historylist.moc"
