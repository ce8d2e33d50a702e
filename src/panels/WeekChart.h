#pragma once

#include <panels/WeekStats.h>

#include <design/motion/Animated.h>

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class PanelEmpty;

// The statistics panel's chart of the last seven days: a bar per day, as tall as its share of
// the busiest day, today's in the accent with a glow, over a hairline and the weekday names.
// The pointer over a day shows its figures in a bubble above the bar. When the chart grows,
// the bars rise from their least height one after another. The chart is a Tab stop whose
// accessible name reads the whole week, day by day.
class WeekChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double chartHeight = 156;
    static constexpr double barGap = 10;
    // The bars grow this many seconds apart, left to right.
    static constexpr double growStagger = 0.045;

    // The bubbles are drawn on `tipLayer` (an ancestor), so they may rise above the chart.
    WeekChart(const RGBA& accent, QWidget* tipLayer, QWidget* parent = nullptr);
    ~WeekChart() override;

    void setStats(const WeekStats& stats);
    void setAccent(const RGBA& accent);
    RGBA accent() const { return m_accent; }
    // False puts every bar at its least height at once; true lets them rise to their share.
    void setGrown(bool grown);
    bool grown() const { return m_grown; }

    std::optional<int> hovered() const { return m_hovered; }
    // The day's column, which takes the pointer, and its bar as drawn now.
    QRectF slotRect(int id) const;
    QRectF barRect(int id) const;
    // The day's column as a widget (it carries the day's accessible description).
    QWidget* slot(int id) const;
    // The day's bubble, when it has been shown.
    QWidget* tip(int id) const;
    QString tipText(int id) const;
    PanelEmpty* emptyState() const { return m_empty; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Slot;
    class Bubble;
    struct Bar {
        std::unique_ptr<Animated<double>> height;
        std::unique_ptr<Animated<double>> hover;
        Slot* slot = nullptr;
        QPointer<Bubble> tip; // on the layer, which may delete it first
    };

    void setHovered(std::optional<int> id);
    void slotEntered(int id);
    void slotLeft(int id);
    void placeTip(int id);
    void placeOverlay();
    double labelTop() const { return chartHeight + 7; }

    WeekStats m_stats;
    RGBA m_accent;
    QWidget* m_tipLayer;
    bool m_grown = false;
    std::optional<int> m_hovered;
    std::array<Bar, 7> m_bars;
    PanelEmpty* m_empty;
};
