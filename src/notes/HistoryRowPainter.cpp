/*
 * Measures and paints day headings and completed priorities, and works out where the focus ring
 * and options button go on a line. Heights and drawing share the same padding constants and the
 * same title width, so a line is drawn in the space it was measured for. Shaped titles and worded
 * times are kept in two mutable caches that the const methods fill on first use.
 */
#include <notes/HistoryRowPainter.h>

#include <notes/NoteRow.h>
#include <notes/Stamp.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
constexpr double headingTop = 22, headingBottom = 8;
constexpr double donePadY = 7, doneIcon = 14, doneGap = 10, doneTop = 2;
// The focus ring of a heading surrounds its line of text, this far outside it.
constexpr double headingRingPad = 4;

QFont headingFont() {
    return Theme::ui(12);
}
QFont doneFont() {
    return Theme::ui(13);
}
QFont timeFont() {
    return Theme::ui(11.5);
}
// One gap follows the check mark and one precedes the time. At width 300 with a time column of 40,
// the title gets 300 - 20 - 14 - 20 - 40 = 206; the floor of 1 keeps the wrapping width positive
// in a very narrow view.
double doneTitleWidth(double width, double timeColumn) {
    return std::max(width - 2 * HistoryRowPainter::inset - doneIcon - 2 * doneGap - timeColumn,
                    1.0);
}
} // namespace

double HistoryRowPainter::headingHeight() {
    return headingTop + QFontMetricsF(headingFont()).height() + headingBottom;
}

QRectF HistoryRowPainter::ringFrame(const QRectF& line, bool heading) {
    if (line.isNull() || !heading)
        return line;
    // A heading's line stands under the space that parts the days.
    const double text = QFontMetricsF(headingFont()).height();
    // For a heading line at 100 the ring starts at 100 + 22 - 4 = 118 and is 8 higher than the
    // text.
    return {0, line.top() + headingTop - headingRingPad, line.width(), text + 2 * headingRingPad};
}

QRectF HistoryRowPainter::optionsFrame(const QRectF& line) {
    return {line.right() - buttonTrailing - buttonSize, line.top() + buttonTop, buttonSize,
            buttonSize};
}

// The reference stays valid while other titles are added, as an unordered_map does not move its
// elements, but forgetTitles() ends it.
const WrappedText& HistoryRowPainter::title(const QString& text) const {
    auto it = m_titles.find(text);
    if (it == m_titles.end())
        it = m_titles.emplace(text, WrappedText(text, doneFont())).first;
    return it->second;
}

void HistoryRowPainter::forgetTitles() {
    m_titles.clear();
}

bool HistoryRowPainter::isMeasured(const DoneItem& item) const {
    return title(item.title).isMeasured();
}

double HistoryRowPainter::doneHeight(const DoneItem& item, double width, bool measure) const {
    const WrappedText& text = title(item.title);
    // A guess needs no time: the narrowest time column will do.
    const double titleWidth =
        doneTitleWidth(width, measure ? timeOf(item.at).column : NoteRow::timeMinWidth);
    static const QFontMetricsF metrics(doneFont());
    const double height = measure
                              ? text.height(titleWidth)
                              : WrappedText::estimatedHeight(item.title, metrics.averageCharWidth(),
                                                             metrics.height(), 0, titleWidth);
    static const double timeHeight = QFontMetricsF(timeFont()).height();
    // A short title does not make the row lower than its check mark (2 + 14 = 16) or its time,
    // whichever reaches further down.
    const double side = std::max(doneTop + doneIcon, doneTop + timeHeight);
    return 2 * donePadY + std::max(height, side);
}

// Use the reference before looking up another time: an insertion may move the values of a QHash.
const HistoryRowPainter::Time& HistoryRowPainter::timeOf(double at) const {
    auto it = m_times.constFind(at);
    if (it == m_times.cend()) {
        const QString text = Stamp::time(at);
        it = m_times.insert(at, {text, NoteRow::timeColumn(text)});
    }
    return *it;
}

void HistoryRowPainter::paintHeading(QPainter& p, const QString& text, double top,
                                     double width) const {
    p.setFont(headingFont());
    p.setPen(toQColor(Theme::ink3));
    const QFontMetricsF metrics(headingFont());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width - 2 * inset);
    // drawText() with a point takes the baseline, so the ascent is added to the top of the text.
    p.drawText(QPointF(inset, top + headingTop + metrics.ascent()), shown);
}

void HistoryRowPainter::paintDone(QPainter& p, const DoneItem& item, double top, double width,
                                  const QColor& check) const {
    const Time& time = timeOf(item.at);
    const double y = top + donePadY;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Icon::draw(p, QRectF(inset, y + doneTop, doneIcon, doneIcon), Lucide::check, check, 2);
    const double titleX = inset + doneIcon + doneGap;
    title(item.title)
        .draw(p, QPointF(titleX, y), doneTitleWidth(width, time.column), toQColor(Theme::inkRow));
    p.setFont(timeFont());
    p.setPen(toQColor(Theme::ink3));
    p.drawText(QRectF(width - inset - time.column, y + doneTop, time.column,
                      QFontMetricsF(timeFont()).height()),
               Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, time.text);
    p.restore();
}
