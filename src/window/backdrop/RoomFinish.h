#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

// The finish laid over the main area's backdrop: the grain tiled faintly across it (overlay
// blend) and a soft dark vignette towards the edges, a little above the middle. It is laid out
// once per size; the room's image applies it pixel by pixel, giving exactly what painting the
// two layers over the backdrop gives.
class RoomFinish {
public:
    // Laid out for a room of `size` points.
    explicit RoomFinish(QSize size = {});

    QSize size() const { return m_size; }

    // The vignette's opacity of black at a point of a w × h room (for tests and reviewers).
    static double vignetteAlpha(QPointF point, QSizeF room);

    // The grain over point (x, y) of the room: premultiplied grey at the grain's faint opacity.
    QRgb grain(int x, int y) const { return grainRow(y)[x % grainSide]; }
    // The grain along row y, repeating every `grainSide` points.
    const QRgb* grainRow(int y) const { return m_grain.data() + size_t(y % grainSide) * grainSide; }
    // The vignette's alpha over point (x, y), and along row y.
    uchar vignette(int x, int y) const { return vignetteRow(y)[x]; }
    const uchar* vignetteRow(int y) const { return m_vignette.constScanLine(y); }

    static constexpr int grainSide = 220;

    // An opaque colour with the grain blended over it (overlay) and then the vignette, rounded
    // as the painter rounds each of the two blends.
    static QRgb apply(QRgb colour, QRgb grain, uchar vignette) {
        // The grain is grey, so one value stands for its three channels.
        const uint s = qBlue(grain), sa = qAlpha(grain);
        const uint keep = 255u - vignette;
        const uint r = div255(overlay(qRed(colour), s, sa) * keep);
        const uint g = div255(overlay(qGreen(colour), s, sa) * keep);
        const uint b = div255(overlay(qBlue(colour), s, sa) * keep);
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }

private:
    static uint div255(uint x) { return (x + (x >> 8) + 0x80) >> 8; }
    // One channel of the overlay blend of a premultiplied source over an opaque destination.
    static uint overlay(uint d, uint s, uint sa) {
        const uint rest = d * (255 - sa);
        if (2 * d < 255)
            return div255(2 * s * d + rest);
        return div255(sa * 255 - 2 * (255 - d) * (sa - s) + rest);
    }

    QSize m_size;
    std::vector<QRgb> m_grain; // the grain tile at the finish's opacity
    QImage m_vignette;         // one alpha per point of the room
};
