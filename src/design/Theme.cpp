#include <design/Theme.h>

#include <QStringList>

namespace {

// Sizes are in points, which here are device-independent pixels. QFont takes typographic
// points, and Qt lays text out at 96 logical dots per inch, so one of our points is 0.75 of
// those. (A pixel size would do, but QFont only takes whole pixels and 11.5 is common.)
constexpr double typographicPointsPerPoint = 72.0 / 96.0;

QFont font(const QStringList& families, double size, QFont::Weight weight) {
    QFont f;
    // The second family stands in when the first is not installed.
    f.setFamilies(families);
    f.setPointSizeF(size * typographicPointsPerPoint);
    f.setWeight(weight);
    return f;
}

} // namespace

QFont Theme::ui(double size, QFont::Weight weight) {
    return font({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")}, size, weight);
}

QFont Theme::digits(double size, QFont::Weight weight) {
    return font({QStringLiteral("Dosis"), QStringLiteral("DejaVu Sans")}, size, weight);
}

QFont Theme::mono(double size, QFont::Weight weight) {
    QFont f = font({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}, size, weight);
    f.setStyleHint(QFont::Monospace);
    return f;
}

Animation Theme::ease(double seconds) {
    return Animation::bezier(seconds, {0.22, 1.0}, {0.36, 1.0});
}

Animation Theme::hover() {
    return Animation::easeOut(0.15);
}
