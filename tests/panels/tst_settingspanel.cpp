/*
 * Runs the whole settings panel on a real store and real preferences, with fakes for the desktop
 * services around it. Clicks and keys must reach the store or the preferences, and changes made
 * there must show in the rows. init() builds the store and preferences anew for each test and data
 * row, and cleanup() destroys them, so a panel, which refers to both, has to be gone by the time a
 * test returns. The fakes let a test decide what the desktop answers and when, which is how late,
 * refused and overtaken answers are produced.
 */
#include "fakes/FakeSoundOutput.h"
#include "support/AccessTree.h"

#include <design/FakeTime.h>

#include <core/BlobKey.h>
#include <core/Chime.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelLabel.h>
#include <design/kit/PanelRow.h>
#include <design/kit/PanelText.h>
#include <design/kit/Tip.h>
#include <design/kit/ToggleSwitch.h>
#include <panels/AlertRow.h>
#include <panels/ChoiceButton.h>
#include <panels/DockModePicker.h>
#include <panels/HexInput.h>
#include <panels/NumberField.h>
#include <panels/PresetSwatch.h>
#include <panels/SettingsPanel.h>
#include <panels/SizeFields.h>
#include <panels/SoundRow.h>
#include <panels/ToggleRow.h>
#include <platform/DBusNotificationAccess.h>
#include <platform/HotkeyStatus.h>
#include <platform/LoginItem.h>
#include <platform/NotificationAccess.h>
#include <platform/StatusNotifierItem.h>

#include <support/Pictures.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Answers only when the test says so, as a slow bus would.
class FakeAccess : public NotificationAccess {
public:
    // Counts the questions as they are asked, answered or not.
    int asks = 0;
    // Keeps the question and returns without answering, so the panel stays in its waiting state
    // for as long as the test likes.
    void check(QObject* context, std::function<void(bool)> answer) override {
        ++asks;
        m_pending.append({context, std::move(answer)});
    }
    void answer(bool available) {
        // The list is emptied before the answers go out. A callback that asks again then adds to
        // the new list and not to the one being walked.
        const auto pending = std::exchange(m_pending, {});
        for (const auto& [context, answer] : pending)
            if (context)
                answer(available);
    }
    // Answers the newest question first, as a slower bus round trip lets it overtake.
    void answerNewestFirst(bool newest, bool older) {
        // With two questions waiting, index 1 is called first with `newest` and index 0 after it
        // with `older`, the reverse of the order they were asked in.
        const auto pending = std::exchange(m_pending, {});
        for (qsizetype i = pending.size() - 1; i >= 0; --i)
            if (pending[i].first)
                pending[i].second(i == pending.size() - 1 ? newest : older);
    }

private:
    // The QPointer turns null when its context is destroyed, and the answer is then dropped, so a
    // callback never runs for a panel that is gone.
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_pending;
};

// The real bus question, its questions and answers counted.
class CountingAccess : public NotificationAccess {
public:
    // `asks` rises at the moment of the call and `answers` when the reply comes, so a test can
    // wait until the two are equal.
    int asks = 0;
    int answers = 0;
    void check(QObject* context, std::function<void(bool)> answer) override {
        ++asks;
        // The caller's context is passed on, so the real check sees the same lifetime as without
        // the counting. The callback is moved into the lambda because the reply can come after
        // this function has returned.
        m_real.check(context, [this, answer = std::move(answer)](bool available) {
            ++answers;
            answer(available);
        });
    }

private:
    DBusNotificationAccess m_real;
};

// The hot key's standing as the test sets it.
class FakeHotkey : public HotkeyStatus {
public:
    // Public so that a test can set the first state without a signal, before a panel is listening.
    State now = State::off;
    State state() const override { return now; }
    void set(State s) {
        // The state is stored before the signal goes out, because a listener reads state() from
        // within its slot.
        now = s;
        Q_EMIT stateChanged();
    }
};

// A StatusNotifierItem whose host the test starts.
class FakeStatusItem : public StatusNotifierItem {
public:
    bool host = false;
    bool available() const override { return host; }
    // The panel is tested for whether a tray is there, so the calls that would draw the item do
    // nothing.
    void setShown(bool) override {}
    void setIcon(const QIcon&) override {}
    void setToolTip(const QString&) override {}
    void setLabel(const QString&, const QString&) override {}
    void setHost(bool on) {
        // As with the hot key, the flag is set first, since listeners ask available() when the
        // signal reaches them.
        host = on;
        Q_EMIT availableChanged();
    }
};

class FakeLoginItem : public LoginItem {
public:
    // One entry per call in order, true for registering and false for unregistering. Calls that
    // are refused are listed too.
    QList<bool> calls;
    bool accepts = true;
    bool registerItem() override {
        calls << true;
        return accepts;
    }
    bool unregisterItem() override {
        calls << false;
        return accepts;
    }
};

// Stands in for the desktop's notification server on a connection of its own.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    // QtDBus derives the D-Bus signature from these parameter types, so their order and types are
    // part of the interface. The slot must stay public to be exported.
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&,
                const QStringList&, const QVariantMap&, int) {
        return 1;
    }
};

// The events go straight to the given widget in its own coordinates, so scrolling or another
// window on top does not matter.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
}

// Every section heading and row label in the order the column shows them; a first row is
// marked with "*".
void collect(QLayout* layout, QStringList& out) {
    // Walks the layouts rather than the list of children, because a layout's order is the order on
    // screen. Visibility is not checked, so hidden rows are listed as well.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout()) {
            collect(item->layout(), out);
            continue;
        }
        QWidget* w = item->widget();
        // A spacer has neither a layout nor a widget and is passed over.
        if (!w)
            continue;
        // Headings and rows are recognised before the general case, since a row has a layout of
        // its own and would otherwise be opened up. Plain containers are entered, which is how the
        // rows of the long-break group are reached.
        if (auto* label = qobject_cast<PanelLabel*>(w))
            out << QStringLiteral("# ") + label->text();
        else if (auto* row = qobject_cast<PanelRow*>(w))
            out << row->labelText()->text() + (row->isFirst() ? QStringLiteral("*") : QString());
        else if (w->layout())
            collect(w->layout(), out);
    }
}

// Gives an empty string both for a row without a caption and for one whose caption is hidden, so a
// test can compare with QString() to say that none shows.
QString captionOf(PanelRow* row) {
    return row->captionText() && !row->captionText()->isHidden() ? row->captionText()->text()
                                                                 : QString();
}

} // namespace

