/*
 * Exercises the note editor as live widgets: typing and clicking, hover and focus looks, geometry,
 * the caption's fade and pictures of the whole. Most tests put a heap-allocated editor into a
 * panel and show it, while the box's colours and the caption are checked on bare widgets. Fades
 * run on a fake clock that the tests advance by hand, so a half-way state can be checked without
 * waiting. Focus is real, though: those tests first wait for the window to be active, then poll,
 * because the editor reports focus a turn late.
 */
#include "design/FakeTime.h"

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteBox.h>
#include <notes/NoteCaption.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>

#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

const RGBA breakGreen = RGBA::fromRgb(0x59CCA6);

// Hands the widget its enter event directly, so hovering doesn't depend on where the real pointer
// is. The same centre point is given in the widget's, the window's and the screen's coordinates.
void enter(QWidget* w) {
    const QPointF inside(w->width() / 2.0, w->height() / 2.0);
    QEnterEvent event(inside, w->mapTo(w->window(), inside), w->mapToGlobal(inside));
    QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// Eased colours are floating point, so each channel, alpha included, may be off by less than a
// millionth.
bool near(const RGBA& a, const RGBA& b) {
    return std::abs(a.r - b.r) < 1e-6 && std::abs(a.g - b.g) < 1e-6 && std::abs(a.b - b.b) < 1e-6 &&
           std::abs(a.a - b.a) < 1e-6;
}

// The editor as the side panel would show it: on the panel surface, in a column 20 points in
// from the panel's edges (so the box reaches 14 in), with the phase's accent.
class Panel : public QWidget {
public:
    // Adding the editor to the column makes it a child of the panel, which then deletes it;
    // callers pass a fresh editor and never free it.
    explicit Panel(NoteEditor* editor, const RGBA& accent = defaultAccent) : editor(editor) {
        setFixedWidth(int(Theme::sidebarWidth));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20 - NoteEditor::outset, 16, 20 - NoteEditor::outset, 20);
        column->addWidget(editor);
        // Takes up spare height, so that a taller panel doesn't stretch the editor.
        column->addStretch(1);
        setAccent(this, accent);
        resize(width(), column->totalSizeHint().height());
    }
    NoteTextView* text() const { return editor->textView()->textView(); }

    // The panel drawn at a device pixel ratio, the eased states at rest.
    QImage shoot(FakeTime& time, const QString& name, double ratio) {
        // Two seconds outlast both the box's 0.2 s and the caption's 0.3 s fade.
        time.advance(2);
        // The image is sized in device pixels while painting stays in points: at ratio 2 a 100 by
        // 50 widget fills 200 by 100 pixels.
        QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, so it must be filled before anything is blended
        // onto it.
        image.fill(Qt::transparent);
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/note-editor-%1@%2x.png").arg(name).arg(ratio));
        return image;
    }

    NoteEditor* editor;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), toQColor(Theme::panel));
    }
};

} // namespace

