/*
 * Walks a region's rectangles and slices each from top to bottom, the last band taking whatever
 * height is left.
 */
#include <design/paint/PaintBands.h>

#include <algorithm>
#include <cmath>

QList<QRect> paintBands(const QRegion& region, qreal devicePixelRatio, int lines) {
    // At a ratio of 2, 24 device lines make a step of 12; the minimum of 1 keeps the loop
    // advancing.
    const int step = std::max(1, int(std::floor(lines / devicePixelRatio)));
    QList<QRect> bands;
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += step)
            bands.append(QRect(r.left(), y, r.width(), std::min(step, r.bottom() + 1 - y)));
    return bands;
}
