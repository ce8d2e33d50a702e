/*
 * Draws a label centred in a frame, as an icon when one is set and as text otherwise; measuring
 * and drawing make the same choice, so the measured width also serves to centre the text.
 */
#include <window/controls/ControlLabel.h>

#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/paint/DigitCells.h>

#include <QFontMetricsF>
#include <QPainter>

namespace {
QFont labelFont() {
    return Theme::ui(12, QFont::DemiBold);
}
} // namespace

double ControlLabel::width() const {
    // The icon's box is square, so its side is the width.
    if (icon)
        return size;
    return DigitCells::width(text, labelFont());
}

void ControlLabel::draw(QPainter& painter, const QRectF& frame, const QColor& colour) const {
    if (icon) {
        const QRectF box(frame.center().x() - size / 2, frame.center().y() - size / 2, size, size);
        Icon::draw(painter, box, *icon, colour, stroke, filled);
        return;
    }
    // The font and pen change below, so the caller's painter state is saved here and put back at
    // the end.
    painter.save();
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    const double baseline = frame.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    // Digits in even cells, as a monospaced-digit face would set them.
    DigitCells::draw(painter, QPointF(frame.center().x() - width() / 2, baseline), text);
    painter.restore();
}
