#include <notes/NoteTextView.h>

#include <notes/DocumentText.h>
#include <notes/Markdown.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>

NoteTextView::NoteTextView(QWidget* parent) : QTextEdit(parent), m_caretColor(RGBA::white()) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setCursorWidth(0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Selection and caret are drawn here (see paintEvent); the text is white at 0.95 where no
    // style says otherwise.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, toQColor(Theme::ink));
    setPalette(colours);

    QTextDocument* doc = document();
    doc->setDefaultFont(Markdown::editorFont());
    setTabStopDistance(Markdown::tabInterval());
    // The insets belong to the document, so they scroll with the text.
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setLeftMargin(insetX);
    frame.setRightMargin(insetX);
    frame.setTopMargin(insetY);
    frame.setBottomMargin(insetY);
    doc->rootFrame()->setFrameFormat(frame);

    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    m_blink.setInterval(std::max(flash / 2, 1));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretLit = !m_caretLit;
        viewport()->update(caretRect().toAlignedRect());
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &NoteTextView::caretMoved);
    // Qt scrolls to the caret before or after telling of its move, depending on what moved
    // it; scrolling by the wheel or the touchpad is left alone.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        showEndInsets();
        if (m_caretScrolls)
            return;
        m_caretScrolls = true;
        QTimer::singleShot(0, this, [this] { m_caretScrolls = false; });
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_caretScrolls)
            showEndInsets();
    });
    // The selection fills whole line slots, wider than the rectangles Qt repaints for it.
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

QString NoteTextView::noteText() const {
    return DocumentText::read(*document());
}

void NoteTextView::setNoteText(const QString& text) {
    QTextDocument* doc = document();
    const QTextCharFormat base = Markdown::baseAttributes();
    // With undo off the replacement is no step, and turning it off drops the old steps.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(Markdown::paragraph());
    cursor.setBlockCharFormat(base);
    DocumentText::insert(cursor, text, base);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    // Typing into an empty note starts from the plain format too.
    if (!textCursor().hasSelection())
        setCurrentCharFormat(base);
}

void NoteTextView::setCaretColor(const RGBA& colour) {
    if (colour == m_caretColor)
        return;
    m_caretColor = colour;
    if (isCaretLit())
        viewport()->update(caretRect().toAlignedRect());
}

namespace {

// Where the glyphs of a line sit in its slot, centred as baseAttributes puts them.
struct GlyphBox {
    double top;
    double height;
};

const GlyphBox& glyphBox() {
    static const GlyphBox box = [] {
        const QFontMetricsF metrics(Markdown::editorFont());
        const double natural = metrics.ascent() + metrics.descent() + metrics.leading();
        return GlyphBox{(Markdown::editorLineHeight - natural) / 2,
                        metrics.ascent() + metrics.descent()};
    }();
    return box;
}

} // namespace

double NoteTextView::glyphTop() {
    return glyphBox().top;
}

QRectF NoteTextView::lineSlot(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout)
        return {};
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF origin =
        document()->documentLayout()->blockBoundingRect(block).topLeft() - scroll;
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return {origin.x(), origin.y(), 0, Markdown::editorLineHeight};
    // Qt puts a fixed-height line's baseline four fifths down its slot, less the leading.
    const double baseline = origin.y() + line.y() + line.ascent();
    const double top = baseline + std::max(line.leading(), 0.0) - Markdown::editorLineHeight * 0.8;
    return {origin.x() + line.x(), top, line.width(), Markdown::editorLineHeight};
}

QRectF NoteTextView::caretRect() const {
    const QTextCursor cursor = textCursor();
    const QRectF slot = lineSlot(cursor.position());
    const double x = cursorRect(cursor).left();
    // Mostly before the position, where it clears the next glyph.
    return {x - caretWidth * 0.75, slot.top() + glyphBox().top, caretWidth, glyphBox().height};
}

