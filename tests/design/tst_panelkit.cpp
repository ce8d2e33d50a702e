/*
 * Lays out the side panel's widgets and checks their sizes, painted colours, signals and what a
 * screen reader is told. The picture tests share one path: widgets go on a Sheet, it is shown,
 * hover, press or focus is applied, and shoot moves the fake clock on and returns an image whose
 * pixels are compared with colours blended by over(). Order matters there: the window must be
 * exposed, and active where focus counts, before the states are applied, and time must pass before
 * the grab, or eased colours are caught midway. Other tests count signals, accessibility news or
 * paints around a single step.
 */
#include "FakeTime.h"
#include "Hover.h"
#include "support/AccessEvents.h"
#include "support/AccessTree.h"
#include "support/PaintCount.h"

#include <design/Accent.h>
#include <design/LineHeight.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/Chevron.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelCap.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelLabel.h>
#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuRow.h>
#include <design/kit/PanelRow.h>
#include <design/kit/PanelText.h>
#include <design/kit/Tip.h>
#include <design/kit/ToggleSwitch.h>

#include <QAccessible>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A sheet on the side panel's colour, on which each component is laid out in its states.
class Sheet : public QWidget {
public:
    // The width is fixed and only the height follows the content, so wrapping is the same on each
    // run. The side margins of 16 leave the widgets 32 less than the sheet's width.
    explicit Sheet(int width) {
        setFixedWidth(width);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(10);
    }
    // As tall as the content at the sheet's width.
    void fit() { resize(width(), layout()->totalHeightForWidth(width())); }
    // The cast holds because the constructor installs a QVBoxLayout. Adding the widget makes it a
    // child of the sheet, which then deletes it, so tests keep the returned pointer without owning
    // it. With no alignment the widget fills the column's width; Qt::AlignLeft leaves it at its
    // natural width.
    template <typename W> W* add(W* widget, Qt::Alignment align = {}) {
        static_cast<QVBoxLayout*>(layout())->addWidget(widget, 0, align);
        return widget;
    }
    // Shows the sheet, lets the eased states settle and saves it for a reviewer.
    QImage shoot(FakeTime& time, const QString& name) {
        // Fitted again even if the test has already done so, as a test may have changed the
        // content in between; repeating fit and show on a visible sheet does no harm.
        fit();
        show();
        // Only a warning, because QVERIFY returns without a value and cannot be used in a function
        // that returns an image.
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("sheet not exposed");
        // Two seconds is well past the eased changes measured here, such as the chevron's 0.3 s,
        // so the picture shows end states and not a blend.
        time.advance(2);
        const QImage image = grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/%1.png").arg(name));
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // An opaque fill gives the pixels a known background, the one the expected colours are
        // blended on. The temporary painter ends with the statement, before the paint event
        // returns.
        QPainter(this).fillRect(rect(), toQColor(Theme::panel));
    }
};

// `over` drawn with its opacity on an opaque background, as the screen would show it.
QColor over(const RGBA& top, const RGBA& background) {
    // Each channel is top times a plus background times 1 - a. White at 0.14 on a channel of 0.10
    // gives 0.14 + 0.086 = 0.226. The background's own alpha is not read, so a translucent one
    // would give a wrong expectation.
    const double a = top.a;
    return toQColor({top.r * a + background.r * (1 - a), top.g * a + background.g * (1 - a),
                     top.b * a + background.b * (1 - a), 1});
}

