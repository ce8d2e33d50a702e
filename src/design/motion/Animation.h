#pragma once

#include <QEasingCurve>
#include <QPointF>

// How an animated value travels to a new target: the curve, how long it takes and how long it
// waits before it sets off. Times are in seconds.
struct Animation {
    double duration = 0;
    QEasingCurve curve;
    double delay = 0;
    // Starts over from the beginning each time it arrives, for as long as it is shown.
    bool repeats = false;

    static Animation linear(double seconds);
    // Cubic Bezier timing from (0, 0) to (1, 1) through the two control points.
    static Animation bezier(double seconds, QPointF c1, QPointF c2);
    static Animation easeInOut(double seconds); // (0.42, 0), (0.58, 1)
    static Animation easeOut(double seconds);   // (0, 0), (0.58, 1)

    Animation delayed(double seconds) const;
    Animation repeatingForever() const;

    // How far along the curve the value is, `elapsed` seconds after the change: 0 during the
    // delay, exactly 1 once it has arrived.
    double progress(double elapsed) const;
    // Seconds after the change at which the value comes to rest; infinite when it repeats.
    double settleTime() const;
};
