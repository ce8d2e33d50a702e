#include <design/FakeTime.h>

#include <account/Account.h>
#include <account/Api.h>
#include <account/AuthForm.h>
#include <app/DesktopIntegration.h>
#include <app/SidePanels.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelField.h>
#include <design/motion/ReduceMotion.h>
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <fakes/FakeMotionSetting.h>
#include <notes/AddPriorityRow.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>
#include <notes/Priorities.h>
#include <notes/PriorityRow.h>
#include <notes/WorkPanel.h>
#include <panels/PresetSwatch.h>
#include <panels/StepButton.h>
#include <support/AccessEvents.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/controls/GhostButton.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/PlayButton.h>
#include <window/controls/SignupPill.h>
#include <window/controls/TimerControls.h>
#include <window/layouts/RegularHeader.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>
#include <window/sidebar/TabButton.h>

#include <support/MainViewRig.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>

// The keyboard in a real (offscreen) main window with its side panels: Tab goes round the
// window in reading order, and the focus never lands on a control by itself when the one
// that had it goes away.
class KeyboardFocusTest : public QObject, MainViewRig {
    Q_OBJECT
    std::unique_ptr<UserDefaults> deskDefaults;
    std::unique_ptr<LocalPrefs> deskPrefs;
    std::unique_ptr<DesktopIntegration> desktop;
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<SidePanels> sidePanels;
    bool build(const QSize& size = QSize(1200, 760)) { return showActiveMainView(size); }
    // Opens `panel` and lets the sidebar slide in.
    void open(PanelView panel) {
        panelState->show(panel);
        time->advance(2);
        QTRY_VERIFY(sidebar() && sidebar()->panel() && sidebar()->panel()->isVisible());
    }
    QWindow* handle() const { return window->windowHandle(); }
    ContentView* view() const { return static_cast<ContentView*>(window->content()); }
    RegularLayout* regular() const { return qobject_cast<RegularLayout*>(view()->layoutWidget()); }
    Sidebar* sidebar() const { return regular() ? regular()->sidebar() : nullptr; }
    WorkPanel* work() const {
        return sidebar() ? qobject_cast<WorkPanel*>(sidebar()->panel()) : nullptr;
    }
    NoteTextView* note() const { return work()->editor()->textView()->textView(); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    static QString describe(QWidget* w) {
        if (!w)
            return QStringLiteral("nothing");
        QString name = w->accessibleName();
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
            name = iface->text(QAccessible::Name);
        return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(w->metaObject()->className()), name);
    }

    // Tab, or Ctrl+Tab out of a text view, where Tab types a tab; backwards with Shift.
    void tab(bool forward) {
        const bool text = qobject_cast<QTextEdit*>(focus());
        Qt::KeyboardModifiers mods = text ? Qt::ControlModifier : Qt::NoModifier;
        if (!forward)
            mods |= Qt::ShiftModifier;
        QTest::keyClick(handle(), forward ? Qt::Key_Tab : Qt::Key_Backtab, mods);
    }

    // The stops Tab visits from the window's own place until it comes round again.
    QList<QWidget*> cycle(bool forward) {
        view()->setFocus(); // the window's own place, where it starts
        QList<QWidget*> seen;
        for (int i = 0; i < 200; ++i) {
            tab(forward);
            QWidget* at = focus();
            if (!seen.isEmpty() && at == seen.first())
                return seen;
            if (seen.contains(at)) {
                qWarning() << "Tab went round without its start:" << describe(at);
                return {};
            }
            seen << at;
        }
        return {};
    }

    // Which part of the window a control belongs to, in the order they are read: the main
    // view, the sidebar's row of tabs (with the pin at its end), its panel, its footer.
    int partOf(QWidget* w) const {
        Sidebar* bar = panelState->panel() ? sidebar() : nullptr;
        if (!bar)
            return 0;
        if (bar->scrollArea()->isAncestorOf(w))
            return 2;
        if (w == regular()->pinButton())
            return 1;
        if (!bar->isAncestorOf(w))
            return 0;
        return w->mapTo(bar, QPoint()).y() < bar->height() / 2 ? 1 : 3; // tabs, else footer
    }

