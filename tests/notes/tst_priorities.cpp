/*
 * Runs the priorities list in a real window against a fresh store and checks both what its rows
 * show and what the store ends up holding. Tests named with a _data partner feed tables of cases
 * to the plain rules for folding, menu direction and blank drafts, with no window at all. The
 * others mostly call build() first, since the list doesn't exist until then, and act on it through
 * clicks, keys, sent events or direct calls. A check-off finishes on a timer, so its result is
 * polled with the QTRY macros, while changes expected at once are compared directly. Menu state is
 * one object shared by all tests, so cleanup() closes it each time.
 */
#include "MenuTitles.h"
#include "PanelSurface.h"

#include <design/FakeTime.h>
#include <support/AccessEvents.h>
#include <support/Pictures.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuRow.h>
#include <notes/AddPriorityRow.h>
#include <notes/CaretLineEdit.h>
#include <notes/DisclosureRow.h>
#include <notes/Priorities.h>
#include <notes/PriorityRow.h>
#include <notes/PriorityRules.h>
#include <notes/RowKeys.h>
#include <notes/RowMenu.h>
#include <notes/TaskCheckbox.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Adds the priorities P1 to P<count>.
void seed(PomodoroStore& store, int count) {
    // Each new priority goes to the bottom, so P1 is the top row and the titles also record the
    // starting order.
    for (int i = 1; i <= count; ++i)
        store.addTask(QStringLiteral("P%1").arg(i));
}

// Reads the titles from the row widgets and not from the store, so a comparison covers the order
// on screen.
QStringList titles(const QList<PriorityRow*>& rows) {
    QStringList out;
    for (const PriorityRow* row : rows)
        out << row->task().title;
    return out;
}

} // namespace

// Qt Test runs the private slots on one instance of this class, with init() before and cleanup()
// after each test and each data row. Plain members such as menus therefore carry over from one
// test to the next.
class PrioritiesTest : public QObject {
    Q_OBJECT
    MenuState menus;
    // Declaration order matters: members are destroyed last to first, so the window and its list
    // go before the store, clock and time, as in cleanup().
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<QWidget> window;
    // The window owns the list, so this is only a guarded pointer: it turns null by itself once
    // the window is destroyed, which checkOffOutlivesThePanel relies on.
    QPointer<Priorities> list;

    // Check-offs shortened to a few frames.
    static constexpr Priorities::Timing quick{.checkDelayMs = 30, .collapseMs = 20};

    // Seeds the store before the list is made, so the rows are there from the start. Priorities
    // already in the store stay on top: looks() adds one and calls build(9), which gives ten.
    Priorities* build(int count, const Priorities::Timing& timing = quick) {
        seed(*store, count);
        window = std::make_unique<PanelSurface>();
        window->resize(364, 700);
        auto* column = new QVBoxLayout(window.get());
        list = new Priorities(*store, menus, timing, window.get());
        column->addWidget(list);
        column->addStretch(1);
        window->show();
        // A window that isn't exposed in time only logs a warning and the test goes on, so look
        // for this line first when a later focus or drawing check fails.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return list;
    }

private Q_SLOTS:
    void init() {
        time = std::make_unique<FakeTime>();
        clock = std::make_unique<ManualClock>();
        store = std::make_unique<PomodoroStore>(QString());
    }
    // Also runs after a failed test, so a menu left open there can't leak into the next one. The
    // window goes before the store because its list was built on that store.
    void cleanup() {
        menus.close();
        window.reset();
        store.reset();
        clock.reset();
        time.reset();
    }

