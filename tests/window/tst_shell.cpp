/*
 * Tests the side panel's state without widgets: the names of its views, the order in which
 * selection, panel and pin change, when the pin is saved, and which signals go out. The state
 * under test is built on preferences that in turn are built on defaults, both made new for each
 * test. Saving the pin starts only after setRestored(true), so the tests about saving call that
 * first or check what happens without it.
 */
#include <core/LocalPrefs.h>
#include <window/sidebar/PanelView.h>
#include <window/sidebar/Shell.h>
#include <core/UserDefaults.h>

#include <QSignalSpy>
#include <QTest>

// Lets an optional view be a column of a data table, empty for names that are not recognised.
Q_DECLARE_METATYPE(std::optional<PanelView>)

class ShellTest : public QObject {
    Q_OBJECT
    UserDefaults* defaults = nullptr;
    // Holds on to the defaults it was built from, so cleanup deletes it before them.
    LocalPrefs* prefs = nullptr;

private Q_SLOTS:
    // The focus delay is a static of Shell and so shared by its objects. Ten milliseconds are
    // short enough to wait for, yet still leave time to see that the request is not carried out at
    // once.
    void init() {
        defaults = new UserDefaults(QString());
        prefs = new LocalPrefs(*defaults);
        Shell::noteFocusDelayMs = 10;
    }
    void cleanup() {
        delete prefs;
        delete defaults;
    }

