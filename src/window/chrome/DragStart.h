#pragma once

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
    // True once, on the first move past the drag distance with the left button held. The
    // window manager that takes the drag follows the pointer from there on.
    bool moved(const QMouseEvent* event);
    // The button came up: a click stays a click.
    void reset() { m_from.reset(); }

private:
    std::optional<QPointF> m_from;
};