QRectF NoteTextView::caretLine() const {
    const QRectF caret = caretRect();
    return {caret.left(), caret.top() - glyphBox().top, caret.width(), Markdown::editorLineHeight};
}

void NoteTextView::showEndInsets() {
    // Qt scrolls only as far as the caret's line needs, which leaves the inset above the first
    // line (or below the last) out of sight. Whenever only that inset is out of sight, and the
    // caret's line is in it, the view goes the rest of the way.
    QScrollBar* bar = verticalScrollBar();
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid())
        return;
    const bool first = !block.previous().isValid() && line.lineNumber() == 0;
    const bool last = !block.next().isValid() && line.lineNumber() == layout->lineCount() - 1;
    // Only for a caret in sight: one scrolled away stays where the user left it.
    const QRectF caret = cursorRect(cursor);
    if (first && caret.top() >= 0)
        bar->setValue(bar->minimum());
    else if (last && caret.bottom() <= viewport()->height())
        bar->setValue(bar->maximum());
}

bool NoteTextView::caretShown() const {
    return hasFocus() && isActiveWindow() && !textCursor().hasSelection();
}

void NoteTextView::restartBlink() {
    m_caretLit = true;
    if (m_blink.isActive())
        m_blink.start();
}

void NoteTextView::updateBlinking() {
    const bool blink =
        hasFocus() && isActiveWindow() && QGuiApplication::styleHints()->cursorFlashTime() > 0;
    if (blink && !m_blink.isActive())
        m_blink.start();
    else if (!blink)
        m_blink.stop();
    m_caretLit = true;
    caretMoved();
}

void NoteTextView::caretMoved() {
    restartBlink();
    viewport()->update(m_lastCaret.toAlignedRect().adjusted(-1, -1, 1, 1));
    m_lastCaret = caretRect();
    viewport()->update(m_lastCaret.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void NoteTextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    updateBlinking();
    if (m_onFocusChange)
        m_onFocusChange(true);
}

void NoteTextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    updateBlinking();
    // Another window becoming active, or a pop-up opening, leaves the focus where it was.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (m_onFocusChange)
        m_onFocusChange(false);
}

void NoteTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        updateBlinking();
}

QTextBlock NoteTextView::blockAt(double y) const {
    // Walks from the line found last time: painting asks for the lines at the top of the
    // view, which move little between frames. (Qt's own hit test measures every line above
    // the point.)
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QTextBlock block = document()->findBlockByNumber(m_topBlock);
    if (!block.isValid())
        block = document()->begin();
    while (block.previous().isValid() && layout->blockBoundingRect(block).top() > y)
        block = block.previous();
    while (block.next().isValid() && layout->blockBoundingRect(block.next()).top() <= y)
        block = block.next();
    m_topBlock = block.blockNumber();
    return block;
}

void NoteTextView::paintCodeBackgrounds(QPainter& painter, const QRectF& exposed) const {
    const double scroll = verticalScrollBar()->value();
    const QAbstractTextDocumentLayout* documentLayout = document()->documentLayout();
    for (QTextBlock block = blockAt(exposed.top() + scroll); block.isValid();
         block = block.next()) {
        if (documentLayout->blockBoundingRect(block).top() - scroll > exposed.bottom())
            return;
        const QTextLayout* layout = block.layout();
        // The styled ranges come in order; ranges that touch are filled as one.
        struct Run {
            int from, to;
            QColor colour;
        };
        QList<Run> runs;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (!range.format.hasProperty(Markdown::codeBackground))
                continue;
            const QColor colour = range.format.colorProperty(Markdown::codeBackground);
            if (!runs.isEmpty() && runs.last().to == range.start && runs.last().colour == colour)
                runs.last().to = range.start + range.length;
            else
                runs.append({range.start, range.start + range.length, colour});
        }
        for (const Run& run : runs) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = std::max(run.from, line.textStart());
                const int to = std::min(run.to, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const double x1 = line.cursorToX(from);
                const double x2 = line.cursorToX(to);
                const QRectF slot = lineSlot(block.position() + line.textStart());
                painter.fillRect(QRectF(slot.left() - line.x() + std::min(x1, x2),
                                        slot.top() + glyphBox().top, std::abs(x2 - x1),
                                        glyphBox().height),
                                 run.colour);
            }
        }
    }
}

