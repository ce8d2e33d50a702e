/*
 * Turns a left drag on a strip into a system resize along the strip's edges. A press arms the drag
 * watch, a move past the drag distance hands over to the native window, and a release disarms it.
 */
#include <window/chrome/EdgeGrip.h>

#include <QMouseEvent>
#include <QWindow>

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        // Top left and bottom right share the falling diagonal; the other two corners get the
        // rising one.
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
        // An ignored press is passed on to the parent widget.
        event->ignore();
        return;
    }
    // The resize starts once the pointer travels with the button held.
    m_drag.press(event);
}

void EdgeGrip::mouseMoveEvent(QMouseEvent* event) {
    // moved() is asked first, so a grip switched off after the press still uses up the drag
    // instead of starting it late.
    if (!m_drag.moved(event) || !m_active)
        return;
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemResize(m_edges);
}

void EdgeGrip::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.reset();
    QWidget::mouseReleaseEvent(event);
}
