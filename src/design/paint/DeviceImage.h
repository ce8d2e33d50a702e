#pragma once

#include <QPoint>
#include <QPointF>

class QImage;
class QPainter;

// The device pixel on which an image placed at `device` (device coordinates) lands: the nearest,
// rounded alike wherever it lies, so that an image drawn into another at an offset of whole
// pixels and that one drawn in turn lands on the pixels it would take drawn straight.
QPoint landingPixel(QPointF device);

// Draws `image`, made at the painter's device pixel ratio, with its top-left pixel at
// `topLeft` (the painter's coordinates) on its landing pixel: a plain copy (or a
// plain blend, for an image with alpha) of whole device pixels. At a pixel ratio that is not a
// whole number, a widget's place in points often falls between device pixels, and the painter
// would then send the image through its stretching path, sampling every pixel anew and several
// times slower; here the painter's mapping is set aside for the one copy. Falls back to the
// painter's own drawing under a rotation, a shear or a scale other than the image's ratio.
void drawDeviceImage(QPainter& painter, QPointF topLeft, const QImage& image);
