/*
 * Speaks for the digits row, but reads the text, minutes and phase length from the dial the row
 * belongs to.
 */
#include <window/dial/ReadoutAccessible.h>

#include <window/dial/Dial.h>
#include <window/dial/DigitsRow.h>

ReadoutAccessible::ReadoutAccessible(DigitsRow* row) : CountdownAccessible(row) {}

QAccessibleInterface* ReadoutAccessible::factory(const QString&, QObject* object) {
    if (auto* row = qobject_cast<DigitsRow*>(object))
        return new ReadoutAccessible(row);
    // Null leaves objects of other classes to Qt's other factories.
    return nullptr;
}

// The constructor takes only a DigitsRow, so the cast needs no check.
DigitsRow* ReadoutAccessible::row() const {
    return static_cast<DigitsRow*>(widget());
}

QString ReadoutAccessible::countdown() const {
    return row()->dial()->countdownText();
}

qint64 ReadoutAccessible::minutesLeft() const {
    return row()->dial()->minutesLeft();
}

double ReadoutAccessible::phaseMs() const {
    return row()->dial()->timer().durationMs;
}
