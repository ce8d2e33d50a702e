/*
 * Draws several coloured runs as one continuous paragraph, so lines wrap across run borders as in
 * a single string. Measuring and painting both go through layOut(): heightForWidth() uses the
 * height it returns, paintEvent() draws the lines it placed. The layout is built anew on each call
 * and not kept.
 */
#include <panels/TextRuns.h>

#include <design/RGBAColor.h>
#include <design/access/AccessibleRole.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

TextRuns::TextRuns(const QFont& font, const RGBA& colour, const LineHeight& lineHeight,
                   QWidget* parent)
    : QWidget(parent), m_font(font), m_colour(colour), m_lineHeight(lineHeight) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    AccessibleRole::set(this, QAccessible::StaticText); // read as the whole sentence
}

void TextRuns::setRuns(const QList<Run>& runs) {
    m_runs = runs;
    setAccessibleName(text());
    // New text may wrap into a different number of lines, so the parent layout has to ask for the
    // height again.
    updateGeometry();
    update();
}

QString TextRuns::text() const {
    QString all;
    for (const Run& run : m_runs)
        all += run.text;
    return all;
}

double TextRuns::layOut(QTextLayout& layout, double width) const {
    layout.setText(text());
    layout.setFont(m_font);
    QTextOption option;
    // Lines break between words; a word is split only when it is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const Run& run : m_runs) {
        QTextLayout::FormatRange range;
        // Ranges count characters in the joined text: "3 sessions" covers 0 to 9, so a following "
        // and " starts at 10 and the run after it at 15.
        range.start = at;
        range.length = int(run.text.size());
        range.format.setForeground(toQColor(run.colour.value_or(m_colour)));
        formats.append(range);
        at += range.length;
    }
    layout.setFormats(formats);
    // Lines as far apart as the panels' other text: the font's height plus the spacing.
    const double lineHeight = QFontMetricsF(m_font).height();
    // With padding 1.5, font height 14 and spacing 3, two lines start at 1.5 and 18.5 and y ends
    // at 35.5. Taking off the last spacing and adding the bottom padding gives 34.
    double y = m_lineHeight.padding;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineHeight + m_lineHeight.spacing;
    }
    layout.endLayout();
    // The last line adds no spacing below it, only the padding.
    if (layout.lineCount() > 0)
        y -= m_lineHeight.spacing;
    return y + m_lineHeight.padding;
}

int TextRuns::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    QTextLayout layout;
    // The margins come off the width before wrapping and are added to the height after it. The
    // floor of 1 keeps the line width positive when the margins use up the whole width.
    return int(std::ceil(layOut(layout, std::max(width - m.left() - m.right(), 1)))) + m.top() +
           m.bottom();
}

QSize TextRuns::sizeHint() const {
    return {200, heightForWidth(200)};
}

void TextRuns::paintEvent(QPaintEvent*) {
    const QRect area = contentsRect();
    QTextLayout layout;
    // The contents width equals the widget's width less its margins, as in heightForWidth(), so
    // the lines break where they were measured.
    layOut(layout, area.width());
    QPainter p(this);
    layout.draw(&p, area.topLeft());
}