    QRect frameOf(QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint()), w->size()); }

    // Every control a person could Tab to: shown, enabled and taking focus by Tab. The minus
    // and plus beside a number field are for the pointer; the keyboard steps the field itself.
    QSet<QWidget*> reachable() const {
        QSet<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy() && !qobject_cast<StepButton*>(w))
                out.insert(w);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        // The settings panel's rows as the program shows them, on this test's own bus.
        deskDefaults = std::make_unique<UserDefaults>(QString());
        deskPrefs = std::make_unique<LocalPrefs>(*deskDefaults);
        desktop = std::make_unique<DesktopIntegration>(*deskPrefs);
    }
    void cleanupTestCase() {
        desktop.reset();
        deskPrefs.reset();
        deskDefaults.reset();
    }
    void init() {
        time = std::make_unique<FakeTime>();
        makeModel();
        // Awake throughout; a closed sidebar goes almost at once.
        timing = {.quietAfterMs = 60'000, .sidebarUnmountDelayMs = 10};
        // The real side panels, over this test's preferences.
        sidePanels = std::make_unique<SidePanels>(
            *prefs, motion, menus, desktop->hotkey(), desktop->alert(), desktop->updater(),
            WorkPanel::Timing{.priorities = {.checkDelayMs = 10, .collapseMs = 10}});
        panels = sidePanels->factory();
    }
    void cleanup() {
        menus.close();
        dropAll();
        panels = {};
        sidePanels.reset();
        time.reset();
    }

    // One Tab cycle goes through the main view and the open panel in reading order, reaches
    // every control once, and Shift+Tab walks it backwards; also for controls added or
    // chosen after the panel was built.
    void tabGoesRoundInReadingOrder_data() {
        QTest::addColumn<int>("panel"); // -1: none open
        QTest::addColumn<QString>("change");
        // The panel's read-only figures Tab must stop on, by class, in order.
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("no panel") << -1 << QString() << QStringList();
        QTest::newRow("work") << int(PanelView::priorities) << QString() << QStringList();
        QTest::newRow("work, priorities added")
            << int(PanelView::priorities) << QStringLiteral("add priorities") << QStringList();
        QTest::newRow("stats") << int(PanelView::stats) << QString()
                               << QStringList{"StatTile", "StatTile", "StatTile", "WeekChart"};
        QTest::newRow("settings") << int(PanelView::settings) << QString() << QStringList();
        QTest::newRow("settings, colour chosen")
            << int(PanelView::settings) << QStringLiteral("choose colour") << QStringList();
        QTest::newRow("account") << int(PanelView::account) << QString() << QStringList();
        QTest::newRow("tab switched")
            << int(PanelView::priorities) << QStringLiteral("switch to settings") << QStringList();
    }
    void tabGoesRoundInReadingOrder() {
        QFETCH(int, panel);
        QFETCH(QString, change);
        QVERIFY(build());
        if (panel >= 0)
            open(PanelView(panel));
        if (change == QLatin1String("add priorities")) {
            QLineEdit* add = work()->priorities()->addRow()->field();
            add->setFocus();
            for (const char* title : {"Write", "Read"}) {
                QTest::keyClicks(add, QString::fromLatin1(title));
                QTest::keyClick(add, Qt::Key_Return);
            }
            QTRY_COMPARE(work()->priorities()->rows().size(), 2);
        } else if (change == QLatin1String("choose colour")) {
            PresetSwatch* other = nullptr;
            for (PresetSwatch* swatch : sidebar()->findChildren<PresetSwatch*>())
                if (!other && !swatch->accessibleOn())
                    other = swatch;
            QVERIFY(other);
            QTest::mouseClick(other, Qt::LeftButton);
            QTRY_VERIFY(other->accessibleOn());
        } else if (change == QLatin1String("switch to settings")) {
            QTest::mouseClick(sidebar()->tabs().at(2), Qt::LeftButton);
            time->advance(2);
            QTRY_VERIFY(sidebar()->panelView() == PanelView::settings);
        }
        QTest::qWait(20); // rows and panels that were asked for have come in

        const QList<QWidget*> forward = cycle(true);
        QVERIFY(!forward.isEmpty());
        QStringList names;
        for (QWidget* w : forward)
            names << describe(w);
        const QString chain = names.join(QStringLiteral(" → "));
        QFETCH(QStringList, figures);
        QStringList figuresMet;
        for (QWidget* w : forward) {
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            if (cls == QLatin1String("StatTile") || cls == QLatin1String("WeekChart"))
                figuresMet << cls;
        }
        QVERIFY2(figuresMet == figures, qPrintable(chain));
        // Every control, once.
        QCOMPARE(QSet<QWidget*>(forward.begin(), forward.end()), reachable());
        // In reading order: part after part, and inside a part line by line, left to right.
        for (int i = 1; i < forward.size(); ++i) {
            QWidget* a = forward[i - 1];
            QWidget* b = forward[i];
            QVERIFY2(partOf(a) <= partOf(b), qPrintable(chain));
            if (partOf(a) != partOf(b))
                continue;
            const QRect ra = frameOf(a), rb = frameOf(b);
            const bool nextLine = rb.top() >= ra.bottom() - 1;
            const bool sameLine =
                rb.top() <= ra.bottom() && ra.top() <= rb.bottom() && rb.left() >= ra.right() - 1;
            QVERIFY2(nextLine || sameLine,
                     qPrintable(describe(a) + QStringLiteral(" before ") + describe(b) +
                                QStringLiteral(" in ") + chain));
        }
        if (panel >= 0)
            QVERIFY2(partOf(forward.last()) == 3, qPrintable(chain)); // the footer ends it

        // Backwards, the same way round.
        QList<QWidget*> backward = cycle(false);
        std::reverse(backward.begin(), backward.end());
        QVERIFY(!backward.isEmpty());
        QCOMPARE(backward, forward);

        // From any control, Tab goes on to the next one.
        for (int i = 0; i < forward.size(); ++i) {
            forward[i]->setFocus(Qt::OtherFocusReason);
            tab(true);
            QVERIFY2(focus() == forward[(i + 1) % forward.size()],
                     qPrintable(describe(forward[i]) + QStringLiteral(" → ") + describe(focus())));
        }
    }

    // When the control with the focus goes away, the keyboard goes to the window's own place
    // and the next Space presses nothing: not "Sign up", not Start.
    void focusThatGoesAwayPressesNothing_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("action");
        QTest::newRow("Escape from the note")
            << int(PanelView::priorities) << QStringLiteral("escape");
        QTest::newRow("Escape from a settings field")
            << int(PanelView::settings) << QStringLiteral("escape");
        QTest::newRow("another tab clicked")
            << int(PanelView::priorities) << QStringLiteral("click stats");
        QTest::newRow("window turned compact")
            << int(PanelView::priorities) << QStringLiteral("compact");
    }
    void focusThatGoesAwayPressesNothing() {
        QFETCH(int, panel);
        QFETCH(QString, action);
        QVERIFY(build());
        open(PanelView(panel));
        QWidget* typing = panel == int(PanelView::priorities)
                              ? static_cast<QWidget*>(note())
                              : sidebar()->panel()->findChild<QLineEdit*>();
        QVERIFY(typing);
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());

        if (action == QLatin1String("escape"))
            QTest::keyClick(handle(), Qt::Key_Escape);
        else if (action == QLatin1String("click stats"))
            QTest::mouseClick(sidebar()->tabs().at(1), Qt::LeftButton);
        else
            window->resize(359, 700);
        const std::optional<PanelView> panelAfter = panelState->panel();
        const PanelView viewAfter = panelState->view();
        // Whatever slides out has gone.
        time->advance(2);
        QTest::qWait(40);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(focus() == view(), qPrintable(describe(focus())));

        QTest::keyClick(handle(), Qt::Key_Space);
        QCOMPARE(store->timer().status, TimerStatus::Idle);
        QCOMPARE(panelState->panel(), panelAfter);
        QCOMPARE(panelState->view(), viewAfter);
        QVERIFY(!store->currentNote()); // nothing typed into a note
        QCOMPARE(focus(), view());
    }

    // Stop disables itself as it stops the session: the keyboard stays with the window, where
    // the next Space starts nothing, and Tab goes on from where Stop is.
    void aControlDisabledByItsPressLeavesTheKeyboardWithTheWindow() {
        QVERIFY(build());
        store->start();
        TimerControls* controls = regular()->controls();
        QTRY_VERIFY(controls->stopButton()->isEnabled());
        controls->stopButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(controls->stopButton()->hasFocus());

        QTest::keyClick(handle(), Qt::Key_Space);
        QCOMPARE(store->timer().status, TimerStatus::Idle);
        QVERIFY2(focus() == view(), qPrintable(describe(focus())));
        QTest::keyClick(handle(), Qt::Key_Space);
        QCOMPARE(store->timer().status, TimerStatus::Idle);
        QTest::keyClick(handle(), Qt::Key_Tab);
        QCOMPARE(focus(), static_cast<QWidget*>(controls->playButton()));
    }

    // Space or Return on a control that opens the account form takes the keyboard on into the
    // form's first field, once the panel shows on screen: a screen reader, which passes over
    // the focus of a control that does not show, then speaks "Name". A click leaves the
    // keyboard where it was.
    void signUpByKeyGoesOnIntoTheForm_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("key"); // 0 for a click
        QTest::newRow("header, Space") << "header" << 1200 << int(Qt::Key_Space);
        QTest::newRow("header, Return, panel over the main area")
            << "header" << 860 << int(Qt::Key_Return);
        QTest::newRow("footer, Space") << "footer" << 1200 << int(Qt::Key_Space);
        QTest::newRow("header, click") << "header" << 1200 << 0;
    }
    void signUpByKeyGoesOnIntoTheForm() {
        QFETCH(QString, from);
        QFETCH(int, width);
        QFETCH(int, key);
        QVERIFY(build(QSize(width, 760)));
        QVERIFY(QTest::qWaitFor([&] { return account->sessionReady(); }, 10'000));
        Pressable* control = regular()->header()->signupPill();
        if (from == QLatin1String("footer")) {
            open(PanelView::stats);
            control = nullptr;
            for (auto* button : sidebar()->footer()->findChildren<Pressable*>())
                if (QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name) ==
                    QLatin1String("Sign in"))
                    control = button;
        }
        QVERIFY(control && control->isVisible());
        // Where each focus went, and whether it showed on screen then.
        QStringList focused;
        QObject watching;
        connect(qApp, &QApplication::focusChanged, &watching, [&](QWidget*, QWidget* now) {
            if (now && QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name) ==
                           QLatin1String("Name"))
                focused << (now->isVisible() && !now->visibleRegion().isEmpty()
                                ? QStringLiteral("shown")
                                : QStringLiteral("hidden"));
        });
        AccessEvents heard;
        if (key) {
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QTest::keyClick(handle(), Qt::Key(key));
        } else {
            const QPoint at = control->mapTo(window.get(), control->rect().center());
            QTest::mouseMove(handle(), at);
            QTest::mouseClick(handle(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(panelState->panel(), std::optional(PanelView::account));
        auto* form = sidebar()->findChild<AuthForm*>();
        QVERIFY(form);
        QLineEdit* name = form->nameField()->lineEdit();
        // On its way in, the panel is not on screen yet, and the keyboard waits for it.
        QCoreApplication::processEvents();
        QVERIFY(!name->hasFocus());
        time->advance(2);
        QTRY_VERIFY(name->isVisible() && !name->visibleRegion().isEmpty());
        if (!key) {
            QCoreApplication::processEvents();
            QVERIFY(!name->hasFocus());
            QVERIFY(focused.isEmpty());
            return;
        }
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(focused, QStringList{QStringLiteral("shown")});
        QStringList foci;
        for (const AccessEvents::Event& e : heard.events)
            if (e.type == QAccessible::Focus)
                foci << e.name;
        QVERIFY2(!foci.isEmpty() && foci.last() == QLatin1String("Name"),
                 qPrintable(foci.join(", ")));
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "tst_keyboardfocus.moc"
