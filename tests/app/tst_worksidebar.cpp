#include <design/FakeTime.h>

#include <account/Account.h>
#include <account/Api.h>
#include <app/SidePanels.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <fakes/FakeMotionSetting.h>
#include <notes/AddPriorityRow.h>
#include <notes/DisclosureRow.h>
#include <notes/HistoryList.h>
#include <notes/HistoryRows.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>
#include <notes/Priorities.h>
#include <notes/PriorityRow.h>
#include <notes/TaskCheckbox.h>
#include <notes/WorkPanel.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowPreset.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>

#include <support/MainViewRig.h>
#include <support/Pictures.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <ctime>
#include <memory>

// The work panel in the real sidebar of a real (offscreen) main window: what a person types
// and checks off ends up in the session note and, once the session is over, in the history.
class WorkSidebarTest : public QObject, MainViewRig {
    Q_OBJECT
    // What the settings panel would reach; this test never opens it.
    HotkeyManager hotkey{nullptr};
    SessionAlert alert;
    AppUpdater updater;
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<SidePanels> sidePanels;
    std::unique_ptr<ManualClock> clock;

    static double at(int y, int m, int d, int h, int min) {
        return double(QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch());
    }

    WorkPanel* build(const QSize& size = QSize(1200, 760)) {
        if (!showActiveMainView(size))
            return nullptr;
        panelState->show(PanelView::priorities);
        QTest::qWait(10);
        return window->findChild<WorkPanel*>();
    }
    QWindow* handle() const { return window->windowHandle(); }
    Sidebar* sidebar() const { return window->findChild<Sidebar*>(); }

    // The sidebar as the screen shows it, at a device pixel ratio, for review.
    void shoot(const QString& name, double ratio) {
        QTest::qWait(30); // deferred steps set off first
        time->advance(2);
        QTest::qWait(40);
        Sidebar* bar = sidebar();
        QImage image(bar->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        bar->render(&image);
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(
            image.save(QStringLiteral("screenshots/work-panel-%1@%2x.png").arg(name).arg(ratio)));
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        time = std::make_unique<FakeTime>();
        clock = std::make_unique<ManualClock>(at(2024, 5, 14, 16, 0));
        makeModel();
        timing = {.quietAfterMs = 60'000}; // awake throughout
        // The real side panels, over this test's preferences.
        sidePanels = std::make_unique<SidePanels>(
            *prefs, motion, menus, hotkey, alert, updater,
            WorkPanel::Timing{.historyScrollDelayMs = 20,
                              .priorities = {.checkDelayMs = 30, .collapseMs = 20}});
        panels = sidePanels->factory();
    }
    void cleanup() {
        menus.close();
        dropAll();
        panels = {};
        sidePanels.reset();
        clock.reset();
        time.reset();
    }

    // In the note Tab types a tab; Ctrl+Tab and Ctrl+Shift+Tab are the way on and back, and
    // type nothing.
    void ctrlTabLeavesTheNote() {
        WorkPanel* panel = build();
        QVERIFY(panel);
        time->advance(2); // the sidebar has slid in
        QTRY_VERIFY(panel->isVisible());
        NoteTextView* note = panel->editor()->textView()->textView();
        note->setFocus();
        QTRY_VERIFY(note->hasFocus());
        QTest::keyClick(handle(), Qt::Key_Tab);
        QVERIFY(note->hasFocus());
        QCOMPARE(panel->editor()->text(), QStringLiteral("\t"));
        QTest::keyClick(handle(), Qt::Key_Tab, Qt::ControlModifier);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next && next != note);
        QVERIFY(panel->isAncestorOf(next)); // the note's neighbour in the panel
        QTest::keyClick(handle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), note);
        QCOMPARE(panel->editor()->text(), QStringLiteral("\t"));
    }

