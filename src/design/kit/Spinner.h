#pragma once

#include <design/motion/Animated.h>

#include <QColor>
#include <QWidget>

#include <optional>

// The busy indicator: the loader-circle icon turning clockwise once a second while shown.
// Every time it is shown it starts again from upright.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(double size = 14, double stroke = 2, QWidget* parent = nullptr);

    // Icon colour; the palette's WindowText when none is given.
    void setColor(const QColor& colour);
    // The current turn in degrees, 0 to 360.
    double angle() const { return m_angle.value(); }
    bool isTurning() const { return m_angle.isAnimating(); }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    double m_stroke;
    std::optional<QColor> m_colour;
    Animated<double> m_angle{0.0, this};
};
