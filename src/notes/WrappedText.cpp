/*
 * Wraps, measures and draws a paragraph through QTextLayout. The text is laid out in two ways:
 * unwrapped once, for the natural size of its lines, and wrapped at a given width, kept until
 * another width is asked for. Heights come from the natural sizes where these settle the answer
 * and from the wrapped layout otherwise; drawing and the cut test use the wrapped one. Both
 * results are filled in on demand, so even const calls can change the object.
 */
#include <notes/WrappedText.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

WrappedText::WrappedText(const QString& text, const QFont& font, double lineSpacing,
                         const QList<QTextLayout::FormatRange>& formats)
    : m_text(text), m_font(font), m_lineSpacing(lineSpacing), m_formats(formats) {}

std::unique_ptr<QTextLayout> WrappedText::makeLayout(std::optional<double> width) const {
    // A line feed inside the text starts a new line, as it does in the note.
    QString text = m_text;
    // The swap is one character for one, so the positions in the format ranges still match.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(m_formats);
    layout->setCacheEnabled(width.has_value());
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // Without a width the line stays unbounded and ends only at a separator or the end of the
        // text; a zero or negative width counts as 1.
        if (width)
            line.setLineWidth(std::max(*width, 1.0));
        line.setPosition(QPointF(0, y));
        y += line.height() + m_lineSpacing;
    }
    layout->endLayout();
    return layout;
}

const QTextLayout& WrappedText::layout(double width) const {
    // Widths are compared exactly. A new width replaces the layout, so a reference from an earlier
    // call lasts only until then.
    if (!m_layout || m_width != width) {
        m_layout = makeLayout(width);
        m_width = width;
    }
    return *m_layout;
}

const QList<QSizeF>& WrappedText::naturalLines() const {
    if (!m_natural) {
        const std::unique_ptr<QTextLayout> unwrapped = makeLayout(std::nullopt);
        QList<QSizeF> lines;
        for (int i = 0; i < unwrapped->lineCount(); ++i) {
            const QTextLine line = unwrapped->lineAt(i);
            lines.append({line.naturalTextWidth(), line.height()});
        }
        m_natural = lines;
    }
    return *m_natural;
}

int WrappedText::shownLines(double width, int maxLines) const {
    const int count = layout(width).lineCount();
    return maxLines > 0 ? std::min(count, maxLines) : count;
}

double WrappedText::height(double width, int maxLines) const {
    // Most texts need no layout at this width: each of their lines fits whole, or the cut
    // falls in or before the first line that does not (a line that does not fit takes at
    // least two). Only the rest are laid out.
    double height = 0;
    int count = 0;
    for (const QSizeF& line : naturalLines()) {
        const bool wraps = line.width() > width;
        const int takes = wraps ? 2 : 1;
        // With maxLines 3, after one line that fits, a line that wraps takes at least two: 1 + 2
        // reaches 3, so the height is known without a layout. With maxLines 4, or 0 for no limit,
        // the real count matters and the text is laid out.
        if (wraps && !(maxLines > 0 && count + takes >= maxLines))
            return laidOutHeight(width, maxLines);
        for (int i = 0; i < takes && !(maxLines > 0 && count == maxLines); ++i, ++count)
            height += (count > 0 ? m_lineSpacing : 0) + line.height();
        if (maxLines > 0 && count == maxLines)
            return height;
    }
    return count > 0 ? height : QFontMetricsF(m_font).height();
}

double WrappedText::estimatedHeight(QStringView text, double charWidth, double lineHeight,
                                    double lineSpacing, double width, int maxLines) {
    const qsizetype perLine = std::max(qsizetype(width / std::max(charWidth, 1.0)), qsizetype(1));
    int lines = 0;
    qsizetype start = 0;
    while (maxLines <= 0 || lines < maxLines) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        // Rounds up, and an empty paragraph still takes a line: at 14 characters a line, 30
        // characters give (30 + 13) / 14 = 3.
        lines += int(std::max(qsizetype(1), (length + perLine - 1) / perLine));
        if (end < 0)
            break;
        start = end + 1;
    }
    if (maxLines > 0)
        lines = std::min(lines, maxLines);
    return lines * lineHeight + (lines - 1) * lineSpacing;
}

double WrappedText::laidOutHeight(double width, int maxLines) const {
    const int shown = shownLines(width, maxLines);
    if (shown == 0)
        return QFontMetricsF(m_font).height();
    // makeLayout adds the spacing below a line's bottom, so measuring to the last line's bottom
    // leaves out a trailing gap.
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
