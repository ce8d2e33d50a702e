/*
 * Checks how a list grouped by days is stacked, using measure functions with fixed numbers so that
 * no font or window plays a part. A layout is built from the items per day, their kind and their
 * number, and layOut() then measures the lines at a width and gives each its top. The lookups by
 * height, index and page read those tops. The later tests change a list already laid out, through
 * settle(), splice() and remeasure(), and check that the lines below follow, the total agrees and
 * no more is measured than needed.
 */
#include <notes/HistoryLayout.h>

#include <QTest>

#include <cmath>
#include <numeric>

using Kind = HistoryLayout::Kind;
using Counts = QList<qsizetype>;
using Heights = QList<double>;

namespace {
constexpr double heading = 30;

// Headings are 30 high; the items as `items` says, halved at widths under 100, and guesses
// where `guessed` says so.
HistoryLayout::Measure measureOf(const Heights& items, const QList<bool>& guessed = {}) {
    // Captures copies of both lists, so callers can pass temporaries. An item past the end of a
    // list reads as height 0, or as not guessed.
    return [items, guessed](const HistoryLayout::Line& line, double width) {
        // Headings come first because their item is a day's number, not an index into the heights;
        // they also keep their height at narrow widths.
        if (line.kind == Kind::heading)
            return HistoryLayout::Size{heading, false};
        const double height = items.value(line.item) / (width < 100 ? 2 : 1);
        return HistoryLayout::Size{height, guessed.value(line.item, false)};
    };
}

// One word per line, such as "H0 N0 N1 H1 N2": H, N or D for heading, note or done, then the
// line's item. Items are numbered through the whole list and do not start again each day; a
// heading's number is its day.
QString shapeOf(const HistoryLayout& layout) {
    QStringList lines;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const HistoryLayout::Line& line = layout.line(i);
        const char kind = line.kind == Kind::heading ? 'H' : line.kind == Kind::note ? 'N' : 'D';
        lines << QString::number(line.item).prepend(QLatin1Char(kind));
    }
    return lines.join(QLatin1Char(' '));
}

Heights topsOf(const HistoryLayout& layout) {
    Heights tops;
    for (qsizetype i = 0; i < layout.size(); ++i)
        tops << layout.line(i).top;
    return tops;
}

Heights heightsOf(const HistoryLayout& layout) {
    Heights heights;
    for (qsizetype i = 0; i < layout.size(); ++i)
        heights << layout.line(i).height;
    return heights;
}

// Two days: H0 0-30, N0 30-50, N1 50-90, H1 90-120, N2 120-130.
HistoryLayout twoDays() {
    HistoryLayout layout(Counts{2, 1}, Kind::note, 3);
    layout.layOut(200, measureOf({20, 40, 10}));
    return layout;
}
} // namespace

class HistoryLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each day's heading, then its items, stacked from the top.
    void stacksDays_data() {
        QTest::addColumn<Counts>("days");
        QTest::addColumn<qsizetype>("items");
        QTest::addColumn<Heights>("heights");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<Heights>("tops");
        QTest::addColumn<int>("total");
        QTest::newRow("two days") << Counts{2, 1} << qsizetype(3) << Heights{20, 40, 10} << 200.0
                                  << "H0 N0 N1 H1 N2" << Heights{0, 30, 50, 90, 120} << 130;
        // 80 is under 100, so the items are 10, 20 and 5 high; with two headings that makes 60 +
        // 35 = 95.
        QTest::newRow("narrower: the items' heights")
            << Counts{2, 1} << qsizetype(3) << Heights{20, 40, 10} << 80.0 << "H0 N0 N1 H1 N2"
            << Heights{0, 30, 40, 60, 90} << 95;
        // The second day asks for 5 but only 2 items are left, and the third gets none yet keeps
        // its heading: 3 * 30 + 3 * 10 = 120.
        QTest::newRow("days counting past the items stop with them")
            << Counts{1, 5, 2} << qsizetype(3) << Heights{10, 10, 10} << 200.0
            << "H0 N0 H1 N1 N2 H2" << Heights{0, 30, 40, 70, 80, 90} << 120;
        // The lines add up to 72.5, and the whole height is rounded up to 73 so that the last line
        // is not cut.
        QTest::newRow("a day with none") << Counts{0, 1} << qsizetype(1) << Heights{12.5} << 200.0
                                         << "H0 H1 N0" << Heights{0, 30, 60} << 73;
        // Items belong to days, so without days the two items make no lines at all.
        QTest::newRow("no days") << Counts{} << qsizetype(2) << Heights{10, 10} << 200.0 << ""
                                 << Heights{} << 0;
    }
    void stacksDays() {
        QFETCH(Counts, days);
        QFETCH(qsizetype, items);
        QFETCH(Heights, heights);
        QFETCH(double, width);
        HistoryLayout layout(days, Kind::note, items);
        // -1 means not laid out yet.
        QCOMPARE(layout.width(), -1.0);
        layout.layOut(width, measureOf(heights));
        QTEST(shapeOf(layout), "shape");
        QTEST(topsOf(layout), "tops");
        QCOMPARE(layout.width(), width);
        QFETCH(int, total);
        QCOMPARE(int(std::ceil(layout.total())), total);
        // The same height is told for the width laid out and, without laying out, for another.
        QCOMPARE(layout.heightFor(int(width), measureOf(heights)), total);
        HistoryLayout other(days, Kind::note, items);
        // Laid out at the other of the two widths, so heightFor() has to work out one it does not
        // hold. The width checked at the end shows that asking did not lay the list out again.
        other.layOut(width == 200 ? 80 : 200, measureOf(heights));
        QCOMPARE(other.heightFor(int(width), measureOf(heights)), total);
        QCOMPARE(other.width(), width == 200 ? 80.0 : 200.0);
    }

    // Which line a point falls on (-1 for none), where drawing from it starts, and where the
    // lines are.
    void findsLines_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<qsizetype>("first");
        QTest::newRow("above the list") << -5.0 << qsizetype(-1) << qsizetype(0);
        QTest::newRow("the top") << 0.0 << qsizetype(0) << qsizetype(0);
        QTest::newRow("a heading's last point") << 29.9 << qsizetype(0) << qsizetype(0);
        // A line includes its top but not its bottom, so 30 is the note's and no longer the
        // heading's.
        QTest::newRow("a note's first") << 30.0 << qsizetype(1) << qsizetype(1);
        QTest::newRow("inside a note") << 70.0 << qsizetype(2) << qsizetype(2);
        QTest::newRow("the last line") << 129.9 << qsizetype(4) << qsizetype(4);
        QTest::newRow("below the list") << 130.0 << qsizetype(-1) << qsizetype(4);
    }
    void findsLines() {
        QFETCH(double, y);
        const HistoryLayout layout = twoDays();
        QTEST(layout.indexAt(y), "index");
        QTEST(layout.firstBelow(y), "first");
        QCOMPARE(layout.indexOf(Kind::note, 1), 2);
        QCOMPARE(layout.indexOf(Kind::heading, 1), 3);
        // A kind the list does not hold, or a negative item, is not found.
        QCOMPARE(layout.indexOf(Kind::done, 0), -1);
        QCOMPARE(layout.indexOf(Kind::note, -1), -1);
        QCOMPARE(layout.frame(2), QRectF(0, 50, 200, 40));
        // There are five lines, 0 to 4; an index past them gives an empty rectangle.
        QCOMPARE(layout.frame(5), QRectF());
    }

    // A page down or up from a line: the line at the height a page away, a page being at least
    // the line's own height, and always another line while there is one that way.
    void pages_data() {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("page");
        QTest::addColumn<qsizetype>("to");
        QTest::newRow("down a page") << qsizetype(0) << 1 << 60.0 << qsizetype(2);
        QTest::newRow("a page shorter than the line") << qsizetype(2) << 1 << 5.0 << qsizetype(3);
        QTest::newRow("up a page") << qsizetype(4) << -1 << 60.0 << qsizetype(2);
        // 90 - 500 is above the list, so the answer is held to its first line.
        QTest::newRow("up past the top") << qsizetype(3) << -1 << 500.0 << qsizetype(0);
        QTest::newRow("down past the end") << qsizetype(1) << 1 << 500.0 << qsizetype(4);
        QTest::newRow("at the end") << qsizetype(4) << 1 << 60.0 << qsizetype(4);
        QTest::newRow("at the top") << qsizetype(0) << -1 << 60.0 << qsizetype(0);
        QTest::newRow("nothing shows: a line's height") << qsizetype(1) << 1 << 0.0 << qsizetype(2);
    }
    void pages() {
        QFETCH(qsizetype, from);
        QFETCH(int, direction);
        QFETCH(double, page);
        QTEST(twoDays().pageFrom(from, direction, page), "to");
    }

    // Guessed lines in sight are measured, with those that measuring pulls into sight; the
    // lines under them move, and lines further down keep their guesses.
    void settlesWhatShows_data() {
        QTest::addColumn<double>("bottom");
        QTest::addColumn<Heights>("heights");
        QTest::addColumn<int>("guesses");
        // Measured, the first note shrinks from 100 to 10 and ends at 40, just where the area
        // does, so the next note is out of sight and stays a guess.
        QTest::newRow("the first note") << 40.0 << Heights{30, 10, 100, 100, 30, 100} << 3;
        // At first only the first note starts above 85. As each shrinks to 10 the next moves up,
        // to 40 and then to 50; the second heading follows at 60, and the last note at 90 stays
        // out.
        QTest::newRow("pulled in as they shrink") << 85.0 << Heights{30, 10, 10, 10, 30, 100} << 1;
        QTest::newRow("everything") << 1000.0 << Heights{30, 10, 10, 10, 30, 10} << 0;
    }
    void settlesWhatShows() {
        QFETCH(double, bottom);
        HistoryLayout layout(Counts{3, 1}, Kind::note, 4);
        // Four notes guessed at 100 each; the function given to settle() below makes them 200 / 20
        // = 10.
        layout.layOut(200, measureOf({100, 100, 100, 100}, {true, true, true, true}));
        const bool moved = layout.settle(
            0, bottom, [](const HistoryLayout::Line&, double width) { return width / 20; });
        QVERIFY(moved);
        QTEST(heightsOf(layout), "heights");
        int guesses = 0;
        double y = 0;
        // Adding up the heights on the way checks that each line starts exactly where the one
        // before ends, with no gap left by the settling.
        for (qsizetype i = 0; i < layout.size(); ++i) {
            guesses += layout.line(i).estimated;
            QCOMPARE(layout.line(i).top, y);
            y += layout.line(i).height;
        }
        QTEST(guesses, "guesses");
        QCOMPARE(layout.total(), y);
        // Settled once, the same area measures nothing more.
        QVERIFY(!layout.settle(0, bottom, [](const HistoryLayout::Line&, double) { return 1.0; }));
    }

    // Items put in place of others: the lines that stay keep their heights (here all 10), only
    // the new ones are measured (7), under the new days.
    void splices_data() {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("removed");
        QTest::addColumn<qsizetype>("added");
        QTest::addColumn<Counts>("days");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<Heights>("heights");
        QTest::newRow("one changed") << qsizetype(1) << qsizetype(1) << qsizetype(1) << Counts{2, 1}
                                     << "H0 D0 D1 H1 D2" << Heights{30, 10, 7, 30, 10};
        // The old items 0, 1 and 2 become 1, 2 and 3; they keep their 10 although their numbers
        // and headings change.
        QTest::newRow("one added at the top, on a day of its own")
            << qsizetype(0) << qsizetype(0) << qsizetype(1) << Counts{1, 2, 1}
            << "H0 D0 H1 D1 D2 H2 D3" << Heights{30, 7, 30, 10, 10, 30, 10};
        QTest::newRow("the last removed, and its day")
            << qsizetype(2) << qsizetype(1) << qsizetype(0) << Counts{2} << "H0 D0 D1"
            << Heights{30, 10, 10};
        // Items 1 and 2 are new. The old item 2 is now item 3 and brings its 10 along.
        QTest::newRow("two for one in the middle")
            << qsizetype(1) << qsizetype(1) << qsizetype(2) << Counts{2, 2} << "H0 D0 D1 H1 D2 D3"
            << Heights{30, 10, 7, 30, 7, 10};
    }
    void splices() {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, removed);
        QFETCH(qsizetype, added);
        QFETCH(Counts, days);
        HistoryLayout layout(Counts{2, 1}, Kind::done, 3);
        layout.layOut(200, measureOf({10, 10, 10}));
        // The number of items after the change is passed as well, and must agree with from,
        // removed and added. The measure answers 7 for every item, so an old one measured
        // needlessly would show up in the heights.
        layout.splice(Kind::done, from, removed, added, days, 3 - removed + added,
                      measureOf({7, 7, 7, 7, 7}));
        QTEST(shapeOf(layout), "shape");
        QTEST(heightsOf(layout), "heights");
        const Heights heights = heightsOf(layout);
        QCOMPARE(layout.total(), std::accumulate(heights.cbegin(), heights.cend(), 0.0));
        // The width stays, so the list needs no new layOut() after a splice.
        QCOMPARE(layout.width(), 200.0);
    }

    // Items measured again in place: what they covered is told, and the lines under them move
    // only when a height changed.
    void remeasures() {
        HistoryLayout layout(Counts{2, 1}, Kind::done, 3);
        layout.layOut(200, measureOf({20, 40, 10}));
        // The range runs from item 1 up to but not including item 2. The zeros would show if a
        // neighbour were measured too.
        HistoryLayout::Span span = layout.remeasure(Kind::done, 1, 2, measureOf({0, 40, 0}));
        QCOMPARE(span.top, 50.0);
        QCOMPARE(span.bottom, 90.0);
        QVERIFY(!span.moved);
        // The first item grows from 20 to 25, so each line below it moves down by 5 and the total
        // goes from 130 to 135.
        span = layout.remeasure(Kind::done, 0, 2, measureOf({25, 40, 0}));
        QCOMPARE(span.top, 30.0);
        QVERIFY(span.moved);
        QCOMPARE(topsOf(layout), (Heights{0, 30, 55, 95, 125}));
        QCOMPARE(layout.total(), 135.0);
    }

    // The height at another width is worked out once and kept until a line changes.
    void keepsHeightsForOtherWidths() {
        HistoryLayout layout = twoDays();
        int asked = 0;
        const HistoryLayout::Measure counting = [&](const HistoryLayout::Line& line, double w) {
            ++asked;
            return measureOf({20, 40, 10})(line, w);
        };
        QCOMPARE(layout.heightFor(80, counting), 95);
        // How often the first call measures is left open; what counts is that the same question
        // asked again adds nothing.
        const int once = asked;
        QCOMPARE(layout.heightFor(80, counting), 95);
        QCOMPARE(asked, once);
        QCOMPARE(layout.width(), 200.0);
        // Any change to a line must drop the kept height. The counting function still says 20 for
        // this item, so the answer is 95 again, and only the doubled count shows that it was
        // worked out anew.
        layout.remeasure(Kind::note, 0, 1, measureOf({30}));
        QCOMPARE(layout.heightFor(80, counting), 95);
        QCOMPARE(asked, 2 * once);
        // Takes the layout back to having no width. The next heightFor() then lays the list out at
        // the width asked for, where before it left the width alone.
        layout.invalidate();
        QCOMPARE(layout.width(), -1.0);
        QCOMPARE(layout.heightFor(80, counting), 95); // laid out there
        QCOMPARE(layout.width(), 80.0);
    }
};

QTEST_APPLESS_MAIN(HistoryLayoutTest)
#include "tst_historylayout.moc"
