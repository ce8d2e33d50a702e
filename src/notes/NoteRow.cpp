/*
 * Measures and paints one row from parts that are built when first needed and then kept: the
 * formatted time and the laid-out preview. setNote drops just the parts its change makes stale,
 * and the const methods rebuild them. Exact heights come from the laid-out preview, estimates from
 * character counts alone. The hover, menu and editing flags feed two fades that paint reads.
 */
#include <notes/NoteRow.h>

#include <notes/Markdown.h>
#include <notes/Stamp.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr double gap = 10, timeTop = 2, radius = 8, lineSpacing = 2.6;
// A folded preview never shows more than its first lines: laying out only the start of the
// note keeps a long note as cheap as a short one.
constexpr int foldedSourceLines = NoteRow::previewLines + 1;
// Bounds the work for a note whose first lines are very long.
constexpr qsizetype foldedSourceChars = 2000;
const Animation feedback = Theme::hover();

QFont previewFont() {
    return Theme::ui(13);
}
QFont timeFont() {
    return Theme::ui(11.5);
}
double timeHeight() {
    static const double height = QFontMetricsF(timeFont()).height();
    return height;
}

// Cuts the text before its third line break, so "a\nb\nc\nd" gives "a\nb\nc". A note with fewer
// breaks is kept whole, up to the character limit.
QString foldedSource(const QString& text) {
    qsizetype end = -1;
    for (int i = 0; i < foldedSourceLines; ++i) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            return text.left(foldedSourceChars);
    }
    return text.left(std::min(end, foldedSourceChars));
}
} // namespace

NoteRow::NoteRow(const Note& note, QWidget* view, bool editing)
    : m_note(note), m_editing(editing), m_lit(editing ? 1.0 : 0.0, view), m_away(0.0, view) {}

const QString& NoteRow::time() const {
    // Formatted when first shown or measured: a long list has most rows out of sight.
    if (!m_time)
        m_time = Stamp::time(m_note.createdAt);
    return *m_time;
}

void NoteRow::setNote(const Note& note) {
    // Both comparisons need the old note, so they come before it is overwritten.
    if (note.createdAt != m_note.createdAt)
        m_time.reset();
    if (note.text != m_note.text)
        m_previewShape.reset();
    m_note = note;
}

void NoteRow::setHovering(bool hovering) {
    m_hovering = hovering;
    highlightChanged();
}

void NoteRow::setMenuOpen(bool open) {
    m_menuOpen = open;
    highlightChanged();
}

void NoteRow::setEditing(bool editing) {
    m_editing = editing;
    highlightChanged();
}

// Editing lights the row but leaves the time in place; only hovering or an open menu fades the
// time out.
void NoteRow::highlightChanged() {
    m_lit.animate(isHighlighted() ? 1.0 : 0.0, feedback);
    m_away.animate(m_hovering || m_menuOpen ? 1.0 : 0.0, feedback);
}

const WrappedText& NoteRow::preview(const RGBA& codeColor) const {
    // The key holds what changes the layout besides the text, which setNote covers by clearing it.
    // The width is left out because it is passed in when measuring and drawing.
    const Shape shape{expanded, codeColor};
    if (m_previewShape != shape) {
        const StyledText styled =
            Markdown::display(expanded ? m_note.text : foldedSource(m_note.text), codeColor);
        m_preview = WrappedText(styled.text, previewFont(), lineSpacing, styled.formats);
        m_previewShape = shape;
    }
    return m_preview;
}

double NoteRow::timeColumn(const QString& time) {
    // A list holds many rows of one minute: each time is measured once.
    static QHash<QString, double> widths;
    auto it = widths.constFind(time);
    if (it == widths.cend())
        it = widths.insert(
            time, std::max(timeMinWidth, QFontMetricsF(timeFont()).horizontalAdvance(time)));
    return *it;
}

