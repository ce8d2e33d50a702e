#pragma once

#include <core/RGBA.h>

#include <QPointF>
#include <QRectF>

class QPainter;

// A soft drop shadow under a rounded rectangle. The blurred shape is rendered once per size
// and kept, so drawing it again per frame costs one image blit.
void drawShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double blurRadius,
                QPointF offset, const RGBA& colour);
