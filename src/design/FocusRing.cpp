/*
 * Builds the outline of a focus ring and strokes it in the accent of the widget's tree.
 */
#include "FocusRing.h"

#include "Accent.h"
#include "RGBAColor.h"
#include "Theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

QPainterPath focusRingPath(const QRectF& area) {
    // A stroke lies half on each side of its path; this inset keeps it inside the area.
    const double inset = Theme::focusRingWidth / 2;
    const QRectF ring = area.adjusted(inset, inset, -inset, -inset);
    // Capped at half the shorter side: a ring 10 high gets at most 5.
    const double radius =
        std::min(Theme::focusRingRadius, std::min(ring.width(), ring.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(ring, radius, radius);
    return path;
}

void paintFocusRing(QPainter& p, const QPainterPath& ring, const QWidget* widget) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(toQColor(accentOf(widget)), Theme::focusRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
    p.restore();
}
