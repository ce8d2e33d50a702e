#include <design/paint/Blur.h>

#include <cmath>
#include <vector>

namespace {

// One box blur pass over the alpha channel, along rows or columns. The pixels are reached
// through one pointer and the row stride, not a scan line lookup per pixel.
void boxBlur(QImage& image, int radius, bool horizontal) {
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const qsizetype step = horizontal ? 1 : stride;
    std::vector<int> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        uchar* at = horizontal ? bits + line * stride : bits + line;
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = at[i * step];
        int sum = 0;
        const int window = 2 * radius + 1;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at[i * step] = uchar(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= source[size_t(out)];
            if (in < length)
                sum += source[size_t(in)];
        }
    }
}

} // namespace

namespace {
// The radius of each of the three box passes.
int boxRadius(double radius) {
    const double sigma = radius / 2;
    return std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}
} // namespace

int blurReach(double radius) {
    return 3 * boxRadius(radius);
}

void blurAlpha(QImage& mask, double radius) {
    const int box = boxRadius(radius);
    if (box < 1)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, box, true);
        boxBlur(mask, box, false);
    }
}
