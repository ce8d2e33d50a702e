/*
 * Stores each role as a dynamic property on its widget, which the factory reads back when Qt asks
 * for an interface.
 */
#include <design/access/AccessibleRole.h>

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char roleProperty[] = "larkspanAccessibleRole";

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    // Null lets Qt try its other factories for widgets without a role.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void AccessibleRole::set(QWidget* widget, QAccessible::Role role) {
    // Initialised once, so later calls don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
}
