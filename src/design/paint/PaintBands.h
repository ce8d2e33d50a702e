#pragma once

#include <QList>
#include <QRect>
#include <QRegion>

// The rectangles of a region cut into bands a few device lines high. The raster engine splits
// any fill or transformed blend over about a hundred lines across a pool of threads, waking
// every one of them; painting the few small rectangles of a frame band by band keeps that work
// on the painting thread, where it is just as fast. Bands are `lines` device lines high: 24
// keeps a shape with three edges on a line under the engine's threshold of 96 spans, and a
// plain copy of an image (one span a line) stays under it in bands of 95.
QList<QRect> paintBands(const QRegion& region, qreal devicePixelRatio, int lines = 24);
