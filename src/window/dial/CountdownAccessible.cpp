#include <window/dial/CountdownAccessible.h>

#include <window/dial/Dial.h>

#include <cmath>

CountdownAccessible::CountdownAccessible(QWidget* widget) : PaintedTextAccessible(widget) {}

QString CountdownAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description)
        return description();
    if (t == QAccessible::Value)
        return content();
    return PaintedTextAccessible::text(t);
}

void* CountdownAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return PaintedTextAccessible::interface_cast(t);
}

QVariant CountdownAccessible::currentValue() const {
    return Dial::minutesValue(minutes());
}

QVariant CountdownAccessible::maximumValue() const {
    return int(std::ceil(phaseMs() / 60'000.0));
}
