/*
 * Keeps a flat list of lines, headings and items mixed, and stacks them by adding up their
 * heights. Heights come from the caller's functions in layOut(), remeasure(), splice() and
 * settle(), and place() then turns them into tops. The lookups search those tops by halving, so
 * they need the lines laid out first and the tops in ascending order. layOut() has to set a width
 * before remeasure(), splice() or settle() run, since these measure at the stored one.
 */
#include <notes/HistoryLayout.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The first line that starts below `y`.
template <typename Lines> auto startingBelow(Lines& lines, double y) {
    // A line that starts exactly at `y` does not count as below it: with tops 0, 20 and 50, a `y`
    // of 20 gives the line at 50.
    return std::upper_bound(lines.begin(), lines.end(), y,
                            [](double v, const HistoryLayout::Line& line) { return v < line.top; });
}
} // namespace

// Day counts of 2 and 1 with three items give heading 0, items 0 and 1, heading 1, item 2. Items
// are numbered across all days, not within one.
HistoryLayout::HistoryLayout(const QList<qsizetype>& dayCounts, Kind kind, qsizetype items) {
    m_lines.reserve(dayCounts.size() + items);
    qsizetype item = 0;
    qsizetype heading = 0;
    for (const qsizetype count : dayCounts) {
        m_lines.append({Kind::heading, heading++});
        for (qsizetype i = 0; i < count && item < items; ++i)
            m_lines.append({kind, item++});
    }
}

void HistoryLayout::invalidate() {
    // No real width equals -1, so the next layOut() measures every line again. Until then the
    // lines keep their old places.
    m_width = -1;
    m_heightsFor.clear();
}

void HistoryLayout::layOut(double width, const Measure& measure) {
    if (width == m_width)
        return;
    for (Line& line : m_lines) {
        const Size size = measure(line, width);
        line.height = size.height;
        line.estimated = size.estimated;
    }
    m_width = width;
    place();
}

int HistoryLayout::heightFor(int width, const Measure& measure) {
    // With no width yet, the first one asked about becomes the one the lines are laid out at.
    if (m_width < 0)
        layOut(width, measure);
    if (width == m_width)
        return int(std::ceil(m_total));
    auto known = m_heightsFor.constFind(width);
    if (known == m_heightsFor.cend()) {
        // As layOut would work them out, without keeping them: the lines stay laid out at the
        // width they are shown at.
        double total = 0;
        for (const Line& line : std::as_const(m_lines))
            total += measure(line, width).height;
        known = m_heightsFor.insert(width, int(std::ceil(total)));
    }
    return *known;
}

void HistoryLayout::place() {
    // Totals kept for other widths were added up from the old heights, so they go whenever lines
    // are placed again.
    m_heightsFor.clear();
    double y = 0;
    for (Line& line : m_lines) {
        line.top = y;
        y += line.height;
    }
    m_total = y;
}

HistoryLayout::Span HistoryLayout::remeasure(Kind kind, qsizetype from, qsizetype to,
                                             const Measure& measure) {
    Span span;
    for (Line& line : m_lines) {
        if (line.kind != kind || line.item < from)
            continue;
        // Items of one kind stand in ascending order, so nothing further down can be in the range.
        if (line.item >= to)
            break;
        const Size size = measure(line, m_width);
        span.moved = span.moved || size.height != line.height;
        line.height = size.height;
        line.estimated = size.estimated;
        if (span.top < 0)
            span.top = line.top;
        span.bottom = line.top + line.height;
    }
    if (span.moved)
        place();
    return span;
}

void HistoryLayout::splice(Kind kind, qsizetype from, qsizetype removed, qsizetype added,
                           const QList<qsizetype>& dayCounts, qsizetype items,
                           const Measure& measure) {
    // The lines that stay, by their items' places in the new list.
    QList<Line> kept(items);
    for (const Line& line : std::as_const(m_lines)) {
        if (line.kind != kind || (line.item >= from && line.item < from + removed))
            continue;
        // Items after the replaced ones shift by the difference: with `from` 2, one removed and
        // three added, old item 5 becomes 7.
        const qsizetype item = line.item < from ? line.item : line.item - removed + added;
        if (item >= 0 && item < items)
            kept[item] = line;
    }
    m_lines.clear();
    m_lines.reserve(dayCounts.size() + items);
    qsizetype item = 0;
    qsizetype heading = 0;
    for (const qsizetype count : dayCounts) {
        Line title{Kind::heading, heading++};
        const Size size = measure(title, m_width);
        title.height = size.height;
        title.estimated = size.estimated;
        m_lines.append(title);
        for (qsizetype i = 0; i < count && item < items; ++i, ++item) {
            Line line = kept[item];
            line.kind = kind;
            line.item = item;
            // The new items have no kept line to take a height from, so they alone are measured;
            // the headings were measured above, as their days may have changed.
            if (item >= from && item < from + added) {
                const Size fresh = measure(line, m_width);
                line.height = fresh.height;
                line.estimated = fresh.estimated;
            }
            m_lines.append(line);
        }
    }
    place();
}

bool HistoryLayout::settle(double top, double bottom, const Exact& exact) {
    bool moved = false;
    // Each measured line may push others into the area; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        // Searched again each round, because place() has moved the tops. The walk starts one line
        // earlier, as that line may begin above `top` and still reach into the area.
        const auto first = startingBelow(m_lines, top);
        for (auto it = first == m_lines.begin() ? first : std::prev(first);
             it != m_lines.end() && it->top < bottom; ++it) {
            if (!it->estimated)
                continue;
            // Cleared before measuring, so a line is measured exactly only once, even if a later
            // round passes it again.
            it->estimated = false;
            const double height = exact(*it, m_width);
            if (height != it->height) {
                it->height = height;
                changed = true;
            }
        }
        if (!changed)
            break;
        place();
        moved = true;
    }
    return moved;
}

qsizetype HistoryLayout::indexAt(double y) const {
    const auto it = startingBelow(m_lines, y);
    if (it == m_lines.cbegin())
        return -1;
    const Line& line = *std::prev(it);
    // The line found starts at or above `y` but may end before it, as the last line does for a
    // point under the whole list; that gives -1.
    return y < line.top + line.height ? std::distance(m_lines.cbegin(), it) - 1 : -1;
}

qsizetype HistoryLayout::firstBelow(double y) const {
    const auto it = startingBelow(m_lines, y);
    return it == m_lines.cbegin() ? 0 : std::distance(m_lines.cbegin(), it) - 1;
}

qsizetype HistoryLayout::indexOf(Kind kind, qsizetype item) const {
    if (item < 0)
        return -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == kind && m_lines[i].item == item)
            return i;
    return -1;
}

QRectF HistoryLayout::frame(qsizetype index) const {
    if (index < 0 || index >= m_lines.size())
        return {};
    const Line& line = m_lines[index];
    return {0, line.top, std::max(m_width, 0.0), line.height};
}

qsizetype HistoryLayout::pageFrom(qsizetype index, int direction, double page) const {
    if (m_lines.isEmpty())
        return -1;
    const QRectF from = frame(index);
    const double y = from.top() + direction * std::max(page, from.height());
    const auto after = startingBelow(m_lines, y);
    qsizetype target =
        std::max(qsizetype(std::distance(m_lines.cbegin(), after)) - 1, qsizetype(0));
    // When the aimed height still falls on the same line, this steps to its neighbour; at either
    // end the clamp below brings it back.
    if (target == index)
        target += direction;
    return std::clamp(target, qsizetype(0), m_lines.size() - 1);
}
