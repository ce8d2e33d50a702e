/*
 * Drives the panel's small controls one at a time with synthetic keys, clicks and accessibility
 * calls, and checks what they commit, show and report. Number and hex fields sit in a harness that
 * records each commit and echoes the value back through setValue; the size, toggle, alert and dock
 * controls get plain lambdas over local variables. A slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name once per row, so the controls are built afresh for each row.
 * Typing goes straight to a field's line edit, while focus changes need the window to be active
 * first.
 */
#include <design/FakeTime.h>
#include <support/AccessEvents.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/FocusOrder.h>
#include <design/kit/CaretEdit.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelText.h>
#include <design/kit/Pressable.h>
#include <design/kit/Tip.h>
#include <design/kit/ToggleSwitch.h>
#include <panels/AlertRow.h>
#include <panels/ChoiceButton.h>
#include <panels/DockModePicker.h>
#include <panels/FieldBox.h>
#include <panels/HexInput.h>
#include <panels/NumberField.h>
#include <panels/PresetSwatch.h>
#include <panels/SizeFields.h>
#include <panels/StepButton.h>
#include <panels/ToggleRow.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Types `text` into the field one character at a time, as a keyboard or an input method
// would deliver it (QTest::keyClicks cannot send characters outside Latin-1).
void type(QLineEdit* edit, const QString& text) {
    // sendEvent delivers at once, so by the time the loop moves on, the field has already filtered
    // the character, committed and taken its echo. The next character lands in that corrected
    // text.
    for (const QChar c : text) {
        // Key code 0 matches no editing key or shortcut, which leaves the event's text as the one
        // thing the field can act on.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Replaces the whole text with `text` as one paste.
void paste(QLineEdit* edit, const QString& text) {
    // This replaces whatever the clipboard held. The selection made next lets the paste replace
    // the old text in a single edit, with no empty state in between.
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

// The tolerance is inclusive and applies to each channel on its own; alpha is ignored. With a
// tolerance of 24, a red of 89 matches anything from 65 to 113.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void click(QWidget* w) {
    // The point is in the widget's own coordinates: a control of 80 by 30 pixels is pressed at
    // (39, 14).
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
}

// A control that commits into a value the test holds and echoes it back, as the panel does.
struct NumberHarness {
    // The value and the list are declared ahead of the field, so they are built before it and
    // destroyed after it. The field's callback captures `this` and can rely on both for as long as
    // the field exists.
    qint64 value;
    // Holds the commits in order, so a test can tell a repeated commit from none at all, which the
    // value alone would not show.
    QList<qint64> commits;
    NumberField field;
    NumberHarness(qint64 start, NumberField::Range range)
        : value(start), field(QStringLiteral("Sessions per cycle"), std::nullopt,
                              QStringLiteral("min"), false, start, range, [this](qint64 v) {
                                  // Recorded before the echo, so the list has what the field sent,
                                  // whatever setValue does next.
                                  commits << v;
                                  value = v;
                                  // The echo re-enters the field from inside its own commit. A
                                  // clamped entry gets its text corrected this way: 1000 in 1 to
                                  // 999 commits 999, and the draft then reads 999.
                                  field.setValue(v);
                              }) {
        field.resize(340, 40);
        field.show();
        // QVERIFY would merely return from this constructor and let the test run on, so a window
        // that stays inactive is reported as a warning.
        if (!QTest::qWaitForWindowActive(&field))
            qWarning("field not active");
        // The field must really hold the focus, because a later clearFocus() has to count as
        // leaving it.
        field.edit()->setFocus();
    }
};

// The same loop for the hex input, with colours as strings. It neither waits for the window nor
// sets the focus, since its tests send their keys and clicks directly to the widgets.
struct HexHarness {
    QString value;
    QStringList commits;
    HexInput input;
    // `start` may be in upper case. The value keeps that spelling until the first commit, while
    // the field shows its own lower-case form without the hash.
    explicit HexHarness(const QString& start)
        : value(start),
          input(QStringLiteral("Focus color"), start, focusPresets(), [this](const QString& v) {
              commits << v;
              value = v;
              input.setValue(v);
          }) {
        input.resize(340, 60);
        input.show();
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. No state is kept in the class, so the tests do not depend on one another.
class SettingsControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `commits` lists the values handed to the callback, one entry per change of the value and not
    // per key. `shown` is the draft after the last character, before Return is pressed.
    void numberTyping_data() {
        QTest::addColumn<qint64>("lower");
        QTest::addColumn<qint64>("upper");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("commits");
        QTest::addColumn<QString>("shown");
        using C = QList<qint64>;
        // 0 lies below 1 and is raised to it, and the echo rewrites the draft as well, so the
        // field reads 1 before Return.
        QTest::newRow("0 commits the lower bound") << 1ll << 999ll << 20ll << "0" << C{1} << "1";
        // The first three keys give 1, 10 and 100, all within the range. The fourth makes 1000,
        // which is cut to 999.
        QTest::newRow("1000 commits the upper bound")
            << 1ll << 999ll << 20ll << "1000" << C{1, 10, 100, 999} << "999";
        QTest::newRow("a letter after 12 disappears")
            << 1ll << 999ll << 20ll << "12a" << C{1, 12} << "12";
        // The 1 is raised to 2 and the draft becomes "2" at once, so the 0 that follows makes 20,
        // which is cut to 12. Had the draft stayed "1", the second commit would be 10.
        QTest::newRow("1 then 0 in 2...12 ends at 12")
            << 2ll << 12ll << 4ll << "10" << C{2, 12} << "12";
        // The minus sign and the blank never reach the number, so -5 is read as 5 and is not
        // clamped up from a negative value.
        QTest::newRow("signs and blanks are dropped")
            << 1ll << 999ll << 20ll << "-5 " << C{5} << "5";
        // 1 is raised to 2, the value already held. Nothing is committed, yet the draft must still
        // be corrected from "1" to "2".
        QTest::newRow("clamped to the value it had") << 2ll << 12ll << 2ll << "1" << C{} << "2";
        // Digits of other scripts stay in the draft but do not count as a number. The value
        // remains 20, and Return brings it back into the field.
        QTest::newRow("Arabic-Indic digits commit nothing")
            << 1ll << 999ll << 20ll << QString::fromUtf8("\u0663\u0664") << C{}
            << QString::fromUtf8("\u0663\u0664");
        QTest::newRow("fullwidth digits commit nothing")
            << 1ll << 999ll << 20ll << QString::fromUtf8("\uFF11\uFF12") << C{}
            << QString::fromUtf8("\uFF11\uFF12");
        // After 9, 99 and 999 the last two keys each make 9999, which is cut to the 999 already
        // held, so no fourth commit follows.
        QTest::newRow("typing past the bound keeps the bound")
            << 1ll << 999ll << 20ll << "99999" << C{9, 99, 999} << "999";
    }
    void numberTyping() {
        QFETCH(qint64, lower);
        QFETCH(qint64, upper);
        QFETCH(qint64, start);
        QFETCH(QString, typed);
        // The range is given as lower and upper bound, both inclusive.
        NumberHarness h(start, {lower, upper});
        QCOMPARE(h.field.draft(), QString::number(start));
        // With the start value selected, the first character replaces it; otherwise a typed 1
        // after 20 would make 201.
        h.field.edit()->selectAll();
        type(h.field.edit(), typed);
        QTEST(h.commits, "commits");
        QTEST(h.field.draft(), "shown");
        // Return shows the committed value again.
        QTest::keyClick(h.field.edit(), Qt::Key_Return);
        // Compared with the harness's value rather than the start, so this holds for rows that
        // committed and for rows that did not.
        QCOMPARE(h.field.draft(), QString::number(h.value));
    }

    // Follows one field through several edits, so each step starts from the value and draft the
    // step before it left behind.
    void numberPasteAndFocus() {
        NumberHarness h(20, {1, 999});
        // Twenty nines are more than even an unsigned 64-bit number can hold. The entry is not
        // clamped to 999: it stays in the draft and the value stays 20.
        paste(h.field.edit(), QStringLiteral("99999999999999999999"));
        QVERIFY(h.commits.isEmpty()); // too large for 64 bits: nothing
        QCOMPARE(h.field.draft(), QStringLiteral("99999999999999999999"));
        paste(h.field.edit(), QStringLiteral("x4y2"));
        // The letters are taken out of the whole paste before it is read, so 42 arrives as one
        // commit and not as 4 followed by 42.
        QCOMPARE(h.commits, QList<qint64>{42});
        QCOMPARE(h.field.draft(), QStringLiteral("42"));

        // A leading zero survives while typing; leaving the field shows the committed value.
        h.field.edit()->selectAll();
        type(h.field.edit(), QStringLiteral("7"));
        // With the caret in front of the 7, the 0 makes "07". That still reads as 7, so there is
        // no commit and no echo to rewrite the draft.
        h.field.edit()->home(false);
        type(h.field.edit(), QStringLiteral("0"));
        QCOMPARE(h.value, 7);
        QCOMPARE(h.field.draft(), QStringLiteral("07"));
        h.field.edit()->selectAll();
        // An empty draft is no number: it is allowed to stand while the field has the focus, and
        // the value keeps its 7.
        QTest::keyClick(h.field.edit(), Qt::Key_Backspace);
        QCOMPARE(h.field.draft(), QString());
        QCOMPARE(h.value, 7);
        // Losing the focus ends the entry, just as Return does, and the empty draft gives way to
        // the committed value.
        h.field.edit()->clearFocus();
        QCOMPARE(h.field.draft(), QStringLiteral("7"));
    }

    // All rows use the range 2 to 12. `minus` and `plus` say whether each button is enabled, and
    // the after columns give the value once it has been clicked; for a disabled button that is the
    // start value.
    void numberSteppers_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<qint64>("afterMinus");
        QTest::addColumn<qint64>("afterPlus");
        QTest::newRow("inside") << 5ll << true << true << 4ll << 6ll;
        QTest::newRow("at the lower bound") << 2ll << false << true << 2ll << 3ll;
        QTest::newRow("at the upper bound") << 12ll << true << false << 11ll << 12ll;
        // A value stored outside the range is left as it is when the field is built. Here plus
        // gives 1 + 1 = 2, which is the lower bound.
        QTest::newRow("stored below the range") << 1ll << false << true << 1ll << 2ll;
        // One step down would be 19, still too high, so the step lands on the bound 12.
        QTest::newRow("stored above the range") << 20ll << true << false << 12ll << 20ll;
    }
    void numberSteppers() {
        QFETCH(qint64, start);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        {
            // Each button gets a harness of its own, so both presses begin at `start`; the block
            // ends this one before the next is built.
            NumberHarness h(start, {2, 12});
            QCOMPARE(h.field.decrease()->isEnabled(), minus);
            QCOMPARE(h.field.increase()->isEnabled(), plus);
            // A disabled stepper shows no tip; both are named for assistive technology.
            QCOMPARE(Tip::of(h.field.decrease())->isEnabled(), minus);
            // The field's title is worked into the button's name with a small first letter, so two
            // number fields do not both offer a bare "Decrease".
            QCOMPARE(h.field.decrease()->accessibleName(),
                     QStringLiteral("Decrease sessions per cycle"));
            QCOMPARE(h.field.increase()->accessibleName(),
                     QStringLiteral("Increase sessions per cycle"));
            // The keyboard steps the number on the field, where it is spoken: Tab passes the
            // steppers by, and the pointer still presses them.
            QCOMPARE(tabStops(&h.field), QList<QWidget*>{h.field.edit()});
            // Also clicked when it is disabled, in which case the value must stay at `start`.
            click(h.field.decrease());
            QTEST(h.value, "afterMinus");
        }
        NumberHarness h(start, {2, 12});
        click(h.field.increase());
        QTEST(h.value, "afterPlus");
        QCOMPARE(h.field.draft(), QString::number(h.value));
    }

    // Up and Down step the number as the buttons do; a screen reader finds a spin button whose
    // value is the number, hears each new value, and can set one within the range.
    void numberSpinButton_data() { numberSteppers_data(); }
    // Runs the stepper rows again through Down and Up, so keys and buttons are held to the same
    // numbers.
    void numberSpinButton() {
        QFETCH(qint64, start);
        {
            NumberHarness h(start, {2, 12});
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(h.field.edit());
            QCOMPARE(a11y->role(), QAccessible::SpinBox);
            // The unit passed in as "min" is spoken as a full word in the name.
            QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Sessions per cycle, minutes"));
            QCOMPARE(a11y->text(QAccessible::Value), QString::number(start));
            QVERIFY(a11y->state().editable);
            QAccessibleValueInterface* value = a11y->valueInterface();
            QVERIFY(value);
            // The reported range is the field's own, even in the rows whose stored value lies
            // outside it.
            QCOMPARE(value->minimumValue().toLongLong(), 2);
            QCOMPARE(value->maximumValue().toLongLong(), 12);
            // Created after the harness has settled, so the count below covers the one key press
            // and not the field's setup.
            AccessEvents heard;
            QTest::keyClick(h.field.edit(), Qt::Key_Down);
            QTEST(h.value, "afterMinus");
            QCOMPARE(value->currentValue().toLongLong(), h.value);
            // One announcement for a changed value. Down at the lower bound changes nothing and
            // must be silent, which is the 0 case.
            QCOMPARE(heard.of(h.field.edit()).count(QStringLiteral("value")),
                     h.value == start ? 0 : 1);
        }
        {
            NumberHarness h(start, {2, 12});
            QTest::keyClick(h.field.edit(), Qt::Key_Up);
            QTEST(h.value, "afterPlus");
            QCOMPARE(h.field.draft(), QString::number(h.value));
        }
        NumberHarness h(start, {2, 12});
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(h.field.edit());
        // A value set by assistive technology is clamped like a typed one: 40 becomes 12, and the
        // decrease action then gives 11.
        a11y->valueInterface()->setCurrentValue(40);
        QCOMPARE(h.value, 12);
        a11y->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(h.value, 11);
    }

    // One digit takes 10 pixels and five take 42, which fits 8 pixels a digit plus 2. The numbers
    // depend on the font in use, so a change of font or size moves both.
    void numberFieldWidthFollowsText() {
        NumberHarness h(5, {1, 99999});
        QCOMPARE(h.field.edit()->width(), 10);
        // setValue must resize the edit as typing would. The upper bound of 99999 leaves room for
        // five digits.
        h.field.setValue(12345);
        QCOMPARE(h.field.edit()->width(), 42);
        QCOMPARE(h.field.edit()->accessibleName(), QStringLiteral("Sessions per cycle, minutes"));
    }

    // The draft holds up to six lower-case digits without a hash; a commit puts the hash in front.
    // `caption` says whether the hint about six digits shows, which goes with a draft that is too
    // short.
    void hexTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QStringList>("commits");
        QTest::addColumn<bool>("caption");
        // The hash is dropped, not counted as a digit, so four digits remain and nothing is
        // committed.
        QTest::newRow("hash and four digits")
            << "#abcd" << false << "abcd" << QStringList() << true;
        QTest::newRow("six digits commit")
            << "ABCDEF" << false << "abcdef" << QStringList{"#abcdef"} << false;
        // The draft is the same after the seventh key as after the sixth, so the colour is
        // committed once.
        QTest::newRow("a seventh digit is dropped")
            << "abcdef1" << false << "abcdef" << QStringList{"#abcdef"} << false;
        // A paste is cut after its sixth digit rather than refused.
        QTest::newRow("eight pasted keep six")
            << "ABCDEF12" << true << "abcdef" << QStringList{"#abcdef"} << false;
        // The first letter replaces the selected text and is then filtered out, so the draft ends
        // up empty instead of keeping the old colour.
        QTest::newRow("letters that are no digits")
            << "ghij" << false << "" << QStringList() << true;
        QTest::newRow("fullwidth digits refused")
            << QString::fromUtf8("\uFF21\uFF22\uFF23\uFF11\uFF12\uFF13") << true << ""
            << QStringList() << true;
        // The colours are compared without regard to case: the held #FF7361 and the draft ff7361
        // are the same, so there is no commit, and the full draft needs no caption.
        QTest::newRow("the colour it has commits nothing")
            << "FF7361" << true << "ff7361" << QStringList() << false;
    }
    void hexTyping() {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        HexHarness h(QStringLiteral("#FF7361"));
        QCOMPARE(h.input.draft(), QStringLiteral("ff7361"));
        QVERIFY(h.input.swatches()[0]->isSelected()); // Coral
        // isHidden() reads the caption's own flag, so the result does not depend on the window
        // being on the screen.
        QVERIFY(h.input.captionText()->isHidden());
        if (pasted) {
            paste(h.input.edit(), typed);
        } else {
            h.input.edit()->selectAll();
            type(h.input.edit(), typed);
        }
        QTEST(h.input.draft(), "draft");
        QTEST(h.commits, "commits");
        QFETCH(bool, caption);
        // The caption must follow the draft in both directions: present while digits are missing
        // and gone once there are six.
        QCOMPARE(!h.input.captionText()->isHidden(), caption);
        if (caption)
            QCOMPARE(h.input.captionText()->text(), QStringLiteral("Six hex digits."));
        QCOMPARE(h.input.edit()->accessibleName(), QStringLiteral("Focus color hex value"));
    }

    // Covers the two ways a draft is replaced without typing: by a click on a swatch and by a new
    // value from the owner.
    void hexSwatchesAndOutsideChanges() {
        HexHarness h(QStringLiteral("#FF7361"));
        h.input.edit()->selectAll();
        // Two digits commit nothing, which is why the list below holds the swatch's colour alone.
        type(h.input.edit(), QStringLiteral("12"));
        QVERIFY(!h.input.draftValid());
        // A swatch commits its colour; the field then shows it and the caption goes.
        click(h.input.swatches()[2]);
        QCOMPARE(h.commits, QStringList{QStringLiteral("#e8789b")});
        QCOMPARE(h.input.draft(), QStringLiteral("e8789b"));
        QVERIFY(h.input.swatches()[2]->isSelected());
        QVERIFY(!h.input.swatches()[0]->isSelected());
        QVERIFY(h.input.captionText()->isHidden());
        QCOMPARE(h.input.swatches()[2]->accessibleName(), QStringLiteral("Rose"));
        // A reset from outside replaces an unfinished draft.
        h.input.edit()->selectAll();
        type(h.input.edit(), QStringLiteral("1"));
        // The held value is the rose colour by now, so this is a real change, and it wins over the
        // "1" being typed.
        h.input.setValue(QStringLiteral("#FF7361"));
        QCOMPARE(h.input.draft(), QStringLiteral("ff7361"));
        QVERIFY(h.input.swatches()[0]->isSelected());
    }

    // The focus ring shows on every control in every state, on a fill of the accent too:
    // midway along the left and the top side, the focused control stands out plainly from the
    // same control without the focus.
    void focusRingShowsOnEveryFill_data() {
        // The wording matters: the test picks the control by how the string starts and the
        // switch's state by how it ends.
        QTest::addColumn<QString>("control");
        QTest::newRow("switch off") << QStringLiteral("switch off");
        QTest::newRow("switch on") << QStringLiteral("switch on");
        QTest::newRow("choice") << QStringLiteral("choice");
        QTest::newRow("chosen choice") << QStringLiteral("chosen choice");
    }
    // Takes two pictures of the same control, without and with the focus, and measures how far
    // they differ along its edges.
    void focusRingShowsOnEveryFill() {
        QFETCH(QString, control);
        QWidget host;
        // The host paints the panel's background, so the ring is judged against the colour it has
        // in use.
        host.setPalette(QPalette(toQColor(Theme::panel)));
        host.setAutoFillBackground(true);
        host.resize(160, 80);
        setAccent(&host, defaultAccent);
        Pressable* w = nullptr;
        if (control.startsWith(QStringLiteral("switch"))) {
            w = new ToggleSwitch(QStringLiteral("Focus mode"),
                                 control.endsWith(QStringLiteral("on")), &host);
        } else {
            auto* choice = new ChoiceButton(QStringLiteral("Full screen"),
                                            {Theme::ui(11.5), Theme::ui(11.5, QFont::DemiBold),
                                             Theme::fill, QSize(80, ChoiceButton::height)},
                                            {}, &host);
            choice->setSelected(control.startsWith(QStringLiteral("chosen")));
            w = choice;
        }
        w->move(20, 20);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        w->clearFocus(); // the window gave it the focus as it opened
        QVERIFY(!w->hasFocus());
        const QImage rest = host.grab().toImage();
        // The focus comes with the reason the Tab key gives, so a control that shows its ring for
        // keyboard focus alone would draw it too.
        w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        const QImage ring = host.grab().toImage();
        // The largest difference of a colour channel over the ring's band, inwards from `edge`.
        auto contrast = [&](QPoint edge, QPoint inwards) {
            int most = 0;
            // Looks at four pixels, the edge itself and three further in, so the ring may sit
            // slightly inside the control.
            for (int i = 0; i < 4; ++i) {
                // The pictures are of the host, so a point in the control is moved by the
                // control's position: (0, 10) in the control is (20, 30) here.
                const QPoint at = w->mapTo(&host, edge + i * inwards);
                const QColor a = rest.pixelColor(at), b = ring.pixelColor(at);
                most = std::max({most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())});
            }
            return most;
        };
        const int left = contrast({0, w->height() / 2}, {1, 0});
        const int top = contrast({w->width() / 2, 0}, {0, 1});
        // Both sides must reach 80 of 255 in at least one channel. A channel that goes from 40 to
        // 130 differs by 90 and passes.
        QVERIFY2(left >= 80 && top >= 80,
                 qPrintable(QStringLiteral("left %1, top %2").arg(left).arg(top)));
    }

    // The row reports what the user asked for and leaves its own state alone until the owner calls
    // setOn. An owner that refuses therefore has nothing to undo.
    void toggleRowAsksAndFollows() {
        QList<bool> asked;
        bool held = false;
        ToggleRow row(QStringLiteral("Focus mode"), QStringLiteral("Fades."), false, held,
                      [&](bool on) { asked << on; });
        row.resize(340, 50);
        row.show();
        click(row.toggle());
        QCOMPARE(asked, QList<bool>{true});
        QVERIFY(!row.isOn()); // not written back: the switch stays
        row.setOn(true);
        QVERIFY(row.isOn());
        QCOMPARE(row.toggle()->accessibleName(), QStringLiteral("Focus mode"));
    }

    // `selected` is the index of the chosen segment, or -1 for none. Text that names no style
    // selects nothing but still offers the preview; in these rows "off" alone hides it.
    void alertRow_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("selected");
        QTest::newRow("off") << "off" << false << 0;
        QTest::newRow("banner") << "banner" << true << 1;
        QTest::newRow("fullscreen") << "fullscreen" << true << 2;
        QTest::newRow("unknown text") << "glow" << true << -1;
    }
    void alertRow() {
        QFETCH(QString, value);
        QStringList chosen;
        int previews = 0;
        AlertRow row(
            value, [&](const QString& id) { chosen << id; }, [&] { ++previews; });
        row.resize(380, 60);
        row.show();
        QTEST(row.previewAct()->isVisible(), "preview");
        QCOMPARE(row.segments().size(), 3);
        QCOMPARE(row.segments()[2]->accessibleName(), QStringLiteral("Full screen"));
        QFETCH(int, selected);
        // With -1 no index matches, so all three segments must be unselected.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(row.segments()[i]->isSelected(), i == selected);
        // Choosing the selected segment again reports it again.
        for (ChoiceButton* segment : row.segments())
            click(segment);
        // The test never writes a choice back, so the row keeps its first value and each click is
        // reported once, in order.
        QCOMPARE(chosen, (QStringList{"off", "banner", "fullscreen"}));
        if (row.previewAct()->isVisible()) {
            click(row.previewAct());
            QCOMPARE(previews, 1);
        }
    }

    // The nine cells form a 3 by 3 grid counted row by row: 1 is the top edge, 4 the middle cell
    // for no docking, 6 the bottom-left corner and 8 the bottom-right one.
    void dockPicker() {
        QStringList written;
        DockModePicker picker(QStringLiteral("none"), [&](const QString& m) { written << m; });
        // Clear of the screen's edges: the picker is a window of its own here, too small for
        // its tips, which show beside it where the screen has room.
        picker.move(200, 200);
        picker.show();
        const QList<ChoiceButton*> cells = picker.cells();
        QCOMPARE(cells.size(), 9);
        QCOMPARE(cells[1]->accessibleName(), QStringLiteral("Dock to the top edge"));
        QCOMPARE(cells[6]->accessibleName(), QStringLiteral("Dock in the bottom-left corner"));
        QCOMPARE(cells[4]->text(), QStringLiteral("Off"));
        QVERIFY(cells[4]->isSelected());
        click(cells[1]);
        click(cells[4]);
        click(cells[4]); // already chosen: written again
        QCOMPARE(written, (QStringList{"top", "none", "none"}));
        // The bottom row's tips open above the cells, the others below.
        for (int i = 0; i < 9; ++i) {
            // The bubble's frame is compared in window coordinates, so the cell's top edge is
            // mapped to the window first.
            const QRectF frame = Tip::of(cells[i])->bubbleFrame();
            const double top = cells[i]->mapTo(cells[i]->window(), QPointF(0, 0)).y();
            // Checks both cases in one line: cells 6 to 8 need their bubble to end above them, and
            // cells 0 to 5 must not have it there.
            QCOMPARE(frame.bottom() <= top, i >= 6);
        }
        picker.setSelection(QStringLiteral("top"));
        QVERIFY(cells[1]->isSelected() && !cells[4]->isSelected());
        picker.setSelection(QStringLiteral("sideways")); // names no cell: still works
        for (ChoiceButton* cell : cells)
            QVERIFY(!cell->isSelected());
        click(cells[8]);
        QCOMPARE(written.last(), QStringLiteral("bottomRight"));
    }

    // The text is the whole part, cut toward zero. Values with no 64-bit whole part give an empty
    // text; they have to be sorted out before the conversion, which C++ leaves undefined for them.
    void sizeShown_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 1080.0 << "1080";
        QTest::newRow("fraction cut") << 1080.7 << "1080";
        QTest::newRow("negative cut toward zero") << -5.5 << "-5";
        QTest::newRow("not a number") << std::nan("") << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("beyond 64 bits") << 1e300 << "";
    }
    void sizeShown() {
        QFETCH(double, stored);
        QTEST(SizeFields::shown(stored), "shown");
    }

    // The width may run from 90 to 4000 and the height from 40 to 4000; the stored sizes start at
    // 220 and 64.
    void sizeEntries_data() {
        QTest::addColumn<int>("field"); // 0 width, 1 height
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("height 10 stores the least 40") << 1 << "10" << 40.0 << "40";
        QTest::newRow("width 5000 stores 4000") << 0 << "5000" << 4000.0 << "4000";
        QTest::newRow("width inside") << 0 << "300" << 300.0 << "300";
        QTest::newRow("emptied shows the stored size") << 0 << "" << 220.0 << "220";
        // A sign alone is no number, so the stored 64 stays and is shown again. The next row does
        // parse, as -30, and is raised to 40.
        QTest::newRow("a sign alone") << 1 << "-" << 64.0 << "64";
        QTest::newRow("negative") << 1 << "-30" << 40.0 << "40";
    }
    void sizeEntries() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        double width = 220, height = 64;
        // Each field gets a getter and a setter over a local variable, so the stored size lives in
        // the test. The last two arguments are the least width and the least height.
        SizeFields fields({[&] { return width; }, [&](double v) { width = v; }},
                          {[&] { return height; }, [&](double v) { height = v; }}, 90, 40);
        fields.show();
        QLineEdit* edit = field == 0 ? fields.widthEdit() : fields.heightEdit();
        QCOMPARE(fields.widthEdit()->text(), QStringLiteral("220"));
        QCOMPARE(fields.heightEdit()->accessibleName(), QStringLiteral("Height"));
        edit->setFocus();
        edit->selectAll();
        // Empties the field first, because the row with no text sends no key that would replace
        // the selection.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QTEST(field == 0 ? width : height, "stored");
        QTEST(edit->text(), "shown");
    }

    // Up and Down step a size by one from the stored size, within its range; the field reads as
    // a spin button with that range.
    void sizeSteps_data() {
        // The key is kept as an int in the table and turned back into a Qt::Key when it is
        // pressed.
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("stored");
        QTest::newRow("up") << 220.0 << int(Qt::Key_Up) << 221.0;
        QTest::newRow("down") << 220.0 << int(Qt::Key_Down) << 219.0;
        QTest::newRow("down at the least") << 90.0 << int(Qt::Key_Down) << 90.0;
        QTest::newRow("up at the most") << 4000.0 << int(Qt::Key_Up) << 4000.0;
        // One step from 10 would give 11, still under the least width, so the result is 90. The
        // next row does the same from above: 4999 is cut to 4000.
        QTest::newRow("stored below the least") << 10.0 << int(Qt::Key_Up) << 90.0;
        QTest::newRow("stored above the most") << 5000.0 << int(Qt::Key_Down) << 4000.0;
    }
    void sizeSteps() {
        QFETCH(double, start);
        QFETCH(int, key);
        double width = start, height = 64;
        SizeFields fields({[&] { return width; }, [&](double v) { width = v; }},
                          {[&] { return height; }, [&](double v) { height = v; }}, 90, 40);
        fields.show();
        QLineEdit* edit = fields.widthEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key));
        QTEST(width, "stored");
        // The step must show in the field at once, without Return.
        QCOMPARE(edit->text(), QString::number(qint64(width)));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(edit);
        QCOMPARE(a11y->role(), QAccessible::SpinBox);
        QCOMPARE(a11y->valueInterface()->minimumValue().toLongLong(), 90);
        QCOMPARE(a11y->valueInterface()->maximumValue().toLongLong(), SizeFields::maxSize);
    }

    // Each small field's box is the field: a click on its padding (or its unit) focuses the
    // text, and the insertion point is drawn in the accent.
    void fieldBoxTakesClicksAndTheAccent_data() {
        // The name picks which control is built; the checks after that are the same for all three.
        QTest::addColumn<QString>("kind");
        QTest::newRow("number") << QStringLiteral("number");
        QTest::newRow("hex") << QStringLiteral("hex");
        QTest::newRow("size") << QStringLiteral("size");
    }

    void fieldBoxTakesClicksAndTheAccent() {
        QFETCH(QString, kind);
        // The flash time belongs to the whole application. The guard below puts it back even when
        // a failed check leaves the test early.
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0); // a steady caret
        const auto restore =
            qScopeGuard([flash] { QGuiApplication::styleHints()->setCursorFlashTime(flash); });
        QWidget root;
        // The accent is set on the root, and no control below is handed it as an argument.
        const RGBA accent = RGBA::fromRgb(0x59CCA6);
        setAccent(&root, accent);
        root.resize(360, 80);
        FieldBox* box = nullptr;
        if (kind == QStringLiteral("number")) {
            auto* field = new NumberField(QStringLiteral("Focus"), std::nullopt,
                                          QStringLiteral("min"), false, 5, {1, 999}, {}, &root);
            field->resize(340, 40);
            box = field->box();
        } else if (kind == QStringLiteral("hex")) {
            auto* input = new HexInput(QStringLiteral("Focus color"), QStringLiteral("#FF7361"),
                                       focusPresets(), {}, &root);
            input->resize(340, 60);
            box = input->box();
        } else {
            auto* fields = new SizeFields({[] { return 1080.0; }, [](double) {}},
                                          {[] { return 720.0; }, [](double) {}}, 160, 160, &root);
            fields->resize(200, 40);
            // This control has two boxes, and the first one found is enough, since the checks hold
            // for either.
            box = fields->findChild<FieldBox*>();
        }
        root.show();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        QLineEdit* edit = box->edit();
        // Showing the window may have focused the edit, so the focus is taken away and has to come
        // from the click.
        edit->clearFocus();

        // The box's left padding, outside the text.
        const QPoint padding(1, box->height() / 2);
        // No child lies at this point, so a real click there would reach the box and not the text
        // inside it.
        QVERIFY(box->childAt(padding) == nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, padding);
        QVERIFY(edit->hasFocus());
        // A click beside the text puts the insertion point after the last character.
        QCOMPARE(edit->cursorPosition(), edit->text().size());

        const QImage shot = edit->grab().toImage();
        // Each match adds 1. The tolerance of 24 lets in pixels slightly blended with the
        // background, and four of them are enough for a thin caret.
        int accentPixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                accentPixels += near(shot.pixelColor(x, y), toQColor(accent), 24);
        QVERIFY2(accentPixels >= 4, qPrintable(QString::number(accentPixels)));
        // The field draws the caret itself; Qt's own, in a palette colour, is gone.
        QVERIFY(qobject_cast<CaretEdit*>(edit));
    }

    // An entry is taken when the focus leaves the field, without Return. Refreshing must then
    // respect an entry still in progress.
    void sizeFieldLosingFocusTakesTheEntry() {
        double width = 1080, height = 720;
        SizeFields fields({[&] { return width; }, [&](double v) { width = v; }},
                          {[&] { return height; }, [&](double v) { height = v; }}, 160, 160);
        fields.show();
        QVERIFY(QTest::qWaitForWindowActive(&fields));
        fields.widthEdit()->setFocus();
        fields.widthEdit()->selectAll();
        QTest::keyClicks(fields.widthEdit(), QStringLiteral("100"));
        // Moving to the other field ends the entry of 100, which is raised to the least width of
        // 160 and written back to both the variable and the text.
        fields.heightEdit()->setFocus();
        QCOMPARE(width, 160.0);
        QCOMPARE(fields.widthEdit()->text(), QStringLiteral("160"));
        // A change from elsewhere shows, but not over an entry being typed.
        height = 900;
        // The height field holds the focus at this point, so its 12 counts as an unfinished entry.
        // refresh() updates the width to 1200 and leaves the 12, although the stored height is now
        // 900.
        fields.heightEdit()->setText(QStringLiteral("12"));
        width = 1200;
        fields.refresh();
        QCOMPARE(fields.widthEdit()->text(), QStringLiteral("1200"));
        QCOMPARE(fields.heightEdit()->text(), QStringLiteral("12"));
    }
};

// Creates the application and runs the slots above. The class is declared in a source file, so its
// generated meta-object code has to be included after it.
QTEST_MAIN(SettingsControlsTest)
#include "tst_settingscontrols.moc"
