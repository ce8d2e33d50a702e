/*
 * Tests the sidebar and the two prompts around it, from plain rules up to live widgets. Tables
 * check when a prompt may show, what counts as history and how a name is shortened; the widget
 * tests then drive a Sidebar through the shared panelState and see which panel it builds, how that
 * enters and what a screen reader hears. FakeTime stands in for the animation clock: a test
 * advances it and then ticks the window's FrameClock, and nothing should move without that tick.
 * Tests that need an account make a Session on a local service, always before the Sidebar that
 * refers to it.
 */
#include "Sheet.h"

#include <TestService.h>

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/access/UnseenSubtree.h>
#include <design/kit/Tip.h>
#include <window/chrome/DisplayName.h>
#include <window/controls/Nudge.h>
#include <window/controls/NudgeRules.h>
#include <window/controls/SignupNudge.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>
#include <window/sidebar/SidebarEdge.h>
#include <window/sidebar/SidebarShadow.h>
#include <window/sidebar/TabButton.h>

#include <support/AccessEvents.h>
#include <support/PaintCount.h>
#include <support/Pictures.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Both types are used as columns of the prompt table and have to be registered for that.
Q_DECLARE_METATYPE(std::optional<PanelView>)
Q_DECLARE_METATYPE(TimerStatus)

namespace {
// Shared by the constructor, which registers the user, and signIn, which sends the same pair back;
// they must agree for the sign-in to succeed.
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("correct horse");

// An account on a local test service; signed out until signIn().
struct Session {
    // Declared before the api and the account so that the folder and the service outlive them. The
    // folder holds the api's jar.json and is deleted with the session.
    QTemporaryDir dir;
    TestService service;
    UserDefaults defaults{QString()};
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;

    explicit Session(PomodoroStore& store) {
        service.addUser(QStringLiteral("  Ada Lovelace "), kEmail, kPassword);
        // The api needs the address of the running service, and the account needs the api, hence
        // the order of these steps.
        api =
            std::make_unique<Api>(QUrl(service.origin()), dir.filePath(QStringLiteral("jar.json")));
        account = std::make_unique<Account>(store, *api, defaults);
    }
    ~Session() {
        // The account was given a reference to the api, so it goes first.
        account.reset();
        api.reset();
    }
    // Waits for the first session check to end, whichever way it ends. It returns false after ten
    // seconds instead of blocking the run.
    bool ready() {
        return QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000);
    }
    bool signIn() {
        bool finished = false;
        // The callback fires on failure as well and the error is dropped here. That ends the wait
        // early, and signedIn() then decides the result, so a refused password gives false without
        // the full ten seconds.
        account->signIn(kEmail, kPassword,
                        [&](const std::optional<ApiError>&) { finished = true; });
        return QTest::qWaitFor([&] { return finished; }, 10'000) && account->signedIn();
    }
};

// A panel that only names itself, so the screenshots show where panels go.
QWidget* namedPanel(PanelView view, Sidebar&) {
    auto* label = new QLabel(QStringLiteral("%1 panel").arg(PanelViews::title(view)));
    label->setFont(Theme::ui(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(Theme::ink3));
    label->setPalette(palette);
    // Taller than the 640 point sidebar in the pictures, so the panel has something to scroll.
    label->setFixedHeight(900);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

// Counts the times the widget it watches is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        // False lets the event go on to the watched widget; true would swallow it and change what
        // is being counted.
        return false;
    }
};
} // namespace

// Each test builds its own Sidebar, since most differ in how it starts, while the models beneath
// it are shared through these members and replaced between tests.
class SidebarTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<SidePanelState> panelState;
    // Shared by the sidebar and by the account in a Session, so a change made here reaches both.
    std::unique_ptr<PomodoroStore> store;

