/*
 * Holds the point of a left press as its only state: set on the press, measured against on each
 * move, and cleared once the drag is reported or the button is up.
 */
#include <window/chrome/DragStart.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

void DragStart::press(const QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_from = event->globalPosition();
    else
        m_from.reset();
}

bool DragStart::moved(const QMouseEvent* event) {
    if (!m_from)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a grab, a popup): no drag is under way.
        m_from.reset();
        return false;
    }
    const QPointF travel = event->globalPosition() - *m_from;
    // Manhattan length adds both axes: at a drag distance of 10, a travel of (6, 5) counts as 11
    // and passes.
    if (travel.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return false;
    // Cleared before reporting, so later moves of the same press return false.
    m_from.reset();
    return true;
}
