/*
 * Gathers each part's Tab stops by walking the window's circular focus chain once, then chains
 * them across the parts in the order listed.
 */
#include "FocusOrder.h"

#include <QWidget>

QList<QWidget*> tabStops(QWidget* part) {
    QList<QWidget*> stops;
    if (!part)
        return stops;
    QWidget* start = part->window();
    QWidget* w = start;
    do {
        if ((w == part || part->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            stops << w;
        w = w->nextInFocusChain();
    } while (w && w != start);
    return stops;
}

void orderFocus(const QList<QWidget*>& parts) {
    QWidget* previous = nullptr;
    // tabStops returns a finished list, so relinking the chain here cannot upset its walk.
    for (QWidget* part : parts)
        for (QWidget* stop : tabStops(part)) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
}
