#include "ArcGeometry.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

QPainterPath remainingArc(QPointF centre, double r, double elapsed) {
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // The toolkit measures angles counter-clockwise from 3 o'clock.
    const double start = 90.0 - elapsed * 360.0;
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, -(1.0 - elapsed) * 360.0);
    return path;
}

QPointF pointOnCircle(QPointF centre, double r, double turns) {
    const double a = turns * 2 * std::numbers::pi;
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}

namespace {

void boxPass(QImage& image, int radius, bool horizontal) {
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    std::vector<int> source(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = at(i);
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += source[size_t(i)];
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= source[size_t(out)];
            if (in < length)
                sum += source[size_t(in)];
        }
    }
}

} // namespace

void blurAlpha(QImage& mask, double radius) {
    const double sigma = radius / 2;
    const int box = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    if (box < 1)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(mask, box, true);
        boxPass(mask, box, false);
    }
}
