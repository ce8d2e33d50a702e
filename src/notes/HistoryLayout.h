#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

#include <functional>

// Where each line of the history list stands: day headings, each followed by the notes or
// completed priorities that fall on it, stacked top to bottom. It is geometry only and knows
// nothing of fonts, text or widgets: the heights come from a measuring function that the list
// hands in, so that the rules (what a guess is, what moves when a line changes size, which
// line is at a point, where a page ends) can be read and tested on their own.
//
// A history may hold ten thousand notes, while the screen shows a screenful: lines may be laid
// out with guessed heights, and only those in sight are measured exactly (settle()). The
// total height at widths other than the one laid out is kept per width until a line changes,
// since a layout asks about several widths before it settles.
class HistoryLayout {
public:
    enum class Kind { heading, note, done };
    struct Line {
        Kind kind = Kind::heading;
        qsizetype item = 0; // which heading, note or completed priority, counted in its kind
        double top = 0;
        double height = 0;
        bool estimated = false; // a guess: drawing measures it
    };
    // A line's height at a width, and whether it is a guess.
    struct Size {
        double height = 0;
        bool estimated = false;
    };
    using Measure = std::function<Size(const Line& line, double width)>;
    // The exact height of a line at a width.
    using Exact = std::function<double(const Line& line, double width)>;

    HistoryLayout() = default;
    // The lines for days that hold `dayCounts` items each, in order, of `items` items of
    // `kind` in all: each day's heading, then its items. Not laid out yet.
    HistoryLayout(const QList<qsizetype>& dayCounts, Kind kind, qsizetype items);

    qsizetype size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const Line& line(qsizetype index) const { return m_lines[index]; }
    Kind kind(qsizetype index) const { return m_lines[index].kind; }

    // The width the lines are laid out at, or -1 when they must be laid out again.
    double width() const { return m_width; }
    // The height of all lines, as laid out.
    double total() const { return m_total; }
    // Forgets every height, as when what the lines show changed.
    void invalidate();
    // Lays the lines out at `width`, unless they already are.
    void layOut(double width, const Measure& measure);
    // The height of all lines at `width`, rounded up, without laying them out there.
    int heightFor(int width, const Measure& measure);

    // Measures the lines of `kind` whose items lie in [from, to) again, and moves the lines
    // under them should one change its height. Returns what those lines covered, and whether
    // any line moved.
    struct Span {
        double top = -1;
        double bottom = 0;
        bool moved = false;
    };
    Span remeasure(Kind kind, qsizetype from, qsizetype to, const Measure& measure);
    // Puts `added` items of `kind` in place of the `removed` ones from `from` on, under days
    // of `dayCounts` items each: the lines that stay keep their heights, only the new lines
    // are measured.
    void splice(Kind kind, qsizetype from, qsizetype removed, qsizetype added,
                const QList<qsizetype>& dayCounts, qsizetype items, const Measure& measure);
    // Measures exactly the guessed lines between `top` and `bottom`, and those that measuring
    // pushes in. Returns whether any line moved.
    bool settle(double top, double bottom, const Exact& exact);

    // The line that `y` falls on, or -1.
    qsizetype indexAt(double y) const;
    // The first line that reaches below `y`: where drawing from `y` starts.
    qsizetype firstBelow(double y) const;
    // The line of the `item`th entry of `kind`, or -1.
    qsizetype indexOf(Kind kind, qsizetype item) const;
    // Where line `index` lies, across the full width.
    QRectF frame(qsizetype index) const;
    // The line a page of `page` above (direction -1) or below (1) line `index`: the one at
    // that height, and never the same line while there is another that way.
    qsizetype pageFrom(qsizetype index, int direction, double page) const;

private:
    void place();

    QList<Line> m_lines;
    double m_width = -1;
    double m_total = 0;
    QHash<int, int> m_heightsFor; // the total at widths not laid out, until a line changes
};
