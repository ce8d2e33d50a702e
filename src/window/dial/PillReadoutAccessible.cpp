/*
 * Answers assistive technology from the pill widget itself on each request, so no second copy of
 * the time or status is kept here.
 */
#include <window/dial/PillReadoutAccessible.h>

#include <window/dial/PillReadout.h>

PillReadoutAccessible::PillReadoutAccessible(PillReadout* readout) : CountdownAccessible(readout) {}

QAccessibleInterface* PillReadoutAccessible::factory(const QString&, QObject* object) {
    if (auto* readout = qobject_cast<PillReadout*>(object))
        return new PillReadoutAccessible(readout);
    // Null lets Qt go on to the other installed factories.
    return nullptr;
}

// The unchecked cast holds because the constructor takes only a PillReadout.
PillReadout* PillReadoutAccessible::readout() const {
    return static_cast<PillReadout*>(widget());
}

QString PillReadoutAccessible::countdown() const {
    return readout()->countdownText();
}

qint64 PillReadoutAccessible::minutesLeft() const {
    return readout()->minutesLeft();
}

double PillReadoutAccessible::phaseMs() const {
    return readout()->timer().durationMs;
}

QString PillReadoutAccessible::description() const {
    return readout()->statusText();
}
