/*
 * Exposes a DigitsRow to assistive technology, with both the spoken text and the minute value read
 * through the row's dial at the time of the query.
 */
#include "ReadoutAccessible.h"

#include "Dial.h"
#include "DigitsRow.h"

#include <cmath>

ReadoutAccessible::ReadoutAccessible(DigitsRow* row) : PaintedTextAccessible(row) {}

QAccessibleInterface* ReadoutAccessible::factory(const QString&, QObject* object) {
    // Claims digits rows only; a null result leaves the object to other factories.
    if (auto* row = qobject_cast<DigitsRow*>(object))
        return new ReadoutAccessible(row);
    return nullptr;
}

DigitsRow* ReadoutAccessible::row() const {
    return static_cast<DigitsRow*>(widget());
}

QString ReadoutAccessible::content() const {
    return row()->dial()->countdownText();
}

QString ReadoutAccessible::text(QAccessible::Text t) const {
    // The description is fixed, while the value follows the countdown.
    if (t == QAccessible::Description)
        return QStringLiteral("Time left");
    if (t == QAccessible::Value)
        return content();
    return PaintedTextAccessible::text(t);
}

void* ReadoutAccessible::interface_cast(QAccessible::InterfaceType t) {
    // Callers read the void* back as this interface, so it must point at that base and not at the
    // whole object.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return PaintedTextAccessible::interface_cast(t);
}

QVariant ReadoutAccessible::currentValue() const {
    return Dial::minutesValue(row()->dial()->minutesText());
}

QVariant ReadoutAccessible::maximumValue() const {
    // A length of 61,000 ms counts as 2 minutes.
    return int(std::ceil(row()->dial()->timer().durationMs / 60'000.0));
}
