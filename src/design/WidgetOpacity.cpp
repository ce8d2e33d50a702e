/*
 * Picks between hiding a widget, drawing it plainly and drawing it through an effect.
 */
#include "WidgetOpacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void setWidgetOpacity(QWidget* widget, double opacity) {
    if (!widget)
        return;
    if (opacity <= 0.001) {
        widget->setVisible(false);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 0.999) {
        // Disabled rather than removed, so a later fade reuses it.
        if (effect)
            effect->setEnabled(false);
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            // The widget takes ownership and deletes any effect it had.
            widget->setGraphicsEffect(effect);
        }
        effect->setEnabled(true);
        effect->setOpacity(opacity);
    }
    widget->setVisible(true);
}
