/*
 * Drives pressable controls and what goes with them, menus, tooltips, choice groups and hover
 * while scrolling, with synthetic input, then reads back clicks, state, accessibility and
 * geometry. Timed behaviour is either stepped with FakeTime, so that waits are exact, or given a
 * 10 ms delay and polled. Placement and arrow-key rules are plain static functions, called
 * directly with rows from data tables. Several menu tests share one MenuState member, so what one
 * of them leaves open is still there for the next.
 */
#include "FakeTime.h"
#include "Hover.h"

#include <design/kit/ChoiceGroup.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuRow.h>
#include <design/kit/Pressable.h>
#include <design/kit/ScrollHover.h>
#include <design/kit/Tip.h>
#include <design/kit/ToggleSwitch.h>

#include <core/RGBA.h>
#include <core/SharedTimer.h>
#include <design/Accent.h>

#include <QAccessible>
#include <QCursor>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A pressable that paints nothing.
using Probe = Pressable;

} // namespace

// One choice of a group, chosen or not as the test says.
class Choice : public Pressable {
public:
    // Starts with an empty action; the real one is set later, once the list of choices it walks
    // through exists.
    Choice(const QString& name, QWidget* parent) : Pressable({}, parent) {
        setAccessibleName(name);
        setAccessibleRole(QAccessible::RadioButton);
        setFixedSize(20, 20);
    }
    // The choices' own action calls this for every choice, so it must not run that action in turn.
    void choose(bool on) { setAccessibleOn(on); }
};

// Qt Test runs the private slots in order on a single object. A slot whose name ends in _data
// fills the table for its namesake, which then runs once per row.
class PressableTest : public QObject {
    Q_OBJECT
    // Where the menus built here open and close.
    MenuState menus;
private Q_SLOTS:
    // Follows one button through hover, press, drag off, release outside and a full click. Each
    // step starts from the state the last one left, so their order matters.
    void hoverPressAndClick() {
        FakeTime time;
        QWidget window;
        window.resize(200, 100);
        int clicks = 0;
        auto* button = new PanelButton(
            QStringLiteral("Save"), [&] { ++clicks; }, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);

        enter(button);
        QVERIFY(button->isHovered());
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(button->isPressed());
        // Dragging off drops the press look, and letting go out there runs nothing.
        QMouseEvent away(QEvent::MouseMove, QPointF(-20, -20), QPointF(-20, -20), QPointF(),
                         Qt::NoButton, Qt::LeftButton, {});
        // The move is built by hand so that it reports the left button as still held, and it goes
        // straight to the button, as Qt does for the widget where the press began.
        QCoreApplication::sendEvent(button, &away);
        QVERIFY(!button->isPressed());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(clicks, 0);
        // The abandoned press must leave nothing behind: this click alone takes the count from 0
        // to 1.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 1);
        QVERIFY(!button->isPressed());
        leave(button);
        QVERIFY(!button->isHovered());
    }

