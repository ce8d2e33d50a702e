#pragma once

#include <core/RGBA.h>

#include <QColor>

// The toolkit colour of an RGBA. Components are clamped into 0...1 here, at the edge, because
// mixing and fading may leave them outside (an opacity of 2 on 0.8 gives 1.6) and QColor turns
// out-of-range components into an invalid colour that paints black. NaN counts as 0.
QColor toQColor(const RGBA& colour);

// The RGBA of a toolkit colour, read at QColor's full 16-bit precision so that a colour of
// 8-bit channels comes back exactly as it went in.
RGBA toRGBA(const QColor& colour);
