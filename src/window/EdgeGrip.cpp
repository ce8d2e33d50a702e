/*
 * Resizes a window from its edges and corners. A left press arms the drag; once a move yields a
 * travel, the frame is adjusted by it and the window system is asked to carry on the resize. An
 * inactive grip drops its own cursor and passes presses on to its parent.
 */
#include "EdgeGrip.h"

#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        // Opposite corners share a diagonal, so top left and bottom right get one cursor and the
        // other two corners the other.
        const bool main =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return main ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return h ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

EdgeGrip::EdgeGrip(Qt::Edges edges, QWidget* window) : QWidget(window), m_edges(edges) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(cursorFor(edges));
}

void EdgeGrip::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        setCursor(cursorFor(m_edges));
    else
        unsetCursor();
}

void EdgeGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_active) {
        event->ignore();
        return;
    }
    // The resize starts once the pointer travels with the button held.
    m_drag.press(event);
}

// The length is clamped first and the dragged edge derived from it, so the opposite edge stays put
// at a limit. With x 100, width 400 and minimum width 200, pulling the left edge 350 to the right
// asks for 50, gets 200 and puts left at 300, while right stays 500.
QRect EdgeGrip::dragged(const QRect& frame, Qt::Edges edges, QPoint travel, QSize minimum,
                        QSize maximum) {
    // Edges as positions (left, top, right, bottom), not QRect's inclusive right and bottom.
    int left = frame.x(), top = frame.y();
    int right = left + frame.width(), bottom = top + frame.height();
    auto limit = [](int length, int least, int most) { return std::clamp(length, least, most); };
    if (edges & Qt::LeftEdge)
        left = right - limit(right - (left + travel.x()), minimum.width(), maximum.width());
    if (edges & Qt::RightEdge)
        right = left + limit(right + travel.x() - left, minimum.width(), maximum.width());
    if (edges & Qt::TopEdge)
        top = bottom - limit(bottom - (top + travel.y()), minimum.height(), maximum.height());
    if (edges & Qt::BottomEdge)
        bottom = top + limit(bottom + travel.y() - top, minimum.height(), maximum.height());
    return {left, top, right - left, bottom - top};
}

void EdgeGrip::mouseMoveEvent(QMouseEvent* event) {
    const auto travel = m_drag.moved(event);
    QWidget* w = window();
    QWindow* handle = w->windowHandle();
    if (!travel || !handle || !m_active)
        return;
    // The window catches up with the pointer, so the edge stays under it.
    const QRect before = w->geometry();
    w->setGeometry(dragged(before, m_edges, *travel, w->minimumSize(), w->maximumSize()));
    // If the system resize does not start, the frame goes back; otherwise the window would keep a
    // single jump by the travel.
    if (!handle->startSystemResize(m_edges))
        w->setGeometry(before);
}

void EdgeGrip::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.reset();
    QWidget::mouseReleaseEvent(event);
}
