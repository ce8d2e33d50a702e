#include <window/dial/ArcGeometry.h>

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

QPainterPath remainingArcWithin(QPointF centre, double r, double elapsed, const QRectF& clip,
                                double reach) {
    const QPainterPath whole = remainingArc(centre, r, elapsed);
    const QRectF near = clip.adjusted(-reach, -reach, reach, reach);
    // Each piece lies within the box of its control points; the pieces are cut off from the end
    // while that box, from the piece's start, stays clear of the clip. The first piece always
    // stays, with the cap at the head.
    int keep = whole.elementCount();
    while (keep > 1) {
        int first = keep - 1;
        while (first > 0 && whole.elementAt(first).type == QPainterPath::CurveToDataElement)
            --first;
        if (first <= 1)
            break;
        QPointF low = whole.elementAt(first - 1), high = low;
        for (int i = first; i < keep; ++i) {
            const QPointF p = whole.elementAt(i);
            low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
            high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
        }
        if (low.x() <= near.right() && high.x() >= near.left() && low.y() <= near.bottom() &&
            high.y() >= near.top())
            break;
        keep = first;
    }
    if (keep == whole.elementCount())
        return whole;
    QPainterPath part;
    for (int i = 0; i < keep; ++i) {
        const QPainterPath::Element& e = whole.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            part.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            part.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            part.cubicTo(e, whole.elementAt(i + 1), whole.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return part;
}

QPointF pointOnCircle(QPointF centre, double r, double turns) {
    const double a = turns * 2 * std::numbers::pi;
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}
