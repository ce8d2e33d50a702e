#pragma once

#include <design/paint/Blur.h>

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The part of the circle about `centre` of radius `r` still to run after `elapsed` (0...1) of a
// phase: from the angle elapsed × 360° clockwise round to 12 o'clock. The caller caps `elapsed`
// below 1 so that a stub remains at the very end.
QPainterPath remainingArc(QPointF centre, double r, double elapsed);

// As much of remainingArc() as stroking inside `clip` needs, where the stroke marks nothing
// farther than `reach` from the path (half the pen and the antialiased edge): its leading pieces
// (quarter turns and the piece up to the first one), up to the last piece whose control points
// come within `reach` of `clip`. The pieces kept are those of the whole arc, unchanged, so inside
// `clip` the stroke is exactly the whole arc's, and costs only what lies before the cut.
QPainterPath remainingArcWithin(QPointF centre, double r, double elapsed, const QRectF& clip,
                                double reach);

// The point of the circle at `turns` of a full turn clockwise from 12 o'clock.
QPointF pointOnCircle(QPointF centre, double r, double turns);