// Qt Test runs the private slots as tests; one ending in _data fills the table for its namesake,
// which runs once per row and reads it with QFETCH.
class NoteEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The placeholder shows exactly while the text is empty, and a click on it lands in the
    // text.
    void placeholder() {
        auto* editor =
            new NoteEditor({QStringLiteral("What did you work on?"), QString(), 0, breakGreen});
        Panel panel(editor);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(editor->box()->isPlaceholderShown());
        QSignalSpy edits(editor, &NoteEditor::textEdited);

        // Where the placeholder's first word is drawn.
        const QPoint onPlaceholder(int(NoteTextView::insetX) + 10, int(NoteTextView::insetY + 11));
        // The click below goes straight to the viewport, so it can't show whether something lies
        // on top. This lookup does: it finds the topmost child at the point, which must belong to
        // the text view.
        QWidget* hit = editor->box()->childAt(onPlaceholder);
        QVERIFY(hit);
        QVERIFY(hit == panel.text()->viewport() || panel.text()->isAncestorOf(hit));
        QTest::mouseClick(panel.text()->viewport(), Qt::LeftButton, {}, onPlaceholder);
        QVERIFY(panel.text()->hasFocus());

        QTest::keyClick(panel.text(), Qt::Key_A);
        QCOMPARE(edits.count(), 1);
        QVERIFY(!editor->box()->isPlaceholderShown());
        QTest::keyClick(panel.text(), Qt::Key_Backspace);
        QVERIFY(editor->box()->isPlaceholderShown());
        QCOMPARE(editor->text(), QString());

        // The owner's text counts too.
        editor->setText(QStringLiteral("from the store"));
        QVERIFY(!editor->box()->isPlaceholderShown());
        editor->setText(QString());
        QVERIFY(editor->box()->isPlaceholderShown());
    }

    // Fill and border by state: resting, hovered, focused, focused and hovered; each change
    // fades over 0.2 s.
    void fillAndBorder_data() {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<RGBA>("fill");
        QTest::addColumn<RGBA>("border");
        QTest::newRow("rest") << false << false << Theme::fillInset << Theme::divider;
        // Hovering changes the border alone; the fill stays as at rest.
        QTest::newRow("hover") << true << false << Theme::fillInset << Theme::stroke;
        QTest::newRow("focus") << false << true << RGBA::white(0.08) << Theme::strokeFocus;
        // Focus wins over hover: the colours are those of the focus row.
        QTest::newRow("focus and hover") << true << true << RGBA::white(0.08) << Theme::strokeFocus;
    }
    void fillAndBorder() {
        QFETCH(bool, hover);
        QFETCH(bool, focus);
        QFETCH(RGBA, fill);
        QFETCH(RGBA, border);
        // Declared before the box, so the clock outlives it.
        FakeTime time;
        NoteBox box(new QWidget);
        box.resize(380, 200);
        if (hover)
            enter(&box);
        box.setFocused(focus);
        QCOMPARE(box.isHovering(), hover);
        if (hover || focus) {
            time.advance(0.1); // half-way: neither the old colours nor the new
            // Only the border is checked mid-fade, since in the hover row the fill has nowhere to
            // move.
            QVERIFY(!near(box.border(), border));
            QVERIFY(!near(box.border(), Theme::divider));
        }
        // 0.1 + 0.11 = 0.21 s, just past the end of the fade.
        time.advance(0.11);
        QVERIFY(near(box.fill(), fill));
        QVERIFY(near(box.border(), border));
        leave(&box);
        box.setFocused(false);
        time.advance(0.21);
        QVERIFY(near(box.fill(), Theme::fillInset));
        QVERIFY(near(box.border(), Theme::divider));
    }

    // The editor's focus follows the text's, a turn later.
    void focusLightsTheBox() {
        auto* editor =
            new NoteEditor({QStringLiteral("Note"), QStringLiteral("text"), 1, breakGreen});
        Panel panel(editor);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // The editor started with request 1, so 2 is a new value and asks for the focus.
        editor->setFocusRequest(2);
        QTRY_VERIFY(editor->isFocused());
        panel.text()->clearFocus();
        QTRY_VERIFY(!editor->isFocused());
    }

    // Caption on top, at least 24 high with its text at the foot; the box 200 high whatever
    // the note's length, 6 under the caption; actions only when asked, at the trailing edge
    // 10 under the box.
    void layout() {
        FakeTime time;
        auto* actions = new QPushButton(QStringLiteral("Save"));
        actions->setFixedSize(60, 28);
        // Sixty lines at 22.4 points need about 1344, far more than the box's 200.
        auto* editor = new NoteEditor({QStringLiteral("Editing an earlier note"),
                                       QStringLiteral("line\n").repeated(60), 0, breakGreen},
                                      actions);
        Panel panel(editor);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(editor->caption()->height(), 26);
        // The box starts at 26 + 6 = 32 and ends at 32 + 200 = 232, the editor's full height
        // without actions.
        QCOMPARE(editor->box()->geometry(), QRect(0, 32, editor->width(), 200));
        QCOMPARE(editor->height(), 232);
        QVERIFY(!editor->actionsRow()->isVisible());

        editor->setShowActions(true);
        QTRY_COMPARE(editor->height(), 232 + 10 + 28);
        // The button's geometry is relative to the actions row; adding the row's position gives
        // editor coordinates.
        const QRect button = actions->geometry().translated(editor->actionsRow()->pos());
        QCOMPARE(button.top(), 242);
        // QRect::right() is left + width - 1, hence the 1 added to get the true edge.
        QCOMPARE(button.right() + 1, editor->width() - NoteEditor::outset);

        editor->setText(QString());
        QCOMPARE(editor->box()->height(), 200);
    }

    // A new caption cross-fades over 0.3 s.
    void captionFades() {
        FakeTime time;
        NoteCaption caption(QStringLiteral("What are you working on?"));
        QCOMPARE(caption.fade(), 1.0);
        caption.setText(QStringLiteral("What did you work on?"));
        QCOMPARE(caption.fade(), 0.0);
        time.advance(0.15);
        // The range is wide so that the test doesn't depend on the easing curve's exact value
        // half-way.
        QVERIFY(caption.fade() > 0.3 && caption.fade() < 0.7);
        time.advance(0.16);
        QCOMPARE(caption.fade(), 1.0);
        // Setting the text already shown must not restart the fade.
        caption.setText(QStringLiteral("What did you work on?"));
        QCOMPARE(caption.fade(), 1.0);
    }

    // Screenshots for review: empty, focused, every style; at 1x and 2x.
    void screenshots_data() {
        QTest::addColumn<double>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void screenshots() {
        QFETCH(double, ratio);
        FakeTime time;
        auto* editor =
            new NoteEditor({QStringLiteral("What did you work on?"), QString(), 0, breakGreen});
        Panel panel(editor);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Activating the window may have focused the text, and the first picture needs the box at
        // rest.
        panel.text()->clearFocus();
        QTRY_VERIFY(!editor->isFocused());

        const QImage empty = panel.shoot(time, QStringLiteral("empty"), ratio);
        // The placeholder is drawn in the caption colour, in the box.
        const QPoint box = editor->box()->mapTo(&panel, QPoint(0, 0));
        bool inked = false;
        // Scans the area of the first words in points from the box's corner and stops at the first
        // light pixel. Multiplying by the ratio turns points into image pixels, so at 2x every
        // other pixel is sampled.
        for (int x = 16; x < 80 && !inked; ++x)
            for (int y = 14; y < 36 && !inked; ++y)
                inked = qGray(empty.pixel(QPoint(box.x() + x, box.y() + y) * ratio)) > 80;
        QVERIFY(inked);

        editor->setFocusRequest(1);
        QTRY_VERIFY(editor->isFocused());
        panel.shoot(time, QStringLiteral("focused"), ratio);

        editor->setText(QStringLiteral(
            "# Heading with *italic*\n"
            "- a list item with **bold** text\n"
            "  12. numbered, ~~struck~~ and `code`\n"
            "- [x] Ship the release notes\n"
            "- [x] see `docs` and **more**\n"
            "Plain prose that is long enough to wrap onto a second line in the box.\n"
            "*italic*, **bold**, ~~**struck bold**~~ and `**code** inside`"));
        editor->setFocusRequest(2);
        // The request moves the caret to the end on a later turn; waiting for that makes sure the
        // picture shows the note scrolled down.
        QTRY_COMPARE(panel.text()->textCursor().position(), int(editor->text().size()));
        panel.shoot(time, QStringLiteral("scrolled"), ratio);
        panel.text()->moveCursor(QTextCursor::Start);
        panel.text()->verticalScrollBar()->setValue(0);
        panel.shoot(time, QStringLiteral("styles"), ratio);

        QTextCursor cursor = panel.text()->textCursor();
        // The first call moves anchor and caret to 30, the second only the caret. The selection
        // thus runs from inside "list" on the second line into the code span on the third,
        // crossing a line break and several styles.
        cursor.setPosition(30);
        cursor.setPosition(90, QTextCursor::KeepAnchor);
        panel.text()->setTextCursor(cursor);
        panel.shoot(time, QStringLiteral("selection"), ratio);
    }
};

QTEST_MAIN(NoteEditorTest)
#include "tst_noteeditor.moc"
