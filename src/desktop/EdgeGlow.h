#pragma once

#include <desktop/AlertView.h>

#include <core/RGBA.h>
#include <design/motion/Animated.h>

#include <QImage>

// A glow in `color` round the edge of the whole screen that flashes three times when it is
// first shown and then stays dark: each flash jumps to 0.9, holds, and fades out.
class EdgeGlow : public AlertView {
    Q_OBJECT
public:
    // The flash's timings, in ms.
    struct Timing {
        int holdMs = 40;
        int fadeMs = 550;
        int passMs = 620; // hold, fade and the dark gap before the next flash
    };

    explicit EdgeGlow(RGBA color, QWidget* parent = nullptr);
    EdgeGlow(RGBA color, const Timing& timing, QWidget* parent = nullptr);

    RGBA color() const { return m_color; }
    double glow() const { return m_glow.value(); }
    // Flashes started so far (0 to 3).
    int flashes() const { return m_flashes; }

    QRegion opaqueShape() const override;

    static constexpr int flashCount = 3;
    static constexpr double peak = 0.9;
    // The width of the band drawn where no compositor runs.
    static constexpr int opaqueBand = 6;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void flash();
    const QImage& blurredBand();

    RGBA m_color;
    Timing m_timing;
    Animated<double> m_glow;
    int m_flashes = 0;
    bool m_started = false;
    // The opaque band is up: from the start, so a window shaped before it is shown never
    // covers the screen, and then during each flash.
    bool m_lit = true;
    QImage m_band; // the wide blurred stroke, rendered once per alert
};
