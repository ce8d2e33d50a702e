/*
 * Picks by opacity whether a widget is hidden, painted through an effect or painted plainly, with
 * a small tolerance at both ends.
 */
#include <design/motion/WidgetOpacity.h>

#include <QGraphicsOpacityEffect>
#include <QWidget>

void setWidgetOpacity(QWidget* widget, double opacity, bool keepPresent) {
    if (!widget)
        return;
    if (opacity <= 0.001) {
        if (!keepPresent) {
            widget->setVisible(false);
            return;
        }
        // A fully transparent effect draws nothing, its children included.
        opacity = 0;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 0.999) {
        // Disabled rather than removed, so a later fade reuses the same effect object.
        if (effect)
            effect->setEnabled(false);
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setEnabled(true);
        effect->setOpacity(opacity);
    }
    widget->setVisible(true);
}
