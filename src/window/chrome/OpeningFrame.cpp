/*
 * Works out the opening rectangle by arithmetic alone, without touching a window. A remembered
 * frame goes to the work area it overlaps most; when it overlaps none, only its size is kept and
 * centred in the pointer's area.
 */
#include <window/chrome/OpeningFrame.h>

#include <algorithm>

namespace {

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// Clamped to the start last, so a side longer than the area begins where the area does.
int clamped(int at, int length, int areaStart, int areaLength) {
    // In an area from 0 to 1000, a side of 300 at 900 moves to 700; a side of 1200 gives -200
    // first, then 0.
    return std::max(std::min(at, areaStart + areaLength - length), areaStart);
}

} // namespace

QRect OpeningFrame::inside(const QRect& frame, const QRect& area, QSize minimum) {
    // The minimum is applied last, so it wins over a smaller area.
    const int w = std::max(minimum.width(), std::min(frame.width(), area.width()));
    const int h = std::max(minimum.height(), std::min(frame.height(), area.height()));
    return {clamped(frame.x(), w, area.x(), area.width()),
            clamped(frame.y(), h, area.y(), area.height()), w, h};
}

QRect OpeningFrame::place(const std::optional<QRect>& remembered, QSize size, QSize minimum,
                          const QList<QRect>& areas, const QRect& pointerArea) {
    if (remembered) {
        // The screen that holds most of it.
        const QRect* best = nullptr;
        // The comparison is strict: a tie keeps the earlier area, and an area without overlap is
        // not picked.
        for (const QRect& area : areas)
            if (overlap(*remembered, area) > (best ? overlap(*remembered, *best) : 0))
                best = &area;
        if (best)
            return inside(*remembered, *best, minimum);
        size = remembered->size();
    }
    if (pointerArea.isEmpty())
        return remembered ? *remembered : QRect(QPoint(), size);
    // The first pass settles the size, and half the leftover room then centres it. A frame wider
    // than the area gets a negative offset, which the second pass clamps back to the area's left
    // edge.
    const QRect fitted = inside(QRect(pointerArea.topLeft(), size), pointerArea, minimum);
    return inside(fitted.translated((pointerArea.width() - fitted.width()) / 2,
                                    (pointerArea.height() - fitted.height()) / 2),
                  pointerArea, minimum);
}
