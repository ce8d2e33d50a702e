#pragma once

#include <QAccessibleWidget>

class AlertWindow;

// An alert panel as assistive technology reads it: a notification named by the alert's
// title and described by its text, so a screen reader speaks both as the panel appears,
// though the panel never takes the keyboard. A panel showing decoration only (the edge glow)
// stays a plain filler, which screen readers pass over.
class AlertWindowAccessible : public QAccessibleWidget {
public:
    explicit AlertWindowAccessible(AlertWindow* panel);

    // Installed once, by the first panel made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
};
