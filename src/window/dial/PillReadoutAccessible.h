#pragma once

#include <window/dial/CountdownAccessible.h>

class PillReadout;

// The small windows' countdown. The pill shows the phase only by colour, so its description
// says it in words ("Focus", "Paused"), and a new phase is announced as a new description.
class PillReadoutAccessible : public CountdownAccessible {
public:
    explicit PillReadoutAccessible(PillReadout* readout);

    // Installed once, by the first readout made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

protected:
    QString countdown() const override;
    qint64 minutesLeft() const override;
    double phaseMs() const override;
    QString description() const override;

private:
    PillReadout* readout() const;
};
