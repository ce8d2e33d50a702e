/*
 * Converts between RGBA, whose components are doubles, and QColor at 16 bits per channel.
 */
#include <design/RGBAColor.h>

#include <QRgba64>

namespace {

quint16 channel(double v) {
    const double unit = v > 0 ? (v < 1 ? v : 1) : 0; // NaN fails both tests and gives 0
    // Adding 0.5 rounds to the nearest step instead of truncating: 0.5 gives 32768.
    return quint16(unit * 65535.0 + 0.5);
}

} // namespace

QColor toQColor(const RGBA& c) {
    return QColor::fromRgba64(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

RGBA toRGBA(const QColor& colour) {
    const QRgba64 c = colour.toRgb().rgba64();
    return {c.red() / 65535.0, c.green() / 65535.0, c.blue() / 65535.0, c.alpha() / 65535.0};
}