// The members are shared by all tests and put back by init(). They are destroyed in reverse order:
// the store, the preferences, the defaults beneath them, and the temporary folder last.
class SettingsPanelTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    FakeSoundOutput sound;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<PomodoroStore> store;
    FakeAccess access;
    FakeLoginItem login;
    QList<SessionEndAlertStyle> previews;
    QStringList picks; // what the file picker hands out, in turn
    // Counts the preferences' dockSettingsChanged signal, which shows a click that applies docking
    // again without changing the mode.
    int dockApplied = 0;

    // Builds a shown panel with the fakes of this class. The callbacks capture `this`, and
    // services not set here, such as the hot key and the tray item, keep their defaults.
    std::unique_ptr<SettingsPanel> makePanel(double minHeight = 0) {
        SettingsPanel::Services services;
        services.notifications = &access;
        services.loginItem = &login;
        services.previewAlert = [this](SessionEndAlertStyle s) { previews << s; };
        services.version = QStringLiteral("1.2.3");
        // An empty path stands for a cancelled dialog, so a test that queues no file behaves like
        // a user who cancels.
        services.pickFile = [this](MediaType, QWidget*) {
            return picks.isEmpty() ? QString() : picks.takeFirst();
        };
        auto panel = std::make_unique<SettingsPanel>(*store, *prefs, minHeight, services);
        // 344 is the width the panel gets here, and the height is what its content asks for, so
        // nothing is squeezed when clicks are aimed at the middle of a control.
        panel->resize(344, panel->sizeHint().height());
        // Showing the panel makes it ask about notifications, so `access` has one question waiting
        // when this returns.
        panel->show();
        return panel;
    }

    // Writes the bytes as they are; the name's ending says nothing about the content. If the file
    // cannot be opened, the path is still returned and leads to no file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = home.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        // Set once, before the first test stores anything, so that pictures and sounds land in the
        // temporary folder and not among the user's own data.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        // The output is a pointer to a member of this object, which is why cleanupTestCase() takes
        // it away again before the object is destroyed.
        Chime::setOutput(&sound);
    }
    void cleanupTestCase() { Chime::setOutput(nullptr); }
    // Runs before each test function and also before each row of a table, so one row's changes do
    // not reach the next.
    void init() {
        defaults = std::make_unique<UserDefaults>(QString());
        // The preferences work on the defaults object by reference, so that one has to exist
        // first.
        prefs = std::make_unique<LocalPrefs>(*defaults);
        // The connection goes away with the preferences in cleanup(), so the counter rises once
        // per signal however many tests have run.
        connect(prefs.get(), &LocalPrefs::dockSettingsChanged, this, [this] { ++dockApplied; });
        store = std::make_unique<PomodoroStore>(QString());
        // A fresh object also drops the questions the last test left unanswered.
        access = FakeAccess{};
        login = FakeLoginItem{};
        previews.clear();
        picks.clear();
        dockApplied = 0;
        sound.played.clear();
        // Stored files live on disk and outlast the store, so they are deleted one by one;
        // otherwise one test's picture would still be there in the next.
        for (BlobKey key : {BlobKey::BgImage, BlobKey::FocusSound, BlobKey::BreakSound})
            blobDelete(key);
    }
    // Destroys in the opposite order of init(), so the preferences never outlive the defaults they
    // use. Qt Test calls this after a failed test too.
    void cleanup() {
        store.reset();
        prefs.reset();
        defaults.reset();
    }

    // Fixes the whole column: which rows there are, their order, and which row begins each
    // section.
    void rowsInOrder() {
        auto panel = makePanel();
        QStringList rows;
        collect(panel->layout(), rows);
        // A "#" marks a heading and a trailing "*" the first row under it. "Long break" and
        // "Sessions per cycle" sit in a container of their own but must still appear at their
        // place in the column.
        QCOMPARE(rows, (QStringList{"# Timer",
                                    "Focus*",
                                    "Short break",
                                    "Long breaks",
                                    "Long break",
                                    "Sessions per cycle",
                                    "Focus mode",
                                    "# Appearance",
                                    "Progress ring*",
                                    "Focus color",
                                    "Break color",
                                    "Background image",
                                    "# Sound and alerts",
                                    "Focus end chime*",
                                    "Break end chime",
                                    "Session end alert",
                                    "Notifications",
                                    "# This computer",
                                    "Tray timer*",
                                    "Global hotkey",
                                    "Launch at login",
                                    "Pin on top",
                                    "Expanded window",
                                    "Compact window",
                                    "Docking",
                                    "Dock only during sessions",
                                    "# Updates",
                                    "Larkspan 1.2.3*"}));
        // The version alone: nothing to check for or switch on here.
        QVERIFY(!panel->versionRow()->trailing());
        QCOMPARE(captionOf(panel->versionRow()), QString());
        // Key names as this desktop writes them; nothing about accessibility access.
        QCOMPARE(captionOf(panel->hotkeyRow()),
                 QStringLiteral("Ctrl+Alt+Super+P starts or pauses from any app."));
        QCOMPARE(captionOf(panel->pinRow()),
                 QStringLiteral("Keeps the window above the others. Ctrl+Shift+P."));
        // The picker is a direct child of its row, so the row is reached through the parent.
        QCOMPARE(captionOf(qobject_cast<PanelRow*>(panel->dockPicker()->parentWidget())),
                 QStringLiteral("Edges reserve screen space and push other windows aside. "
                                "Corners float above. Ctrl+Shift+M undocks."));
        QCOMPARE(captionOf(panel->launchRow()), QString());
        QCOMPARE(captionOf(panel->notificationsRow()),
                 QStringLiteral("A system alert when a session or break ends."));
        QCOMPARE(panel->focusField()->edit()->accessibleName(), QStringLiteral("Focus, minutes"));
        // This number has no unit, so the name has no ending such as ", minutes".
        QCOMPARE(panel->sessionsField()->edit()->accessibleName(),
                 QStringLiteral("Sessions per cycle"));
        QCOMPARE(panel->resetButton()->fields().title, QStringLiteral("Reset"));
        QCOMPARE(Tip::of(panel->resetButton())->text(), QStringLiteral("Reset to defaults"));
    }

    // The hot key row never promises a key the desktop refused, and the rows that need X11
    // say when this desktop has none, with their controls off, or what holds under Xwayland;
    // each follows a later answer.
    void rowsSayWhatTheDesktopAllows_data() {
        // The hot key's state and the docking flags are independent inputs, so rows combine them
        // freely. The two captions are what the panel shows right after it is made.
        QTest::addColumn<HotkeyStatus::State>("state");
        QTest::addColumn<bool>("canDock");
        QTest::addColumn<bool>("x11Only");
        QTest::addColumn<QString>("hotkeyCaption");
        QTest::addColumn<QString>("dockCaption");
        using State = HotkeyStatus::State;
        const QString key = QStringLiteral("Ctrl+Alt+Super+P starts or pauses from any app.");
        const QString taken = QStringLiteral(
            "Another program holds Ctrl+Alt+Super+P. Switch this off and on to try again.");
        const QString none = QStringLiteral("Not available on this desktop.");
        const QString dock = QStringLiteral("Edges reserve screen space and push other windows "
                                            "aside. Corners float above. Ctrl+Shift+M undocks.");
        const QString x11Dock = QStringLiteral(
            "Edges reserve screen space and push other X11 windows aside; Wayland windows stay "
            "where they are. Corners float above. Ctrl+Shift+M undocks.");
        QTest::newRow("grabbed") << State::registered << true << false << key << dock;
        // A hot key that is switched off is described like a working one, since the caption tells
        // what the switch would give.
        QTest::newRow("switched off") << State::off << true << false << key << dock;
        QTest::newRow("held by another program") << State::taken << true << false << taken << dock;
        QTest::newRow("no X11") << State::unavailable << false << false << none << none;
        QTest::newRow("Xwayland, no portal")
            << State::x11Only << true << true
            << QStringLiteral("Ctrl+Alt+Super+P starts or pauses while an X11 app is in front.")
            << x11Dock;
        // The key works everywhere while docking still moves X11 windows alone, so the two rows
        // word their limits separately.
        QTest::newRow("Xwayland, bound by the portal")
            << State::registered << true << true << key << x11Dock;
        // Unlike a desktop that has no hot key at all, a refusal can be asked about again, so the
        // switch stays usable here.
        QTest::newRow("portal declined")
            << State::declined << false << false
            << QStringLiteral("The desktop did not grant Ctrl+Alt+Super+P. Switch this off and "
                              "on to ask again.")
            << none;
    }
    void rowsSayWhatTheDesktopAllows() {
        QFETCH(HotkeyStatus::State, state);
        QFETCH(bool, canDock);
        QFETCH(bool, x11Only);
        QFETCH(QString, hotkeyCaption);
        QFETCH(QString, dockCaption);
        // Declared before the panel and so destroyed after it; the panel holds a pointer to it all
        // that time.
        FakeHotkey hotkey;
        // Set directly, without a signal, so the first caption has to come from state() when the
        // panel is built.
        hotkey.now = state;
        SettingsPanel::Services services;
        services.hotkey = &hotkey;
        services.canDock = canDock;
        services.x11WindowsOnly = x11Only;
        SettingsPanel panel(*store, *prefs, 0, services);
        QCOMPARE(captionOf(panel.hotkeyRow()), hotkeyCaption);
        QCOMPARE(captionOf(panel.dockRow()), dockCaption);
        QVERIFY(panel.hotkeyRow()->isOn()); // the preference stays as the user set it
        // What the row says is not there cannot be switched or picked.
        QCOMPARE(panel.hotkeyRow()->toggle()->isEnabled(),
                 state != HotkeyStatus::State::unavailable);
        QCOMPARE(panel.dockPicker()->isEnabled(), canDock);
        QCOMPARE(panel.dockOnlyRow()->toggle()->isEnabled(), canDock);
        const QString before = prefs->dockModeRaw();
        // Cell 5 is the right edge. The click must write the mode when docking is possible and
        // have no effect on a disabled picker.
        click(panel.dockPicker()->cells()[5]);
        QCOMPARE(prefs->dockModeRaw() != before, canDock);
        // Puts the mode back, so the rest of the test starts from the same preferences in each
        // row.
        prefs->setDockModeRaw(before);

        // From here the same steps run for all rows: a later state must replace the caption and
        // enable the switch again, even where the row began as unavailable.
        hotkey.set(HotkeyStatus::State::taken);
        QCOMPARE(captionOf(panel.hotkeyRow()),
                 QStringLiteral("Another program holds Ctrl+Alt+Super+P. Switch this off and "
                                "on to try again."));
        QVERIFY(panel.hotkeyRow()->toggle()->isEnabled());
        hotkey.set(HotkeyStatus::State::registered);
        QCOMPARE(captionOf(panel.hotkeyRow()),
                 QStringLiteral("Ctrl+Alt+Super+P starts or pauses from any app."));
    }

    // The tray timer row is off the table where no tray can show it (a Wayland desktop with
    // no StatusNotifierItem host), and comes back when a host starts.
    void trayRowFollowsTheTrayHost_data() {
        // The row is available when either tray works, the X11 one or a StatusNotifierItem host,
        // and that is what the third column says.
        QTest::addColumn<bool>("xembed");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("available");
        QTest::newRow("X11") << true << false << true;
        QTest::newRow("Wayland with a host") << false << true << true;
        QTest::newRow("Wayland, no host") << false << false << false;
    }
    void trayRowFollowsTheTrayHost() {
        QFETCH(bool, xembed);
        QFETCH(bool, host);
        QFETCH(bool, available);
        FakeStatusItem item;
        // Set before the panel exists, so the first caption comes from asking the item and not
        // from its signal.
        item.host = host;
        SettingsPanel::Services services;
        services.statusItem = &item;
        services.xembedTray = xembed;
        SettingsPanel panel(*store, *prefs, 0, services);
        const QString caption = QStringLiteral("The countdown, with start, pause, skip and stop.");
        QCOMPARE(captionOf(panel.trayRow()),
                 available ? caption : QStringLiteral("Not available on this desktop."));
        QCOMPARE(panel.trayRow()->toggle()->isEnabled(), available);
        // The signal is sent even if a host was there already; whatever the start, the row has to
        // end up available.
        item.setHost(true);
        QCOMPARE(captionOf(panel.trayRow()), caption);
        QVERIFY(panel.trayRow()->toggle()->isEnabled());
    }

    // Goes through the rows in both directions: first each control writes to the store or the
    // preferences, then changes made there show in the controls.
    void writesThroughAndFollows() {
        auto panel = makePanel();
        QLineEdit* focus = panel->focusField()->edit();
        focus->selectAll();
        // The field commits as it is typed into, so the store passes through 2 on its way to 25
        // and no Return is needed.
        QTest::keyClicks(focus, QStringLiteral("25"));
        QCOMPARE(store->settings().focusMin, 25);
        // 25 minutes are 25 x 60,000 = 1,500,000 ms.
        QCOMPARE(store->timer().durationMs, 25 * 60'000.0); // the idle timer follows
        click(panel->focusModeRow()->toggle());
        QVERIFY(!store->settings().focusMode);
        click(panel->breakColor()->swatches()[1]);
        QCOMPARE(store->settings().breakAccent, QStringLiteral("#7fc8e8"));
        click(panel->alertRow()->segments()[2]);
        QCOMPARE(store->settings().sessionEndAlert, QStringLiteral("fullscreen"));
        click(panel->trayRow()->toggle());
        QVERIFY(!prefs->trayEnabled());
        click(panel->pinRow()->toggle());
        QVERIFY(prefs->alwaysOnTop());
        click(panel->dockPicker()->cells()[3]);
        QCOMPARE(prefs->dockModeRaw(), QStringLiteral("left"));
        // The left edge is chosen already. The mode does not change, but docking must be applied
        // again, so the counter reaches 2.
        click(panel->dockPicker()->cells()[3]);
        QCOMPARE(dockApplied, 2); // every click re-applies docking
        click(panel->dockOnlyRow()->toggle());
        QVERIFY(prefs->dockOnlyDuringSessions());
        QLineEdit* height = panel->compactSize()->heightEdit();
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("10"));
        // Size fields take their entry on Return, unlike the minutes above. 10 is under the least
        // compact height and is stored as 40.
        QTest::keyClick(height, Qt::Key_Return);
        QCOMPARE(prefs->compactPresetHeight(), 40.0);

        // Changes made elsewhere (a sync, the menu) show at once.
        store->updateSettings([](Settings& s) {
            s.breakMin = 7;
            s.showRing = false;
            // Written in upper case, while the swatch itself commits small letters; the swatch
            // must be found all the same.
            s.focusAccent = QStringLiteral("#6AA9FF");
        });
        // No event loop runs between the update and these checks, so the rows must have followed
        // directly.
        QCOMPARE(panel->shortBreakField()->draft(), QStringLiteral("7"));
        QVERIFY(!panel->ringRow()->isOn());
        QVERIFY(panel->focusColor()->swatches()[3]->isSelected());
        prefs->setHotkeyEnabled(false);
        prefs->setExpandedPresetWidth(1500);
        QVERIFY(!panel->hotkeyRow()->isOn());
        QCOMPARE(panel->expandedSize()->widthEdit()->text(), QStringLiteral("1500"));
    }

    void longBreakRowsFollowTheSwitch() {
        // Created before the panel, so that the fade runs on the test's clock from its first step.
        FakeTime time;
        auto panel = makePanel();
        QWidget* group = panel->longBreakGroup();
        // 30 is set so the value can be recognised after the rows have been hidden and shown
        // again.
        store->updateSettings([](Settings& s) { s.longBreakMin = 30; });
        QVERIFY(group->isVisible());
        click(panel->longBreaksRow()->toggle());
        QVERIFY(!store->settings().longBreaksEnabled);
        // They fade out over 0.4 s with the standard curve, then leave the column.
        panel->grab();
        QVERIFY(group->isVisible());
        // 0.5 s is past the fade's 0.4 s, and the next drawing finishes it.
        time.advance(0.5);
        panel->grab();
        QVERIFY(group->isHidden());
        QCOMPARE(store->settings().longBreakMin, 30); // kept while hidden
        click(panel->longBreaksRow()->toggle());
        time.advance(0.5);
        panel->grab();
        QVERIFY(group->isVisible());
        // The height limit used while the rows unfold has to be lifted at the end; a limit left
        // behind would cut off rows that later need more room.
        QCOMPARE(group->maximumHeight(), QWIDGETSIZE_MAX);
        QCOMPARE(panel->longBreakField()->draft(), QStringLiteral("30"));
        // Changed elsewhere, they go at once.
        store->updateSettings([](Settings& s) { s.longBreaksEnabled = false; });
        // Checked without moving the clock or drawing, so a change that did not come from the
        // switch cannot be fading.
        QVERIFY(group->isHidden());
        // A panel made while long breaks are off starts without them.
        auto second = makePanel();
        QVERIFY(second->longBreakGroup()->isHidden());
    }

    // Reset returns the settings to their defaults but keeps the flags for the user's own picture
    // and sounds, and keys this version does not know.
    void resetKeepsMediaAndUnknownKeys() {
        auto panel = makePanel();
        store->updateSettings([](Settings& s) {
            s.focusMin = 50;
            s.focusAccent = QStringLiteral("#6aa9ff");
            s.sessionEndAlert = QStringLiteral("off");
            s.longBreaksEnabled = false;
            s.hasBgImage = true;
            s.hasFocusSound = true;
            s.extra[QStringLiteral("future")] = JSONValue(QStringLiteral("kept"));
        });
        prefs->setTrayEnabled(false);
        click(panel->resetButton());
        // Starts from plain defaults and adds what must survive. Comparing the whole object also
        // catches a setting that reset forgets.
        Settings expected;
        expected.hasBgImage = true;
        expected.hasFocusSound = true;
        expected.extra[QStringLiteral("future")] = JSONValue(QStringLiteral("kept"));
        QCOMPARE(store->settings(), expected);
        QVERIFY(!prefs->trayEnabled()); // this computer's preferences stay
        // Besides the store, the controls must show the defaults again, here 20 minutes and the
        // first accent.
        QCOMPARE(panel->focusField()->draft(), QStringLiteral("20"));
        QCOMPARE(panel->focusColor()->draft(), QStringLiteral("ff7361"));
        QVERIFY(panel->longBreakGroup()->isVisible());
        // The picture's flag survived, so the button still offers to replace it.
        QCOMPARE(panel->backgroundButton()->fields().title, QStringLiteral("Replace"));
    }

    // Takes one panel through cancel, failure, upload, replacement and removal. bgVersion has to
    // rise with each change of the picture, because the flag alone looks the same before and after
    // a replacement.
    void backgroundPicture() {
        auto panel = makePanel();
        QCOMPARE(panel->backgroundButton()->fields().title, QStringLiteral("Upload"));
        QVERIFY(panel->backgroundRemove()->isHidden());
        // Cancelled, then a file that cannot be read: nothing changes.
        picks = {QString(), home.filePath(QStringLiteral("missing.png"))};
        click(panel->backgroundButton());
        click(panel->backgroundButton());
        QCOMPARE(store->bgVersion(), 0);
        QVERIFY(!store->settings().hasBgImage);

        // The contents are plain words and not real pictures; the stored data must equal the bytes
        // that were written.
        picks = {file(QStringLiteral("one.png"), "one"), file(QStringLiteral("two.png"), "two")};
        click(panel->backgroundButton());
        QVERIFY(store->settings().hasBgImage);
        QCOMPARE(store->bgVersion(), 1);
        QCOMPARE(blobData(BlobKey::BgImage), std::optional<QByteArray>("one"));
        QCOMPARE(panel->backgroundButton()->fields().title, QStringLiteral("Replace"));
        QVERIFY(panel->backgroundRemove()->isVisible());
        QCOMPARE(panel->backgroundRemove()->accessibleName(),
                 QStringLiteral("Remove background image"));
        // Replacing bumps the version again although the flag was set already.
        click(panel->backgroundButton());
        QCOMPARE(store->bgVersion(), 2);
        QCOMPARE(blobData(BlobKey::BgImage), std::optional<QByteArray>("two"));

        click(panel->backgroundRemove());
        QVERIFY(!store->settings().hasBgImage);
        QVERIFY(!blobData(BlobKey::BgImage));
        // Removing counts as a change too: two uploads and one removal make 3.
        QCOMPARE(store->bgVersion(), 3);
        // With the file gone already, removing still clears the flag and bumps the version.
        store->updateSettings([](Settings& s) { s.hasBgImage = true; });
        click(panel->backgroundRemove());
        QVERIFY(!store->settings().hasBgImage);
        QCOMPARE(store->bgVersion(), 4);
    }

    // The file picker runs an event loop of its own, and the panel can be deleted while it is
    // open. The click handler must notice this when the picker returns and leave the store and the
    // files alone.
    void nothingResumesOnADeletedPanel() {
        QPointer<SettingsPanel> panel;
        const QString picture = file(QStringLiteral("p.png"), "p");
        // The dialog's event loop ran the sidebar's rebuild: the panel is gone when it returns.
        SettingsPanel::Services services;
        // Captures the QPointer by reference, so the same callback deletes the second panel
        // further down as well.
        services.pickFile = [&](MediaType, QWidget*) {
            // Deletes the panel in the middle of its own click handler, and the QPointer turns
            // null. A path is still returned, so the handler has a file it must not use.
            delete panel;
            return picture;
        };
        // A plain new, since the callback does the deleting; a unique_ptr would delete the panel a
        // second time.
        panel = new SettingsPanel(*store, *prefs, 0, services);
        panel->show();
        click(panel->backgroundButton());
        QVERIFY(!panel);
        QCOMPARE(store->bgVersion(), 0);
        QVERIFY(!store->settings().hasBgImage);
        QVERIFY(!blobData(BlobKey::BgImage));

        panel = new SettingsPanel(*store, *prefs, 0, services);
        panel->show();
        // The sound row has its own upload button, so the same rule is tested there.
        click(panel->focusSound()->uploadButton());
        QVERIFY(!panel);
        QVERIFY(!store->settings().hasFocusSound);
        QVERIFY(!blobData(BlobKey::FocusSound));
    }

    // Follows one sound row from the built-in tone to the user's own file and back. The fake
    // output notes what is played, with "wav:" for generated sound and "file:" for a stored one.
    void chimes() {
        auto panel = makePanel();
        SoundRow* row = panel->focusSound();
        QCOMPARE(captionOf(row), QStringLiteral("Plays the built-in soft tone, three times."));
        QCOMPARE(row->uploadButton()->fields().title, QStringLiteral("Upload"));
        QVERIFY(row->resetAct()->isHidden());
        QCOMPARE(row->previewAct()->accessibleName(), QStringLiteral("Preview focus end chime"));
        click(row->previewAct());
        QVERIFY(sound.played.last().startsWith(QStringLiteral("wav:")));

        picks = {file(QStringLiteral("bell.ogg"), "ogg")};
        click(row->uploadButton());
        QVERIFY(store->settings().hasFocusSound);
        // The two chimes have separate flags, and an upload to one must not touch the other.
        QVERIFY(!store->settings().hasBreakSound);
        QCOMPARE(captionOf(row), QStringLiteral("Plays your own sound."));
        QCOMPARE(row->uploadButton()->fields().title, QStringLiteral("Replace"));
        QVERIFY(row->resetAct()->isVisible());
        QCOMPARE(row->resetAct()->accessibleName(),
                 QStringLiteral("Reset focus end chime to default"));
        click(row->previewAct());
        // The preview plays the stored copy, not the file that was picked, so it goes on working
        // once the original has been moved.
        QCOMPARE(sound.played.last(), QStringLiteral("file:") + blobUrl(BlobKey::FocusSound));

        click(row->resetAct());
        QVERIFY(!store->settings().hasFocusSound);
        // Reset deletes the stored file along with the flag, and the next preview is the built-in
        // tone again.
        QVERIFY(!blobData(BlobKey::FocusSound));
        QCOMPARE(row->uploadButton()->fields().title, QStringLiteral("Upload"));
        click(row->previewAct());
        QVERIFY(sound.played.last().startsWith(QStringLiteral("wav:")));
    }

    // The preview must use the style set at the moment of the click. The style is changed through
    // the store in between, so one remembered from when the panel was made would show up as a
    // second banner.
    void alertPreview() {
        auto panel = makePanel();
        click(panel->alertRow()->previewAct());
        store->updateSettings(
            [](Settings& s) { s.sessionEndAlert = QStringLiteral("fullscreen"); });
        click(panel->alertRow()->previewAct());
        QCOMPARE(previews, (QList<SessionEndAlertStyle>{SessionEndAlertStyle::Banner,
                                                        SessionEndAlertStyle::Fullscreen}));
        click(panel->alertRow()->segments()[0]);
        QVERIFY(panel->alertRow()->previewAct()->isHidden());
    }

    // Follows the notifications row through its questions one after another. Turning it on takes
    // effect only after a server has answered, and turning it off is immediate.
    void notificationsAskForAServer() {
        auto panel = makePanel();
        ToggleRow* row = panel->notificationsRow();
        // Each appearance asks, to choose the caption only.
        QCOMPARE(access.asks, 1);
        // Answers the question from the panel's appearance, which may change the caption but never
        // the setting.
        access.answer(false);
        QCOMPARE(captionOf(row), QStringLiteral("No notification service is running."));
        QVERIFY(!store->settings().notificationsEnabled);

        // On, while no server answers: it stays off.
        click(row->toggle());
        QCOMPARE(access.asks, 2);
        QVERIFY(!store->settings().notificationsEnabled);
        QVERIFY(!row->isOn());
        access.answer(false);
        QVERIFY(!store->settings().notificationsEnabled);
        QVERIFY(panel->notifyBlocked());

        // A server came up: on, with the usual caption.
        click(row->toggle());
        access.answer(true);
        QVERIFY(store->settings().notificationsEnabled);
        QVERIFY(row->isOn());
        QCOMPARE(captionOf(row), QStringLiteral("A system alert when a session or break ends."));

        // Off never asks and leaves the caption alone.
        const int asked = access.asks;
        // Hiding and showing counts as a new appearance and asks once more.
        panel->hide();
        panel->show();
        QCOMPARE(access.asks, asked + 1);
        // The server is gone, but a question asked by an appearance does not switch the setting
        // off; the click that follows does that.
        access.answer(false);
        click(row->toggle());
        QCOMPARE(access.asks, asked + 1);
        QVERIFY(!store->settings().notificationsEnabled);
        QCOMPARE(captionOf(row), QStringLiteral("No notification service is running."));

        // Only the latest question counts, whichever answer comes last.
        click(row->toggle());
        click(row->toggle());
        // The newest question gets yes first, then the older one gets no. The late no must be
        // ignored, or it would show the row as blocked.
        access.answerNewestFirst(true, false);
        QVERIFY(store->settings().notificationsEnabled);
        QVERIFY(!panel->notifyBlocked());
        click(row->toggle());
        QVERIFY(!store->settings().notificationsEnabled);

        // An answer that arrives after the panel has gone touches nothing.
        click(row->toggle());
        panel.reset();
        // The panel was the context of the question. With it gone the answer is dropped, and the
        // setting stays off despite the yes.
        access.answer(true);
        QVERIFY(!store->settings().notificationsEnabled);
    }

    // Asks the real session bus. The first half needs a bus on which no notification server runs,
    // as on a private bus started for the tests.
    void notificationsOnTheSessionBus() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        CountingAccess counting;
        SettingsPanel::Services services;
        services.notifications = &counting;
        SettingsPanel panel(*store, *prefs, 0, services);
        panel.show();
        ToggleRow* row = panel.notificationsRow();

        // Absent.
        QTRY_VERIFY(panel.notifyBlocked());
        click(row->toggle());
        // One question came from showing the panel and one from the click; both are counted as
        // soon as they are asked.
        QCOMPARE(counting.asks, 2);
        // Both replies must be in before the setting is checked, or the check would pass merely
        // because it came too early.
        QTRY_COMPARE(counting.answers, 2);
        QVERIFY(!store->settings().notificationsEnabled);
        QVERIFY(!row->isOn());

        // Present.
        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        FakeNotificationServer fake;
        // The object is registered before the name, so whoever sees the name on the bus finds the
        // object behind it.
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        click(row->toggle());
        QTRY_VERIFY(store->settings().notificationsEnabled);
        QVERIFY(!panel.notifyBlocked());

        // Off never asks.
        const int asked = counting.asks;
        click(row->toggle());
        QVERIFY(!store->settings().notificationsEnabled);
        QCOMPARE(counting.asks, asked); // a question would have been asked at once
        // The local `server` still refers to the connection, so it is closed, and the service name
        // released, when the test returns.
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    // The preference records what the user chose, whether or not the desktop goes along with it.
    void launchAtLogin() {
        auto panel = makePanel();
        click(panel->launchRow()->toggle());
        QVERIFY(prefs->launchAtLogin());
        QCOMPARE(login.calls, QList<bool>{true});
        // Refused by the desktop: the switch shows the choice anyway.
        login.accepts = false;
        click(panel->launchRow()->toggle());
        QVERIFY(!prefs->launchAtLogin());
        click(panel->launchRow()->toggle());
        QVERIFY(prefs->launchAtLogin());
        QVERIFY(panel->launchRow()->isOn());
        // Three clicks make three calls: a refusal neither stops the next attempt nor is repeated
        // by itself.
        QCOMPARE(login.calls, (QList<bool>{true, false, true}));
    }

    // When the panel is given more height than its rows need, the extra space goes above the reset
    // button.
    void shortPanelKeepsResetAtTheBottom() {
        auto panel = makePanel(3000);
        panel->resize(344, 3000);
        // The layout may be applied a little later, so the position is polled. 2900 of 3000 leaves
        // some room for a margin below the button.
        QTRY_VERIFY(panel->resetButton()->geometry().bottom() > 2900);
        // A minimum of 100 is less than the content's height, so the large minimum from before
        // must be gone.
        panel->setMinHeight(100);
        QVERIFY(panel->minimumHeight() < panel->sizeHint().height());
    }

    void screenshots() {
        LARKSPAN_PICTURES_ONLY();
        FakeTime time;
        // Both settings made here hold for the two pictures, since they are made before the loop.
        store->updateSettings([](Settings& s) { s.hasFocusSound = true; });
        prefs->setDockModeRaw(QStringLiteral("right"));
        // The plain picture comes first because the variant switches long breaks off in the shared
        // store and nothing switches them on again.
        for (const bool variant : {false, true}) {
            // Stands in for the sidebar: its width, background, accent and margins. It owns the
            // panel, so both go at the end of each pass.
            QWidget sheet;
            sheet.setFixedWidth(int(Theme::sidebarWidth));
            QPalette palette = sheet.palette();
            palette.setColor(QPalette::Window, toQColor(Theme::panel));
            sheet.setPalette(palette);
            sheet.setAutoFillBackground(true);
            setAccent(&sheet, store->settings().focusColor());
            auto* column = new QVBoxLayout(&sheet);
            column->setContentsMargins(32, 4, 32, 28);
            SettingsPanel::Services services;
            services.notifications = &access;
            services.version = QStringLiteral(LARKSPAN_VERSION);
            auto* panel = new SettingsPanel(*store, *prefs, 0, services, &sheet);
            column->addWidget(panel);
            if (variant) {
                // Long breaks off, a colour being typed, no notification service.
                store->updateSettings([](Settings& s) { s.longBreaksEnabled = false; });
                panel->focusColor()->edit()->selectAll();
                QTest::keyClicks(panel->focusColor()->edit(), QStringLiteral("ab12"));
            }
            // The captions wrap, so the right height depends on the width and is asked of the
            // layout for exactly this width.
            sheet.resize(sheet.width(), column->totalHeightForWidth(sheet.width()));
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            // Must come after show(), which asks the question. The plain picture gets a yes and
            // the variant a no, which brings up the caption about the missing service.
            access.answer(!variant);
            // As a user first sees it: no field has the keyboard focus.
            if (QWidget* focused = sheet.focusWidget(); focused && !variant)
                focused->clearFocus();
            // Two seconds are more than the panel's fades need, so the picture shows a finished
            // state.
            time.advance(2);
            panel->grab(); // settles the long-break rows
            // The answer and the hidden rows may have changed the height since the first time, so
            // it is measured again.
            sheet.resize(sheet.width(), column->totalHeightForWidth(sheet.width()));
            QDir().mkpath(QStringLiteral("screenshots"));
            for (const int dpr : {1, 2}) {
                // The image has its size in pixels and the ratio tells the painter to scale: a
                // sheet of 300 by 900 becomes 600 by 1800 at a ratio of 2.
                QImage image(sheet.size() * dpr, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                sheet.render(&image);
                QVERIFY(image.save(
                    QStringLiteral("screenshots/settings-%1@%2x.png")
                        .arg(variant ? QStringLiteral("variant") : QStringLiteral("default"))
                        .arg(dpr)));
            }
        }
    }

    // What a screen reader finds in the panel: the choices say which one is chosen, and the
    // controls that repeat say what they belong to.
    void accessibility_data() {
        // Each row gives the role, the name, the actions split by commas, the states split by
        // blanks, and the value. A name with a slash asks for the control inside the group named
        // before it.
        accessColumns();
        const QString toggle = QStringLiteral("Toggle");
        const QString press = QStringLiteral("Press");
        QTest::newRow("chosen accent") << "radio button"
                                       << "Coral" << toggle << "checkable checked"
                                       << "";
        QTest::newRow("other accent") << "radio button"
                                      << "Amber" << toggle << "checkable"
                                      << "";
        QTest::newRow("chosen break accent") << "radio button"
                                             << "Mint" << toggle << "checkable checked"
                                             << "";
        QTest::newRow("focus color group") << "group"
                                           << "Focus color"
                                           << ""
                                           << ""
                                           << "";
        QTest::newRow("break color group") << "group"
                                           << "Break color"
                                           << ""
                                           << ""
                                           << "";
        // The same control as in the first row, found through its group this time, which proves
        // that the group really contains it.
        QTest::newRow("accent in its group") << "radio button"
                                             << "Focus color/Coral" << toggle << "checkable checked"
                                             << "";
        // A hex colour is no number to step, so the field is plain text that can take the focus,
        // without the increase and decrease actions.
        QTest::newRow("hex field in its group") << "text"
                                                << "Break color/Break color hex value"
                                                << "SetFocus"
                                                << "editable"
                                                << "59cca6";
        // The actions of a number field or a size field: take the focus, and one step either way.
        const QString steps = QStringLiteral("SetFocus,Increase,Decrease");
        QTest::newRow("focus minutes") << "spin button"
                                       << "Focus, minutes" << steps << "editable"
                                       << "20";
        QTest::newRow("sessions per cycle") << "spin button"
                                            << "Sessions per cycle" << steps << "editable"
                                            << "4";
        QTest::newRow("alert group") << "group"
                                     << "Session end alert"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("chosen alert") << "radio button"
                                      << "Session end alert/Banner" << toggle << "checkable checked"
                                      << "";
        QTest::newRow("alert off") << "radio button"
                                   << "Session end alert/Off" << toggle << "checkable"
                                   << "";
        QTest::newRow("dock group") << "group"
                                    << "Docking"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("dock off, chosen") << "radio button"
                                          << "Docking/Off" << toggle << "checkable checked"
                                          << "";
        QTest::newRow("dock cell") << "radio button"
                                   << "Dock to the right edge" << toggle << "checkable"
                                   << "";
        // The button shows just "Upload"; its name adds what is uploaded, as three such buttons
        // stand in the panel.
        QTest::newRow("background upload") << "button"
                                           << "Upload background image" << press << ""
                                           << "";
        QTest::newRow("focus sound upload") << "button"
                                            << "Upload focus end chime" << press << ""
                                            << "";
        QTest::newRow("break sound upload") << "button"
                                            << "Upload break end chime" << press << ""
                                            << "";
        QTest::newRow("expanded width") << "spin button"
                                        << "Expanded window width" << steps << "editable"
                                        << "1080";
        QTest::newRow("expanded height") << "spin button"
                                         << "Expanded window height" << steps << "editable"
                                         << "720";
        QTest::newRow("compact width") << "spin button"
                                       << "Compact window width" << steps << "editable"
                                       << "220";
        QTest::newRow("compact height") << "spin button"
                                        << "Compact window height" << steps << "editable"
                                        << "64";
        QTest::newRow("switch") << "check box"
                                << "Long breaks" << toggle << "checkable checked"
                                << "On";
        QTest::newRow("heading") << "label"
                                 << "Timer"
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("row label") << "label"
                                   << "Sessions per cycle"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("caption") << "label"
                                 << "Sessions before a long break."
                                 << ""
                                 << ""
                                 << "";
    }
    // Each row checks a new panel on default settings, which is where values such as 20 minutes
    // and 1080 by 720 come from.
    void accessibility() {
        auto panel = makePanel();
        accessCheck(accessTree(panel.get()));
    }

    // The choices are changed behind the panel's back, and assistive technology must find the new
    // ones checked and the old ones not.
    void accessibleChoicesFollowTheSettings() {
        auto panel = makePanel();
        store->updateSettings([](Settings& s) {
            s.focusAccent = QStringLiteral("#6aa9ff");
            s.sessionEndAlert = QStringLiteral("off");
        });
        prefs->setDockModeRaw(QStringLiteral("right"));
        const QList<AccessNode> tree = accessTree(panel.get());
        // True only if exactly one radio button has this name and is checked. A name found twice
        // or not at all also gives false.
        auto checked = [&](const QString& name) {
            const QList<AccessNode> found = accessFind(tree, QAccessible::RadioButton, name);
            return found.size() == 1 && found[0].iface->state().checked;
        };
        QVERIFY(checked(QStringLiteral("Blue")));
        QVERIFY(!checked(QStringLiteral("Coral")));
        QVERIFY(checked(QStringLiteral("Session end alert/Off")));
        QVERIFY(!checked(QStringLiteral("Session end alert/Banner")));
        QVERIFY(checked(QStringLiteral("Dock to the right edge")));
        QVERIFY(!checked(QStringLiteral("Docking/Off")));
        // A sound of one's own turns its button into Replace, still saying which sound.
        store->updateSettings([](Settings& s) { s.hasBreakSound = true; });
        // The tree is read again, because the button's name has changed since the first one was
        // taken.
        QCOMPARE(accessFind(accessTree(panel.get()), QAccessible::Button,
                            QStringLiteral("Replace break end chime"))
                     .size(),
                 1);
    }

    // Arrow keys within a group of choices: from the control named `from`, the key moves the
    // focus to `to`; accents and alert styles are chosen on the way, docking only by Space.
    void choiceArrows_data() {
        // The last three columns are what the store and the preferences hold after the key. Where
        // the key chooses nothing they repeat the defaults.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("dock");
        // The accents stand in the order Coral, Amber, Rose, Blue. Right and Down go forward, Left
        // and Up back.
        QTest::newRow("accent right") << "Coral" << int(Qt::Key_Right) << "Amber"
                                      << "#f2a65a"
                                      << "banner"
                                      << "none";
        QTest::newRow("accent down") << "Coral" << int(Qt::Key_Down) << "Amber"
                                     << "#f2a65a"
                                     << "banner"
                                     << "none";
        QTest::newRow("accent left wraps") << "Coral" << int(Qt::Key_Left) << "Blue"
                                           << "#6aa9ff"
                                           << "banner"
                                           << "none";
        // The accent is expected in small letters here because the swatch wrote it. Rows that
        // leave the colour alone expect the default's own spelling, #FF7361.
        QTest::newRow("accent from the end wraps") << "Blue" << int(Qt::Key_Right) << "Coral"
                                                   << "#ff7361"
                                                   << "banner"
                                                   << "none";
        QTest::newRow("alert right")
            << "Session end alert/Banner" << int(Qt::Key_Right) << "Session end alert/Full screen"
            << "#FF7361"
            << "fullscreen"
            << "none";
        QTest::newRow("alert left")
            << "Session end alert/Banner" << int(Qt::Key_Left) << "Session end alert/Off"
            << "#FF7361"
            << "off"
            << "none";
        // In the 3 by 3 grid, Up goes from cell 4 to cell 1. The focus moves but the mode stays
        // "none", since choosing a cell would move the window at once.
        QTest::newRow("dock up moves only")
            << "Docking/Off" << int(Qt::Key_Up) << "Dock to the top edge"
            << "#FF7361"
            << "banner"
            << "none";
        QTest::newRow("dock right")
            << "Docking/Off" << int(Qt::Key_Right) << "Dock to the right edge"
            << "#FF7361"
            << "banner"
            << "none";
        QTest::newRow("dock down") << "Dock to the top edge" << int(Qt::Key_Down) << "Docking/Off"
                                   << "#FF7361"
                                   << "banner"
                                   << "none";
        // At the edge of the grid the focus stays where it is, unlike in the row of accents, which
        // wraps around.
        QTest::newRow("dock grid edge stops")
            << "Dock in the top-left corner" << int(Qt::Key_Left) << "Dock in the top-left corner"
            << "#FF7361"
            << "banner"
            << "none";
        QTest::newRow("dock grid does not wrap")
            << "Dock in the bottom-right corner" << int(Qt::Key_Down)
            << "Dock in the bottom-right corner"
            << "#FF7361"
            << "banner"
            << "none";
        QTest::newRow("another key") << "Coral" << int(Qt::Key_A) << "Coral"
                                     << "#FF7361"
                                     << "banner"
                                     << "none";
    }
    void choiceArrows() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        auto panel = makePanel();
        const QList<AccessNode> tree = accessTree(panel.get());
        // Finds the widget behind a name in the accessibility tree, or null unless exactly one
        // radio button matches, so a misspelt row fails at the check and not at the key press.
        auto control = [&](const QString& name) -> QWidget* {
            const QList<AccessNode> found = accessFind(tree, QAccessible::RadioButton, name);
            return found.size() == 1 ? qobject_cast<QWidget*>(found[0].iface->object()) : nullptr;
        };
        QWidget* start = control(from);
        QVERIFY(start);
        QVERIFY(control(to));
        // Giving the focus by code is enough to start from; `from` need not be the chosen control.
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key));
        // The panel's own focusWidget() is used, which also holds the focused child while the
        // window is not the active one.
        QCOMPARE(panel->focusWidget(), control(to));
        QTEST(store->settings().focusAccent, "accent");
        QTEST(store->settings().sessionEndAlert, "alert");
        QTEST(prefs->dockModeRaw(), "dock");
    }

    // Tab stops once in a group, on the chosen choice; arrows in the dock grid only move, and
    // the cell's own action docks.
    void choiceGroupsTakeOneTabStop() {
        auto panel = makePanel();
        const QList<PresetSwatch*> swatches = panel->focusColor()->swatches();
        // Tells for each swatch whether Tab stops there. In a group exactly one entry should be
        // true.
        auto stops = [&] {
            QList<bool> out;
            for (PresetSwatch* swatch : swatches)
                out << (swatch->focusPolicy() == Qt::TabFocus);
            return out;
        };
        QCOMPARE(stops(), (QList<bool>{true, false, false, false}));
        // Choosing another colour moves the tab stop along with it, from the first swatch to the
        // third.
        swatches[2]->click();
        QCOMPARE(stops(), (QList<bool>{false, false, true, false}));
        DockModePicker* dock = panel->dockPicker();
        QCOMPARE(dock->cells()[4]->focusPolicy(), Qt::TabFocus);
        QCOMPARE(dock->cells()[5]->focusPolicy(), Qt::NoFocus);
        dock->cells()[4]->setFocus();
        QTest::keyClick(dock->cells()[4], Qt::Key_Right);
        // The arrow has moved the focus to the right edge's cell, but nothing is docked yet.
        QCOMPARE(prefs->dockModeRaw(), QStringLiteral("none"));
        // The action a screen reader would use must dock just like a click on the cell.
        QAccessible::queryAccessibleInterface(dock->cells()[5])
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(prefs->dockModeRaw(), QStringLiteral("right"));
        // The tab stop follows the chosen cell, so it leaves the middle once the window is docked
        // to the right.
        QCOMPARE(dock->cells()[5]->focusPolicy(), Qt::TabFocus);
        QCOMPARE(dock->cells()[4]->focusPolicy(), Qt::NoFocus);
    }
};

// Creates the application and runs the slots above. The test class and the fake notification
// server are both declared in this source file, so the generated code for them is included after
// it.
QTEST_MAIN(SettingsPanelTest)
#include "tst_settingspanel.moc"
