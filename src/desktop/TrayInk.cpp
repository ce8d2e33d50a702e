/*
 * Picks an ink by contrast with a background, and estimates that background from the corners of a
 * picture. Both steps rest on luminance(), which weighs the channels after undoing the sRGB curve.
 */
#include <desktop/TrayInk.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

const QColor TrayInk::light(0xff, 0xff, 0xff);
const QColor TrayInk::dark(0x1a, 0x1a, 0x1c);

namespace {

// Relative luminance (WCAG): how light a colour looks, 0 to 1.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrast(double a, double b) {
    // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

QColor TrayInk::on(const QColor& background) {
    const double l = luminance(background);
    return contrast(l, luminance(light)) >= contrast(l, luminance(dark)) ? light : dark;
}

std::optional<QColor> TrayInk::backgroundOf(const QImage& iconArea) {
    if (iconArea.isNull())
        return std::nullopt;
    // Two pixels square at each corner, or the whole of a tiny picture.
    const int w = iconArea.width(), h = iconArea.height();
    // Never more than the width or height, so w - n and h - n stay at 0 or above. In a one-pixel
    // picture the four corners coincide and the same pixel is sampled four times.
    const int n = std::min({2, w, h});
    std::vector<QColor> samples;
    for (int cornerX : {0, w - n})
        for (int cornerY : {0, h - n})
            for (int x = cornerX; x < cornerX + n; ++x)
                for (int y = cornerY; y < cornerY + n; ++y)
                    samples.push_back(iconArea.pixelColor(x, y));
    // Of the usual 16 samples this is index 8 in order of lightness, so up to seven stray ones
    // cannot displace the tray's colour.
    const auto middle = samples.begin() + qsizetype(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end(),
                     [](const QColor& a, const QColor& b) { return luminance(a) < luminance(b); });
    QColor background = *middle;
    background.setAlpha(255);
    return background;
}
