#pragma once

#include <QString>
#include <QtGlobal>

// The time left as every readout shows it: whole seconds, rounded up so that "00:00" shows only
// once the phase is over, and the two texts of the clock face ("08", "05"). Views take the
// number and draw the texts; anything that needs the minutes reads them from the number, never
// back out of the text.
struct Countdown {
    qint64 seconds = 0;

    // The whole seconds left in `remainingMs`, clamped into what the texts can show: a damaged
    // state file can hold any double.
    static Countdown fromMs(double remainingMs);

    qint64 minutes() const { return seconds / 60; }
    // The minutes and the seconds of the clock face, each at least two digits.
    QString minutesText() const;
    QString secondsText() const;

    friend bool operator==(const Countdown&, const Countdown&) = default;
};
