#include <support/ImageDifference.h>

#include <design/RGBAColor.h>
#include <notes/Markdown.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteTextView.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const RGBA accent = RGBA::fromRgb(0xFF7361);
const RGBA breakGreen = RGBA::fromRgb(0x59CCA6);
// In the selection table: a fill over the whole width of the line, or under its text.
constexpr int wholeLine = -1;
constexpr int textOfLine = -2;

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

    // A note comes back exactly as it went in, after a keystroke, a copy and paste and their
    // undoing: the characters a document keeps in the place of others as well, whichever
    // stands beside which.
    void roundTrips_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("kept") << QString::fromUtf16(u"a\rb\u2029c\uFDD0d\uFDD1e");
        QTest::newRow("stand-ins") << QString::fromUtf16(u"a\uFFF0b\uFFF1c\uFFF2d\uFFF3e");
        QTest::newRow("side by side")
            << QString::fromUtf16(u"\r\uFFF0\u2029\uFFF1\n\uFDD0\uFFF2\uFDD1\uFFF3");
        QTest::newRow("stand-in after its own") << QString::fromUtf16(u"x\r\uFFF0\n\uFFF0\r");
        QTest::newRow("CR LF") << QString::fromUtf16(u"a\r\nb\uFFF0\n");
    }
    void roundTrips() {
        QFETCH(QString, text);
        Host host(text);
        QVERIFY(host.show());
        QCOMPARE(host.text()->noteText(), text);
        host.placeCaret(int(text.size()));
        QTest::keyClick(host.text(), Qt::Key_X);
        const QString typed = text + u'x';
        QCOMPARE(host.edits->last().at(0).toString(), typed);

        // A stand-in that arrives through an input method is the character itself.
        host.placeCaret(int(text.size()));
        QInputMethodEvent commit;
        commit.setCommitString(QString(QChar(0xFFF0)));
        QApplication::sendEvent(host.text(), &commit);
        const QString committed = text + QChar(0xFFF0) + u'x';
        QCOMPARE(host.edits->last().at(0).toString(), committed);

        host.text()->selectAll();
        host.text()->copy();
        QCOMPARE(QApplication::clipboard()->text(), committed);
        host.placeCaret(int(committed.size()));
        host.text()->paste();
        QCOMPARE(host.edits->last().at(0).toString(), committed + committed);
        QCOMPARE(host.text()->noteText(), committed + committed);

        QTest::keyClick(host.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(host.edits->last().at(0).toString(), committed);
        QTest::keyClick(host.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(host.edits->last().at(0).toString(), typed);
        QTest::keyClick(host.text(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(host.edits->last().at(0).toString(), committed);
    }

    // Selected text has the white 0.2 fill under every part of it, wherever the line's
    // direction puts it: right-to-left lines, and lines that mix both directions, where one
    // selection falls in more than one place.
    void selectionCoversEveryRun_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Where the fill lies: from the caret at one position to the caret at another, on
        // their line; (p, wholeLine) over the line's whole width, for a line that the
        // selection runs on past; (p, textOfLine) under the line's text.
        QTest::addColumn<QList<QPoint>>("spans");
        QTest::newRow("Hebrew")
            << QString::fromUtf16(
                   u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n\u05E9\u05DC\u05D5\u05DD")
            << 0 << 14 << QList<QPoint>{{0, wholeLine}, {10, textOfLine}};
        QTest::newRow("Arabic")
            << QString::fromUtf16(
                   u"\u0645\u0631\u062D\u0628\u0627 "
                   u"\u0628\u0627\u0644\u0639\u0627\u0644\u0645\n\u0645\u0631\u062D\u0628\u0627")
            << 0 << 19 << QList<QPoint>{{0, wholeLine}, {14, textOfLine}};
        QTest::newRow("mixed")
            << QString::fromUtf16(u"abc \u05E9\u05DC\u05D5\u05DD def\nabc \u05E9\u05DC\u05D5\u05DD")
            << 0 << 21 << QList<QPoint>{{0, wholeLine}, {13, textOfLine}};
        // "c", the space and the first two Hebrew letters: the letters lie at the right end
        // of their word, apart from the rest.
        QTest::newRow("mixed, part") << QString::fromUtf16(u"abc \u05E9\u05DC\u05D5\u05DD def") << 2
                                     << 6 << QList<QPoint>{{2, 4}, {6, 8}};
        QTest::newRow("tab") << QStringLiteral("ab\tcd") << 1 << 4 << QList<QPoint>{{1, 4}};
    }
    void selectionCoversEveryRun() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<QPoint>, spans);
        Host host(text);
        // On the dark panel, without a caret.
        QPalette dark = host.window.palette();
        dark.setColor(QPalette::Window, toQColor(RGBA::fromRgb(0x1C1C21)));
        host.window.setPalette(dark);
        host.window.setAutoFillBackground(true);
        QVERIFY(host.show());
        NoteTextView* view = host.text();
        view->clearFocus();
        const QRect area(view->mapTo(&host.window, QPoint(0, 0)), view->size());
        auto picture = [&] {
            return host.window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage plain = picture();

        // What the view looks like unselected, with the fill over the selected parts: white
        // over white text, so over it or under it comes to the same.
        const QPoint origin = view->viewport()->mapTo(view, QPoint(0, 0));
        QList<QRectF> fills;
        for (const QPoint& span : std::as_const(spans)) {
            const QTextBlock block = view->document()->findBlock(span.x());
            const QTextLine line = block.layout()->lineAt(0);
            // The line's slot, as the caret on it fills it.
            host.placeCaret(span.x());
            const double top = view->caretLine().top();
            const double x0 = view->document()->documentLayout()->blockBoundingRect(block).left();
            double left = 0;
            double right = 0;
            if (span.y() == wholeLine) {
                left = line.x();
                right = line.x() + line.width();
            } else if (span.y() == textOfLine) {
                left = line.naturalTextRect().left();
                right = line.naturalTextRect().right();
            } else {
                const double a = line.cursorToX(span.x() - block.position());
                const double b = line.cursorToX(span.y() - block.position());
                left = std::min(a, b);
                right = std::max(a, b);
            }
            fills.append(QRectF(origin.x() + x0 + left, origin.y() + top, right - left,
                                Markdown::editorLineHeight));
        }
        host.placeCaret(to, from);
        QImage expected = plain;
        {
            QPainter painter(&expected);
            for (const QRectF& fill : std::as_const(fills))
                painter.fillRect(fill, QColor(255, 255, 255, 51));
        }
        const QImage shown = picture();
        QDir().mkpath(QStringLiteral("screenshots"));
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        shown.save(QStringLiteral("screenshots/selection-%1.png").arg(name));
        expected.save(QStringLiteral("screenshots/selection-%1-expected.png").arg(name));

        // Edges that fall between pixels are drawn by rounding: a pixel's leeway there.
        auto nearAnEdge = [&](int x, int y) {
            for (const QRectF& fill : std::as_const(fills)) {
                const bool inRows = y >= fill.top() - 1.5 && y <= fill.bottom() + 1.5;
                const bool inColumns = x >= fill.left() - 1.5 && x <= fill.right() + 1.5;
                if ((inRows &&
                     (std::abs(x - fill.left()) < 1.5 || std::abs(x - fill.right()) < 1.5)) ||
                    (inColumns &&
                     (std::abs(y - fill.top()) < 1.5 || std::abs(y - fill.bottom()) < 1.5)))
                    return true;
            }
            return false;
        };
        // Glyphs blend with gamma, so white over them is not quite white under them: the
        // fill is judged between the glyphs, where the plain picture shows the background.
        const QRgb background = plain.pixel(0, 0);
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (plain.pixel(x, y) == background && !nearAnEdge(x, y) &&
                    pixelDifference(shown.pixel(x, y), expected.pixel(x, y)) > 3)
                    ++wrong;
        QCOMPARE(wrong, 0);
    }

    // Ctrl+Home and Ctrl+End bring the first and the last line into view with the inset
    // above or below them, as the note shows when it opens.
    void endsShowTheirInsets() {
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines << QStringLiteral("line %1").arg(i);
        Host host(lines.join(u'\n'));
        QVERIFY(host.show());
        // A caret that does not blink looks the same in every picture.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        NoteTextView* view = host.text();
        view->setFocus();
        host.placeCaret(0);
        const QImage opened = view->viewport()->grab().toImage();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
        // The last line's inset shows under it.
        const QTextBlock last = view->document()->lastBlock();
        const double bottom = view->document()->documentLayout()->blockBoundingRect(last).bottom() -
                              view->verticalScrollBar()->value();
        QVERIFY2(view->viewport()->height() - bottom >= NoteTextView::insetY - 1,
                 qPrintable(QString::number(bottom)));
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        const QImage back = view->viewport()->grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        back.save(QStringLiteral("screenshots/note-ctrl-home.png"));
        opened.save(QStringLiteral("screenshots/note-opened.png"));
        QCOMPARE(largestDifference(back, opened), 0);
        // Scrolling by the wheel or the touchpad is the user's own, at the ends too.
        QCoreApplication::processEvents();
        view->verticalScrollBar()->setValue(5);
        QCOMPARE(view->verticalScrollBar()->value(), 5);
        QApplication::setCursorFlashTime(flash);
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
