/*
 * Reads the screen layout from Qt afresh on each call and keeps nothing, so a result can go stale
 * when screens change.
 */
#include <desktop/ScreenFrames.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenFrames {

QList<QRectF> all() {
    QList<QRectF> frames;
    for (QScreen* screen : QGuiApplication::screens())
        frames.append(QRectF(screen->geometry()));
    return frames;
}

std::optional<QRectF> visibleFrameOf(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    // A null window ends up here too and gets the primary screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return QRectF(screen->availableGeometry());
}

} // namespace ScreenFrames
