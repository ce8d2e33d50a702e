#pragma once

#include <core/TimerState.h>
#include <design/motion/Animated.h>

#include <QWidget>

class QPainter;

// The small progress ring of the compact readout: a faint track, the arc of the phase still to
// run with a glow, and a white head at its moving end. Sized in points. It only displays.
class TimerRing : public QWidget {
    Q_OBJECT
public:
    TimerRing(const TimerState& timer, double size, double strokeWidth = 2,
              QWidget* parent = nullptr);

    void setTimer(const TimerState& timer);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void schedule();
    // The ring with `f` of the phase still to run.
    void paintRing(QPainter& p, double f) const;

    TimerState m_timer;
    double m_size;
    double m_strokeWidth;
    // 1 while running, 0 otherwise, easing between the two when the status changes.
    Animated<double> m_running{0, this};
};
