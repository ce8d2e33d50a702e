/*
 * Measures and draws text one character at a time, giving digits a shared slot width and other
 * characters their own advance. The widest digit is measured anew on each call, so nothing is kept
 * between calls.
 */
#include <design/paint/DigitCells.h>

#include <QFontMetricsF>
#include <QPainter>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

double cellWidth(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

} // namespace

double DigitCells::cellWidth(const QFont& font) {
    return ::cellWidth(QFontMetricsF(font));
}

double DigitCells::width(QStringView text, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double cell = ::cellWidth(metrics);
    double total = 0;
    for (QChar c : text)
        total += isDigit(c) ? cell : metrics.horizontalAdvance(c);
    return total;
}

double DigitCells::draw(QPainter& painter, const QPointF& baselineStart, QStringView text) {
    // Measured for the paint device, whose resolution can differ from the one a font alone is
    // measured at.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double cell = ::cellWidth(metrics);
    double x = baselineStart.x();
    for (QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double slot = isDigit(c) ? cell : advance;
        // In a cell of 10, a digit with advance 6 starts 2 in.
        painter.drawText(QPointF(x + (slot - advance) / 2, baselineStart.y()), QString(c));
        x += slot;
    }
    return x - baselineStart.x();
}
