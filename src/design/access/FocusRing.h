#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

// The ring that marks what has the keyboard focus, alike on every control and on the painted
// rows of a list: a line Theme::focusRingWidth wide just inside `area`, its corners rounded by
// Theme::focusRingRadius (less on a small area).
QPainterPath focusRingPath(const QRectF& area);
// Strokes `ring` in the accent that `widget` sees, with a dark line just inside it, so the
// ring shows on any fill, the accent's own included.
void paintFocusRing(QPainter& p, const QPainterPath& ring, const QWidget* widget);
