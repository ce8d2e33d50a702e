#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// The disclosure chevron of fold toggles: points down when closed and turns over to point up
// when open. Drawn in the palette's WindowText, which the container sets.
class Chevron : public QWidget {
    Q_OBJECT
public:
    explicit Chevron(bool open, double size = 15, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // The current turn in degrees: 0 closed, 180 open.
    double angle() const { return m_angle.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open;
    double m_size;
    Animated<double> m_angle;
};
