/*
 * Describes a Pressable to assistive technology, with its role deciding the rest. state(), text()
 * and actionNames() each branch on role(), which asks the control anew each time, so a control
 * that changes role is described by its current one. doAction() accepts only what actionNames()
 * offers at that moment.
 */
#include <design/access/PressableAccessible.h>

#include <design/kit/Pressable.h>

PressableAccessible::PressableAccessible(Pressable* control)
    : QAccessibleWidget(control, control->accessibleRole()) {}

QAccessibleInterface* PressableAccessible::factory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<Pressable*>(object))
        return new PressableAccessible(control);
    return nullptr;
}

Pressable* PressableAccessible::control() const {
    return static_cast<Pressable*>(widget());
}

QAccessible::Role PressableAccessible::role() const {
    return control()->accessibleRole();
}

// Check boxes and radio buttons report "checked", tabs report "selected"; other roles keep the
// widget's general state.
QAccessible::State PressableAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    switch (role()) {
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        state.checkable = true;
        state.checked = control()->accessibleOn();
        break;
    case QAccessible::PageTab:
        state.selectable = true;
        state.selected = control()->accessibleOn();
        break;
    default:
        break;
    }
    return state;
}

QString PressableAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value && role() == QAccessible::CheckBox)
        return control()->accessibleOn() ? QStringLiteral("On") : QStringLiteral("Off");
    return QAccessibleWidget::text(t);
}

QStringList PressableAccessible::actionNames() const {
    if (!control()->isEnabled())
        return {};
    const bool toggles = role() == QAccessible::CheckBox || role() == QAccessible::RadioButton;
    // Only one action is offered, so a check box ignores a request to press and a button ignores
    // one to toggle. A disabled control offers none, which also blocks doAction().
    return {toggles ? toggleAction() : pressAction()};
}

void PressableAccessible::doAction(const QString& actionName) {
    if (actionNames().contains(actionName))
        control()->click(); // last: the action may delete the control
}

QStringList PressableAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction() || actionName == toggleAction())
        return {QStringLiteral("Space")};
    return {};
}
