#include <Markdown.h>
#include <MarkdownTextView.h>
#include <NoteTextView.h>
#include <RGBAColor.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const RGBA accent = RGBA::fromRgb(0xFF7361);
const RGBA breakGreen = RGBA::fromRgb(0x59CCA6);

// A window holding the view at the width of the note box, and a line edit to take the focus.
struct Host {
    explicit Host(const QString& text, qint64 focusRequest = 0) {
        window.resize(380, 260);
        auto* column = new QVBoxLayout(&window);
        view = new MarkdownTextView({text, focusRequest, accent, breakGreen});
        view->setFixedHeight(200);
        column->addWidget(view);
        other = new QLineEdit;
        column->addWidget(other);
        edits = std::make_unique<QSignalSpy>(view, &MarkdownTextView::textEdited);
        focus = std::make_unique<QSignalSpy>(view, &MarkdownTextView::focusedChanged);
    }
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Shown in the active window, with the focus in the other field and no reports pending.
    bool showActiveFocusedElsewhere() {
        if (!show())
            return false;
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        QCoreApplication::processEvents(); // the reports of the window's first focus
        if (!QTest::qWaitFor([this] { return !view->isFocused(); }))
            return false;
        focus->clear();
        return true;
    }
    NoteTextView* text() const { return view->textView(); }
    int caret() const { return text()->textCursor().position(); }
    void placeCaret(int position, int anchor = -1) {
        QTextCursor cursor = text()->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        text()->setTextCursor(cursor);
    }
    // The format the styling gave the character at `position` of the note.
    QTextCharFormat styleAt(int position) const {
        const QTextBlock block = text()->document()->findBlock(position);
        const int at = position - block.position();
        QTextCharFormat format;
        for (const auto& range : block.layout()->formats())
            if (range.start <= at && at < range.start + range.length)
                format = range.format;
        return format;
    }

    QWidget window;
    MarkdownTextView* view;
    QLineEdit* other;
    std::unique_ptr<QSignalSpy> edits;
    std::unique_ptr<QSignalSpy> focus;
};

} // namespace

class NoteTextViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Typing restyles the edited line and hands the whole text over once; the owner's echo
    // of that text changes nothing.
    void keystrokeWritesOnce() {
        Host host(QStringLiteral("first\n**b*"));
        QVERIFY(host.show());
        host.placeCaret(10);
        QVERIFY(!host.styleAt(8).hasProperty(QTextFormat::TextOutline));
        QTest::keyClick(host.text(), Qt::Key_Asterisk);
        QCOMPARE(host.edits->count(), 1);
        QCOMPARE(host.edits->at(0).at(0).toString(), QStringLiteral("first\n**b**"));
        QCOMPARE(host.styleAt(8).textOutline().widthF(), Markdown::boldStroke);
        QVERIFY(host.text()->document()->isUndoAvailable());

        // The owner stores the text and hands it back: no replacement, caret and undo kept.
        host.view->setText(QStringLiteral("first\n**b**"));
        QCOMPARE(host.caret(), 11);
        QVERIFY(host.text()->document()->isUndoAvailable());
        QCOMPARE(host.edits->count(), 1);

        // Typed text takes the plain format of the document, not the bold look beside it.
        QTest::keyClick(host.text(), Qt::Key_X);
        QCOMPARE(host.edits->count(), 2);
        QCOMPARE(host.text()->document()->characterAt(11), QChar(u'x'));
        QTextCursor after(host.text()->document());
        after.setPosition(12);
        QVERIFY(!after.charFormat().hasProperty(QTextFormat::TextOutline));
        QCOMPARE(after.charFormat().baselineOffset(), Markdown::baseAttributes().baselineOffset());
    }

    // Joining and splitting lines restyles the lines that come out of it.
    void restylesJoinedAndSplitLines() {
        Host host(QStringLiteral("**a\nb**\n`c`"));
        QVERIFY(host.show());
        QVERIFY(!host.styleAt(2).hasProperty(QTextFormat::TextOutline));
        host.placeCaret(3);
        QTest::keyClick(host.text(), Qt::Key_Delete);
        QCOMPARE(host.styleAt(2).textOutline().widthF(), Markdown::boldStroke);
        QCOMPARE(host.styleAt(3).textOutline().widthF(), Markdown::boldStroke);
        QTest::keyClick(host.text(), Qt::Key_Return);
        QVERIFY(!host.styleAt(2).hasProperty(QTextFormat::TextOutline));
        QVERIFY(!host.styleAt(4).hasProperty(QTextFormat::TextOutline));
        QVERIFY(host.styleAt(9).hasProperty(Markdown::codeBackground)); // untouched
        QCOMPARE(host.edits->count(), 2);
    }

    // Undo and redo are edits like any other: each hands the text over.
    void undoIsAnEdit() {
        Host host{QString()};
        QVERIFY(host.show());
        QTest::keyClicks(host.text(), QStringLiteral("ab"));
        QCOMPARE(host.edits->count(), 2);
        QTest::keyClick(host.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(host.edits->count(), 3);
        QCOMPARE(host.edits->last().at(0).toString(), QString());
        QTest::keyClick(host.text(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(host.edits->last().at(0).toString(), QStringLiteral("ab"));
    }

    // A text from outside replaces the shown one without counting as an edit; the caret stays
    // or moves back to the new end, a selection collapses to its start, and the undo history
    // of the old text is gone.
    void externalReplace_data() {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("caret");
        QTest::newRow("caret beyond the new end") << 12 << 12 << "short" << 5;
        QTest::newRow("caret inside") << 3 << 3 << "another text" << 3;
        QTest::newRow("selection") << 8 << 2 << "another text" << 2;
        QTest::newRow("selection past the end") << 12 << 9 << "short" << 5;
        QTest::newRow("empty") << 4 << 4 << "" << 0;
        QTest::newRow("between surrogates") << 3 << 3 << QString::fromUtf16(u"ab\U0001F600") << 2;
    }
    void externalReplace() {
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, replacement);
        QFETCH(int, caret);
        Host host(QStringLiteral("twelve chars"));
        QVERIFY(host.show());
        QTest::keyClick(host.text(), Qt::Key_End);
        QTest::keyClick(host.text(), Qt::Key_Exclam); // something to undo
        host.edits->clear();
        host.placeCaret(position, anchor);
        host.view->setText(replacement);
        QCOMPARE(host.text()->noteText(), replacement);
        QCOMPARE(host.caret(), caret);
        QVERIFY(!host.text()->textCursor().hasSelection());
        QVERIFY(!host.text()->document()->isUndoAvailable());
        QCOMPARE(host.edits->count(), 0);
        QCOMPARE(host.view->text(), replacement);
    }

    // Characters a text document would turn into line breaks or spaces come back as they
    // went in, after an edit and when copied.
    void keepsCharactersAsTyped() {
        const QString text = QString::fromUtf16(u"a\u00A0b\u2028c\r\nd\re\u2029f\uFDD0g\tend");
        Host host(text);
        QVERIFY(host.show());
        QCOMPARE(host.text()->noteText(), text);
        QCOMPARE(host.text()->document()->blockCount(), 2); // the one "\n"
        host.placeCaret(int(text.size()));
        QTest::keyClick(host.text(), Qt::Key_X);
        QCOMPARE(host.edits->count(), 1);
        QCOMPARE(host.edits->at(0).at(0).toString(), text + u'x');

        // An owner echoing a text with "\r\n" leaves the view alone.
        host.placeCaret(3);
        host.view->setText(text + u'x');
        QCOMPARE(host.caret(), 3);
        QVERIFY(host.text()->document()->isUndoAvailable());

        host.text()->selectAll();
        host.text()->copy();
        QCOMPARE(QApplication::clipboard()->text(), text + u'x');
        QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());

        // Quotes and dashes stay straight and single.
        host.placeCaret(int(text.size()) + 1);
        QTest::keyClicks(host.text(), QStringLiteral("\"q\" -- 'r'"));
        QVERIFY(host.edits->last().at(0).toString().endsWith(QStringLiteral("x\"q\" -- 'r'")));
    }

    // The styling sees the carriage return as the note has it: "# a\rb" is no heading.
    void stylesTheNoteNotTheDocument() {
        Host host(QStringLiteral("# a\rb\n# T\r"));
        QVERIFY(host.show());
        QVERIFY(!host.styleAt(2).hasProperty(QTextFormat::TextOutline));
        QCOMPARE(host.styleAt(8).textOutline().widthF(), Markdown::boldStroke);
    }

    // Pasting takes the plain text only; the Markdown rules then style it.
    void pastesPlainText() {
        Host host(QStringLiteral("x"));
        QVERIFY(host.show());
        host.placeCaret(1);
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b>big</b> <i>word</i>"));
        data->setText(QStringLiteral(" **big**\r\nword"));
        QApplication::clipboard()->setMimeData(data);
        host.text()->paste();
        QCOMPARE(host.edits->count(), 1);
        QCOMPARE(host.edits->at(0).at(0).toString(), QStringLiteral("x **big**\r\nword"));
        QTextCursor inside(host.text()->document());
        inside.setPosition(5);
        QCOMPARE(inside.charFormat().fontWeight(), int(QFont::Normal));
        QVERIFY(!inside.charFormat().fontItalic());
        QCOMPARE(host.styleAt(4).textOutline().widthF(), Markdown::boldStroke);

        // Only HTML: nothing to paste.
        auto* html = new QMimeData;
        html->setHtml(QStringLiteral("<b>only</b>"));
        QApplication::clipboard()->setMimeData(html);
        host.text()->paste();
        QCOMPARE(host.edits->count(), 1);
    }

    // A new code colour restyles without touching the text or the caret; a new accent only
    // colours the caret.
    void colours() {
        Host host(QStringLiteral("a `code` b"));
        QVERIFY(host.show());
        host.placeCaret(3);
        QCOMPARE(host.styleAt(4).foreground().color(), toQColor(breakGreen));
        const RGBA blue = RGBA::fromRgb(0x3366FF);
        host.view->setCodeColor(blue);
        QCOMPARE(host.styleAt(4).foreground().color(), toQColor(blue));
        QCOMPARE(host.caret(), 3);
        QCOMPARE(host.edits->count(), 0);

        host.view->setAccent(blue);
        QCOMPARE(host.text()->caretColor(), blue);
        QCOMPARE(host.styleAt(4).foreground().color(), toQColor(blue));
        QCOMPARE(host.edits->count(), 0);
    }

    // A focus request is a counter: the value the view starts with does nothing, a new value
    // focuses it with the caret at the end, and the same value again does nothing.
    void focusRequests() {
        Host host(QStringLiteral("some note"), 5);
        QVERIFY(host.showActiveFocusedElsewhere());

        host.view->setFocusRequest(5);
        QCoreApplication::processEvents();
        QVERIFY(!host.text()->hasFocus());

        host.placeCaret(2);
        host.view->setFocusRequest(6);
        QVERIFY(!host.text()->hasFocus()); // on the next turn
        QTRY_VERIFY(host.text()->hasFocus());
        QCOMPARE(host.caret(), 9);
        QTRY_COMPARE(host.focus->count(), 1);
        QCOMPARE(host.focus->at(0).at(0).toBool(), true);
        QVERIFY(host.view->isFocused());
        QTRY_VERIFY(host.text()->isCaretLit());

        host.placeCaret(2);
        host.view->setFocusRequest(6);
        QCoreApplication::processEvents();
        QCOMPARE(host.caret(), 2);
        QCOMPARE(host.edits->count(), 0);
    }

    // Focus is reported a turn later; switching windows is no loss of focus.
    void focusReports() {
        Host host(QStringLiteral("note"));
        QVERIFY(host.showActiveFocusedElsewhere());
        QTest::mouseClick(host.text()->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(host.text()->hasFocus());
        QCOMPARE(host.focus->count(), 0);
        QTRY_COMPARE(host.focus->count(), 1);
        QCOMPARE(host.focus->at(0).at(0).toBool(), true);

        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QCoreApplication::processEvents();
        QCOMPARE(host.focus->count(), 1);
        QVERIFY(host.view->isFocused());

        host.other->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(host.focus->count(), 2);
        QCOMPARE(host.focus->at(1).at(0).toBool(), false);
        QVERIFY(!host.text()->isCaretLit());
    }

    // A code span's background is one even fill from its first backtick to its last, with no
    // seam where the delimiters meet the content.
    void codeBackgroundIsOneFill() {
        Host host(QStringLiteral("x `ace` y"));
        QVERIFY(host.show());
        const QImage image = host.text()->viewport()->grab().toImage();
        QTextCursor cursor(host.text()->document());
        cursor.setPosition(2);
        const double left = host.text()->cursorRect(cursor).left();
        cursor.setPosition(7);
        const double right = host.text()->cursorRect(cursor).left();
        // Under the baseline, where none of these glyphs has ink.
        const int y = int(host.text()->caretRect().bottom()) - 2;
        const QRgb fill = image.pixel(int(left) + 2, y);
        QVERIFY(fill != image.pixel(int(left) - 6, y));
        for (int x = int(left) + 2; x < int(right) - 1; ++x)
            QVERIFY2(image.pixel(x, y) == fill, qPrintable(QString::number(x)));
    }

    // A long note scrolls inside the view, with no scroll bar shown.
    void scrollsWithoutBars() {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("line %1").arg(i);
        Host host(lines.join(u'\n'));
        QVERIFY(host.show());
        QVERIFY(host.text()->verticalScrollBar()->maximum() > 0);
        QVERIFY(!host.text()->verticalScrollBar()->isVisible());
        QVERIFY(!host.text()->horizontalScrollBar()->isVisible());
        // Lines wrap 16 points in from each side.
        const QTextBlock first = host.text()->document()->firstBlock();
        QCOMPARE(first.layout()->lineAt(0).width(),
                 host.text()->viewport()->width() - 2 * NoteTextView::insetX);
        // Lines sit 22.4 points apart below a 14-point inset.
        const QTextBlock tenth = host.text()->document()->findBlockByNumber(10);
        const double top =
            host.text()->document()->documentLayout()->blockBoundingRect(tenth).top();
        QVERIFY2(std::abs(top - (NoteTextView::insetY + 10 * Markdown::editorLineHeight)) < 0.5,
                 qPrintable(QString::number(top)));
    }
};

QTEST_MAIN(NoteTextViewTest)
#include "tst_notetextview.moc"