private Q_SLOTS:
    // Built from the bottom up, as the preferences refer to the defaults and the panel state to
    // the preferences.
    void init() {
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<LocalPrefs>(*defaults);
        panelState = std::make_unique<SidePanelState>(*prefs);
        store = std::make_unique<PomodoroStore>(QString());
    }
    void cleanup() {
        // Taken down in the reverse order, so that nothing outlives what it refers to.
        store.reset();
        panelState.reset();
        prefs.reset();
        defaults.reset();
    }

    // The note prompt shows for a paused focus phase or a break that is running or paused, unless
    // the work panel is open or quiet mode is on. The sign-up prompt needs a finished session
    // check, nobody signed in, some history, no earlier answer, a timer that isn't running and no
    // account panel, and it gives way to the note prompt. So with a paused focus phase and no
    // panel the note wins, but with the work panel open the note steps back and the sign-up shows.
    void nudgeConditions_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("onBreak");
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<std::optional<PanelView>>("panel");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("signup");
        using S = TimerStatus;
        // Named values keep the rows readable and give each cell the exact type of its column.
        const std::optional<PanelView> none;
        const auto work = std::optional(PanelView::priorities);
        const auto stats = std::optional(PanelView::stats);
        const auto acct = std::optional(PanelView::account);
        // paused onBreak status panel ready signedIn history done quiet -> note signup
        QTest::newRow("paused focus, no panel") << true << false << S::Paused << none << true
                                                << false << true << false << false << true << false;
        QTest::newRow("paused focus, stats open")
            << true << false << S::Paused << stats << true << false << true << false << false
            << true << false;
        QTest::newRow("paused focus, work open")
            << true << false << S::Paused << work << true << false << true << false << false
            << false << true;
        QTest::newRow("running break") << false << true << S::Running << none << true << false
                                       << true << false << false << true << false;
        // The paused column is false though the status is Paused: the flag stands for a paused
        // focus phase only, and a paused break is told by onBreak together with the status.
        QTest::newRow("paused break") << false << true << S::Paused << none << true << false << true
                                      << false << false << true << false;
        QTest::newRow("idle break") << false << true << S::Idle << none << true << false << true
                                    << false << false << false << true;
        QTest::newRow("idle focus") << false << false << S::Idle << none << true << false << true
                                    << false << false << false << true;
        QTest::newRow("idle, work open") << false << false << S::Idle << work << true << false
                                         << true << false << false << false << true;
        QTest::newRow("idle, account open") << false << false << S::Idle << acct << true << false
                                            << true << false << false << false << false;
        QTest::newRow("running focus") << false << false << S::Running << none << true << false
                                       << true << false << false << false << false;
        QTest::newRow("running focus, work open")
            << false << false << S::Running << work << true << false << true << false << false
            << false << false;
        QTest::newRow("no history") << false << false << S::Idle << none << true << false << false
                                    << false << false << false << false;
        QTest::newRow("answered before") << false << false << S::Idle << none << true << false
                                         << true << true << false << false << false;
        QTest::newRow("session check running") << false << false << S::Idle << none << false
                                               << false << true << false << false << false << false;
        QTest::newRow("signed in") << false << false << S::Idle << none << true << true << true
                                   << false << false << false << false;
        // Quiet mode hides the note here without letting the sign-up prompt in. The next row does
        // the same for the idle case.
        QTest::newRow("quiet, paused") << true << false << S::Paused << none << true << false
                                       << true << false << true << false << false;
        QTest::newRow("quiet, idle") << false << false << S::Idle << none << true << false << true
                                     << false << true << false << false;
    }
    void nudgeConditions() {
        QFETCH(bool, paused);
        QFETCH(bool, onBreak);
        QFETCH(TimerStatus, status);
        QFETCH(std::optional<PanelView>, panel);
        QFETCH(bool, ready);
        QFETCH(bool, signedIn);
        QFETCH(bool, history);
        QFETCH(bool, done);
        QFETCH(bool, quiet);
        // The values are matched by position. Five bools in a row would swap without a compiler
        // error, so the order here must follow the one NudgeRules declares.
        NudgeRules rules{paused, onBreak, status, panel, ready, signedIn, history, done, quiet};
        QTEST(rules.showNote(), "note");
        QTEST(rules.showSignup(), "signup");
        // The conditions themselves must exclude each other, not only what is shown, because both
        // prompts use the same place in the window. This holds for every row, quiet ones included.
        QVERIFY(!(rules.noteCondition() && rules.signupCondition()));
    }

    // History is one logged session or one note with something other than white space in it.
    // Spaces, tabs and line breaks alone don't count, but blanks around a word do no harm.
    void history_data() {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("has");
        QTest::newRow("nothing") << 0 << QStringList() << false;
        QTest::newRow("blank notes")
            << 0 << QStringList{QStringLiteral("  \n\t "), QString()} << false;
        QTest::newRow("one written note")
            << 0 << QStringList{QStringLiteral(" \n"), QStringLiteral("\nx ")} << true;
        QTest::newRow("one session") << 1 << QStringList() << true;
    }
    void history() {
        QFETCH(int, sessions);
        QFETCH(QStringList, notes);
        QList<SessionLogEntry> log;
        // Only the number of entries matters to the rows, so each gets the same filler values and
        // an id of its own.
        for (int i = 0; i < sessions; ++i)
            log.append(SessionLogEntry{QStringLiteral("s%1").arg(i), 1, 1500, std::nullopt});
        QList<Note> list;
        for (const QString& text : notes) {
            Note note;
            note.text = text;
            list.append(note);
        }
        // QTEST compares with the column of that name in the current row, so the expected value
        // needs no QFETCH.
        QTEST(NudgeRules::historyIn(log, list), "has");
    }

    // Spaces and tabs around the name go, and it is then cut at the first space. A tab inside
    // stays, so two words joined by a tab are shown whole, and a line break in front is kept as
    // well. A name that is blank or contains an at sign gives way to the email, of which the first
    // non-empty part around the at sign is used. With neither, the result is empty.
    void displayNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two words, blanks around") << " \tAda Lovelace  "
                                                  << "ada@x.org"
                                                  << "Ada";
        QTest::newRow("name with at sign") << "ada@x.org"
                                           << "lovelace@x.org"
                                           << "lovelace";
        QTest::newRow("empty name") << ""
                                    << "ada@x.org"
                                    << "ada";
        QTest::newRow("blank name") << " \t "
                                    << "ada@x.org"
                                    << "ada";
        QTest::newRow("email without at sign") << ""
                                               << "ada"
                                               << "ada";
        QTest::newRow("email starting with at sign") << ""
                                                     << "@x.org"
                                                     << "x.org";
        QTest::newRow("tab between words") << "Ada\tLovelace"
                                           << "a@x"
                                           << "Ada\tLovelace";
        QTest::newRow("line break kept") << "\nAda B"
                                         << "a@x"
                                         << "\nAda";
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << "";
    }
    void displayNames() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QTEST(displayName(AccountUser{QStringLiteral("u1"), name, email}), "shown");
    }

    void signupAnswerIsKept() {
        QTemporaryDir dir;
        // A real file this time, because the answer has to survive from one UserDefaults object to
        // the next.
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        {
            // The inner scope ends this object before the file is read again, so the second one
            // can't share its state and must find the answer on disk.
            UserDefaults stored(path);
            QVERIFY(!SignupNudge::isDone(stored));
            SignupNudge::markDone(stored);
        }
        UserDefaults reread(path);
        QVERIFY(SignupNudge::isDone(reread));
        // Pins down the key and its type. Renaming the key would make everyone who has answered
        // see the prompt again.
        QCOMPARE(reread.boolValue(QStringLiteral("ls.signupNudge")), std::optional(true));
    }

    // A hidden prompt is tried with a mouse click on the widget and with click() called directly,
    // since hiding it from the mouse alone would leave the second way open. Once shown, each
    // button runs its own callback exactly once.
    void hiddenNudgesTakeNoClicks() {
        FakeTime time;
        int notes = 0, accepts = 0, dismisses = 0;
        // The prompts below are children of the sheet and live on the stack. Declared after it
        // they are destroyed first and leave its list of children, so the sheet doesn't try to
        // delete them.
        Sheet sheet(QSize(360, 120));
        Nudge note(
            false, [&] { ++notes; },
            {Lucide::pencilLine, QStringLiteral("What are you working on?")}, &sheet);
        SignupNudge signup(
            false, [&] { ++accepts; }, [&] { ++dismisses; }, &sheet);
        // Moved down so that the two prompts don't overlap.
        signup.move(0, 50);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(&note, Qt::LeftButton, {}, QPoint(20, 16));
        note.click();
        signup.dismissButton()->click();
        QCOMPARE(notes + accepts + dismisses, 0);
        note.setShow(true);
        signup.setShow(true);
        // One second is enough for both prompts to have appeared, so the clicks meet them at rest.
        time.advance(1);
        note.click();
        signup.acceptButton()->click();
        signup.dismissButton()->click();
        QCOMPARE(notes, 1);
        QCOMPARE(accepts, 1);
        QCOMPARE(dismisses, 1);
    }

    // The pill's buttons move with it on the window's frames only; moved from its paint, each
    // paint brought the next at once for as long as the pill moved.
    void signupPillMovesOnFramesNotPaints() {
        FakeTime time;
        Sheet sheet(QSize(360, 120));
        SignupNudge signup(
            false, [] {}, [] {}, &sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Starts counting only once the window is exposed, so the first paints of the window
        // itself are not included.
        PaintCount paints(&signup);
        signup.setShow(true);
        time.advance(0.1);
        // Time stands still 0.1 seconds into the movement and no tick is given. If a paint moved
        // the buttons, each of these rounds would bring another paint and the count would climb
        // towards 20; two leaves room for the paint that setShow asks for.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(paints.count <= 2, qPrintable(QString::number(paints.count)));
        const int before = signup.acceptButton()->y();
        FrameClock::of(&sheet)->tick();
        // The pill rises as it appears, so a smaller y after one tick shows that the frame, and
        // nothing else, moved the button.
        QVERIFY(signup.acceptButton()->y() < before);
    }

    // Follows the tabs through each way the state can change: another view, a view without a tab,
    // a click on a tab, and a panel closed while its view stays selected.
    void tabsFollowPanelState() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        auto onTabs = [&] {
            QList<bool> on;
            for (TabButton* tab : sidebar.tabs())
                on.append(tab->isOn());
            return on;
        };
        // Assistive technology hears the same: tabs, the one on show selected.
        auto selectedTabs = [&] {
            QList<bool> selected;
            for (TabButton* tab : sidebar.tabs()) {
                QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(tab);
                if (a11y->role() != QAccessible::PageTab || !a11y->state().selectable)
                    return QList<bool>();
                selected.append(a11y->state().selected);
            }
            return selected;
        };
        QCOMPARE(onTabs(), (QList<bool>{true, false, false}));
        QCOMPARE(selectedTabs(), onTabs());
        QCOMPARE(QAccessible::queryAccessibleInterface(sidebar.tabs()[1])->text(QAccessible::Name),
                 QStringLiteral("Stats"));
        panelState->show(PanelView::settings);
        QCOMPARE(onTabs(), (QList<bool>{false, false, true}));
        QCOMPARE(selectedTabs(), onTabs());
        // The tip is off only for the tab whose panel is on show.
        QVERIFY(!Tip::of(sidebar.tabs()[2])->isEnabled());
        QVERIFY(Tip::of(sidebar.tabs()[0])->isEnabled());
        panelState->setView(PanelView::account);
        // The account view is selected but has no tab, so none is lit and each tab offers its tip
        // again.
        QCOMPARE(onTabs(), (QList<bool>{false, false, false}));
        for (TabButton* tab : sidebar.tabs())
            QVERIFY(Tip::of(tab)->isEnabled());
        // A tab opens its panel without pinning; closing keeps the selection.
        panelState->close();
        sidebar.tabs()[1]->click();
        QCOMPARE(panelState->view(), PanelView::stats);
        QCOMPARE(panelState->panel(), std::optional(PanelView::stats));
        QVERIFY(!panelState->pinned());
        // This changes the open panel but not the selection. The sidebar keeps showing the
        // selected view, which leaves it something to draw while it slides out.
        panelState->setPanel(std::nullopt);
        QCOMPARE(sidebar.panelView(), PanelView::stats);
        QCOMPARE(onTabs(), (QList<bool>{false, true, false}));
    }

    // The tabs are page tabs in a tab list; the arrows move along them and open each panel,
    // and Tab stops only on the selected one.
    void tabsAreAPageTabList() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        sidebar.show();
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(sidebar.tabs()[0])->parent();
        // The list is reached through the parent of a tab, the same way an assistive tool would
        // find it.
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 3);
        auto stops = [&] {
            QList<bool> out;
            for (TabButton* tab : sidebar.tabs())
                out << (tab->focusPolicy() == Qt::TabFocus);
            return out;
        };
        QCOMPARE(stops(), (QList<bool>{true, false, false}));
        sidebar.tabs()[0]->setFocus();
        QTest::keyClick(sidebar.tabs()[0], Qt::Key_Right);
        // focusWidget() gives the child that would have the focus and works without the window
        // being active, which hasFocus() would require.
        QCOMPARE(sidebar.focusWidget(), sidebar.tabs()[1]);
        QCOMPARE(panelState->view(), PanelView::stats);
        QCOMPARE(stops(), (QList<bool>{false, true, false}));
        QTest::keyClick(sidebar.tabs()[1], Qt::Key_Left);
        // From the second tab one Left leads to the first, and one more wraps round to the last.
        // Each step also opens the panel it lands on.
        QTest::keyClick(sidebar.tabs()[0], Qt::Key_Left);
        QCOMPARE(sidebar.focusWidget(), sidebar.tabs()[2]);
        QCOMPARE(panelState->view(), PanelView::settings);
        // With no tab selected (the account panel), Tab stops on the first.
        panelState->setView(PanelView::account);
        QCOMPARE(stops(), (QList<bool>{true, false, false}));
    }

    // A panel may hold half-typed text or a scroll position, so it must not be replaced unless the
    // selection changes. The counts per view catch a rebuild even when the new panel looks the
    // same.
    void panelsSurviveStoreChanges() {
        FakeTime time;
        Session session(*store);
        QHash<PanelView, int> built;
        Sidebar sidebar(*store, *session.account, *panelState, QString(), true, true, 1);
        sidebar.setFactory([&](PanelView view, Sidebar&) -> QWidget* {
            ++built[view];
            // A factory may return null for a view without a panel, and the sidebar has to cope
            // with that.
            return view == PanelView::stats ? nullptr : new QLabel(PanelViews::rawValue(view));
        });
        // setFactory builds the selected view at once, without waiting for a change of selection.
        QCOMPARE(built.value(PanelView::priorities), 1);
        // QPointer turns null when the widget is deleted. This is how the test sees, further down,
        // that the old panel is really gone and not just hidden.
        QPointer<QWidget> work = sidebar.panel();
        QVERIFY(work);
        // Nothing the store says rebuilds the panel on show.
        store->start();
        store->pause();
        store->skip();
        store->addTask(QStringLiteral("write"));
        store->updateSettings([](Settings& s) { s.showRing = !s.showRing; });
        // Gives queued updates the chance to run, so a rebuild that was merely postponed would be
        // noticed too.
        QCoreApplication::processEvents();
        QCOMPARE(sidebar.panel(), work.data());
        QCOMPARE(built.value(PanelView::priorities), 1);
        // Only a change of selection builds another panel; the stats tab has none yet.
        panelState->open(PanelView::stats);
        QCOMPARE(built.value(PanelView::stats), 1);
        QVERIFY(!sidebar.panel());
        QVERIFY(!work);
        panelState->open(PanelView::settings);
        QCOMPARE(built.value(PanelView::settings), 1);
        panelState->setQuiet(true);
        panelState->setPinned(true);
        QCOMPARE(built.value(PanelView::settings), 1);
    }

    // Every opening shows the new panel once, its entrance included, so what a panel does on
    // showing (asking the service for the assistants, the bus for a notification server)
    // happens once.
    void eachOpeningShowsThePanelOnce() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        ShowCounter counter;
        sidebar.setFactory([&](PanelView view, Sidebar&) -> QWidget* {
            auto* panel = new QLabel(PanelViews::rawValue(view));
            // The filter is on before the sidebar gets the panel, so the very first show is
            // counted.
            panel->installEventFilter(&counter);
            return panel;
        });
        sidebar.resize(408, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        // The sidebar starts on priorities, so each of these four is a change of selection, the
        // last one included, and builds a new panel.
        for (PanelView view :
             {PanelView::account, PanelView::stats, PanelView::settings, PanelView::priorities}) {
            counter.shows = 0;
            panelState->open(view);
            // Forty frames at 60 a second are about 0.67 seconds of animation, played step by step
            // because a second show could come at any frame of the entrance.
            for (int frame = 0; frame < 40; ++frame) {
                time.advance(1.0 / 60);
                FrameClock::of(&sidebar)->tick();
            }
            QVERIFY(sidebar.panel()->isVisible());
            QCOMPARE(counter.shows, 1);
        }
    }

    // The entering panel moves with the window's frames only. Moved from a paint, as it once
    // was, each paint moved it on and asked for the next paint at once: the window repainted
    // as fast as it could for as long as the entrance lasted.
    void theEntranceMovesOnFramesNotPaints() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        sidebar.setFactory(namedPanel);
        sidebar.resize(408, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        panelState->open(PanelView::stats);
        // Reads the x of the panel's parent, the holder that moves, after posted events were
        // delivered. A holder not yet visible gives -1, which the first check refuses.
        const auto at = [&] {
            QCoreApplication::sendPostedEvents();
            QWidget* holder = sidebar.panel()->parentWidget();
            return holder->isVisible() ? holder->mapTo(&sidebar, QPoint()).x() : -1;
        };
        time.advance(0.1);
        FrameClock::of(&sidebar)->tick();
        const int first = at();
        QVERIFY(first > 0);
        time.advance(0.1);
        // Time has moved on but no tick was given. The forced paint must leave the holder where it
        // was; only the tick after it may carry the panel further left.
        sidebar.repaint();
        QCOMPARE(at(), first);
        FrameClock::of(&sidebar)->tick();
        QVERIFY(at() < first);
    }

    // A panel built and shown at once reaches a screen reader as one show, whichever way the
    // sidebar comes: the names of its labels, the states of its boxes and the show of each of
    // its widgets would each cost the reader a moment before it answered the next key.
    void aNewPanelIsToldAsOneShow_data() {
        QTest::addColumn<bool>("opening");
        QTest::newRow("switched to") << false;
        QTest::newRow("opened with the sidebar") << true;
    }
    // Two ways to the same end: either the sidebar is there and switches panels, or the view is
    // chosen first and the sidebar arrives with the panel already in it.
    void aNewPanelIsToldAsOneShow() {
        QFETCH(bool, opening);
        FakeTime time;
        Session session(*store);
        // Stands before the owning pointer to the sidebar, which is its child. The pointer is
        // destroyed first, so the window has no child left to delete a second time.
        QWidget window;
        window.resize(408, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AccessEvents heard(&UnseenSubtree::pass);
        // Thirteen widgets, one of them with a state set before it is shown, so there is plenty
        // that could be announced one by one.
        const auto factory = [](PanelView view, Sidebar&) -> QWidget* {
            auto* panel = new QWidget;
            auto* column = new QVBoxLayout(panel);
            for (int i = 0; i < 12; ++i)
                column->addWidget(new QLabel(PanelViews::rawValue(view) + QString::number(i)));
            auto* box = new QCheckBox(QStringLiteral("Long breaks"));
            box->setChecked(true);
            column->addWidget(box);
            return panel;
        };
        std::unique_ptr<Sidebar> sidebar;
        const auto build = [&] {
            sidebar = std::make_unique<Sidebar>(*store, *session.account, *panelState, QString(),
                                                false, true, 0, &window);
            sidebar->setFactory(factory);
            sidebar->resize(408, 600);
            sidebar->show();
        };
        if (!opening) {
            build();
            // Drops what the sidebar's own arrival caused, leaving only the events of the switch.
            heard.clear();
        }
        panelState->open(PanelView::stats);
        if (opening)
            build();
        for (int frame = 0; frame < 40; ++frame) {
            time.advance(1.0 / 60);
            FrameClock::of(&window)->tick();
        }
        QWidget* holder = sidebar->panel()->parentWidget();
        QVERIFY(holder->isVisible());
        QStringList inside;
        for (const AccessEvents::Event& e : heard.events) {
            auto* widget = qobject_cast<QWidget*>(e.object.data());
            // Keeps the events of widgets inside the holder but not those of the holder itself,
            // whose one show is wanted. An object that has been deleted or isn't a widget is
            // passed over.
            if (widget && widget != holder && holder->isAncestorOf(widget))
                inside << AccessEvents::kind(e.type) + u' ' + widget->metaObject()->className();
        }
        QCOMPARE(inside, QStringList());
        // When the sidebar itself arrives, the holder's show may be part of a larger one, so only
        // the switch asks for exactly one event on the holder.
        if (!opening)
            QCOMPARE(heard.of(holder), QStringList{QStringLiteral("show")});
        // Once on screen, its changes are heard.
        heard.clear();
        sidebar->panel()->findChild<QCheckBox*>()->setChecked(false);
        // Shows that the silence ends with the entrance. Without this check a panel that stayed
        // mute for good would pass the test.
        QVERIFY(heard.of(sidebar->panel()->findChild<QCheckBox*>()).contains(u"state"_qs));
    }

    // A control below the fold comes into sight the moment it takes the keyboard, however it
    // took it: Shift+Tab from the footer, a shortcut, a field that takes the focus itself.
    void focusBringsTheControlIntoSight_data() {
        // An int column avoids registering the Qt enum; the test casts it back when it sets the
        // focus.
        QTest::addColumn<int>("reason");
        QTest::newRow("Shift+Tab from below") << int(Qt::BacktabFocusReason);
        QTest::newRow("Tab from above") << int(Qt::TabFocusReason);
        QTest::newRow("set by the program") << int(Qt::OtherFocusReason);
    }
    void focusBringsTheControlIntoSight() {
        QFETCH(int, reason);
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        // The factory runs once when it is set and again when the view changes, so this ends up
        // pointing at the field of the newest panel.
        QLineEdit* low = nullptr;
        sidebar.setFactory([&](PanelView, Sidebar&) -> QWidget* {
            auto* panel = new QWidget;
            auto* column = new QVBoxLayout(panel);
            auto* spacer = new QWidget(panel);
            // Far taller than the 600 point sidebar, which puts the field well below the visible
            // part.
            spacer->setFixedHeight(1500);
            column->addWidget(spacer);
            low = new QLineEdit(panel);
            column->addWidget(low);
            return panel;
        });
        sidebar.resize(408, 600);
        sidebar.show();
        sidebar.activateWindow();
        // A widget gets the real keyboard focus only in an active window, so being exposed is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        panelState->open(PanelView::settings);
        for (int frame = 0; frame < 40; ++frame) {
            time.advance(1.0 / 60);
            FrameClock::of(&sidebar)->tick();
        }
        QVERIFY(low);
        QScrollArea* scroll = sidebar.scrollArea();
        const auto inSight = [&] {
            const QRect at(low->mapTo(scroll->viewport(), QPoint(0, 0)), low->size());
            // The whole field has to lie inside the viewport; a visible edge does not count.
            return scroll->viewport()->rect().contains(at);
        };
        QVERIFY(!inSight());
        low->setFocus(Qt::FocusReason(reason));
        QVERIFY(low->hasFocus());
        // No event loop or frame runs between the focus and this check, so the scrolling must
        // happen within the focus change and not as an animation.
        QVERIFY(inSight());
    }

    // The height a panel is told to fill is that of the scroll area less 32. The check for a
    // positive value comes first, since the difference means nothing until the sidebar has been
    // laid out.
    void panelMinHeight() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), false, true, 0);
        sidebar.resize(408, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QVERIFY(sidebar.panelMinHeight() > 0);
        const double area = sidebar.scrollArea()->height();
        QCOMPARE(sidebar.panelMinHeight(), area - 32);
    }

    // Glow and drop shadow belong to opposite presentations: the glow is seen only beneath, the
    // shadow only when the sidebar floats and is shown.
    void presentations() {
        FakeTime time;
        Session session(*store);
        Sidebar sidebar(*store, *session.account, *panelState, QString(), true, false, 1);
        // Beneath: no drop shadow ever; the glow is there, hidden slides 36 points right.
        QCOMPARE(sidebar.dropShadow()->strength(), 0.0);
        QCOMPARE(sidebar.glow(), 1.0);
        sidebar.setBeneath(false);
        QCOMPARE(sidebar.glow(), 0.0);
        // While floating, a new glow value doesn't show in glow(), so a caller may go on setting
        // it without first asking which presentation is in use.
        sidebar.setGlow(0.55);
        QCOMPARE(sidebar.glow(), 0.0);
        sidebar.setShown(true);
        // The shadow fades with time, so a second has to pass before its end value can be read.
        time.advance(1);
        QCOMPARE(sidebar.dropShadow()->strength(), 1.0);
        sidebar.setShown(false);
        time.advance(1);
        QCOMPARE(sidebar.dropShadow()->strength(), 0.0);
    }

    void screenshots() {
        LARKSPAN_PICTURES_ONLY();
        FakeTime time;
        Session session(*store);
        // The pictures of the signed-out state are taken only after the session check, so they
        // don't catch the sidebar before it knows.
        QVERIFY(session.ready());
        // Builds a new sheet and sidebar for each picture, so the view and the account state are
        // simply those at the time of the call, and no animation from the last picture is left
        // over.
        auto shoot = [&](const QString& name, bool beneath) {
            Sheet sheet(QSize(700, 640));
            setAccent(&sheet, defaultAccent);
            Sidebar sidebar(*store, *session.account, *panelState, QString(), beneath, true,
                            beneath ? 1.0 : 0.0, &sheet);
            sidebar.setFactory(namedPanel);
            sidebar.setGeometry(700 - 408, 0, 408, 640);
            // Called after setGeometry, so that the shadow lies round the sidebar's final place at
            // x = 292.
            sidebar.dropShadow()->follow();
            sheet.shoot(time, name);
        };
        panelState->show(PanelView::priorities);
        shoot(QStringLiteral("sidebar-floating-signed-out"), false);
        panelState->show(PanelView::stats);
        shoot(QStringLiteral("sidebar-beneath-signed-out"), true);
        // Signs in halfway through on the same session, so the first two pictures are signed out
        // and the last two signed in.
        QVERIFY(session.signIn());
        panelState->show(PanelView::account);
        shoot(QStringLiteral("sidebar-floating-signed-in"), false);
        panelState->show(PanelView::settings);
        shoot(QStringLiteral("sidebar-beneath-signed-in"), true);

        Sheet sheet(QSize(360, 150));
        // The first argument starts these prompts shown, where the tests above start them hidden
        // with false, so the picture needs no entrance.
        Nudge note(
            true, [] {}, {Lucide::pencilLine, QStringLiteral("What are you working on?")}, &sheet);
        note.move(20, 20);
        SignupNudge signup(
            true, [] {}, [] {}, &sheet);
        signup.move(20, 80);
        sheet.shoot(time, QStringLiteral("nudges"));
    }
};

// A full QApplication is needed, as these tests open windows, move the focus and ask for
// accessible interfaces.
QTEST_MAIN(SidebarTest)
#include "tst_sidebar.moc"
