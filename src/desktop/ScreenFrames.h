#pragma once

#include <QList>
#include <QRectF>

#include <optional>

class QWidget;

// The application's screens as docking reads them, in Qt points.
namespace ScreenFrames {

// The frame of every screen there is now.
QList<QRectF> all();
// The visible frame (the screen less the desktop's panels) of the screen `window` is on,
// else of the primary screen; nothing when there is no screen.
std::optional<QRectF> visibleFrameOf(QWidget* window);

} // namespace ScreenFrames
