#include "NoteRow.h"

#include "Markdown.h"
#include "Stamp.h"

#include <RGBAColor.h>
#include <Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr double gap = 10, timeWidth = 54, timeTop = 2, radius = 8, lineSpacing = 2.6;
// A folded preview never shows more than its first lines: laying out only the start of the
// note keeps a long note as cheap as a short one.
constexpr int foldedSourceLines = NoteRow::previewLines + 1;
constexpr qsizetype foldedSourceChars = 2000;
const Animation feedback = Animation::easeOut(0.15);

QFont previewFont() {
    return Theme::ui(13);
}
QFont timeFont() {
    return Theme::ui(11.5);
}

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

NoteRow::NoteRow(const Note& note, QWidget* view)
    : m_note(note), m_time(Stamp::time(note.createdAt)), m_lit(0.0, view), m_away(0.0, view) {}

void NoteRow::setNote(const Note& note) {
    if (note.createdAt != m_note.createdAt)
        m_time = Stamp::time(note.createdAt);
    if (note.text != m_note.text) {
        m_previewShape.reset();
        m_heightShape.reset();
    }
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

void NoteRow::highlightChanged() {
    m_lit.animate(isHighlighted() ? 1.0 : 0.0, feedback);
    m_away.animate(m_hovering || m_menuOpen ? 1.0 : 0.0, feedback);
}

WrappedText NoteRow::makePreview(const RGBA& codeColor) const {
    const StyledText styled =
        Markdown::display(expanded ? m_note.text : foldedSource(m_note.text), codeColor);
    return WrappedText(styled.text, previewFont(), lineSpacing, styled.formats);
}

const WrappedText& NoteRow::preview(const RGBA& codeColor) const {
    const Shape shape{expanded, codeColor};
    if (m_previewShape != shape) {
        m_preview = makePreview(codeColor);
        m_previewShape = shape;
    }
    return m_preview;
}

double NoteRow::timeColumn() const {
    return std::max(timeWidth, QFontMetricsF(timeFont()).horizontalAdvance(m_time));
}

double NoteRow::previewWidth(double width) const {
    return std::max(width - 2 * pad - gap - timeColumn(), 1.0);
}

double NoteRow::height(double width, const RGBA& codeColor) const {
    const Shape shape{expanded, codeColor};
    if (m_heightShape == shape && m_heightWidth == width)
        return m_height;
    const int lines = expanded ? 0 : previewLines;
    const double w = previewWidth(width);
    const double text = m_previewShape == shape ? m_preview.height(w, lines)
                                                : makePreview(codeColor).height(w, lines);
    const double time = timeTop + QFontMetricsF(timeFont()).height();
    m_height = 2 * pad + std::max(text, time);
    m_heightShape = shape;
    m_heightWidth = width;
    return m_height;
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
        p.fillPath(shape, toQColor(RGBA::white(0.04)));

    const double width = previewWidth(frame.width());
    preview(codeColor).draw(p, frame.topLeft() + QPointF(pad, pad), width, toQColor(Theme::inkRow),
                            expanded ? 0 : previewLines);

    const double away = m_away.value();
    if (away < 1) {
        p.setOpacity(1 - away);
        p.setFont(timeFont());
        p.setPen(toQColor(Theme::ink3));
        const double w = timeColumn();
        const QRectF column(frame.right() - pad - w, frame.top() + pad + timeTop, w,
                            QFontMetricsF(timeFont()).height());
        p.drawText(column, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_time);
    }
    p.restore();
}