    // Folding starts at nine, not eight. Up to eight priorities show in full whatever the expanded
    // flag says; from nine on, the folded list shows seven, so at least two are hidden. The label
    // counts the hidden ones: 20 - 7 gives "13 more".
    void folding_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << false << 0 << false << QString();
        QTest::newRow("eight") << 8 << false << 8 << false << QString();
        QTest::newRow("nine folded") << 9 << false << 7 << true << QStringLiteral("2 more");
        QTest::newRow("nine open") << 9 << true << 9 << true << QStringLiteral("Show fewer");
        QTest::newRow("twenty folded") << 20 << false << 7 << true << QStringLiteral("13 more");
        QTest::newRow("eight open") << 8 << true << 8 << false << QString();
    }
    void folding() {
        QFETCH(int, count);
        QFETCH(bool, expanded);
        QFETCH(int, shown);
        QFETCH(bool, control);
        QFETCH(QString, label);
        QCOMPARE(PriorityRules::shownCount(count, expanded), shown);
        QCOMPARE(PriorityRules::showsFoldControl(count), control);
        // The label counts only where a fold control exists; the empty strings in the other data
        // rows are fillers, not expected results.
        if (control)
            QCOMPARE(PriorityRules::foldLabel(count, expanded), label);
    }

    // In these cases a menu opens upward for the last two shown rows, but not for the first three.
    // With five shown that is rows 3 and 4; with four, row 2 is among the last two yet still opens
    // downward, leaving only 3. The input is the number of rows shown, so nine folded priorities
    // count as seven.
    void menuDirection_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("upward");
        QTest::newRow("three") << 3 << QList<int>{};
        QTest::newRow("four") << 4 << QList<int>{3};
        QTest::newRow("five") << 5 << QList<int>{3, 4};
        QTest::newRow("seven, folded from nine") << 7 << QList<int>{5, 6};
        QTest::newRow("one") << 1 << QList<int>{};
    }
    // Collects every index that opens upward, so a row too many fails the comparison just as a
    // missing one does.
    void menuDirection() {
        QFETCH(int, shown);
        QFETCH(QList<int>, upward);
        QList<int> up;
        for (int i = 0; i < shown; ++i)
            if (PriorityRules::menuUp(i, shown))
                up << i;
        QCOMPARE(up, upward);
    }

    // Blank is not the same as empty after trimming: QString::trimmed() would also strip the line
    // break in " \n ", yet that draft must not count as blank. Wide and no-break spaces do count.
    void blankDrafts_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t  ") << true;
        QTest::newRow("no-break space") << QStringLiteral("\u00a0\u2003") << true;
        QTest::newRow("line break is not blank") << QStringLiteral(" \n ") << false;
        QTest::newRow("text") << QStringLiteral("  a ") << false;
    }
    void blankDrafts() {
        QFETCH(QString, draft);
        QFETCH(bool, blank);
        QCOMPARE(PriorityRules::isBlankDraft(draft), blank);
    }

    // Keys must be unique even if ids repeat, and even if an id looks like a made-up key. The
    // first "a" keeps its id and the second becomes "a#1". The real id "a#1" then finds its key
    // taken and becomes "a#1#1", and the third "a" moves on to "a#2".
    void rowKeysStayApart() {
        const QStringList ids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                              QStringLiteral("a#1"), QStringLiteral("a")};
        const QStringList keys = rowKeys(ids);
        QCOMPARE(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a#1"),
                                    QStringLiteral("a#1#1"), QStringLiteral("a#2")}));
    }

    void foldsAndUnfolds() {
        build(9);
        QCOMPARE(list->rows().size(), 7);
        QVERIFY(list->foldControl());
        QCOMPARE(list->foldControl()->text(), QStringLiteral("2 more"));

        // No row's menu is needed here; the test only wants openID() set before the click, to see
        // the click clear it.
        menus.toggle(QStringLiteral("task-x"));
        QTest::mouseClick(list->foldControl(), Qt::LeftButton);
        QVERIFY(!menus.openID()); // the fold control closes menus
        QCOMPARE(list->rows().size(), 9);
        QCOMPARE(list->foldControl()->text(), QStringLiteral("Show fewer"));
        QTest::mouseClick(list->foldControl(), Qt::LeftButton);
        QCOMPARE(list->rows().size(), 7);

        // A new priority goes to the bottom, hidden while folded.
        list->addRow()->setDraft(QStringLiteral("Tenth"));
        // Ten priorities with seven shown leave three hidden, so only the label tells that the
        // draft was added.
        list->submit();
        QCOMPARE(list->rows().size(), 7);
        QCOMPARE(list->foldControl()->text(), QStringLiteral("3 more"));
        QCOMPARE(store->tasks().last().title, QStringLiteral("Tenth"));
    }

    // Completing one of nine leaves eight, which is the most that shows without folding. The list
    // thus grows from seven rows to eight while a priority disappears, and the fold control goes
    // with it.
    void checkOffFromNineUnfolds() {
        build(9);
        PriorityRow* first = list->rows().first();
        QTest::mouseClick(first->checkbox(), Qt::LeftButton);
        // The row shows as done at once, but the store keeps the priority until the check delay
        // and the collapse have run, here 30 + 20 ms.
        QVERIFY(first->isDone());
        QCOMPARE(list->checkingId(), std::optional(store->tasks().first().id));
        QTRY_COMPARE(store->tasks().size(), 8);
        QCOMPARE(list->rows().size(), 8);
        QVERIFY(!list->foldControl());
        // A completed priority leaves the task list and is written to the current note as a ticked
        // line.
        QCOMPARE(store->currentNote()->text, QStringLiteral("- [x] P1"));
        QVERIFY(!list->checkingId());
        QVERIFY(!list->removingId());
    }

    // While one check-off is pending, a click on another row's check box is ignored: P2 stays
    // unchecked and remains in the store.
    void oneCheckOffAtATime() {
        build(3);
        const QList<PriorityRow*> rows = list->rows();
        QTest::mouseClick(rows[0]->checkbox(), Qt::LeftButton);
        QTest::mouseClick(rows[1]->checkbox(), Qt::LeftButton);
        QVERIFY(!rows[1]->isDone());
        // The row shows checked, then folds away, and only then is the priority completed.
        // The fold is looked for on every turn of the event loop, so a slow poll cannot miss
        // it; once it ends the rows are rebuilt, so they are read only while it lasts.
        bool sawFold = false;
        // Declared after the variables its lambda refers to, so if a check fails and the function
        // returns early, the timer is destroyed before them.
        QTimer sampler;
        sampler.setInterval(0);
        connect(&sampler, &QTimer::timeout, this, [&] {
            // Both conditions protect rows[0]: once the store has dropped to two priorities that
            // widget may be gone, and the test must not touch it.
            if (list->removingId() && store->tasks().size() == 3)
                sawFold = sawFold || (rows[0]->isRemoving() && rows[0]->isDone());
        });
        sampler.start();
        QTRY_COMPARE(store->tasks().size(), 2);
        sampler.stop();
        QVERIFY(sawFold);
        QCOMPARE(titles(list->rows()), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
        QCOMPARE(store->currentNote()->text, QStringLiteral("- [x] P1"));
    }

    // Closing the panel in the middle of a check-off must not lose it. The window, and the list
    // with it, is destroyed during the delay, yet the priority still has to be completed and
    // noted, so the pending work can't depend on the list being alive.
    void checkOffOutlivesThePanel() {
        build(2);
        QTest::mouseClick(list->rows().first()->checkbox(), Qt::LeftButton);
        window.reset();
        QVERIFY(!list);
        QTRY_COMPARE(store->tasks().size(), 1);
        QCOMPARE(store->currentNote()->text, QStringLiteral("- [x] P1"));
    }

    // The priority is deleted while its check-off is pending. The list must then clear both its
    // checking and removing ids, or later check-offs could stay blocked, and must not complete
    // anything: the other priority stays and no note is written.
    void checkOffOfAVanishedPriority() {
        build(2);
        QTest::mouseClick(list->rows().first()->checkbox(), Qt::LeftButton);
        store->deleteTask(store->tasks().first().id);
        QTRY_VERIFY(!list->removingId() && !list->checkingId());
        QCOMPARE(store->tasks().size(), 1);
        QVERIFY(store->notes().isEmpty());
    }

    // Return on a blank draft adds nothing and leaves the text as typed. Return on a real one adds
    // it with the outer spaces trimmed, empties the field and keeps the focus there, even though
    // the empty state gives way to a row.
    void submitKeepsBlankDraftsAndFocus() {
        build(0);
        QVERIFY(list->emptyState());
        QLineEdit* field = list->addRow()->field();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->insert(QStringLiteral(" \t ")); // Tab itself would move the focus
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral(" \t "));
        QVERIFY(store->tasks().isEmpty());

        field->setText(QStringLiteral("  Call Ada  "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QString());
        QVERIFY(field->hasFocus());
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(store->tasks().first().title, QStringLiteral("Call Ada"));
        QVERIFY(!list->emptyState());
        QCOMPARE(list->rows().size(), 1);
    }

    // The add field's caret is drawn in the accent, not inverted from the background.
    void addFieldCaretTakesTheAccent() {
        build(0);
        const RGBA green = RGBA::fromRgb(0x59CCA6);
        setAccent(window.get(), green);
        CaretLineEdit* field = list->addRow()->field();
        window->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The picture must be taken while the caret is lit, otherwise there would be no caret
        // pixels to find.
        QTRY_VERIFY(field->isCaretLit());
        QCOMPARE(field->caretColor(), toQColor(green));
        const QImage image = field->grab().toImage();
        // The caret's rectangle can have fractional edges; rounding it outward keeps the whole
        // caret inside the search. One pixel of the exact accent is enough, since edge pixels may
        // be blended with the background.
        const QRect rect = field->caretRect().toAlignedRect();
        bool found = false;
        for (int y = rect.top(); y <= rect.bottom() && !found; ++y)
            for (int x = rect.left(); x <= rect.right() && !found; ++x)
                found = image.pixelColor(x, y) == toQColor(green);
        QVERIFY(found);
    }

    // The top row offers only Delete, as it has nowhere to move up to. The other rows also get
    // "Move to top".
    void rowMenus() {
        build(3);
        const QList<PriorityRow*> rows = list->rows();
        const QString firstId = rows[0]->task().id;
        QCOMPARE(rows[0]->rowMenu()->id(), QStringLiteral("task-") + firstId);

        rows[0]->rowMenu()->toggle();
        QTRY_VERIFY(rows[0]->rowMenu()->menu());
        QCOMPARE(menuTitles(rows[0]->rowMenu()->menu()), QStringList{QStringLiteral("Delete")});
        QVERIFY(rows[0]->optionsButton()->fields().on);
        QVERIFY(rows[1]->hidesRule()); // the line under an open row hides

        // Opening another row's menu closes the first.
        rows[2]->rowMenu()->toggle();
        QVERIFY(!rows[0]->isMenuOpen());
        PanelMenu* menu = rows[2]->rowMenu()->menu();
        QVERIFY(menu);
        QCOMPARE(menuTitles(menu),
                 (QStringList{QStringLiteral("Move to top"), QStringLiteral("Delete")}));
        // Move to top, chosen on P3, must reorder the list and close the menu.
        menu->rows().first()->click();
        QVERIFY(!menus.openID());
        QCOMPARE(titles(list->rows()),
                 (QStringList{QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("P2")}));
        QCOMPARE(list->rows().first(), rows[2]); // the row kept its identity

        // Read the rows afresh, because the earlier list still has the old order. The second row
        // is now P1, and Delete is the last entry in its menu.
        list->rows()[1]->rowMenu()->toggle();
        QTRY_VERIFY(list->rows()[1]->rowMenu()->menu());
        list->rows()[1]->rowMenu()->menu()->rows().last()->click();
        QCOMPARE(titles(list->rows()), (QStringList{QStringLiteral("P3"), QStringLiteral("P2")}));
    }

    // Tab reaches a row's Options button, which shows only on a lit row; pressed from the
    // keyboard it puts the keyboard into its menu, and Escape brings it back to the button. A
    // click leaves the focus where it was.
    void optionsMenuFromTheKeyboard() {
        build(2);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        PriorityRow* row = list->rows()[1];
        PanelAct* options = row->optionsButton();
        QCOMPARE(options->focusPolicy(), Qt::TabFocus);
        // Out of sight until the row lights up, yet reachable by Tab, which lights it.
        QVERIFY(!row->isActive());
        options->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(options->hasFocus());
        QVERIFY(row->isActive());
        QTest::keyClick(options, Qt::Key_Space);
        QTRY_VERIFY(row->rowMenu()->menu());
        PanelMenu* menu = row->rowMenu()->menu();
        // The focus reaches the menu some time after it opens, so this is polled. Any widget
        // inside the menu will do.
        QTRY_VERIFY(QApplication::focusWidget() && menu->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!row->isMenuOpen());
        QTRY_VERIFY(options->hasFocus());

        // Takes the focus off the button first, so that the row goes dark and the next opening
        // doesn't start from the keyboard.
        options->clearFocus();
        QVERIFY(!row->isActive());
        row->rowMenu()->toggle();
        QTRY_VERIFY(row->rowMenu()->menu());
        // Passes if nothing has the focus or if it lies outside the menu; only a menu that grabbed
        // it fails.
        QVERIFY(!QApplication::focusWidget() ||
                !row->rowMenu()->menu()->isAncestorOf(QApplication::focusWidget()));
    }

    // Tab into the empty "Add a priority" field tells a screen reader of the focus before any
    // caret news (none while the field waits for the focus), which would make it take the field
    // as met and say nothing.
    void addFieldFocusIsToldBeforeItsCaret() {
        AccessEvents heard;
        // Builds its own surface instead of calling build(), so that a button comes before the
        // field and Tab can move from one to the other.
        PanelSurface surface;
        auto* column = new QVBoxLayout(&surface);
        auto* before = new QPushButton(QStringLiteral("Before"), &surface);
        auto* row = new AddPriorityRow([] {}, &surface);
        column->addWidget(before);
        column->addWidget(row);
        before->setFocus();
        surface.show();
        surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        QVERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(row->field()->hasFocus());
        const QStringList news = heard.of(row->field());
        const qsizetype focus = news.indexOf(QStringLiteral("focus"));
        // Only the events before the first "focus" matter; caret news after it is fine. The check
        // for focus >= 0 must come first, since first() may not be given a negative length.
        QVERIFY2(focus >= 0 && !news.first(focus).contains(QStringLiteral("caret")),
                 qPrintable(news.join(QLatin1Char(' '))));
    }

    // A row's controls say which priority they are for, also once its menu has been open; its
    // menu reads as a menu. Completing a priority is told as its check box turning checked.
    void rowControlsNameTheirPriority() {
        build(2);
        PriorityRow* row = list->rows()[0];
        const QString title = row->task().title;
        QAccessibleInterface* options = QAccessible::queryAccessibleInterface(row->optionsButton());
        QCOMPARE(options->text(QAccessible::Name), QStringLiteral("Options for ") + title);
        row->rowMenu()->toggle();
        QTRY_VERIFY(row->rowMenu()->menu());
        const QList<PanelMenuRow*> items = row->rowMenu()->menu()->rows();
        QVERIFY(!items.isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(row->rowMenu()->menu())->role(),
                 QAccessible::PopupMenu);
        QCOMPARE(QAccessible::queryAccessibleInterface(items.first())->role(),
                 QAccessible::MenuItem);
        // The second toggle closes the menu again, and the name is read once more to see that
        // opening it left no other name behind.
        row->rowMenu()->toggle();
        QTRY_VERIFY(!row->isMenuOpen());
        QCOMPARE(options->text(QAccessible::Name), QStringLiteral("Options for ") + title);

        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(row->checkbox());
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Complete: ") + title);
        QVERIFY(!box->state().checked);
        // Starts listening only now, so events from the menu above don't count. The comparison is
        // exact: the toggle must produce a single state event, with the checked flag marked as
        // changed.
        AccessEvents heard;
        // Toggles through the accessibility interface, the way a screen reader would, and not by a
        // mouse click.
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(box->state().checked);
        QCOMPARE(heard.of(row->checkbox()), QStringList{QStringLiteral("state")});
        QVERIFY(heard.events.first().changed.checked);
    }

    // Each row draws the rule above itself, so a lit row hides its own and that of the row below.
    // With row 1 hovered, rows 1 and 2 lose theirs.
    void hoverHidesNeighbouringRules() {
        build(3);
        const QList<PriorityRow*> rows = list->rows();
        QVERIFY(!rows[0]->showsRule()); // the top row never has one
        QVERIFY(rows[1]->showsRule() && rows[2]->showsRule());
        // Hover events are sent straight to the rows, so the outcome doesn't depend on where the
        // real mouse pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(rows[1], &enter);
        QVERIFY(rows[1]->isActive());
        QVERIFY(!rows[1]->showsRule());
        QVERIFY(!rows[2]->showsRule());
        // A late leave from another row leaves this hover alone.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(rows[0], &leave);
        QCOMPARE(list->hoveredKey(), std::optional(rows[1]->key()));
        QCoreApplication::sendEvent(rows[1], &leave);
        QVERIFY(!list->hoveredKey());
        QVERIFY(rows[2]->showsRule());

        // A row being checked off is highlighted but offers no Options.
        QCoreApplication::sendEvent(rows[2], &enter);
        list->check(rows[2]->task().id);
        QVERIFY(rows[2]->isHovering());
        QVERIFY(!rows[2]->isActive());
    }

    // Saved for review: a hovered row, a row checking off, an open menu and the fold.
    void looks() {
        LARKSPAN_PICTURES_ONLY();
        store->addTask(QStringLiteral("Draft the quarterly report for the board, with the numbers "
                                      "from finance"));
        // The 60-second check delay holds row 2 in its checked state while the picture is taken;
        // with the quick timing it would have folded away. With ten priorities the fold control is
        // in the picture too.
        build(9, {.checkDelayMs = 60'000, .collapseMs = 20});
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(list->rows()[1], &enter);
        list->rows()[4]->rowMenu()->toggle();
        list->check(list->rows()[2]->task().id);
        time->advance(2);
        QTRY_VERIFY(list->rows()[4]->rowMenu()->menu());
        time->advance(2);
        // The Options buttons fade in with the window's frames.
        QTRY_VERIFY(list->rows()[1]->optionsButton()->isVisible());
        // A fade counts as finished when the button has no graphics effect or a disabled one.
        QTRY_VERIFY(!list->rows()[1]->optionsButton()->graphicsEffect() ||
                    !list->rows()[1]->optionsButton()->graphicsEffect()->isEnabled());
        // Saving doesn't create missing folders, so the folder is made first, relative to the
        // working directory. An existing one is fine.
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(window->grab().save(QStringLiteral("screenshots/priorities.png")));
    }

    // Two priorities can arrive from a sync with the same id. Each must get its own row and its
    // own menu id: the open menu is tracked by a single id, so a shared one would stand for both
    // rows.
    void duplicateIdsGetTheirOwnRows() {
        build(0);
        store->applySync({},
                         {{QStringLiteral("x"), QStringLiteral("One")},
                          {QStringLiteral("x"), QStringLiteral("Two")}},
                         {}, std::nullopt);
        QCOMPARE(list->rows().size(), 2);
        QVERIFY(list->rows()[0] != list->rows()[1]);
        QVERIFY(list->rows()[0]->rowMenu()->id() != list->rows()[1]->rowMenu()->id());
        QCOMPARE(titles(list->rows()), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc file has to be included at the end,
// after the class is defined.
QTEST_MAIN(PrioritiesTest)
#include "tst_priorities.moc"
