#pragma once

#include <Blur.h>

#include <QImage>
#include <QPainterPath>
#include <QPointF>

// The part of the circle about `centre` of radius `r` still to run after `elapsed` (0...1) of a
// phase: from the angle elapsed × 360° clockwise round to 12 o'clock. The caller caps `elapsed`
// below 1 so that a stub remains at the very end.
QPainterPath remainingArc(QPointF centre, double r, double elapsed);

// The point of the circle at `turns` of a full turn clockwise from 12 o'clock.
QPointF pointOnCircle(QPointF centre, double r, double turns);

