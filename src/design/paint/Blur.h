#pragma once

#include <QImage>

// Blurs the alpha of an Alpha8 image in place: three box passes, close to a Gaussian whose
// deviation is half of `radius` pixels. Callers render small masks once and cache them.
void blurAlpha(QImage& mask, double radius);
// How far a pixel's alpha spreads under blurAlpha with this radius, in pixels.
int blurReach(double radius);
