/*
 * Prepares both layers of the finish in the constructor, so that finishing a pixel later takes
 * only lookups and integer arithmetic. The grain becomes a flat array that rows and columns index
 * modulo its side, while the vignette is sampled coarsely through vignetteAlpha, stretched and
 * kept as one alpha per point. An empty size still gets its grain but no vignette, so vignette
 * rows may be read only for a room with an area.
 */
#include <window/backdrop/RoomFinish.h>

#include <window/backdrop/Grain.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The vignette's ellipse: 1.4143 w by 1.5557 h, centred at (0.5 w, 0.45 h).
constexpr double ellipseW = 1.4143;
constexpr double ellipseH = 1.5557;
constexpr double centreY = 0.45;
constexpr double clearUntil = 0.45;
constexpr double darkest = 0.38;
// The vignette is smooth, so it is worked out at a quarter of the resolution and stretched.
constexpr double vignetteScale = 0.25;
// How strongly the grain shows.
constexpr double grainOpacity = 0.07;
} // namespace

RoomFinish::RoomFinish(QSize size) : m_size(size) {
    // The tile at its faint opacity, blended as the painter blends it.
    QImage tile(grainSide, grainSide, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read. Premultiplied storage keeps
        // the grey no higher than its alpha, which overlay() needs for its unsigned sa - s.
        QPainter p(&tile);
        p.setOpacity(grainOpacity);
        p.drawImage(0, 0, Grain::tile());
    }
    m_grain.reserve(grainSide * grainSide);
    for (int y = 0; y < grainSide; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        m_grain.insert(m_grain.end(), line, line + grainSide);
    }

    if (size.isEmpty())
        return;
    const QSize small(std::max(1, int(std::ceil(size.width() * vignetteScale))),
                      std::max(1, int(std::ceil(size.height() * vignetteScale))));
    QImage shade(small, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shade.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            // The middle of the block a sample stands for: x = 0 gives 2, the centre of points 0
            // to 4.
            const QPointF at((x + 0.5) / vignetteScale, (y + 0.5) / vignetteScale);
            const int a = int(std::lround(255 * vignetteAlpha(at, QSizeF(size))));
            line[x] = qRgba(0, 0, 0, a);
        }
    }
    QImage full(size, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), shade);
    }
    m_vignette = full.convertToFormat(QImage::Format_Alpha8);
}

double RoomFinish::vignetteAlpha(QPointF point, QSizeF room) {
    const double rx = ellipseW * room.width() / 2;
    const double ry = ellipseH * room.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    const double dx = (point.x() - 0.5 * room.width()) / rx;
    const double dy = (point.y() - centreY * room.height()) / ry;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The bottom corners lie almost on the ellipse in a room of any size: dx and dy are both about
    // 0.707, so d is about 1 and the alpha about 0.38. At the top corners dy is about -0.58, d
    // 0.91 and the alpha 0.32.
    const double t = std::clamp((d - clearUntil) / (1 - clearUntil), 0.0, 1.0);
    return darkest * t;
}
