#pragma once

#include <QPoint>
#include <QPointF>

#include <optional>

class QMouseEvent;

// Tells a press that becomes a drag from a click. The drag begins only once the pointer has
// moved past the platform's drag distance with the left button still held: a window manager
// handed a move or resize on the press itself never sees the release of a quick click, and
// keeps dragging until the next one.
class DragStart {
public:
    // A left press starts watching; any other button is not a drag.
    void press(const QMouseEvent* event);
    // Once, on the first move past the drag distance with the left button held: how far the
    // pointer has come since the press. The window manager that takes the drag over follows
    // the pointer from where it is then, so the caller makes up this distance first.
    std::optional<QPoint> moved(const QMouseEvent* event);
    // The button came up, or the drag was handed on: a click stays a click.
    void reset() { m_from.reset(); }
    bool pending() const { return m_from.has_value(); }

private:
    std::optional<QPointF> m_from;
};
