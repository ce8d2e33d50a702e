#pragma once

#include <QAccessibleWidget>

class Pressable;

// What assistive technology is told about a custom control: a button that can be pressed, a
// switch that can be toggled and reports whether it is on, one choice of a group that reports
// whether it is the chosen one, or a tab that reports whether it is selected. The control's name
// comes from its accessible name (its title or tooltip).
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(Pressable* control);

    // Installed once, by the first control made; answers for every Pressable.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
    // A control is one thing to press: the pieces it draws with (a spinner, a chevron, the
    // anchor of a tooltip) are not listed as parts of it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    Pressable* control() const;
};