    // Raw names match exactly: a capital letter, a leading blank or nothing at all gives an empty
    // result. "Work" is the title shown for priorities and not its raw name, so it is refused too;
    // stored values and visible titles must not be mixed up.
    void rawValues_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<PanelView>>("expected");
        QTest::newRow("priorities") << "priorities" << std::optional(PanelView::priorities);
        QTest::newRow("stats") << "stats" << std::optional(PanelView::stats);
        QTest::newRow("settings") << "settings" << std::optional(PanelView::settings);
        QTest::newRow("account") << "account" << std::optional(PanelView::account);
        QTest::newRow("other case") << "Stats" << std::optional<PanelView>();
        QTest::newRow("empty") << "" << std::optional<PanelView>();
        QTest::newRow("title") << "Work" << std::optional<PanelView>();
        QTest::newRow("padded") << " stats" << std::optional<PanelView>();
    }
    void rawValues() {
        QFETCH(QString, raw);
        QFETCH(std::optional<PanelView>, expected);
        QCOMPARE(PanelViews::fromRaw(raw), expected);
        // For the known names the way back must give the same text, so a saved view can be read
        // again.
        if (expected)
            QCOMPARE(PanelViews::rawValue(*expected), raw);
    }

    void titlesIconsAndTabs() {
        QCOMPARE(PanelViews::title(PanelView::priorities), QStringLiteral("Work"));
        QCOMPARE(PanelViews::title(PanelView::stats), QStringLiteral("Stats"));
        QCOMPARE(PanelViews::title(PanelView::settings), QStringLiteral("Settings"));
        QCOMPARE(PanelViews::title(PanelView::account), QStringLiteral("Account"));
        QVERIFY(PanelViews::icon(PanelView::priorities) == Lucide::listTodo);
        QVERIFY(PanelViews::icon(PanelView::stats) == Lucide::barChart3);
        // The account view shares its icon with settings. It is a view of its own but has no tab,
        // which is why the list below has three entries and not four.
        QVERIFY(PanelViews::icon(PanelView::account) == Lucide::settings);
        QCOMPARE(PanelViews::tabs.size(), size_t(3));
        QCOMPARE(PanelViews::tabs[2], PanelView::settings);
    }

    // show() works in steps: selection first, then the panel, then the pin. The observer runs in
    // the middle of that call, so the order is part of what callers can rely on.
    void showSelectsOpensAndPinsInOrder() {
        Shell shell(*prefs);
        // Without this the pin would change in the shell but not reach the preferences, and the
        // last check would fail.
        shell.setRestored(true);
        shell.open(PanelView::settings);
        QCOMPARE(shell.pinned(), false);
        // An observer of the panel already sees the new selection and the old pin.
        std::optional<PanelView> viewSeen;
        // Starts as the opposite of what is expected, so the check on it also fails if the
        // observer never ran.
        bool pinnedSeen = true;
        connect(&shell, &Shell::panelChanged, this, [&] {
            viewSeen = shell.view();
            pinnedSeen = shell.pinned();
        });
        shell.show(PanelView::stats);
        QCOMPARE(viewSeen, std::optional(PanelView::stats));
        QCOMPARE(pinnedSeen, false);
        QCOMPARE(shell.panel(), std::optional(PanelView::stats));
        QCOMPARE(shell.pinned(), true);
        QCOMPARE(prefs->sidebarPinned(), true);
    }

    // show() pins and close() clears the pin, but close() leaves the selection alone so that the
    // panel can reopen where it was. open() doesn't touch the pin: after the close it is off and
    // stays off.
    void closeKeepsSelectionAndOpenKeepsPin() {
        Shell shell(*prefs);
        shell.show(PanelView::stats);
        shell.close();
        QCOMPARE(shell.panel(), std::optional<PanelView>());
        QCOMPARE(shell.pinned(), false);
        QCOMPARE(shell.view(), PanelView::stats);
        // The edge hover opens whatever is selected.
        shell.setPanel(shell.view());
        QCOMPARE(shell.panel(), std::optional(PanelView::stats));

        shell.close();
        shell.open(PanelView::account);
        QCOMPARE(shell.panel(), std::optional(PanelView::account));
        QCOMPARE(shell.pinned(), false);
    }

    // Walks through the three conditions for saving the pin: restored, changed, and changed as the
    // shell sees it, whatever the preferences hold.
    void pinMirrorOnlyAfterRestoreAndOnlyOnChange() {
        Shell shell(*prefs);
        QSignalSpy saved(defaults, &UserDefaults::changed);
        shell.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), false);
        // The key must be absent, not merely false. Changes made before the restore would
        // otherwise overwrite the saved pin with start-up values.
        QVERIFY(!defaults->object(QStringLiteral("mac.sidebarPinned")));
        shell.setPinned(false);
        QVERIFY(!defaults->object(QStringLiteral("mac.sidebarPinned")));

        shell.setRestored(true);
        shell.show(PanelView::stats); // the start-up restore from the "panel" default
        QCOMPARE(defaults->boolValue(QStringLiteral("mac.sidebarPinned")), std::optional(true));

        // A write of the value it already has saves nothing.
        prefs->setSidebarPinned(false);
        // The preference was just changed behind the shell's back, but the shell itself is pinned
        // already, so this is no change to it and nothing is written. Only going to false and back
        // to true below brings the two together again.
        shell.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), false);

        shell.setPinned(false);
        QCOMPARE(prefs->sidebarPinned(), false);
        shell.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), true);
    }

    // Each call makes its own request, and requests are not merged: two calls raise the counter
    // from 0 to 2 with two signals. The panel opens at once, but the counter moves only after the
    // delay.
    void showNoteBumpsOncePerCallLater() {
        Shell shell(*prefs);
        QSignalSpy bumps(&shell, &Shell::noteFocusChanged);
        shell.showNote();
        shell.showNote();
        QCOMPARE(shell.panel(), std::optional(PanelView::priorities));
        QCOMPARE(shell.pinned(), true);
        QCOMPARE(shell.noteFocus(), 0);
        shell.close(); // a close in between does not stop the request
        QTRY_COMPARE(shell.noteFocus(), 2);
        QCOMPARE(bumps.count(), 2);
    }

    // A new shell has priorities selected already, so opening that view changes the panel but not
    // the selection. Repeating the call, or setting quiet to the value it has, must stay silent,
    // or observers would react to nothing.
    void signalsOnlyOnRealChange() {
        Shell shell(*prefs);
        QSignalSpy panel(&shell, &Shell::panelChanged);
        QSignalSpy view(&shell, &Shell::viewChanged);
        QSignalSpy quiet(&shell, &Shell::quietChanged);
        shell.open(PanelView::priorities);
        QCOMPARE(view.count(), 0);
        QCOMPARE(panel.count(), 1);
        shell.open(PanelView::priorities);
        QCOMPARE(panel.count(), 1);
        shell.setQuiet(false);
        QCOMPARE(quiet.count(), 0);
        shell.setQuiet(true);
        QCOMPARE(quiet.count(), 1);
    }
};

// No window is opened here, so a core application is enough; it still gives the delayed requests
// an event loop.
QTEST_GUILESS_MAIN(ShellTest)
#include "tst_shell.moc"
