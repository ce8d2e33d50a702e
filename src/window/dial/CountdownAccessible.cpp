/*
 * Answers text and value queries about a countdown by passing them to the subclass's virtual
 * methods, and leaves other kinds of text and interface to the base class.
 */
#include <window/dial/CountdownAccessible.h>

#include <algorithm>
#include <cmath>
#include <limits>

CountdownAccessible::CountdownAccessible(QWidget* widget) : PaintedTextAccessible(widget) {}

QString CountdownAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description)
        return description();
    if (t == QAccessible::Value)
        return content();
    return PaintedTextAccessible::text(t);
}

void* CountdownAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The cast picks the value interface's own base subobject; a plain void pointer to this object
    // could point at the wrong one.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return PaintedTextAccessible::interface_cast(t);
}

QVariant CountdownAccessible::currentValue() const {
    return minutesValue(minutesLeft());
}

QVariant CountdownAccessible::minutesValue(qint64 minutes) {
    constexpr qint64 low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // Clamped before narrowing, so a count beyond the range of int gives its nearest limit instead
    // of wrapping.
    return int(std::clamp(minutes, low, high));
}

QVariant CountdownAccessible::maximumValue() const {
    // A part of a minute counts as a whole one: 90,000 ms gives 2.
    return int(std::ceil(phaseMs() / 60'000.0));
}
