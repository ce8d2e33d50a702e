#pragma once

#include <design/motion/Animated.h>

#include <core/RGBA.h>

#include <QWidget>

#include <optional>

// The small round light before the sync state: filled in its colour (the accent when none is
// given), with a soft glow of the same colour when `glow`, and fading to half opacity and back,
// a second each way, while `pulsing` and shown.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    static constexpr double diameter = 6;
    static constexpr double glowRadius = 5;

    StatusDot(std::optional<RGBA> colour, bool glow, bool pulsing, QWidget* parent = nullptr);

    // The fill: the given colour, else the accent of the widget's tree.
    RGBA colour() const;
    bool glows() const { return m_glow; }
    bool pulses() const { return m_pulsing; }
    // The opacity the dot is drawn with now.
    double opacity() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<RGBA> m_colour;
    bool m_glow;
    bool m_pulsing;
    // Goes from 0 to 1 every two seconds while the dot pulses: out to half and back.
    Animated<double> m_phase{0.0, this};
};
