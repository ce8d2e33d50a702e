/*
 * Draws seven day bars with animated heights and floats a bubble with the hovered day's figures on
 * a separate layer widget. Figures arrive through setStats() and growth through setGrown(); both
 * use barHeight() to set the heights that painting reads. Invisible child slots report the pointer
 * to setHovered(), which brightens the bar and creates its bubble on first need. Painting also
 * moves the hovered bubble, so it keeps up with its bar. Bars, slots, bubbles and day figures
 * share the indexes 0 to 6.
 */
#include <panels/WeekChart.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/access/FocusRing.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelText.h>
#include <design/paint/Brightness.h>
#include <design/paint/Shadow.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double barInset = 6; // between a bar and the edges of its column
constexpr double tipLift = 9;  // between a bar's top and its bubble
constexpr double tipDrop = 3;  // how far a bubble sinks as it fades
constexpr double labelSize = 11.5;

// A bar with rounded top corners and square bottom ones.
QPainterPath barPath(const QRectF& r) {
    // Held to half the width and to the height, so the corner arcs never overlap or reach below
    // the base: a bar 20 wide and 2 high gets a radius of 2, not 4.
    const double radius = std::min({4.0, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    // Qt counts angles anticlockwise from three o'clock. Starting at 180 with a sweep of -90 runs
    // clockwise from the left side to the top; the second arc goes from the top to the right side.
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}

// Text for a single day's slot. It includes the minutes, which weekText() leaves out.
QString accessibleText(const DayBar& bar) {
    const QString day = bar.isToday ? QCoreApplication::translate("WeekChart", "Today") : bar.label;
    const QString figures = bar.count == 0 ? QCoreApplication::translate("WeekChart", "no sessions")
                                           : sessionsText(bar.count) + QStringLiteral(", ") +
                                                 spellDuration(bar.minutes);
    return day + QStringLiteral(": ") + figures;
}

// The week in one sentence, for the chart as a whole: "Last 7 days: Thu no sessions, …,
// Today 1 session".
QString weekText(const WeekStats& stats) {
    QStringList days;
    for (const DayBar& bar : stats.bars)
        days << (bar.isToday ? QCoreApplication::translate("WeekChart", "Today") : bar.label) +
                    QLatin1Char(' ') +
                    (bar.count == 0 ? QCoreApplication::translate("WeekChart", "no sessions")
                                    : sessionsText(bar.count));
    return QCoreApplication::translate("WeekChart", "Last 7 days: ") +
           days.join(QStringLiteral(", "));
}
} // namespace

// A day's column: it takes the pointer for the chart and stands for the day to assistive
// technology. It draws nothing; the chart draws the bar.
class WeekChart::Slot : public QWidget {
public:
    // The id is the day's index in the chart's arrays. As a child of the chart, the slot is
    // deleted with it.
    Slot(WeekChart* chart, int id) : QWidget(chart), m_chart(chart), m_id(id) {
        AccessibleRole::set(this, QAccessible::StaticText); // read as the day's figures
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        QWidget::enterEvent(event);
        m_chart->slotEntered(m_id);
    }
    void leaveEvent(QEvent* event) override {
        QWidget::leaveEvent(event);
        m_chart->slotLeft(m_id);
    }

private:
    WeekChart* m_chart;
    int m_id;
};

// A day's figures in a small dark bubble. It never takes the pointer, fades in and out and
// sinks a little as it goes.
class WeekChart::Bubble : public QWidget {
public:
    // The widget extends past the visible bubble by margin on its sides, which leaves room to
    // paint the shadow without clipping it.
    static constexpr double padX = 8, padY = 5, radius = 6, margin = 12;

    explicit Bubble(QWidget* layer) : QWidget(layer), m_opacity(0.0, this) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }

    QString text() const { return m_text; }
    void setText(const QString& text) {
        m_text = text;
        update();
    }
    QSizeF bubbleSize() const {
        const QFontMetricsF metrics(Theme::ui(labelSize));
        return {std::ceil(metrics.horizontalAdvance(m_text)) + 2 * padX,
                std::ceil(metrics.height()) + 2 * padY};
    }
    // Asks for the target, not the current opacity: a bubble still fading out counts as gone, so
    // coming back to its day starts it fading in again.
    bool isShowing() const { return m_opacity.target() > 0; }
    void setShowing(bool showing) {
        // Only the way in changes visibility here. On the way out the widget must stay visible for
        // the fade to be seen; paintEvent() hides it once the opacity reaches zero.
        if (showing) {
            show();
            raise();
        }
        m_opacity.animate(showing ? 1.0 : 0.0, Theme::hover());
    }
    // Places the bubble with its bottom-left corner at `anchor` (in the layer's coordinates).
    void place(QPointF anchor) {
        const QSizeF size = bubbleSize();
        const QPointF topLeft(anchor.x(), anchor.y() - size.height());
        // Widgets sit on whole pixels, so the position is rounded down and the fraction kept in
        // m_offset for painting. For a bubble 24 high anchored at (50.4, 40), the top left is
        // (50.4, 16), the origin (38, 4) and the offset (0.4, 0).
        const QPoint origin(int(std::floor(topLeft.x() - margin)),
                            int(std::floor(topLeft.y() - margin)));
        m_offset = topLeft - QPointF(origin) - QPointF(margin, margin);
        // Besides the margins, the size has one spare pixel for the fractional offset and, in
        // height, tipDrop for the sinking. A bubble of 60 by 24 gets a widget of 85 by 52.
        setGeometry(QRect(
            origin, QSize(int(std::ceil(size.width())) + 2 * int(margin) + 1,
                          int(std::ceil(size.height())) + 2 * int(margin) + int(tipDrop) + 1)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double opacity = m_opacity.value();
        if (opacity <= 0) {
            hide();
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        // At full opacity the bubble sits at its place; at 0.5 it is drawn 1.5 lower.
        const QRectF bubble(QPointF(margin, margin + tipDrop * (1 - opacity)) + m_offset,
                            bubbleSize());
        drawShadow(p, bubble, radius, 6, {0, 4}, Theme::shadow);
        QPainterPath shape;
        shape.addRoundedRect(bubble, radius, radius);
        p.fillPath(shape, toQColor(Theme::tooltip));
        p.setPen(QPen(toQColor(Theme::stroke), 1));
        // Drawn half a pixel inside, so the one-pixel outline stays within the filled shape.
        p.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        p.setFont(Theme::ui(labelSize));
        p.setPen(toQColor(Theme::ink));
        p.drawText(bubble, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    QPointF m_offset;
    Animated<double> m_opacity;
};

WeekChart::WeekChart(const RGBA& accent, QWidget* tipLayer, QWidget* parent)
    : QWidget(parent), m_accent(accent), m_tipLayer(tipLayer) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleRole::set(this, QAccessible::StaticText); // read as the week's figures
    // Tab only: the pointer has the days' bubbles.
    setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i < 7; ++i) {
        Bar& bar = m_bars[size_t(i)];
        bar.height = std::make_unique<Animated<double>>(2.0, this);
        bar.hover = std::make_unique<Animated<double>>(0.0, this);
        bar.slot = new Slot(this, i);
    }
    m_empty =
        new PanelEmpty(QString(), tr("Finish a focus session and it appears here."), true, this);
    // The notice is created after the slots and lies above them; without this it would take the
    // pointer from the days beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the slots their names and the notice its title before any log arrives. It needs the
    // bars and the notice built above.
    setStats(WeekStats{});
}

WeekChart::~WeekChart() {
    // The bubbles live on the layer, which may outlive the chart.
    for (Bar& bar : m_bars)
        delete bar.tip;
}

void WeekChart::setStats(const WeekStats& stats) {
    // Stored first, because tipText() and setHovered() below read the figures from the member.
    m_stats = stats;
    // Heights depend on the week's peak as well as the day's own count, so a change in one day can
    // move other bars too.
    const qint64 peak = stats.peak();
    for (int i = 0; i < 7; ++i) {
        Bar& bar = m_bars[size_t(i)];
        const DayBar& day = stats.bars[size_t(i)];
        // A new figure while shown moves the bar at once; a bar still growing goes on.
        const double target = barHeight(day.count, peak, m_grown);
        // The target is compared, not the current height: a bar at 20 on its way to 60 keeps
        // growing if 60 is still right, where set() would make it jump.
        if (bar.height->target() != target)
            bar.height->set(target);
        bar.slot->setAccessibleName(accessibleText(day));
        // Bubbles exist only for days that have been hovered; the others get their text when they
        // are created.
        if (bar.tip)
            bar.tip->setText(tipText(i));
    }
    setAccessibleName(weekText(stats));
    m_empty->titleText()->setText(stats.logEmpty ? tr("No sessions yet.")
                                                 : tr("No sessions in the last 7 days."));
    // Shown for any empty week; the title set above tells a log without entries from one whose
    // sessions are older.
    m_empty->setVisible(stats.weekEmpty());
    // A different title can change the notice's height, so it is placed again.
    placeOverlay();
    // An empty week shows no bubbles.
    setHovered(m_hovered);
    update();
}

void WeekChart::setAccent(const RGBA& accent) {
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void WeekChart::setGrown(bool grown) {
    // Remembered so that a later setStats() picks targets for the same state, low or grown.
    m_grown = grown;
    const qint64 peak = m_stats.peak();
    for (int i = 0; i < 7; ++i) {
        Animated<double>& height = *m_bars[size_t(i)].height;
        const double target = barHeight(m_stats.bars[size_t(i)].count, peak, grown);
        // The bars rise one after another: day 0 starts at once and day 6 after six staggers.
        // Going down skips the animation, so the next growth starts from the low height.
        if (grown)
            height.animate(target, Theme::ease(0.9).delayed(i * growStagger));
        else
            height.set(target);
    }
    update();
}

QString WeekChart::tipText(int id) const {
    const DayBar& day = m_stats.bars[size_t(id)];
    if (day.count == 0)
        return tr("No sessions");
    return sessionsText(day.count) + QStringLiteral(" \u00B7 ") + QString::number(day.minutes) +
           QStringLiteral(" min");
}

QRectF WeekChart::slotRect(int id) const {
    // Seven columns and six gaps fill the width exactly. If the gap were 8, a width of 300 would
    // give columns of 36, with day 1 starting at 44.
    const double w = (width() - 6 * barGap) / 7;
    return {id * (w + barGap), 0, w, chartHeight};
}

QRectF WeekChart::barRect(int id) const {
    const QRectF column = slotRect(id);
    // The animated height of this moment, not the target. As y runs downwards, the bar's top is
    // chartHeight less this value, which keeps its foot on the base line.
    const double h = m_bars[size_t(id)].height->value();
    return {column.left() + barInset, chartHeight - h, std::max(column.width() - 2 * barInset, 0.0),
            h};
}

QWidget* WeekChart::slot(int id) const {
    return m_bars[size_t(id)].slot;
}

QWidget* WeekChart::tip(int id) const {
    return m_bars[size_t(id)].tip;
}

QSize WeekChart::sizeHint() const {
    return {300, int(std::ceil(labelTop() + QFontMetricsF(Theme::ui(labelSize)).height()))};
}

QSize WeekChart::minimumSizeHint() const {
    // Allows 12 for each day, which the two bar insets of 6 use up, so at this width the bars
    // themselves have no width left.
    return {7 * 12 + 6 * int(barGap), sizeHint().height()};
}

void WeekChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rounded outwards to whole pixels, so a slot covers its full column. Slots end at
    // chartHeight, so the day labels below do not trigger a hover.
    for (int i = 0; i < 7; ++i)
        m_bars[size_t(i)].slot->setGeometry(slotRect(i).toAlignedRect());
    placeOverlay();
}

void WeekChart::placeOverlay() {
    // The notice wraps, so its height follows from the chart's width. The 12 is taken off before
    // halving: for a chart 120 high and a notice of 40 the top is 34, where exact centring gives
    // 40.
    const int h = m_empty->heightForWidth(width());
    // Centred over the bars, lifted by 12 points.
    m_empty->setGeometry(0, int(std::lround((chartHeight - 12 - h) / 2)), width(), h);
}

void WeekChart::slotEntered(int id) {
    setHovered(id);
}

void WeekChart::slotLeft(int id) {
    // Moving onto the next day enters it before this one's late leave; that must not clear it.
    if (m_hovered == id)
        setHovered(std::nullopt);
}

void WeekChart::setHovered(std::optional<int> id) {
    // May be called again with the same day, as setStats() does to apply new figures to the bubble
    // under the pointer.
    m_hovered = id;
    for (int i = 0; i < 7; ++i) {
        Bar& bar = m_bars[size_t(i)];
        // An empty optional equals no index, so passing nullopt fades out all bars and bubbles.
        const bool here = id == i;
        bar.hover->animate(here ? 1.0 : 0.0, Animation::easeOut(0.3));
        // In an empty week the bar still brightens, but its bubble stays away.
        const bool showing = here && !m_stats.weekEmpty();
        // Created at the first hover and then reused; setStats() keeps its text current from then
        // on.
        if (showing && !bar.tip) {
            bar.tip = new Bubble(m_tipLayer);
            bar.tip->setText(tipText(i));
        }
        // Acts only on a change, so repeated calls do not restart a fade. Placing comes before
        // showing, or the bubble would first appear at its old spot.
        if (bar.tip && showing != bar.tip->isShowing()) {
            if (showing)
                placeTip(i);
            bar.tip->setShowing(showing);
        }
    }
    update();
}

void WeekChart::placeTip(int id) {
    Bubble* tip = m_bars[size_t(id)].tip;
    if (!tip)
        return;
    const QRectF column = slotRect(id);
    const double width = tip->bubbleSize().width();
    // Centred on its column, except at the ends. Over a first column 36 wide, a centred bubble of
    // 120 would start at -42; the first day aligns left and the last day right, so the bubble
    // extends inwards.
    double left = column.center().x() - width / 2;
    if (id == 0)
        left = column.left();
    else if (id == 6)
        left = column.right() - width;
    const QPointF anchor(left, chartHeight - m_bars[size_t(id)].height->value() - tipLift);
    // mapTo() requires the layer to be an ancestor of the chart, so a sibling or unrelated widget
    // cannot serve as tip layer.
    tip->place(mapTo(m_tipLayer, anchor));
}

void WeekChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 7; ++i) {
        const DayBar& day = m_stats.bars[size_t(i)];
        const double hover = m_bars[size_t(i)].hover->value();
        const QRectF bar = barRect(i);
        const QPainterPath path = barPath(bar);
        // Today takes the accent colour, and a glow only if it has sessions. The other days are
        // translucent white, from 0.14 at rest to 0.3 under the pointer.
        if (day.isToday) {
            if (day.count > 0)
                drawShadow(p, bar, std::min(4.0, bar.height()), 9, {0, 0}, m_accent.opacity(0.8));
            p.fillPath(path, toQColor(brightened(m_accent, 0.05 * hover)));
        } else {
            p.fillPath(path, toQColor(RGBA::white(interpolate(0.14, 0.3, hover))));
        }
    }
    // The hairline base, just under the bars.
    p.fillRect(QRectF(0, chartHeight, width(), 1), toQColor(Theme::divider));

    p.setFont(Theme::ui(labelSize));
    const double labelHeight = QFontMetricsF(p.font()).height();
    for (int i = 0; i < 7; ++i) {
        const DayBar& day = m_stats.bars[size_t(i)];
        const QRectF column = slotRect(i);
        p.setPen(toQColor(day.isToday ? Theme::inkRow : Theme::ink3));
        p.drawText(QRectF(column.left(), labelTop(), column.width(), labelHeight),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, day.label);
    }
    // A bubble follows its bar while the bar still grows.
    if (m_hovered)
        placeTip(*m_hovered);
    if (hasFocus())
        paintFocusRing(p, focusRingPath(QRectF(rect())), this);
}

// The ring is painted from hasFocus(), so gaining and losing focus both ask for a repaint.
void WeekChart::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void WeekChart::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
