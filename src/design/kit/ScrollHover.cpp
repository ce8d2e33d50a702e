#include <design/kit/ScrollHover.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

ScrollHover::ScrollHover(QAbstractScrollArea* area) : QObject(area), m_area(area) {
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollHover::schedule);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrollHover::schedule);
}

void ScrollHover::schedule() {
    // A scroll animation moves the content every frame; one look per turn is enough.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &ScrollHover::refresh);
}

void ScrollHover::refresh() {
    m_pending = false;
    QWindow* window = m_area->window()->windowHandle();
    // A held button is a drag or a press in progress: Qt sends nothing else during one.
    if (!window || !window->isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPointF global = QCursor::pos(window->screen());
    const QPointF local = window->mapFromGlobal(global);
    const QRect viewport(m_area->viewport()->mapTo(m_area->window(), QPoint()),
                         m_area->viewport()->size());
    if (!viewport.contains(local.toPoint()))
        return;
    // The window hands a move to the widget under it and sends the leave and enter events
    // that the change of widget calls for.
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}