    void disabledUnderThePointerRestsAndRunsNothing() {
        FakeTime time;
        QWidget window;
        window.resize(200, 100);
        int clicks = 0;
        auto* probe = new Probe([&] { ++clicks; }, &window);
        probe->setGeometry(10, 10, 80, 30);
        probe->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The pointer arrives over the disabled control: Qt still sends it Enter.
        QTest::mouseMove(window.windowHandle(), QPoint(40, 20));
        enter(probe);
        // underMouse() is Qt's own flag and is true here, so it cannot stand in for the hover
        // state, which also needs the control to be enabled.
        QVERIFY(probe->underMouse());
        QVERIFY(!probe->isHovered());
        // A whole second is far longer than the 0.15 s fade, so a hover begun by mistake would
        // have reached its full level.
        time.advance(1);
        QCOMPARE(probe->hoverLevel(), 0.0);

        // Three ways in are tried: through the window's event delivery, straight to the widget and
        // by a call in code. The window point (40, 20) lies inside the probe, which spans x 10 to
        // 90 and y 10 to 40.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(5, 5));
        probe->click();
        QCOMPARE(clicks, 0);
        QVERIFY(!probe->isPressed());
        QCOMPARE(probe->pressLevel(), 0.0);

        // Enabled again under the pointer, it is hovered at once; disabled mid-press, it drops
        // hover and press immediately.
        probe->setEnabled(true);
        // No new Enter event is sent, so the hover has to be worked out when the control is
        // enabled.
        QVERIFY(probe->isHovered());
        QTest::mousePress(probe, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(probe->isPressed());
        probe->setEnabled(false);
        QVERIFY(!probe->isPressed());
        QVERIFY(!probe->isHovered());
        // The clock has not moved since the control was disabled, so both levels must jump to 0
        // instead of fading.
        QCOMPARE(probe->hoverLevel(), 0.0);
        QCOMPARE(probe->pressLevel(), 0.0);
        // The release lands inside the control, but its press was already dropped, so it must not
        // count as a click.
        QTest::mouseRelease(probe, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 0);
    }

    void hoverEasesOut() {
        FakeTime time;
        QWidget window;
        auto* button = new PanelButton(QStringLiteral("Go"), {}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enter(button);
        Pressable* probe = button;
        // An even pace would give 0.05 / 0.15, about 0.33, here. The bounds 0.2 and 1 leave room
        // for an easing curve, yet fail a level that has not started or has jumped to its end.
        time.advance(0.05);
        const double early = probe->hoverLevel();
        QVERIFY(early > 0.2 && early < 1); // under way after a third of 0.15 s
        // 0.05 + 0.11 = 0.16 s, just past the 0.15 s, so the level must have landed on 1.
        time.advance(0.11);
        QCOMPARE(probe->hoverLevel(), 1.0);
    }

    // An action that deletes its own control (or a menu item removing its row and menu) must
    // leave nothing touching freed memory; the sanitizer build checks this.
    void actionMayDeleteItsOwnControl() {
        QWidget window;
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching the dead button.
        QPointer<PanelButton> button;
        QString seen;
        button = new PanelButton(
            QStringLiteral("Remove"),
            [&, held = QString(1000, QLatin1Char('x'))] {
                // Deleted on the spot and not with deleteLater(), so the button dies while its own
                // mouse handling is still on the stack.
                delete button.data();
                seen = held; // the function's captures are still alive
            },
            &window);
        button->show();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!button);
        QCOMPARE(seen.size(), 1000);

        // A menu item that deletes the menu it sits in, and closes the open menu afterwards.
        menus.toggle(QStringLiteral("row"));
        // Declared before the menu is built, so the item's lambda can capture it by reference and
        // find the menu once it has been assigned.
        QPointer<PanelMenu> menu;
        bool ran = false;
        menu = new PanelMenu(menus,
                             {PanelMenuItem(Lucide::trash2, QStringLiteral("Delete"),
                                            [&] {
                                                ran = true;
                                                delete menu.data();
                                            })
                                  .withDanger()},
                             176, &window);
        menu->show();
        QTest::mouseClick(menu->rows().first(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(ran);
        QVERIFY(!menu);
        // The item closes the menu by default, so the open ID must be cleared even though the row
        // and the menu are already destroyed.
        QVERIFY(!menus.openID());
        // Carries out pending deferred deletions while the window still exists, so that trouble
        // with one shows in this test and not in a later one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void menuItemClosesOrStays() {
        QWidget window;
        window.resize(300, 300);
        MenuState& state = menus;
        // The state is shared with other tests, so it is closed first and the toggle below starts
        // from nothing open.
        state.close();
        int stays = 0, closes = 0;
        auto* menu =
            new PanelMenu(menus,
                          {PanelMenuItem(Lucide::check, QStringLiteral("Keep"), [&] { ++stays; })
                               .withCloses(false),
                           PanelMenuItem(Lucide::x, QStringLiteral("Done"), [&] { ++closes; })},
                          176, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        state.toggle(QStringLiteral("m"));
        QTest::mouseClick(menu->rows()[0], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(stays, 1);
        // The first item opted out of closing, so its action ran and "m" is still open; the second
        // keeps the default and clears the ID.
        QCOMPARE(state.openID(), QStringLiteral("m"));
        QTest::mouseClick(menu->rows()[1], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(closes, 1);
        QVERIFY(!state.openID());

        // Rebuilding from inside an action (arming a danger entry) keeps the menu usable.
        bool armed = false;
        menu->setItems(
            {PanelMenuItem(Lucide::trash2, QStringLiteral("Delete"),
                           [&] {
                               armed = true;
                               // This replaces the very row whose action is running, so that row
                               // and its function must last until the call returns. The outer item
                               // does not close the menu, which leaves the armed entry on show.
                               menu->setItems(
                                   {PanelMenuItem(Lucide::trash2, QStringLiteral("Delete"), [] {})
                                        .withDanger()
                                        .withArmed()});
                           })
                 .withDanger()
                 .withCloses(false)});
        QTest::mouseClick(menu->rows()[0], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(armed);
        // With deferred deletions carried out, exactly one row must remain; a replaced row that
        // lingered in the list would be counted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menu->rows().size(), 1);
        QVERIFY(menu->rows()[0]->item().armed);
        QVERIFY(menu->rows()[0]->isRed()); // red at rest
    }

    void tipWaitsForARestAndRestartsOnReentry() {
        // The wait runs on the shared timer's clock, which the test moves and then wakes the
        // timer on: nothing here waits in real time.
        FakeTime time;
        const auto pass = [&time](double seconds) {
            time.advance(seconds);
            SharedTimer::instance().wake();
        };
        QWidget window;
        window.resize(300, 200);
        auto* target = new QWidget(&window);
        target->setGeometry(100, 20, 40, 20);
        Tip* tip = Tip::install(target, QStringLiteral("Settings"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Rest 0.4 s of the 0.5 s, leave: nothing shows, then or later.
        enter(target);
        pass(0.4);
        QVERIFY(!tip->isShown());
        leave(target);
        // By now 1.4 s have gone by since the pointer entered, so a wait that leaving had failed
        // to cancel would have ended.
        pass(1);
        QVERIFY(!tip->isShown());

        // Leaving after 0.4 s and coming straight back starts a full wait from the re-entry.
        enter(target);
        pass(0.4);
        leave(target);
        enter(target);
        // This is 0.85 s after the first entry but only 0.45 s after the second, so a wait counted
        // from the first entry would already show the tip. The next 0.05 s completes the 0.5 s.
        pass(0.45);
        QVERIFY(!tip->isShown());
        pass(0.05);
        QVERIFY(tip->isShown());
        QVERIFY(tip->isBubbleVisible());
        QVERIFY(tip->bubble()->isVisible());
        QVERIFY(tip->bubble()->parentWidget() == &window); // an overlay, not a window
        QVERIFY(!tip->bubble()->isWindow());
        // The bubble lies over the window's other widgets, so it must let the mouse through or it
        // would take clicks and hover from them.
        QVERIFY(tip->bubble()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Below the view, 6 points away, centred.
        const QRectF frame = tip->bubbleFrame();
        // The target ends at y 20 + 20 = 40, and the gap of 6 gives 46. Its centre is at x 100 +
        // 40 / 2 = 120.
        QCOMPARE(frame.top(), 46.0);
        QCOMPARE(frame.center().x(), 120.0);
        leave(target);
        // No time passes between leaving and this check, so the tip has to go at once, without
        // waiting for the timer.
        QVERIFY(!tip->isShown());
    }

    // Tells apart two states of a tip: isShown() turns true when the wait is over, while
    // isBubbleVisible() also needs the tip to be enabled. While the act is on, its tip is
    // disabled, so only the first becomes true.
    void disabledTipStillNamesTheView() {
        QWidget window;
        auto* act = new PanelAct(
            Lucide::pin, QStringLiteral("Pin on top"), [] {}, &window);
        act->setOn(true);
        act->move(200, 10);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(act->accessibleName(), QStringLiteral("Pin on top"));
        Tip* tip = Tip::of(act);
        QVERIFY(tip);
        // Without FakeTime the wait runs in real time, so it is cut to 10 ms and the result is
        // polled with QTRY_VERIFY.
        tip->setTiming({.delayMs = 10});
        QVERIFY(!tip->isEnabled());
        enter(act);
        QTRY_VERIFY(tip->isShown());
        QVERIFY(!tip->isBubbleVisible());
        // The bubble may not have been created at all, so null is accepted as well as a hidden
        // one.
        QVERIFY(!tip->bubble() || !tip->bubble()->isVisible());
        // Turned off, the tip may show; trailing edges line up.
        act->setOn(false);
        // The pointer has not left, so turning the act off must bring up the bubble at once,
        // without a second wait.
        QVERIFY(tip->isBubbleVisible());
        // The act was moved to x 200, so a trailing edge at 228 goes with an act 28 wide.
        QCOMPARE(tip->bubbleFrame().right(), 228.0);
        QCOMPARE(act->accessibleName(), QStringLiteral("Pin on top"));
    }

    // Assistive technology sees each control for what it is and can use it: buttons press,
    // the switch toggles; a disabled control offers nothing to do.
    void accessibleRoles_data() {
        // The action column holds the single action that the control must offer: toggle for the
        // switch and press for the others.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::newRow("text button") << "button" << int(QAccessible::Button) << "Save"
                                     << QAccessibleActionInterface::pressAction();
        QTest::newRow("icon action") << "act" << int(QAccessible::Button) << "Pin on top"
                                     << QAccessibleActionInterface::pressAction();
        QTest::newRow("menu item") << "menu" << int(QAccessible::MenuItem) << "Edit"
                                   << QAccessibleActionInterface::pressAction();
        QTest::newRow("switch") << "switch" << int(QAccessible::CheckBox) << "Sound"
                                << QAccessibleActionInterface::toggleAction();
    }
    void accessibleRoles() {
        QFETCH(QString, kind);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, action);
        QWidget window;
        int runs = 0;
        auto count = [&runs] { ++runs; };
        Pressable* control = nullptr;
        if (kind == QLatin1String("button")) {
            control = new PanelButton(name, count, &window);
        } else if (kind == QLatin1String("act")) {
            control = new PanelAct(Lucide::pin, name, count, &window);
        } else if (kind == QLatin1String("menu")) {
            auto* menu =
                new PanelMenu(menus, {PanelMenuItem(Lucide::pencil, name, count)}, 176, &window);
            // The menu builds its rows itself, so the control under test is looked up among its
            // children; the check below catches a null result.
            control = menu->findChild<PanelMenuRow*>();
        } else {
            auto* toggle = new ToggleSwitch(name, false, &window);
            // The switch takes no action function, so its change signal is counted in place of a
            // click.
            connect(toggle, &ToggleSwitch::isOnChanged, this, count);
            control = toggle;
        }
        QVERIFY(control);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(control);
        QVERIFY(a11y);
        QCOMPARE(int(a11y->role()), role);
        QCOMPARE(a11y->text(QAccessible::Name), name);
        QVERIFY(a11y->state().focusable);
        QAccessibleActionInterface* actions = a11y->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{action});
        actions->doAction(action);
        QCOMPARE(runs, 1);

        // The interfaces obtained before are asked again, so the state and the action list must be
        // read from the control each time and not remembered.
        control->setEnabled(false);
        QVERIFY(a11y->state().disabled);
        QVERIFY(actions->actionNames().isEmpty());
        // Asking for the action although it is no longer listed must do nothing, and the count
        // stays at 1.
        actions->doAction(action);
        QCOMPARE(runs, 1);
    }

    // Where an arrow key moves in a group of choices laid out in rows.
    void choiceTargets_data() {
        // Indices run row by row from 0, and a target of -1 means that the key moves nowhere. The
        // single row of four wraps at its ends and takes Up and Down as previous and next; the
        // grids stop at their edges.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("target");
        QTest::newRow("row: right") << 0 << 4 << 4 << int(Qt::Key_Right) << 1;
        QTest::newRow("row: down is next") << 1 << 4 << 4 << int(Qt::Key_Down) << 2;
        QTest::newRow("row: up is previous") << 1 << 4 << 4 << int(Qt::Key_Up) << 0;
        QTest::newRow("row: right wraps") << 3 << 4 << 4 << int(Qt::Key_Right) << 0;
        QTest::newRow("row: left wraps") << 0 << 4 << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("column: down") << 0 << 3 << 1 << int(Qt::Key_Down) << 1;
        QTest::newRow("other key") << 0 << 4 << 4 << int(Qt::Key_Space) << -1;
        // In a grid of 3 by 3, index 4 is the middle cell: Right and Left give 5 and 3, Up and
        // Down give 4 - 3 = 1 and 4 + 3 = 7.
        QTest::newRow("grid: right") << 4 << 9 << 3 << int(Qt::Key_Right) << 5;
        QTest::newRow("grid: left") << 4 << 9 << 3 << int(Qt::Key_Left) << 3;
        QTest::newRow("grid: up") << 4 << 9 << 3 << int(Qt::Key_Up) << 1;
        QTest::newRow("grid: down") << 4 << 9 << 3 << int(Qt::Key_Down) << 7;
        // Index 6 exists, but it begins the next row, so a plain check against the count would not
        // be enough to stop the move.
        QTest::newRow("grid: right edge stops") << 5 << 9 << 3 << int(Qt::Key_Right) << -1;
        QTest::newRow("grid: left edge stops") << 3 << 9 << 3 << int(Qt::Key_Left) << -1;
        QTest::newRow("grid: top stops") << 1 << 9 << 3 << int(Qt::Key_Up) << -1;
        QTest::newRow("grid: bottom stops") << 7 << 9 << 3 << int(Qt::Key_Down) << -1;
        // Five choices in three columns leave just 3 and 4 in the last row. Down from 2 would be
        // 5, past the end, while down from 1 is 4, which exists.
        QTest::newRow("short last row: no cell below") << 2 << 5 << 3 << int(Qt::Key_Down) << -1;
        QTest::newRow("short last row: cell below") << 1 << 5 << 3 << int(Qt::Key_Down) << 4;
        // The last valid index is 3, so a start at 4 gives no target and is not wrapped back into
        // the group.
        QTest::newRow("outside the group") << 4 << 4 << 4 << int(Qt::Key_Right) << -1;
    }
    void choiceTargets() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, key);
        // QTEST compares with the "target" column of the current row, which is why that column is
        // not fetched above.
        QTEST(ChoiceGroup::target(index, count, columns, key), "target");
    }

    // A group of choices: each is a radio button that says whether it is the chosen one,
    // Tab stops only on the chosen one, and the arrows choose the neighbour.
    void choiceGroup() {
        QWidget window;
        QList<Choice*> choices;
        int chosen = 0;
        for (int i = 0; i < 3; ++i) {
            auto* choice = new Choice(QStringLiteral("Choice %1").arg(i), &window);
            // The list is captured by reference and filled later, so each action sees all three
            // choices when it runs. The index is copied, since the loop variable changes.
            choice->setAction([&choices, &chosen, i] {
                chosen = i;
                for (int j = 0; j < choices.size(); ++j)
                    choices[j]->choose(j == i);
            });
            choices.append(choice);
        }
        // One choice is made before the group is built, so the group has a chosen member to give
        // the Tab stop to.
        choices[0]->choose(true);
        // Three choices in three columns form a single row, so the arrows wrap. In the choose mode
        // an arrow also chooses the neighbour instead of just moving the focus.
        new ChoiceGroup({choices.cbegin(), choices.cend()}, 3, ChoiceGroup::Arrows::choose,
                        &window);
        // Collects the Tab stops of all choices in one list, so a missing stop and a surplus one
        // both fail the same comparison.
        auto stops = [&] {
            QList<bool> out;
            for (Choice* choice : choices)
                out << (choice->focusPolicy() == Qt::TabFocus);
            return out;
        };
        QAccessibleInterface* second = QAccessible::queryAccessibleInterface(choices[1]);
        QCOMPARE(second->role(), QAccessible::RadioButton);
        QVERIFY(second->state().checkable);
        QVERIFY(!second->state().checked);
        QCOMPARE(second->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::toggleAction()});
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(stops(), (QList<bool>{true, false, false}));

        choices[0]->setFocus();
        QTest::keyClick(choices[0], Qt::Key_Right);
        // This window is never shown, so no child has the active keyboard focus and hasFocus()
        // would be false. The window's focusWidget() still tells which child the focus was given
        // to.
        QCOMPARE(window.focusWidget(), choices[1]);
        QCOMPARE(chosen, 1);
        QVERIFY(second->state().checked);
        QCOMPARE(stops(), (QList<bool>{false, true, false}));
        // The first Left goes from 1 back to 0, and the second wraps from 0 to 2.
        QTest::keyClick(choices[1], Qt::Key_Left);
        QTest::keyClick(choices[0], Qt::Key_Left);
        QCOMPARE(window.focusWidget(), choices[2]);
        QCOMPARE(chosen, 2);
        // With a modifier the key is not the group's.
        QTest::keyClick(choices[2], Qt::Key_Right, Qt::ControlModifier);
        // A plain Right would have wrapped from 2 to 0, so an unchanged 2 shows that the key was
        // left alone.
        QCOMPARE(chosen, 2);
    }

    // Space and Return press a focused control, once per press however long the key is held;
    // keys with modifiers belong to shortcuts and pass on.
    void keysPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("runs");
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
        // Qt marks keypad keys with KeypadModifier, so this one modifier must not make the key
        // count as a shortcut.
        QTest::newRow("keypad enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
        // Just the repeated press is sent, without a first one, so nothing may run at all.
        QTest::newRow("held space repeats nothing")
            << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("ctrl+return is a shortcut")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
        QTest::newRow("shift+space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 0;
    }
    void keysPress() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(int, runs);
        QWidget window;
        int clicks = 0;
        auto* button = new PanelButton(
            QStringLiteral("Save"), [&] { ++clicks; }, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->setFocus(Qt::TabFocusReason);
        // No release follows, so the action has to run on the press itself. Building the event by
        // hand also lets a row set the auto-repeat flag.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeat);
        QCoreApplication::sendEvent(button, &press);
        QCOMPARE(clicks, runs);
        // Disabled, it takes no keys.
        button->setEnabled(false);
        // Plain Space does press an enabled button, as the first row shows, so an unchanged count
        // here comes from the disabling alone.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &again);
        QCOMPARE(clicks, runs);
    }

    // Tab reaches a control, a click does not take the focus from a text field, and the
    // focused control wears a ring in the accent that nothing else draws.
    void focusByTabOnlyWithARing() {
        QWidget window;
        window.resize(200, 100);
        auto* field = new QLineEdit(&window);
        field->setGeometry(10, 10, 100, 24);
        auto* probe = new Probe({}, &window);
        probe->setGeometry(10, 50, 80, 30);
        // Pure red can be told by its channels: the checks below expect full red and no green in
        // the ring.
        setAccent(&window, RGBA::fromRgb(0xFF0000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(40, 15));
        QVERIFY(field->hasFocus());
        // Taken after the click and before Tab, this is the look without focus that the later
        // images are compared with.
        const QImage plain = probe->grab().toImage();
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(probe->hasFocus());
        const QImage ringed = probe->grab().toImage();
        // The ring's stroke lies just inside the edge, clear of the rounded corners.
        const QColor edge = ringed.pixelColor(40, 1);
        // The pixel is halfway along the top edge of the probe, at x 40 of 80, and one row in.
        QCOMPARE(edge.red(), 255);
        QCOMPARE(edge.green(), 0);
        QVERIFY(plain.pixelColor(40, 1) != edge);
        QCOMPARE(ringed.pixelColor(40, 15), plain.pixelColor(40, 15)); // inside untouched
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(probe, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(field->hasFocus());
        // Comparing the whole image shows that losing the focus takes away every trace of the
        // ring.
        QCOMPARE(probe->grab().toImage(), plain);
    }

    void switchReportsItsState() {
        QWidget window;
        auto* toggle = new ToggleSwitch(QStringLiteral("Sound"), false, &window);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(a11y->state().checkable);
        QVERIFY(!a11y->state().checked);
        QCOMPARE(a11y->text(QAccessible::Value), QStringLiteral("Off"));
        toggle->setOn(true);
        QVERIFY(a11y->state().checked);
        QCOMPARE(a11y->text(QAccessible::Value), QStringLiteral("On"));
        // The switch was turned on in code and is now turned off through the accessible action, so
        // both routes must end in the same state and be reported alike.
        a11y->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!toggle->isOn());
        QVERIFY(!a11y->state().checked);
    }

    void menuStateToggleAndClose() {
        MenuState state;
        QSignalSpy changed(&state, &MenuState::openIDChanged);
        state.close();
        QCOMPARE(changed.count(), 0); // nothing open: nothing written
        state.toggle(QStringLiteral("a"));
        QCOMPARE(state.openID(), QStringLiteral("a"));
        state.toggle(QStringLiteral("b"));
        QCOMPARE(state.openID(), QStringLiteral("b"));
        state.toggle(QStringLiteral("b"));
        QVERIFY(!state.openID());
        // Three changes: to a, to b and to none. Going from a to b is a single change, with no
        // closed state reported in between.
        QCOMPARE(changed.count(), 3);
        state.toggle(QStringLiteral("a"));
        state.close();
        QVERIFY(!state.openID());
        // Opening a and closing it adds two: 3 + 2 = 5.
        QCOMPARE(changed.count(), 5);
        state.close();
        QCOMPARE(changed.count(), 5);
    }

    void containsWithinTwoPoints_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        // The kept widget spans x 50...90, y 30...50 in the window.
        QTest::newRow("inside") << QPointF(60, 40) << true;
        // The left edge is at 50, so 48.5 is 1.5 away and within the margin of 2, while 47 further
        // down is 3 away and outside. A distance of exactly 2 is not tested.
        QTest::newRow("1.5 left") << QPointF(48.5, 40) << true;
        QTest::newRow("1.5 below") << QPointF(60, 51.5) << true;
        QTest::newRow("3 left") << QPointF(47, 40) << false;
        QTest::newRow("3 right") << QPointF(93, 40) << false;
        QTest::newRow("3 above") << QPointF(60, 27) << false;
    }
    void containsWithinTwoPoints() {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        MenuState state;
        QVERIFY(!state.contains(point)); // nothing kept
        QWidget window;
        auto* holder = new QWidget(&window);
        // The button sits in a holder so that its own position (30, 20) differs from its place in
        // the window, (20 + 30, 10 + 20) = (50, 30). Taking the position without mapping it to the
        // window would fail the rows.
        holder->setGeometry(20, 10, 200, 100);
        auto* button = new QWidget(holder);
        button->setGeometry(30, 20, 40, 20);
        window.show();
        state.keep(QStringLiteral("button"), button);
        QCOMPARE(state.contains(point), inside);
    }

    // A bubble never leaves the window: it slides in from the sides and goes to the view's
    // other side past the bottom or the top. Window 300 x 200, bubbles 80 x 24, gap 6.
    void tipStaysInsideTheWindow_data() {
        QTest::addColumn<QRectF>("bubble");
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<QRectF>("expected");
        const QRectF view(100, 50, 40, 20);
        QTest::newRow("inside") << QRectF(80, 76, 80, 24) << view << QRectF(80, 76, 80, 24);
        // From 250 the bubble would end at 330, so it slides left to 216 and ends at 296, which
        // leaves 4 to the window's edge. The left side keeps the same 4.
        QTest::newRow("past the right edge")
            << QRectF(250, 76, 80, 24) << QRectF(270, 50, 28, 20) << QRectF(216, 76, 80, 24);
        QTest::newRow("past the left edge")
            << QRectF(-20, 76, 80, 24) << QRectF(0, 50, 40, 20) << QRectF(4, 76, 80, 24);
        // 186 + 24 = 210 runs past the bottom at 200, so the bubble goes above the view: 160 - 6 -
        // 24 = 130.
        QTest::newRow("below, past the bottom")
            << QRectF(80, 186, 80, 24) << QRectF(100, 160, 40, 20) << QRectF(80, 130, 80, 24);
        // The mirror case: a top at -20 is outside, so the bubble goes below the view, at 10 + 20
        // + 6 = 36.
        QTest::newRow("above, past the top")
            << QRectF(80, -20, 80, 24) << QRectF(100, 10, 40, 20) << QRectF(80, 36, 80, 24);
        // The view spans y 10 to 180, and above it the bubble would start at 10 - 6 - 24 = -20.
        // Neither side has room, so the requested place is kept although it ends at 210.
        QTest::newRow("no room on either side stays put")
            << QRectF(80, 186, 80, 24) << QRectF(100, 10, 40, 170) << QRectF(80, 186, 80, 24);
        // A bubble 400 wide cannot fit in 300. It keeps its width and starts at the left margin of
        // 4, so its left end stays in sight.
        QTest::newRow("wider than the window")
            << QRectF(-50, 76, 400, 24) << view << QRectF(4, 76, 400, 24);
    }

    void tipStaysInsideTheWindow() {
        QFETCH(QRectF, bubble);
        QFETCH(QRectF, view);
        QFETCH(QRectF, expected);
        QCOMPARE(Tip::keepInside(bubble, view, QSizeF(300, 200), 6), expected);
    }

    // A placed tip goes through the same rule: the right-aligned bubble of a view at the
    // window's right edge ends inside it.
    void tipAtTheWindowEdgeIsWhole() {
        QWidget window;
        window.resize(200, 100);
        auto* target = new QWidget(&window);
        // 176 + 24 = 200, so the target touches the window's right edge and leaves no room beside
        // it.
        target->setGeometry(176, 10, 24, 24);
        Tip* tip = Tip::install(target, QStringLiteral("Dock to the right edge"));
        tip->setTiming({.delayMs = 10});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enter(target);
        QTRY_VERIFY(tip->isBubbleVisible());
        const QRectF frame = tip->bubbleFrame();
        // Just the bounds are checked, since the bubble's width depends on the font; a failure
        // prints both edges.
        QVERIFY2(frame.left() >= 0 && frame.right() <= 200,
                 qPrintable(QStringLiteral("%1..%2").arg(frame.left()).arg(frame.right())));
    }

    // A bubble that cannot fit inside a window 220 x 64 shows beside the window, beyond the
    // edge on its side of the view, or beyond the other edge at the screen's bottom or top, and
    // slid onto the screen. Bubbles 80 x 24 (one 300 wide), gap 6; the screen in the window's
    // coordinates.
    void tipThatCannotFitGoesBesideTheWindow_data() {
        QTest::addColumn<QRectF>("bubble");
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QRectF>("expected");
        QTest::addColumn<bool>("inside");
        // A left of -300 and a top of -200 mean that the window stands 300 right of the screen's
        // corner and 200 below it.
        const QRectF screen(-300, -200, 1280, 800);
        const QRectF view(90, 17, 30, 30);
        // 30 + 24 = 54 is within the height of 64, so the bubble keeps its place and counts as
        // inside.
        QTest::newRow("fits inside") << QRectF(70, 30, 80, 24) << QRectF(100, 4, 20, 20) << screen
                                     << QRectF(70, 30, 80, 24) << true;
        // 53 + 24 = 77 runs past 64, and above the view the bubble would start at 17 - 6 - 24 =
        // -13. Neither fits, so it goes below the window, at 64 + 6 = 70.
        QTest::newRow("below") << QRectF(65, 53, 80, 24) << view << screen << QRectF(65, 70, 80, 24)
                               << false;
        // Requested above the view, the bubble goes beyond the top edge, at 0 - 6 - 24 = -30.
        QTest::newRow("above") << QRectF(65, -13, 80, 24) << view << screen
                               << QRectF(65, -30, 80, 24) << false;
        // The screen ends at y -736 + 800 = 64, level with the window's bottom, so 70 would be off
        // the screen and the bubble goes above to -30.
        QTest::newRow("below, window at the screen's bottom")
            << QRectF(65, 53, 80, 24) << view << QRectF(-300, -736, 1280, 800)
            << QRectF(65, -30, 80, 24) << false;
        // The screen starts level with the window's top, so -30 would be off it and the bubble
        // goes below to 70.
        QTest::newRow("above, window at the screen's top")
            << QRectF(65, -13, 80, 24) << view << QRectF(-300, 0, 1280, 800)
            << QRectF(65, 70, 80, 24) << false;
        // The screen starts at x 0, so the bubble slides from -30 to 4, the same margin that is
        // kept inside a window.
        QTest::newRow("window at the screen's left edge")
            << QRectF(-30, 53, 80, 24) << QRectF(0, 17, 30, 30) << QRectF(0, -200, 1280, 800)
            << QRectF(4, 70, 80, 24) << false;
        // The height would fit, 22 + 24 = 46, but a width of 300 does not fit in 220. Beside the
        // window the bubble may reach past both its sides, here from -40 to 260.
        QTest::newRow("wider than the window") << QRectF(-40, 22, 300, 24) << QRectF(100, 4, 20, 12)
                                               << screen << QRectF(-40, 70, 300, 24) << false;
    }
    void tipThatCannotFitGoesBesideTheWindow() {
        QFETCH(QRectF, bubble);
        QFETCH(QRectF, view);
        QFETCH(QRectF, screen);
        QFETCH(QRectF, expected);
        QFETCH(bool, inside);
        QCOMPARE(Tip::place(bubble, view, QSizeF(220, 64), screen, 6),
                 (Tip::Placement{expected, inside}));
    }

    // Shown beside a small window, the bubble is a window of its own that takes no input, its
    // whole text in sight.
    void tipBesideASmallWindowIsAWindow() {
        QWidget window;
        window.setGeometry(200, 200, 220, 64);
        auto* target = new QWidget(&window);
        // The target spans y 17 to 47 in a window 64 high, which leaves 17 above and below: too
        // little for the gap of 6 and the bubble.
        target->setGeometry(95, 17, 30, 30);
        Tip* tip = Tip::install(target, QStringLiteral("Expand timer"));
        tip->setTiming({.delayMs = 10});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enter(target);
        QTRY_VERIFY(tip->isBubbleVisible());
        QWidget* bubble = tip->bubble();
        QVERIFY(bubble->isWindow());
        QVERIFY(bubble->isVisible());
        // A separate window could take the pointer from the target, which would count as leaving
        // it and hide the tip, or take the keyboard focus. These two flags keep it from doing
        // either.
        QVERIFY(bubble->windowFlags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(bubble->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        const QRectF frame = tip->bubbleFrame();
        QCOMPARE(frame.top(), 64.0 + 6);
        // The frame is in the window's coordinates, but a top-level widget's geometry is in the
        // screen's, so the window's origin is added. toAlignedRect() then rounds outward to whole
        // pixels.
        QCOMPARE(bubble->geometry(),
                 frame.translated(window.mapToGlobal(QPointF())).toAlignedRect());
        leave(target);
        // The same pointer is read after leaving, so the bubble must be hidden here and not
        // deleted.
        QVERIFY(!bubble->isVisible());
    }

    // Content scrolled under a still pointer: the view that moved away is left (its hover look
    // and tooltip go) and the one that came under the pointer is entered.
    void scrollingUnderAStillPointerMovesTheHover() {
        QWidget window;
        window.resize(200, 200);
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 200, 200);
        scroll->setFrameShape(QFrame::NoFrame);
        new ScrollHover(scroll);
        auto* content = new QWidget;
        content->resize(180, 1000);
        auto* first = new PanelButton(
            QStringLiteral("First"), [] {}, content);
        first->setGeometry(10, 40, 120, 30);
        auto* second = new PanelButton(
            QStringLiteral("Second"), [] {}, content);
        second->setGeometry(10, 140, 120, 30);
        Tip* tip = Tip::install(first, QStringLiteral("First"));
        tip->setTiming({.delayMs = 10});
        scroll->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The real pointer is moved and no Enter event is sent by hand, so its position stays true
        // while the content moves beneath it.
        QCursor::setPos(window.mapToGlobal(QPoint(50, 55)));
        QTRY_VERIFY(first->isHovered());
        QTRY_VERIFY(tip->isBubbleVisible());

        // The pointer is at y 55, inside the first button's 40 to 70. Scrolling by 100 brings the
        // second button from 140 up to 40, so the same point now lies in that one.
        scroll->verticalScrollBar()->setValue(100);
        QTRY_VERIFY(!first->isHovered());
        // Checked without polling: once the hover has gone, the tip must have gone with it.
        QVERIFY(!tip->isShown());
        QTRY_VERIFY(second->isHovered());
    }

    void keptFramesFollowScrollingAndLeaveWithTheView() {
        MenuState state;
        QWidget window;
        window.resize(200, 200);
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 200, 200);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(180, 1000);
        auto* button = new QWidget(content);
        button->setGeometry(10, 100, 30, 30);
        scroll->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        state.keep(QStringLiteral("menu-button"), button);
        QVERIFY(state.contains({20, 110}));

        // The button moves from y 100 to 100 - 80 = 20 and now spans 20 to 50. keep() is not
        // called again, so the state has to follow the widget by itself.
        scroll->verticalScrollBar()->setValue(80);
        QVERIFY(!state.contains({20, 110})); // where it was
        QVERIFY(state.contains({20, 30}));   // where it is now

        // Hiding takes the button out just for the time being: its entry stays, and showing it
        // again restores the hit area without a new keep().
        button->hide();
        QVERIFY(!state.contains({20, 30}));
        button->show();
        QVERIFY(state.contains({20, 30}));
        delete button;
        QVERIFY(!state.contains({20, 30}));
        // Deleting the button must remove its entry altogether, not merely make the hit test fail
        // as hiding does.
        QVERIFY(state.frames().isEmpty());
    }
};

QTEST_MAIN(PressableTest)
#include "tst_pressable.moc"