namespace {

// Where the characters from `from` to `to` of one line lie across it, as stretches from left
// to right that do not touch. In a line that mixes directions one logical stretch of text can
// fall in several places, so each visual run counts on its own: Qt's glyph runs give them,
// all but tabs, whose width is the distance between the carets on either side. The stretches
// in `spans` join them.
QList<std::pair<double, double>> selectedSpans(const QTextLine& line, const QString& text, int from,
                                               int to,
                                               QList<std::pair<double, double>> spans = {}) {
    if (from < to) {
        for (const QGlyphRun& run : line.glyphRuns(from, to - from))
            spans.append({run.boundingRect().left(), run.boundingRect().right()});
    }
    for (int i = from; i < to; ++i) {
        if (text.at(i) != u'\t')
            continue;
        const double a = line.cursorToX(i);
        const double b = line.cursorToX(i + 1);
        spans.append(std::minmax(a, b));
    }
    std::sort(spans.begin(), spans.end());
    QList<std::pair<double, double>> merged;
    for (const auto& span : std::as_const(spans)) {
        if (!merged.isEmpty() && span.first <= merged.last().second + 0.01)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

} // namespace

void NoteTextView::paintSelection(QPainter& painter, const QRectF& exposed) const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QColor fill = toQColor(Theme::selection);
    for (QTextBlock block = document()->findBlock(start);
         block.isValid() && block.position() <= end; block = block.next()) {
        const QTextLayout* layout = block.layout();
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const bool runsOn = end > lineEnd;
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from > to || (from == to && !runsOn))
                continue;
            const QRectF slot = lineSlot(lineStart);
            if (slot.top() > exposed.bottom())
                return;
            if (slot.bottom() < exposed.top())
                continue;
            // A selection that runs on past the line fills it to its far end: the right in a
            // left-to-right paragraph, the left in a right-to-left one.
            QList<std::pair<double, double>> rest;
            if (runsOn) {
                const QRectF text = line.naturalTextRect();
                rest.append(rightToLeft ? std::pair(line.x(), text.left())
                                        : std::pair(text.right(), line.x() + line.width()));
            }
            const QList<std::pair<double, double>> spans =
                selectedSpans(line, block.text(), from - block.position(), to - block.position(),
                              std::move(rest));
            const double left = slot.left() - line.x();
            for (const auto& [x1, x2] : std::as_const(spans))
                painter.fillRect(QRectF(left + x1, slot.top(), x2 - x1, slot.height()), fill);
        }
    }
}

void NoteTextView::paintEvent(QPaintEvent* event) {
    const QRectF exposed = event->rect();
    QPainter painter(viewport());
    paintCodeBackgrounds(painter, exposed);
    paintSelection(painter, exposed);
    // The text, drawn once and without Qt's caret. (QTextEdit draws selected text a second
    // time over itself, which thickens outlined and translucent text.)
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = exposed.translated(scroll);
    painter.save();
    painter.translate(-scroll);
    document()->documentLayout()->draw(&painter, context);
    painter.restore();
    if (isCaretLit())
        painter.fillRect(caretRect(), toQColor(m_caretColor));
}

bool NoteTextView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void NoteTextView::insertFromMimeData(const QMimeData* source) {
    // Only the plain text arrives, exactly as it was copied (Qt's own plain-text paste would
    // turn a "\r" into a line break).
    if (!source->hasText())
        return;
    QTextCursor cursor = textCursor();
    DocumentText::insert(cursor, source->text(), cursor.charFormat());
    setTextCursor(cursor);
}

QMimeData* NoteTextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    data->setText(DocumentText::read(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}
