/*
 * Presents a window button to assistive technology as a push button whose press action emits the
 * same signal as a mouse click.
 */
#include <window/chrome/WindowButtonAccessible.h>

#include <window/chrome/WindowButton.h>

WindowButtonAccessible::WindowButtonAccessible(WindowButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

QAccessibleInterface* WindowButtonAccessible::factory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<WindowButton*>(object))
        return new WindowButtonAccessible(button);
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

QStringList WindowButtonAccessible::actionNames() const {
    return {pressAction()};
}

void WindowButtonAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction())
        static_cast<WindowButton*>(widget())->click();
}