// `at` is in the widget's own coordinates and is mapped to the sheet the image was grabbed from.
// The mapped point is used directly as an image pixel, which assumes one image pixel per point.
QColor pixel(const QImage& image, QWidget* sheet, QWidget* widget, QPoint at) {
    return image.pixelColor(widget->mapTo(sheet, at));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A macro and not a function, so that a failure names the test's own line and returns from the
// test itself. The arguments appear more than once in the expansion and must have no side effects;
// a braced point or colour has to stay inside a call's parentheses, or its commas would split the
// arguments.
#define QVERIFY_COLOUR(actual, expected)                                                           \
    QVERIFY2(near(actual, expected),                                                               \
             qPrintable(QStringLiteral("%1 != %2").arg((actual).name(), (expected).name())))

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot it is named after. menuState is a member, so one and the same state is handed to the
// menus of several tests in turn.
class PanelKitTest : public QObject {
    Q_OBJECT
    MenuState menuState;

    // A "More" button at the top right of `window`, with a menu of two entries to pop up.
    struct AnchoredMenu {
        // A child of the window, which deletes it.
        PanelAct* anchor;
        // Created without a parent; popUp puts it into the anchor's window, as menus() checks, so
        // a test has to pop it up before treating it as part of the window.
        PanelMenu* menu;
    };
    // The menu lines up its right edge with the button's, so the button stands far enough right to
    // leave room. For a button 28 wide at 300 the shared edge is 328, and a menu 176 wide starts
    // at 152, inside a window of 400.
    AnchoredMenu twoEntryMenu(QWidget* window) {
        auto* anchor = new PanelAct(Lucide::moreHorizontal, QStringLiteral("More"), {}, window);
        anchor->move(300, 10);
        // The entries' actions are empty because the tests that use this menu look at painting and
        // accessibility, not at what an entry runs.
        auto* menu = new PanelMenu(
            menuState,
            {PanelMenuItem(Lucide::arrowUp, QStringLiteral("Move to top"), [] {}),
             PanelMenuItem(Lucide::trash2, QStringLiteral("Delete"), [] {}).withDanger()});
        return {anchor, menu};
    }

private Q_SLOTS:
    // The expected numbers follow from a natural line of 1.2 times the font size: spacing is size
    // × (multiple - 1.2) and padding is half of it. For 11.5 at 1.45 that is 11.5 × 0.25 = 2.875
    // between lines and 1.4375 as padding.
    void lineHeights() {
        QCOMPARE(lineHeight(11.5, 1.45).spacing, 11.5 * 0.25);
        QCOMPARE(lineHeight(11.5, 1.45).padding, 11.5 * 0.125);
        // 11.5 × (1.4 - 1.2) = 2.3; neither 1.4 nor 1.2 is exact in binary, so the result is held
        // to a small absolute tolerance.
        QVERIFY(std::abs(lineHeight(11.5, 1.4).spacing - 2.3) < 1e-9);
        // At the natural 1.2 nothing is added, and at 1.0 the result stops at zero where the
        // formula would give -2.6. Doubles are compared relative to their size, so against 0.0
        // only an exact zero passes.
        QCOMPARE(lineHeight(13, 1.2).spacing, 0.0);
        QCOMPARE(lineHeight(13, 1.0).spacing, 0.0);
        QCOMPARE(lineHeight(13, 1.0).padding, 0.0);
    }

    // Every paragraph is one line or more, a blank one exactly one.
    void textLines_data() {
        // The columns have to be declared before the first row, and each row streams its values in
        // the same order. The expected count is the number of line breaks plus one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("one word") << "a" << 1;
        QTest::newRow("blank line between") << "a\n\nb" << 3;
        // The break at the end opens a second, blank paragraph, so this is two lines and not one.
        QTest::newRow("trailing line break") << "a\n" << 2;
        QTest::newRow("only line breaks") << "\n\n" << 3;
    }
    void textLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const QFont font = Theme::ui(12);
        // At a width of 300 none of these short texts wraps, so the line count depends on the
        // paragraphs alone.
        PanelText panelText(text, font, Theme::ink);
        QCOMPARE(panelText.lineCount(300), lines);
        const double lineHeight = QFontMetricsF(font).height();
        // The sum is rounded up once, not line by line. If a line were 14.4 high, three would take
        // 43.2 and so 44, where rounding each line first would give 45.
        QCOMPARE(panelText.heightForWidth(300), int(std::ceil(lines * lineHeight)));
    }

    void rowHeights() {
        // Declared ahead of the sheet, so the fake clock is in place before a widget can start to
        // ease and, as locals are destroyed in reverse, is still there when the sheet goes.
        FakeTime time;
        Sheet sheet(380);
        // The third argument marks the first row of a group, which has no separator above it;
        // std::nullopt leaves the caption out.
        auto* bare = sheet.add(new PanelRow(QStringLiteral("Sounds"), std::nullopt, true,
                                            new ToggleSwitch(QStringLiteral("Sounds"), true)));
        auto* second = sheet.add(new PanelRow(QStringLiteral("Sounds"), std::nullopt, false,
                                              new ToggleSwitch(QStringLiteral("Sounds"), true)));
        auto* captioned = sheet.add(
            new PanelRow(QStringLiteral("Notifications"),
                         QStringLiteral("Blocked in System Settings for Larkspan."), false,
                         new ToggleSwitch(QStringLiteral("Notifications"), false)));
        // Kept in a variable because the row takes it as its control, and its width is compared
        // with its size hint further down.
        auto* wide = new PanelButton(QStringLiteral("Choose a different sound file"), {});
        auto* wrapping = sheet.add(new PanelRow(
            QStringLiteral("A long label that has to wrap beside a wide control"),
            QStringLiteral("And a caption that wraps as well, as captions in narrow panels do."),
            false, wide));
        const QImage image = sheet.shoot(time, QStringLiteral("PanelRow"));

        QCOMPARE(bare->height(), 40);
        QCOMPARE(second->height(), 40); // same height with or without the separator
        QVERIFY(captioned->height() > 40);
        // The height is 8 of padding in all, the label, a gap of 1 and the caption, but at least
        // 40. A label and a caption of 16 each give 8 + 16 + 1 + 16 = 41; at 15 each the sum is 39
        // and the floor of 40 would hold.
        QCOMPARE(captioned->height(), std::max(40, 8 + captioned->labelText()->height() + 1 +
                                                       captioned->captionText()->height()));
        // The control keeps its natural width; the label column wraps.
        QCOMPARE(wide->width(), wide->sizeHint().width());
        // Line counts are asked at the width the layout really gave the label, so this shows that
        // the label gave way to the control.
        QVERIFY(wrapping->labelText()->lineCount(wrapping->labelText()->width()) > 1);
        QVERIFY(wrapping->height() > captioned->height());

        // A separator over every row but the first.
        const QColor panel = toQColor(Theme::panel);
        // The separator is painted in the row's own topmost pixel line, which is why it adds no
        // height and why y is 0 here.
        QVERIFY_COLOUR(pixel(image, &sheet, bare, {100, 0}), panel);
        QVERIFY_COLOUR(pixel(image, &sheet, second, {100, 0}), over(Theme::divider, Theme::panel));
    }

    void buttons() {
        FakeTime time;
        Sheet sheet(420);
        // Qt::AlignLeft keeps a button at its natural width; the ones added without it are free to
        // fill the column.
        auto* rest = sheet.add(new PanelButton(QStringLiteral("Export"), {}), Qt::AlignLeft);
        rest->setIcon(Lucide::download);
        auto* hovered = sheet.add(new PanelButton(QStringLiteral("Export"), {}), Qt::AlignLeft);
        hovered->setIcon(Lucide::download);
        auto* pressed = sheet.add(new PanelButton(QStringLiteral("Export"), {}), Qt::AlignLeft);
        auto* small = sheet.add(new PanelButton(QStringLiteral("Copy"), {}), Qt::AlignLeft);
        small->setIcon(Lucide::copy).setSmall(true);
        auto* primary = sheet.add(new PanelButton(QStringLiteral("Sign in"), {}));
        primary->setPrimary(true).setFill(true);
        auto* primaryHover = sheet.add(new PanelButton(QStringLiteral("Sign in"), {}));
        primaryHover->setPrimary(true).setFill(true);
        // Counts runs of the busy button's action, the only button here whose action does
        // anything.
        int clicks = 0;
        auto* busy = sheet.add(new PanelButton(QStringLiteral("Signing in"), [&] { ++clicks; }));
        busy->setPrimary(true).setFill(true).setIcon(Lucide::logIn).setBusy(true);
        auto* disabled = sheet.add(new PanelButton(QStringLiteral("Sign in"), {}));
        disabled->setPrimary(true).setFill(true);
        disabled->setEnabled(false);
        // Shown before the states are applied, since hover and press have to reach widgets that
        // are laid out and on screen. shoot then only lets the changes settle.
        sheet.fit();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        enter(hovered);
        enter(primaryHover);
        enter(disabled); // ignored: disabled controls never hover
        // Pressed and not released, so the button is still held down when the picture is taken.
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(10, 10));
        const QImage image = sheet.shoot(time, QStringLiteral("PanelButton"));

        QCOMPARE(rest->height(), 34);
        QCOMPARE(small->height(), 28);
        const double text =
            QFontMetricsF(Theme::ui(12.5)).horizontalAdvance(QStringLiteral("Copy"));
        // Padding of 10 on both sides, an icon of 13, a gap of 6 and the text, rounded up as a
        // whole. A text 28.3 wide gives 20 + 13 + 6 + 28.3 = 67.3, so 68.
        QCOMPARE(small->width(), int(std::ceil(2 * 10 + 13 + 6 + text)));
        // 420 less the sheet's two margins of 16 leaves 388.
        QCOMPARE(primary->width(), sheet.width() - 32); // fills

        const RGBA accent = defaultAccent;
        // Half of the 34 height and close to the left edge, ahead of icon and text, so that the
        // pixel read is the fill alone.
        const QPoint inside(4, 17);
        QVERIFY_COLOUR(pixel(image, &sheet, rest, inside), over(Theme::fill, Theme::panel));
        QVERIFY_COLOUR(pixel(image, &sheet, hovered, inside), over(Theme::fillHover, Theme::panel));
        QVERIFY_COLOUR(pixel(image, &sheet, primary, inside), toQColor(accent));
        // Hover adds 0.05 to each channel of the accent itself; no white layer is blended over it.
        QVERIFY_COLOUR(pixel(image, &sheet, primaryHover, inside),
                       toQColor({accent.r + 0.05, accent.g + 0.05, accent.b + 0.05}));
        // Disabled: the resting accent at 60 %, no hover brightening.
        QVERIFY_COLOUR(pixel(image, &sheet, disabled, inside),
                       over(accent.opacity(0.6), Theme::panel));
        // Pressed: scaled to 0.97 about the centre, so the corner is background.
        QVERIFY_COLOUR(pixel(image, &sheet, pressed, {1, 1}), toQColor(Theme::panel));
        QVERIFY(busy->findChild<QWidget*>()->isVisible()); // the spinner
        // Busy is not disabled: the spinner shows, but a click still runs the action, exactly
        // once.
        QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks, 1);
    }

    void actsLabelsAndEmpties() {
        FakeTime time;
        Sheet sheet(360);
        // Made without a parent; the sheet takes it over when the row is added below, and the
        // buttons go with it.
        auto* row = new QWidget;
        auto* acts = new QHBoxLayout(row);
        acts->setContentsMargins(0, 0, 0, 0);
        auto* rest = new PanelAct(Lucide::pencil, QStringLiteral("Edit"), {});
        auto* hovered = new PanelAct(Lucide::trash2, QStringLiteral("Delete"), {});
        auto* on = new PanelAct(Lucide::pin, QStringLiteral("Pin"), {});
        on->setOn(true);
        for (auto* act : {rest, hovered, on})
            acts->addWidget(act);
        // The stretch takes up the spare width, so the buttons stay together on the left.
        acts->addStretch();
        auto* first = sheet.add(new PanelLabel(QStringLiteral("Priorities"), true));
        sheet.add(row);
        auto* heading = sheet.add(new PanelLabel(QStringLiteral("History")));
        sheet.add(
            new PanelCap(QStringLiteral("Earlier notes and completed priorities, newest first. "
                                        "Search finds words in either.")));
        auto* left = sheet.add(
            new PanelEmpty(QStringLiteral("No sessions yet"),
                           QStringLiteral("Finish a focus session and it shows up here.")));
        auto* centred = sheet.add(new PanelEmpty(
            QStringLiteral("A very long empty-state title that cannot fit on a single line at all"),
            QStringLiteral("The detail wraps onto as many lines as it needs and each of its lines "
                           "is centred."),
            true));
        sheet.fit();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Only this button is hovered, so its fill can be compared with one at rest and one that
        // is on.
        enter(hovered);
        const QImage image = sheet.shoot(time, QStringLiteral("PanelAct-Label-Cap-Empty"));

        QCOMPARE(rest->size(), QSize(28, 28));
        // Left of the icon at half height. A button at rest has no fill of its own there, so the
        // panel shows through.
        QVERIFY_COLOUR(pixel(image, &sheet, rest, {2, 14}), toQColor(Theme::panel));
        QVERIFY_COLOUR(pixel(image, &sheet, hovered, {2, 14}),
                       over(Theme::fillHover, Theme::panel));
        // Being on looks the same as being hovered, without the pointer.
        QVERIFY_COLOUR(pixel(image, &sheet, on, {2, 14}), over(Theme::fillHover, Theme::panel));
        QCOMPARE(on->accessibleName(), QStringLiteral("Pin"));
        // While the button is on its tip is disabled, though its accessible name stays, so a
        // screen reader still has something to say.
        QVERIFY(!Tip::of(on)->isEnabled());

        // A heading keeps its space: 22 points above it (6 for the first) and 8 below.
        const int line = int(std::ceil(QFontMetricsF(Theme::ui(12)).height()));
        // With a line of 15 the first label is 15 + 6 + 8 = 29 high and a later heading 15 + 22 +
        // 8 = 45.
        QCOMPARE(first->height(), line + 6 + 8);
        QCOMPARE(heading->height(), line + 22 + 8);

        // However long the title is, it keeps to one line; only the detail below it may wrap.
        QCOMPARE(centred->titleText()->lineCount(centred->titleText()->width()), 1);
        QVERIFY(centred->detailText()->lineCount(centred->detailText()->width()) > 1);
        // The two texts and a gap of 3 make up the whole height: the widget adds no margin above
        // or below, so spacing around it is up to the layout.
        QCOMPARE(left->titleText()->height() + 3 + left->detailText()->height(), left->height());
    }

    void switches() {
        FakeTime time;
        Sheet sheet(200);
        auto* off = sheet.add(new ToggleSwitch(QStringLiteral("a"), false), Qt::AlignLeft);
        auto* offHover = sheet.add(new ToggleSwitch(QStringLiteral("b"), false), Qt::AlignLeft);
        auto* onRest = sheet.add(new ToggleSwitch(QStringLiteral("c"), true), Qt::AlignLeft);
        auto* onHover = sheet.add(new ToggleSwitch(QStringLiteral("d"), true), Qt::AlignLeft);
        auto* pressed = sheet.add(new ToggleSwitch(QStringLiteral("e"), true), Qt::AlignLeft);
        sheet.fit();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        enter(offHover);
        enter(onHover);
        // The held switch is there for the picture only; no check below reads it.
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(10, 10));
        const QImage image = sheet.shoot(time, QStringLiteral("ToggleSwitch"));

        // The sample points follow from this size. The knob's centre is 10 from its end, at x 10
        // when off and 24 when on, and bare track is read at the opposite end, at x 28 when off
        // and 6 when on.
        QCOMPARE(off->size(), QSize(34, 20));
        // Off: the track brightens from 0.14 to 0.24 white under the pointer.
        QVERIFY_COLOUR(pixel(image, &sheet, off, {28, 10}), over(RGBA::white(0.14), Theme::panel));
        QVERIFY_COLOUR(pixel(image, &sheet, offHover, {28, 10}),
                       over(RGBA::white(0.24), Theme::panel));
        // On: the accent, 0.05 brighter under the pointer; the knob on the right.
        const RGBA accent = defaultAccent;
        QVERIFY_COLOUR(pixel(image, &sheet, onRest, {6, 10}), toQColor(accent));
        QVERIFY_COLOUR(pixel(image, &sheet, onHover, {6, 10}),
                       toQColor({accent.r + 0.05, accent.g + 0.05, accent.b + 0.05}));
        QVERIFY_COLOUR(pixel(image, &sheet, onRest, {24, 10}), QColor(Qt::white));
        QVERIFY_COLOUR(pixel(image, &sheet, off, {10, 10}), QColor(Qt::white));

        // Two clicks return the value; each is told.
        QSignalSpy changed(off, &ToggleSwitch::isOnChanged);
        QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(off->isOn());
        QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!off->isOn());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(off->accessibleName(), QStringLiteral("a"));
    }

    void fields() {
        FakeTime time;
        Sheet sheet(300);
        auto* plain = sheet.add(new PanelField(QStringLiteral("Email")));
        auto* secure = sheet.add(new PanelField(QStringLiteral("Password"), true));
        auto* hovered = sheet.add(new PanelField(QStringLiteral("Search history")));
        auto* focused = sheet.add(new PanelField(QStringLiteral("Focused")));
        int submits = 0;
        // Only the password field gets a submit action; the plain one is left without, to be tried
        // at the end.
        secure->setOnSubmit([&] { ++submits; });
        secure->setText(QStringLiteral("hunter22"));
        sheet.fit();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Keyboard focus takes hold only in the active window, so the sheet has to be active
        // before setFocus is checked.
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        enter(hovered);
        focused->setFocus();
        QVERIFY(focused->isFocused());
        const QImage image = sheet.shoot(time, QStringLiteral("PanelField"));

        QCOMPARE(plain->height(), 34);
        QCOMPARE(secure->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(secure->text(), QStringLiteral("hunter22"));
        QCOMPARE(plain->accessibleName(), QStringLiteral("Email"));
        // Inside the border on the left and ahead of the text, so that only the fill is read.
        QVERIFY_COLOUR(pixel(image, &sheet, plain, {3, 17}), over(Theme::fillInset, Theme::panel));
        QVERIFY_COLOUR(pixel(image, &sheet, hovered, {3, 17}),
                       over(RGBA::white(0.08), Theme::panel));
        // Focused: the lighter fill and the focus border on its edge.
        QVERIFY_COLOUR(pixel(image, &sheet, focused, {3, 17}),
                       over(RGBA::white(0.08), Theme::panel));
        // Two blends, one on the other: the focus border is translucent and lies on the field's
        // fill, which itself lies on the panel. The inner result goes back to channels from 0 to 1
        // to serve as the background of the outer one.
        QVERIFY_COLOUR(pixel(image, &sheet, focused, {0, 17}),
                       over(Theme::strokeFocus, {over(RGBA::white(0.08), Theme::panel).redF(),
                                                 over(RGBA::white(0.08), Theme::panel).greenF(),
                                                 over(RGBA::white(0.08), Theme::panel).blueF()}));

        // Return submits in either kind of field; with no submit action it does nothing.
        QSignalSpy edited(secure, &PanelField::textChanged);
        secure->setFocus();
        QTest::keyClicks(secure->lineEdit(), QStringLiteral("!"));
        // One character typed is one signal. The text set earlier is not in the count, as the spy
        // was created after it.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(secure->text(), QStringLiteral("hunter22!"));
        QTest::keyClick(secure->lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
        // The count stays at 1: Return in a field without a submit action neither fails nor
        // reaches the other field's action.
        QTest::keyClick(plain->lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
    }

    // Every change of the text but the caller's own reaches the caller once: typed, and put
    // in through the field's accessibility interface, as a screen reader does.
    void fieldReportsEveryChangeOnce() {
        PanelField field(QStringLiteral("Search notes"));
        QSignalSpy changes(&field, &PanelField::textChanged);
        // Text set by the program is the caller's own change and is not signalled back, which
        // keeps a caller that mirrors the text from answering itself.
        field.setText(QStringLiteral("set by the caller"));
        QCOMPARE(changes.count(), 0);
        // Emptied so that the offsets used below start from nothing; this too is silent, and the
        // count of 2 that follows comes from the two typed letters alone.
        field.setText(QString());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("ab"));
        QCOMPARE(changes.count(), 2);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(field.lineEdit());
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Search notes"));
        // Offset 2 is the end of "ab", so the text becomes "abc".
        a11y->editableTextInterface()->insertText(2, QStringLiteral("c"));
        QCOMPARE(changes.count(), 3);
        QCOMPARE(changes.last().first().toString(), QStringLiteral("abc"));
        // The end offset is exclusive, so 0 to 3 removes all three letters, and that is told as
        // one change.
        a11y->editableTextInterface()->deleteText(0, 3);
        QCOMPARE(changes.count(), 4);
        QCOMPARE(field.text(), QString());
        // A new prompt renames the field.
        field.setPlaceholder(QStringLiteral("Search completed"));
        // Asked of the interface obtained before the change, so a screen reader that already holds
        // it gets the new name too.
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Search completed"));
        QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("Search completed"));
    }

    // Moving into a field, a screen reader hears of the focus before any caret news: one that
    // hears of a focused field's caret first takes the field as met and never speaks its name.
    // A field that waits for its focus tells of no caret either: a screen reader running late
    // hears that news once the field already holds the focus, with the same result.
    void fieldFocusIsToldBeforeItsCaret_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<int>("key"); // 0: the program gives the focus, as a panel opening does
        QTest::newRow("empty, Tab") << QString() << false << int(Qt::Key_Tab);
        QTest::newRow("empty, Shift+Tab") << QString() << false << int(Qt::Key_Backtab);
        QTest::newRow("empty password") << QString() << true << int(Qt::Key_Tab);
        QTest::newRow("empty, given") << QString() << false << 0;
        QTest::newRow("empty password, given") << QString() << true << 0;
        QTest::newRow("filled") << QStringLiteral("ada@example.org") << false << int(Qt::Key_Tab);
    }
    void fieldFocusIsToldBeforeItsCaret() {
        QFETCH(QString, text);
        QFETCH(bool, secure);
        QFETCH(int, key);
        // Listening starts before the fields exist, so news sent while the sheet opens is heard as
        // well.
        AccessEvents heard;
        Sheet sheet(300);
        auto* above = sheet.add(new PanelField(QStringLiteral("Name")));
        auto* field = sheet.add(new PanelField(QStringLiteral("Email"), secure));
        auto* below = sheet.add(new PanelField(QStringLiteral("Search notes")));
        sheet.fit();
        sheet.show();
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        // The field in the middle has not been given the focus yet, so up to here it must not have
        // told of a caret.
        QVERIFY2(!heard.of(field->lineEdit()).contains(QStringLiteral("caret")),
                 qPrintable(heard.of(field->lineEdit()).join(QLatin1Char(' '))));
        field->setText(text);
        // Chosen so that a single key press lands on the middle field: Tab from the one above,
        // Shift+Tab from the one below.
        PanelField* from = key == Qt::Key_Backtab ? below : above;
        from->setFocus(Qt::OtherFocusReason);
        // Drops what setting the text and the starting focus caused, so that the list begins with
        // the move under test.
        heard.clear();
        if (key)
            QTest::keyClick(from->lineEdit(), Qt::Key(key));
        else
            field->setFocus(Qt::OtherFocusReason);
        QVERIFY(field->lineEdit()->hasFocus());
        const QStringList news = heard.of(field->lineEdit());
        // The index is -1 if no focus was told, so it is tested before first() uses it as a
        // length. News of "focus caret" gives 0 and nothing ahead of it, which passes; "caret
        // focus" gives 1 with the caret ahead, which fails.
        const qsizetype focus = news.indexOf(QStringLiteral("focus"));
        QVERIFY2(focus >= 0 && !news.first(focus).contains(QStringLiteral("caret")),
                 qPrintable(news.join(QLatin1Char(' '))));
        // Typing is still followed.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
        // The list has only grown since the index was taken, so the index still points at the
        // focus and the search covers what came from there on.
        QVERIFY2(heard.of(field->lineEdit()).mid(focus).contains(QStringLiteral("caret")),
                 qPrintable(heard.of(field->lineEdit()).join(QLatin1Char(' '))));
    }

    // Leaving a field whose text was selected (all of it, as Tab selects it), the selection
    // goes as ever but no news of it follows the focus out: a screen reader would say "Text
    // unselected." over the control the user moved to.
    void leavingAFieldTellsNoSelection_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("Tab") << int(Qt::TabFocusReason);
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason);
        QTest::newRow("click") << int(Qt::MouseFocusReason);
        QTest::newRow("given") << int(Qt::OtherFocusReason);
    }
    void leavingAFieldTellsNoSelection() {
        QFETCH(int, reason);
        Sheet sheet(300);
        auto* above = sheet.add(new PanelField(QStringLiteral("Name")));
        auto* field = sheet.add(new PanelField(QStringLiteral("Focus color hex value")));
        auto* below = sheet.add(new PanelField(QStringLiteral("Search notes")));
        // Set before any focus, so that arriving by Tab has a text to select.
        field->setText(QStringLiteral("ff7361"));
        sheet.fit();
        sheet.show();
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        above->setFocus(Qt::OtherFocusReason);
        AccessEvents heard;
        // Arriving by Tab selects the whole text, and the test needs that selection before it can
        // watch it go.
        QTest::keyClick(above->lineEdit(), Qt::Key_Tab);
        QVERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(field->lineEdit()->selectedText(), QStringLiteral("ff7361"));
        // Clears the news of the selection being made, which is rightly told and would otherwise
        // count against the field.
        heard.clear();
        // Only Shift+Tab leads to the field above; the other three ways of leaving go to the one
        // below.
        PanelField* to = reason == Qt::BacktabFocusReason ? above : below;
        // Keys and clicks are sent as a user would, so Qt supplies the focus reason itself; only
        // the last case sets the focus from the program.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            QTest::keyClick(field->lineEdit(),
                            reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab);
        else if (reason == Qt::MouseFocusReason)
            QTest::mouseClick(to->lineEdit(), Qt::LeftButton);
        else
            to->setFocus(Qt::OtherFocusReason);
        QVERIFY(to->lineEdit()->hasFocus());
        // The selection really has to be gone. Keeping it would also bring no news, but would
        // leave the text marked in a field without focus.
        QVERIFY(!field->lineEdit()->hasSelectedText());
        QVERIFY2(!heard.of(field->lineEdit()).contains(QStringLiteral("selection")),
                 qPrintable(heard.of(field->lineEdit()).join(QLatin1Char(' '))));
        // Back by Tab, the whole text is selected again, and said so.
        heard.clear();
        // The way back is the opposite key: Tab from the field above, Shift+Tab from the one
        // below.
        QTest::keyClick(to->lineEdit(),
                        reason == Qt::BacktabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab);
        QVERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(field->lineEdit()->selectedText(), QStringLiteral("ff7361"));
        QVERIFY(heard.of(field->lineEdit()).contains(QStringLiteral("selection")));
    }

    // Painted texts are read as labels with their text.
    void paintedTextIsALabel() {
        // Neither shown nor placed in a window: role and name are available from the widget alone.
        PanelLabel label(QStringLiteral("Timer"));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&label);
        QCOMPARE(a11y->role(), QAccessible::StaticText);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Timer"));
        label.setText(QStringLiteral("Appearance"));
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Appearance"));
    }

    // The insertion point is drawn in the accent, just after the text before it, and only
    // while the field has the focus.
    void caretInTheAccent() {
        // The flash time belongs to the whole application, so the old value is kept and put back
        // once the picture is taken. Without a steady caret the grab could fall in its dark phase.
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0); // a steady caret
        FakeTime time;
        Sheet sheet(300);
        const RGBA accent = RGBA::fromRgb(0x59CCA6);
        // Set on the sheet, not on the field, so the field has to take the accent from the widget
        // it stands in.
        setAccent(&sheet, accent);
        auto* field = sheet.add(new PanelField(QStringLiteral("Email")));
        auto* other = sheet.add(new PanelField(QStringLiteral("Other")));
        field->setText(QStringLiteral("HH"));
        sheet.fit();
        sheet.show();
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        field->setFocus();
        // Puts the caret after the last letter with nothing selected, which is where the scan
        // below expects it.
        field->lineEdit()->end(false);
        const QImage image = sheet.shoot(time, QStringLiteral("PanelField-caret"));
        QGuiApplication::styleHints()->setCursorFlashTime(flash);

        // Along the middle row: the text's ink, then the caret a pixel or two after it.
        const int y = field->height() / 2;
        // -1 means not found, for both.
        int textEnd = -1, caret = -1;
        for (int x = 0; x < field->width(); ++x) {
            const QColor c = pixel(image, &sheet, field, {x, y});
            // Ink moves textEnd on only until the caret is met, while caret keeps the first column
            // that matches. Ink up to x 29 and the accent at 31 and 32 give 29 and 31, a distance
            // of 2. The wide tolerance of 60 lets the softened edges of the letters count as ink.
            if (near(c, toQColor(Theme::ink), 60) && caret < 0)
                textEnd = x;
            if (near(c, toQColor(accent), 20))
                caret = caret < 0 ? x : caret;
        }
        QVERIFY2(caret >= 0, "no caret in the accent");
        QVERIFY(textEnd >= 0);
        QVERIFY2(
            caret > textEnd && caret - textEnd <= 3,
            qPrintable(QStringLiteral("text ends at %1, caret at %2").arg(textEnd).arg(caret)));
        // Nothing else is drawn in a caret's place: the field's own caret is gone.
        const QColor below = pixel(image, &sheet, field, {caret, 2});
        // Read near the top of the same column, above where the kit's caret reaches, so accent
        // here would mean a second, taller caret.
        QVERIFY(!near(below, toQColor(accent), 20));

        other->setFocus();
        const QImage unfocused = sheet.grab().toImage();
        // The same pixel as before, now that the other field has the focus, so a caret left behind
        // would be found at once.
        QVERIFY(!near(pixel(unfocused, &sheet, field, {caret, y}), toQColor(accent), 20));
    }

    // While a menu comes in, it and its rows repaint on the window's frames only: asked from
    // the menu's paint, the rows' repaints brought its next paint at once, as fast as the
    // program could go.
    void menuPaintsOnFramesOnly() {
        FakeTime time;
        QWidget window;
        window.resize(400, 300);
        const auto [anchor, menu] = twoEntryMenu(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Attached before the menu pops up, so its first paint is counted too.
        PaintCount paints(menu);
        menu->popUp(anchor);
        // Stops the fake clock partway through the menu's entrance, where it is still asking for
        // frames.
        time.advance(0.05);
        // Time stands still during these rounds, so only repaints already asked for can run. Rows
        // and menu that kept waking each other would paint again round after round and pass the
        // limit of 2.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(paints.count <= 2, qPrintable(QString::number(paints.count)));
        PaintCount rowPaints(menu->rows().first());
        // One frame by hand. The count is read with no event processing in between, so the row has
        // to be painted within the tick itself.
        FrameClock::of(&window)->tick();
        QVERIFY(rowPaints.count > 0);
    }

    // A pop-up menu is read as a menu of items, each pressed by its one action.
    void menuIsReadAsAMenu() {
        QWidget window;
        window.resize(400, 300);
        const auto [anchor, menu] = twoEntryMenu(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        menu->popUp(anchor);
        const QList<AccessNode> tree = accessTree(menu);
        // The menu comes first and its two entries follow in order, with nothing extra: an icon or
        // text exposed as a node of its own would raise the count.
        QCOMPARE(tree.size(), 3);
        QCOMPARE(tree[0].role, QAccessible::PopupMenu);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(tree[i].role, QAccessible::MenuItem);
            // The whole list of actions is compared, so a second action beside Press would fail as
            // well.
            QCOMPARE(tree[i].actions, QStringLiteral("Press"));
        }
        QCOMPARE(tree[1].name, QStringLiteral("Move to top"));
        QCOMPARE(tree[2].name, QStringLiteral("Delete"));
    }

    void menus() {
        FakeTime time;
        QWidget window;
        window.resize(400, 360);
        // Gives the window the panel's colour as a backdrop, since there is no Sheet here to paint
        // it.
        window.setPalette(QPalette(toQColor(Theme::panel)));
        window.setAutoFillBackground(true);
        auto* anchor = new PanelAct(Lucide::moreHorizontal, QStringLiteral("More"), {}, &window);
        anchor->move(300, 10);
        // Four entries, one for each look: pressed, hovered, dangerous under the pointer, and
        // armed with no pointer at all.
        auto* menu = new PanelMenu(
            menuState, {PanelMenuItem(Lucide::pencil, QStringLiteral("Edit"), [] {}),
                        PanelMenuItem(Lucide::arrowUp, QStringLiteral("Move to top"), [] {}),
                        PanelMenuItem(Lucide::trash2, QStringLiteral("Delete"), [] {}).withDanger(),
                        PanelMenuItem(Lucide::trash2, QStringLiteral("Delete note"), [] {})
                            .withDanger()
                            .withArmed()});
        // Given a width and a parent directly, so it is shown with the window and never popped up.
        auto* empty = new PanelMenu(menuState, {}, 120, &window);
        empty->move(20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        menu->popUp(anchor);
        // The menu becomes a child of the anchor's window and not a window of its own, which is
        // also why grabbing the window below includes it.
        QCOMPARE(menu->parentWidget(), &window);
        QVERIFY(!menu->isWindow());
        // QRect::right() is one less than the true edge, hence the 1 on both sides.
        QCOMPARE(menu->geometry().right() + 1, anchor->geometry().right() + 1);
        const QList<PanelMenuRow*> rows = menu->rows();
        enter(rows[1]);
        enter(rows[2]);
        // Held down, not clicked, so that the row stays pressed in the picture.
        QTest::mousePress(rows[0], Qt::LeftButton, {}, QPoint(5, 5));
        time.advance(1);
        const QImage image = window.grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/PanelMenu.png"));

        QCOMPARE(menu->width(), 176);
        // With no entries the height is just the 12 of padding, while the width is still the one
        // asked for.
        QCOMPARE(empty->size(), QSize(120, 12));
        auto at = [&](QWidget* w, QPoint p) { return image.pixelColor(w->mapTo(&window, p)); };
        const QColor surface = toQColor(RGBA::fromRgb(0x202022));
        const RGBA surfaceRGBA = RGBA::fromRgb(0x202022);
        // The looks lie close together but outside the tolerance of 3. On a surface channel of 32,
        // white at 0.12 gives about 59 and at 0.07 about 48; for the red rows the red channel is
        // about 60 at 0.13 and 67 at 0.16.
        QVERIFY_COLOUR(at(rows[0], {3, rows[0]->height() / 2}),
                       over(RGBA::white(0.12), surfaceRGBA));
        QVERIFY_COLOUR(at(rows[1], {3, rows[1]->height() / 2}),
                       over(RGBA::white(0.07), surfaceRGBA));
        QVERIFY_COLOUR(at(rows[2], {3, rows[2]->height() / 2}),
                       over(RGBA::fromRgb(0xF87171).opacity(0.13), surfaceRGBA));
        QVERIFY_COLOUR(at(rows[3], {3, rows[3]->height() / 2}),
                       over(RGBA::fromRgb(0xF87171).opacity(0.16), surfaceRGBA));
        QVERIFY(rows[2]->isRed() && rows[3]->isRed() && !rows[1]->isRed());
        QVERIFY_COLOUR(at(menu, {3, 40}), surface);

        // The chevron turns over with the standard easing in 0.3 s.
        Chevron chevron(false);
        QCOMPARE(chevron.angle(), 0.0);
        chevron.setOpen(true);
        // Half of the 0.3 s. A steady turn would be at exactly 90 here, so being past 90 but short
        // of 180 shows the easing, which covers more than half of the way in the first half.
        time.advance(0.15);
        QVERIFY(chevron.angle() > 90 && chevron.angle() < 180);
        // 0.31 s in all, just past the end, where the angle must rest at exactly 180 without
        // overshooting.
        time.advance(0.16);
        QCOMPARE(chevron.angle(), 180.0);
    }
};

// Supplies main with the application object that widgets need and runs the slots. The generated
// moc source is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(PanelKitTest)
#include "tst_panelkit.moc"
