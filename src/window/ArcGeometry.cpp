/*
 * Builds the arc of time still to run and finds points on its circle, both measured clockwise from
 * 12 o'clock.
 */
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
    // A negative sweep runs clockwise: at 0.25 elapsed, from 0° by -270° to the top.
    path.arcTo(box, start, -(1.0 - elapsed) * 360.0);
    return path;
}

QPointF pointOnCircle(QPointF centre, double r, double turns) {
    const double a = turns * 2 * std::numbers::pi;
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}

