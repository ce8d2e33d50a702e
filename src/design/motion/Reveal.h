#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// A box that opens to show one child and closes to take it out of its column: its height eases
// between nothing and the child's height (plus a gap on one side, the column's spacing that
// comes and goes with it) while the child fades in or out. `rise` makes the child come from
// that many points above its place. Closed, the box takes no room and its
// child is hidden, so it takes no focus.
class Reveal : public QWidget {
    Q_OBJECT
public:
    enum class Gap { Above, Below };

    Reveal(QWidget* child, int gap, Gap side, double rise, bool open, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isOpen() const { return m_level.target() > 0.5; }
    // 0 closed, 1 open, eased between.
    double level() const { return m_level.value(); }

    // Opens or closes along `animation`; one without duration jumps.
    void setOpen(bool open, const Animation& animation = Animation{});

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int childHeight(int width) const;
    void step();
    void placeChild();

    QWidget* m_child;
    int m_gap;
    Gap m_side;
    double m_rise;
    Animated<double> m_level;
    double m_shownLevel = -1;
    QPointer<FrameClock> m_clock; // followed while the level moves
};
