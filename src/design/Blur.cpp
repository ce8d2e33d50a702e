/*
 * Softens a mask in place with three rounds of box blur, each along rows and then columns, which
 * together come close to a Gaussian.
 */
#include "Blur.h"

#include <cmath>
#include <vector>

namespace {

// One box blur pass over the alpha channel, along rows or columns.
void boxBlur(QImage& image, int radius, bool horizontal) {
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> source(length);
    for (int line = 0; line < lines; ++line) {
        // Indexes one byte per pixel, so the image needs an 8-bit format.
        auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        // The running sum needs old values that at(i) has already overwritten.
        for (int i = 0; i < length; ++i)
            source[i] = at(i);
        int sum = 0;
        const int window = 2 * radius + 1;
        // Pixels outside count as zero but the divisor stays whole, so edges fade: at radius 1, 90
        // 90 90 becomes 60 90 60.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[i] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= source[out];
            if (in < length)
                sum += source[in];
        }
    }
}

} // namespace

void blurAlpha(QImage& mask, double radius) {
    const double sigma = radius / 2;
    // Matches the variance of three boxes to sigma squared: radius 8 gives sigma 4, then 3.53,
    // rounded to 4.
    const int box = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    if (box < 1)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, box, true);
        boxBlur(mask, box, false);
    }
}
