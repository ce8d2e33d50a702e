#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

// The pointer entering a view at its centre, as the window system reports it.
inline void enter(QWidget* w) {
    const QPointF inside(w->width() / 2.0, w->height() / 2.0);
    QEnterEvent event(inside, w->mapTo(w->window(), inside), w->mapToGlobal(inside));
    QCoreApplication::sendEvent(w, &event);
}

// The pointer leaving a view.
inline void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}
