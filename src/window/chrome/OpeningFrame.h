#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Where the main window opens. A remembered frame stays on the screen it was on, moved and, if
// need be, shrunk into that screen's work area (the screen less its panels and docks); one
// on no screen any more, or none at all, opens centred in the work area of the screen with
// the pointer, no larger than that area. The window never gets smaller than its minimum; one
// that cannot fit is aligned with the work area's top left corner, so its window buttons stay
// within reach. Screen coordinates with y growing downwards.
class OpeningFrame {
public:
    OpeningFrame() = delete;

    // `size`: the size a first start opens at; `areas`: every screen's work area;
    // `pointerArea`: the work area of the screen with the pointer (empty when no screen is
    // known, which leaves the frame as it is).
    static QRect place(const std::optional<QRect>& remembered, QSize size, QSize minimum,
                       const QList<QRect>& areas, const QRect& pointerArea);

    // `frame` moved, and shrunk where it is larger, to lie inside `area`.
    static QRect inside(const QRect& frame, const QRect& area, QSize minimum);
};
