#pragma once

#include <core/RGBA.h>

class QWidget;

// The accent is the current phase colour. It travels down the widget tree as the palette's
// Highlight, set at the root of a view tree by its one writer; widgets below repaint on the
// palette change that follows.

// The colour of views that no root has given an accent: that of "#FF7361".
inline constexpr RGBA defaultAccent = RGBA::fromRgb(0xFF7361);

// Gives `root` and everything below it the accent. Writing the colour it already has changes
// nothing, so nothing repaints.
void setAccent(QWidget* root, const RGBA& accent);

// The accent of the widget's tree, or defaultAccent when no ancestor (nor the widget) set one.
RGBA accentOf(const QWidget* widget);
