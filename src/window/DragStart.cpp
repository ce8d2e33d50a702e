/*
 * Remembers where a left press landed and turns later moves into at most one drag report.
 * Reporting clears the position, so further moves return nothing until the next press.
 */
#include "DragStart.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

void DragStart::press(const QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_from = event->globalPosition();
    else
        m_from.reset();
}

std::optional<QPoint> DragStart::moved(const QMouseEvent* event) {
    if (!m_from)
        return std::nullopt;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a grab, a popup): no drag is under way.
        m_from.reset();
        return std::nullopt;
    }
    const QPointF travel = event->globalPosition() - *m_from;
    // Both axes add up: with a drag distance of 10, a move of (6, 4) is enough.
    if (travel.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return std::nullopt;
    m_from.reset();
    return travel.toPoint();
}
