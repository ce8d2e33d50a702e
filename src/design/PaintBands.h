#pragma once

#include <QList>
#include <QRect>
#include <QRegion>

// The rectangles of a region cut into bands a few device lines high. The raster engine splits
// any fill or transformed blend over about a hundred lines across a pool of threads, waking
// every one of them; painting the few small rectangles of a frame band by band keeps that work
// on the painting thread, where it is just as fast.
QList<QRect> paintBands(const QRegion& region, qreal devicePixelRatio);
