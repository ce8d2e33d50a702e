/*
 * Answers accessibility queries about a PillReadout by asking the widget afresh each time, so no
 * text or value is cached here to go stale.
 */
#include "PillReadoutAccessible.h"

#include "Dial.h"
#include "PillReadout.h"

#include <cmath>

PillReadoutAccessible::PillReadoutAccessible(PillReadout* readout)
    : PaintedTextAccessible(readout) {}

QAccessibleInterface* PillReadoutAccessible::factory(const QString&, QObject* object) {
    // Null for any other object lets Qt go on to the remaining factories.
    if (auto* readout = qobject_cast<PillReadout*>(object))
        return new PillReadoutAccessible(readout);
    return nullptr;
}

PillReadout* PillReadoutAccessible::readout() const {
    return static_cast<PillReadout*>(widget());
}

QString PillReadoutAccessible::content() const {
    return readout()->countdownText();
}

QString PillReadoutAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description)
        return readout()->statusText();
    if (t == QAccessible::Value)
        return content();
    return PaintedTextAccessible::text(t);
}

void* PillReadoutAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The value interface is a second base, so the cast picks its own address before the type is
    // lost in void*.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return PaintedTextAccessible::interface_cast(t);
}

QVariant PillReadoutAccessible::currentValue() const {
    return Dial::minutesValue(readout()->minutesText());
}

QVariant PillReadoutAccessible::maximumValue() const {
    // Rounds a part minute up: 90,000 ms gives 1.5 and so a maximum of 2.
    return int(std::ceil(readout()->timer().durationMs / 60'000.0));
}