    void aSessionEndsUpInTheHistory() {
        WorkPanel* panel = build();
        QVERIFY(panel);

        // The note: the first keystroke makes the session's note.
        NoteTextView* note = panel->editor()->textView()->textView();
        note->setFocus();
        QTRY_VERIFY(note->hasFocus());
        QTest::keyClicks(note, QStringLiteral("Plan the week"));
        QCOMPARE(store->currentNote()->text, QStringLiteral("Plan the week"));

        // A priority, added and checked off.
        QLineEdit* add = panel->priorities()->addRow()->field();
        add->setFocus();
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClicks(add, QStringLiteral("Ship it"));
        QTest::keyClick(add, Qt::Key_Return);
        QCOMPARE(store->tasks().size(), 1);
        QTRY_COMPARE(panel->priorities()->rows().size(), 1);
        QTest::mouseClick(panel->priorities()->rows().first()->checkbox(), Qt::LeftButton);
        QTRY_VERIFY(store->tasks().isEmpty());
        QCOMPARE(store->currentNote()->text, QStringLiteral("Plan the week\n- [x] Ship it"));
        QCOMPARE(panel->editor()->text(), store->currentNote()->text);

        // Ctrl+Z belongs to a focused text field; elsewhere it brings the priority back.
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(store->tasks().isEmpty());
        add->clearFocus();
        QTest::keyClick(handle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(store->currentNote()->text, QStringLiteral("Plan the week"));
        QTRY_COMPARE(panel->priorities()->rows().size(), 1);
        QTest::mouseClick(panel->priorities()->rows().first()->checkbox(), Qt::LeftButton);
        QTRY_VERIFY(store->tasks().isEmpty());
        const QString id = *store->timer().noteId;

        // The session ends, the next one starts, and a day goes by.
        store->skip();
        store->skip();
        store->pause();
        QVERIFY(!store->timer().noteId);
        clock->advance(dayMs);
        QCOMPARE(panel->editor()->text(), QString());

        HistoryList* history = panel->history();
        QCOMPARE(history->header()->detail(), QStringLiteral("1"));
        QTest::mouseClick(history->header(), Qt::LeftButton);
        QVERIFY(panel->isHistoryOpen());
        QCOMPARE(history->rows()->headings(), QStringList{QStringLiteral("Yesterday")});
        QCOMPARE(history->rows()->noteKeys(), QStringList{id});
        history->setShowDone(true);
        QCOMPARE(history->rows()->doneItems().size(), 1);
        QCOMPARE(history->rows()->doneItems().first().title, QStringLiteral("Ship it"));
    }

    // Screenshots for review: empty, priorities folded, history open, editing; at 1x and 2x.
    void screenshots_data() {
        QTest::addColumn<double>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void screenshots() {
        LARKSPAN_PICTURES_ONLY();
        QFETCH(double, ratio);
        WorkPanel* panel = build();
        QVERIFY(panel);
        shoot(QStringLiteral("empty"), ratio);

        for (const char* title :
             {"Write the quarterly report", "Review Ada's pull request", "Call the printer",
              "Book the train", "Answer the survey", "Water the plants", "Plan the offsite",
              "Tidy the backlog", "Read the design notes"})
            store->addTask(QString::fromUtf8(title));
        const QString session = store->ensureCurrentNote();
        store->updateNoteText(session, QStringLiteral("# Today\nPair on the **release**, then "
                                                      "fix `flaky_test`.\n- [x] Triage bugs"));
        QList<Note> notes;
        const double day = startOfDay(nowMs());
        const char* texts[] = {"Wrote the *draft* and sent it round.\n- [x] Send the draft",
                               "Long planning session.\nMore lines\nand more", "Quick one",
                               "Budget review with ~~Bob~~ Carol"};
        for (int i = 0; i < 4; ++i) {
            const double created = day - i * dayMs / 2 - 3'600'000.0 * (i + 1);
            notes.append(
                Note{QStringLiteral("n%1").arg(i), created, created, QString::fromUtf8(texts[i])});
        }
        store->applySync(notes + store->notes(), store->tasks(), store->log(), std::nullopt);
        panel->editor()->textView()->textView()->clearFocus();
        shoot(QStringLiteral("priorities"), ratio);

        panel->toggleHistory();
        QTRY_VERIFY(panel->history()->rows()->isVisible());
        // The note comes up to the top once the history has opened.
        QScrollArea* area = sidebar()->scrollArea();
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_VERIFY(panel->isBringingNoteUp());
        time->advance(2);
        // Rows below are measured as they come into sight, which may add a pixel or two to
        // the content after the scroll set its target.
        auto arrived = [&] {
            return bar->value() > 0 &&
                   (bar->value() >= bar->maximum() - 2 ||
                    std::abs(panel->editor()->mapTo(area->viewport(), QPoint()).y()) <= 2);
        };
        QTRY_VERIFY2(arrived(),
                     qPrintable(QStringLiteral("value %1 of %2, editor at %3")
                                    .arg(bar->value())
                                    .arg(bar->maximum())
                                    .arg(panel->editor()->mapTo(area->viewport(), QPoint()).y())));
        shoot(QStringLiteral("history"), ratio);

        panel->editNote(QStringLiteral("n1"));
        QTRY_VERIFY(panel->editor()->showsActions());
        shoot(QStringLiteral("editing"), ratio);
    }
};

QTEST_MAIN(WorkSidebarTest)
#include "tst_worksidebar.moc"
