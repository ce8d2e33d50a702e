/*
 * Qt Test cases for the raw names, titles, icons and tabs of PanelView, and for how SidePanelState
 * keeps panel, selected view, pin, quiet flag and note focus in step. Each state test builds its
 * own SidePanelState on the prefs made by init(), drives it through its setters, and then checks
 * the state, the emitted signals and, for the pin, what reached the stored defaults. Because that
 * object is a local, it is gone before cleanup() deletes the prefs it was given.
 */
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <window/sidebar/PanelView.h>
#include <window/sidebar/SidePanelState.h>

#include <QSignalSpy>
#include <QTest>

// Lets QTest store the optional in a data column and QFETCH read it back by type.
Q_DECLARE_METATYPE(std::optional<PanelView>)

class SidePanelStateTest : public QObject {
    Q_OBJECT
    UserDefaults* defaults = nullptr;
    LocalPrefs* prefs = nullptr;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no stored pin carries over
    // from one case to the next.
    void init() {
        defaults = new UserDefaults(QString());
        prefs = new LocalPrefs(*defaults);
    }
    void cleanup() {
        // Reverse order of creation, since prefs was constructed from *defaults.
        delete prefs;
        delete defaults;
    }

    void rawValues_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<PanelView>>("expected");
        QTest::newRow("priorities") << "priorities" << std::optional(PanelView::priorities);
        QTest::newRow("stats") << "stats" << std::optional(PanelView::stats);
        QTest::newRow("settings") << "settings" << std::optional(PanelView::settings);
        QTest::newRow("account") << "account" << std::optional(PanelView::account);
        // From here on no view may match: the lookup is exact in case and spacing, and a display
        // title such as "Work" is not a raw value.
        QTest::newRow("other case") << "Stats" << std::optional<PanelView>();
        QTest::newRow("empty") << "" << std::optional<PanelView>();
        QTest::newRow("title") << "Work" << std::optional<PanelView>();
        QTest::newRow("padded") << " stats" << std::optional<PanelView>();
    }
    void rawValues() {
        QFETCH(QString, raw);
        QFETCH(std::optional<PanelView>, expected);
        QCOMPARE(PanelViews::fromRaw(raw), expected);
        // The way back is checked only for a match, as an empty optional must not be dereferenced.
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
        QVERIFY(PanelViews::icon(PanelView::account) == Lucide::settings);
        QCOMPARE(PanelViews::tabs.size(), size_t(3));
        QCOMPARE(PanelViews::tabs[2], PanelView::settings);
    }

    void showSelectsOpensAndPinsInOrder() {
        SidePanelState panelState(*prefs);
        // Without this the pin would not be mirrored, and the prefs check at the end would fail.
        panelState.setRestored(true);
        panelState.open(PanelView::settings);
        QCOMPARE(panelState.pinned(), false);
        // An observer of the panel already sees the new selection and the old pin.
        std::optional<PanelView> viewSeen;
        // Starts as the opposite of the expected value, so a signal that never fires cannot pass.
        bool pinnedSeen = true;
        // Sender and receiver share a thread, so the lambda runs inside show() and catches the
        // state between its steps.
        connect(&panelState, &SidePanelState::panelChanged, this, [&] {
            viewSeen = panelState.view();
            pinnedSeen = panelState.pinned();
        });
        panelState.show(PanelView::stats);
        QCOMPARE(viewSeen, std::optional(PanelView::stats));
        QCOMPARE(pinnedSeen, false);
        QCOMPARE(panelState.panel(), std::optional(PanelView::stats));
        QCOMPARE(panelState.pinned(), true);
        QCOMPARE(prefs->sidebarPinned(), true);
    }

    void closeKeepsSelectionAndOpenKeepsPin() {
        SidePanelState panelState(*prefs);
        panelState.show(PanelView::stats);
        panelState.close();
        QCOMPARE(panelState.panel(), std::optional<PanelView>());
        QCOMPARE(panelState.pinned(), false);
        QCOMPARE(panelState.view(), PanelView::stats);
        // The edge hover opens whatever is selected.
        panelState.setPanel(panelState.view());
        QCOMPARE(panelState.panel(), std::optional(PanelView::stats));

        panelState.close();
        // Unlike show(), open() leaves the pin as it was, here off after close().
        panelState.open(PanelView::account);
        QCOMPARE(panelState.panel(), std::optional(PanelView::account));
        QCOMPARE(panelState.pinned(), false);
    }

    void pinMirrorOnlyAfterRestoreAndOnlyOnChange() {
        SidePanelState panelState(*prefs);
        QSignalSpy saved(defaults, &UserDefaults::changed);
        panelState.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), false);
        QVERIFY(!defaults->object(QStringLiteral("mac.sidebarPinned")));
        // Back to false without a write, so that the show() below is a real change of the pin and
        // gets saved.
        panelState.setPinned(false);
        QVERIFY(!defaults->object(QStringLiteral("mac.sidebarPinned")));

        panelState.setRestored(true);
        panelState.show(PanelView::stats); // the start-up restore from the "panel" default
        QCOMPARE(defaults->boolValue(QStringLiteral("mac.sidebarPinned")), std::optional(true));

        // A write of the value it already has saves nothing.
        prefs->setSidebarPinned(false);
        // The state still holds true while the pref was set to false directly, so this call
        // changes nothing and the pref stays false.
        panelState.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), false);

        // Brings the state to false as well, which makes the next setPinned(true) a change that is
        // written.
        panelState.setPinned(false);
        QCOMPARE(prefs->sidebarPinned(), false);
        panelState.setPinned(true);
        QCOMPARE(prefs->sidebarPinned(), true);
    }

    void showNoteBumpsOncePerCallLater() {
        SidePanelState panelState(*prefs);
        panelState.setTiming({10});
        QSignalSpy bumps(&panelState, &SidePanelState::noteFocusChanged);
        panelState.showNote();
        panelState.showNote();
        QCOMPARE(panelState.panel(), std::optional(PanelView::priorities));
        QCOMPARE(panelState.pinned(), true);
        // Panel and pin change at once, but the focus count waits for the event loop, which has
        // not run yet.
        QCOMPARE(panelState.noteFocus(), 0);
        panelState.close(); // a close in between does not stop the request
        // Spins the event loop until both delayed requests arrive; they are not merged, so two
        // calls give 2.
        QTRY_COMPARE(panelState.noteFocus(), 2);
        QCOMPARE(bumps.count(), 2);
    }

    void signalsOnlyOnRealChange() {
        SidePanelState panelState(*prefs);
        QSignalSpy panel(&panelState, &SidePanelState::panelChanged);
        QSignalSpy view(&panelState, &SidePanelState::viewChanged);
        QSignalSpy quiet(&panelState, &SidePanelState::quietChanged);
        // The selection starts at priorities, so this opens the panel without a view change.
        panelState.open(PanelView::priorities);
        QCOMPARE(view.count(), 0);
        QCOMPARE(panel.count(), 1);
        panelState.open(PanelView::priorities);
        QCOMPARE(panel.count(), 1);
        panelState.setQuiet(false);
        QCOMPARE(quiet.count(), 0);
        panelState.setQuiet(true);
        QCOMPARE(quiet.count(), 1);
    }
};

// A core application without a GUI is enough, as it still supplies the event loop for the delayed
// bumps.
QTEST_GUILESS_MAIN(SidePanelStateTest)
#include "tst_sidepanelstate.moc"
