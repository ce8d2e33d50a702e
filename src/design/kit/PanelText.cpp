#include <design/kit/PanelText.h>

#include <design/RGBAColor.h>
#include <design/access/AccessibleRole.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

PanelText::PanelText(const QString& text, const QFont& font, const RGBA& colour, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_colour(colour) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Painted, so a screen reader learns of it only as a label with its text for a name.
    AccessibleRole::set(this, QAccessible::StaticText);
    setAccessibleName(text);
}

void PanelText::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    changed();
}

void PanelText::setColour(const RGBA& colour) {
    m_colour = colour;
    update();
}

void PanelText::setFont(const QFont& font) {
    m_font = font;
    changed();
}

void PanelText::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void PanelText::setMaximumLines(int lines) {
    m_maxLines = lines;
    changed();
}

void PanelText::setLineHeight(const LineHeight& lineHeight) {
    m_lineHeight = lineHeight;
    changed();
}

void PanelText::changed() {
    m_linesWidth = -1;
    updateGeometry();
    update();
}

QList<PanelText::Line> PanelText::layoutLines(double width) const {
    // Every layout pass of the panel around asks again, mostly at the same width: the text is
    // shaped once per width.
    if (width == m_linesWidth)
        return m_lines;
    m_lines = wrapLines(width);
    m_linesWidth = width;
    return m_lines;
}

QList<PanelText::Line> PanelText::wrapLines(double width) const {
    QList<Line> lines;
    const QFontMetricsF metrics(m_font);
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString text = paragraph.mid(line.textStart(), line.textLength());
            lines.append({text, line.naturalTextWidth()});
        }
        layout.endLayout();
        // A blank paragraph is one empty line, whether or not the layout made one for it.
        if (lines.size() == before)
            lines.append({QString(), 0});
    }
    if (m_maxLines > 0 && lines.size() > m_maxLines) {
        // Cut: the last line shown carries the rest of the text, elided.
        QString rest;
        for (int i = m_maxLines - 1; i < lines.size(); ++i)
            rest += lines[i].text;
        const QString elided = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
        lines.resize(m_maxLines);
        lines.last() = {elided, metrics.horizontalAdvance(elided)};
    }
    return lines;
}

double PanelText::heightFor(int lines) const {
    const QFontMetricsF metrics(m_font);
    const int n = std::max(lines, 1);
    return n * metrics.height() + (n - 1) * m_lineHeight.spacing + 2 * m_lineHeight.padding;
}

int PanelText::lineCount(int width) const {
    return int(layoutLines(width).size());
}

int PanelText::heightForWidth(int width) const {
    // The contents margins (a heading's space above and below) come around the text.
    const QMargins m = contentsMargins();
    const int inner = std::max(width - m.left() - m.right(), 1);
    return int(std::ceil(heightFor(int(layoutLines(inner).size())))) + m.top() + m.bottom();
}

QSize PanelText::sizeHint() const {
    // Natural size: each paragraph on one line (or cut to the line limit).
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    int count = 0;
    for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
        ++count;
    }
    if (m_maxLines > 0)
        count = std::min(count, m_maxLines);
    const QMargins m = contentsMargins();
    return {int(std::ceil(widest)) + m.left() + m.right(),
            int(std::ceil(heightFor(count))) + m.top() + m.bottom()};
}

QSize PanelText::minimumSizeHint() const {
    // Wraps down to a narrow column rather than pushing its neighbours.
    const QMargins m = contentsMargins();
    return {0, int(std::ceil(heightFor(1))) + m.top() + m.bottom()};
}

void PanelText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(toQColor(m_colour));
    const QFontMetricsF metrics(m_font);
    const QRect area = contentsRect();
    const QList<Line> lines = layoutLines(area.width());
    double y = area.top() + m_lineHeight.padding;
    for (const Line& line : lines) {
        double x = area.left();
        if (m_alignment & Qt::AlignHCenter)
            x += (area.width() - line.width) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += area.width() - line.width;
        p.drawText(QPointF(x, y + metrics.ascent()), line.text);
        y += metrics.height() + m_lineHeight.spacing;
    }
}
