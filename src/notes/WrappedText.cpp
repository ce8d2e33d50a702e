#include "WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

WrappedText::WrappedText(const QString& text, const QFont& font, double lineSpacing,
                         const QList<QTextLayout::FormatRange>& formats)
    : m_text(text), m_font(font), m_lineSpacing(lineSpacing), m_formats(formats) {}

const QTextLayout& WrappedText::layout(double width) const {
    if (m_layout && m_width == width)
        return *m_layout;
    // A line feed inside the text starts a new line, as it does in the note.
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(m_formats);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    double y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, y));
        y += line.height() + m_lineSpacing;
    }
    m_layout->endLayout();
    m_width = width;
    return *m_layout;
}

int WrappedText::shownLines(double width, int maxLines) const {
    const int count = layout(width).lineCount();
    return maxLines > 0 ? std::min(count, maxLines) : count;
}

double WrappedText::height(double width, int maxLines) const {
    const int shown = shownLines(width, maxLines);
    if (shown == 0)
        return QFontMetricsF(m_font).height();
    const QTextLine last = layout(width).lineAt(shown - 1);
    return last.y() + last.height();
}

bool WrappedText::isCut(double width, int maxLines) const {
    return maxLines > 0 && layout(width).lineCount() > maxLines;
}

void WrappedText::draw(QPainter& p, QPointF at, double width, const QColor& ink,
                       int maxLines) const {
    const QTextLayout& text = layout(width);
    const int shown = shownLines(width, maxLines);
    p.save();
    p.setPen(ink);
    const bool cut = isCut(width, maxLines);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = text.lineAt(i);
        if (!(cut && i == shown - 1)) {
            line.draw(&p, at);
            continue;
        }
        // The last line shown ends in an ellipsis that says there is more.
        const QString ellipsis(QChar(0x2026));
        const double room = width - QFontMetricsF(m_font).horizontalAdvance(ellipsis);
        p.save();
        p.setClipRect(QRectF(at.x(), at.y() + line.y(), std::max(room, 0.0), line.height()));
        line.draw(&p, at);
        p.restore();
        p.setFont(m_font);
        p.drawText(QPointF(at.x() + std::min(line.naturalTextWidth(), room),
                           at.y() + line.y() + line.ascent()),
                   ellipsis);
    }
    p.restore();
}
