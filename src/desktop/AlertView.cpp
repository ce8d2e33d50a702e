#include <desktop/AlertView.h>

void AlertView::setTranslucent(bool value) {
    m_translucent = value;
    updateShape();
}

void AlertView::updateShape() {
    if (m_translucent)
        return;
    QWidget* w = window();
    if (w == this && !parentWidget())
        return; // not hosted (a test grabbing the view alone)
    const QRegion shape = opaqueShape().translated(mapTo(w, QPoint(0, 0)));
    if (shape.isEmpty()) {
        w->hide();
        return;
    }
    w->setMask(shape);
    // Brought back only after the panel itself showed it: it places the window first.
    if (m_shown && !w->isVisible())
        w->show();
}

void AlertView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_shown = true;
}
