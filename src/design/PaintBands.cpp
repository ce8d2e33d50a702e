#include "PaintBands.h"

#include <algorithm>
#include <cmath>

namespace {
// Short enough that a band of a shape with three edges on a line stays under the engine's
// threshold of 96 spans.
constexpr int bandLines = 24;
} // namespace

QList<QRect> paintBands(const QRegion& region, qreal devicePixelRatio) {
    const int step = std::max(1, int(std::floor(bandLines / devicePixelRatio)));
    QList<QRect> bands;
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += step)
            bands.append(QRect(r.left(), y, r.width(), std::min(step, r.bottom() + 1 - y)));
    return bands;
}