// With a row 400 wide and a time column of 54 this is 400 - 20 - 10 - 54 = 316. The floor of 1
// keeps the width positive in a very narrow row.
double NoteRow::previewWidth(double width) const {
    return std::max(width - 2 * pad - gap - timeColumn(time()), 1.0);
}

double NoteRow::height(double width, const RGBA& codeColor) const {
    const double text = preview(codeColor).height(previewWidth(width), expanded ? 0 : previewLines);
    const double time = timeTop + timeHeight();
    return 2 * pad + std::max(text, time);
}

// Compares the key without calling preview(), which would do the very layout the caller wants to
// avoid.
bool NoteRow::isMeasured(const RGBA& codeColor) const {
    return m_previewShape == Shape{expanded, codeColor} && m_preview.isMeasured();
}

namespace {
const QFontMetricsF& previewMetrics() {
    static const QFontMetricsF metrics(previewFont());
    return metrics;
}
// A guess needs no time of day: the narrowest time column will do.
double guessWidth(double width) {
    return std::max(width - 2 * NoteRow::pad - gap - NoteRow::timeMinWidth, 1.0);
}
// Must add up the same way as height(), or rows would shift when a measured height replaces the
// guess.
double rowAround(double text) {
    return 2 * NoteRow::pad + std::max(text, timeTop + timeHeight());
}
} // namespace

double NoteRow::estimatedHeight(double width) const {
    const QFontMetricsF& metrics = previewMetrics();
    return rowAround(WrappedText::estimatedHeight(m_note.text, metrics.averageCharWidth(),
                                                  metrics.height(), lineSpacing, guessWidth(width),
                                                  expanded ? 0 : previewLines));
}

// With 45 characters to a line, a first line of 100 needs 3 lines, which is cut to 2 without
// counting the second. A first line of 30 and an empty second give 1 + 1, as an empty line still
// takes up one.
double NoteRow::estimatedHeight(qsizetype firstLine, qsizetype secondLine, double width) {
    // As WrappedText::estimatedHeight counts the lines of a folded preview.
    static const double charWidth = std::max(previewMetrics().averageCharWidth(), 1.0);
    static const double lineHeight = previewMetrics().height();
    const qsizetype perLine = std::max(qsizetype(guessWidth(width) / charWidth), qsizetype(1));
    auto linesOf = [perLine](qsizetype length) {
        return std::max(qsizetype(1), (length + perLine - 1) / perLine);
    };
    qsizetype lines = linesOf(firstLine);
    if (lines < previewLines && secondLine >= 0)
        lines += linesOf(secondLine);
    lines = std::min(lines, qsizetype(previewLines));
    // Spacing falls between lines only: two lines of 16 make 32 + 2.6 = 34.6.
    return rowAround(double(lines) * lineHeight + double(lines - 1) * lineSpacing);
}

void NoteRow::paint(QPainter& p, const QRectF& frame, const RGBA& codeColor) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double lit = m_lit.value();
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    if (lit > 0)
        p.fillPath(shape, toQColor(RGBA::white(0.06 * lit)));
    if (pressed)
        p.fillPath(shape, toQColor(Theme::rowPressed));

    const double width = previewWidth(frame.width());
    preview(codeColor).draw(p, frame.topLeft() + QPointF(pad, pad), width, toQColor(Theme::inkRow),
                            expanded ? 0 : previewLines);

    const double away = m_away.value();
    if (away < 1) {
        // setOpacity replaces the painter's opacity and would fade whatever is drawn next, so the
        // time comes last and restore() undoes it.
        p.setOpacity(1 - away);
        p.setFont(timeFont());
        p.setPen(toQColor(Theme::ink3));
        const double w = timeColumn(time());
        // In a frame from 0 to 400 with a 54-wide column this spans 336 to 390; the preview ends
        // at 326, which leaves the gap of 10.
        const QRectF column(frame.right() - pad - w, frame.top() + pad + timeTop, w, timeHeight());
        p.drawText(column, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, time());
    }
    p.restore();
}
