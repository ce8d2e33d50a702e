/*
 * Describes timings and turns elapsed seconds into a position along a curve. delayed() and
 * repeatingForever() return changed copies, so calls chain and leave the original alone.
 * progress() and settleTime() both count the delay first, so they agree on when a move ends.
 */
#include <design/motion/Animation.h>

#include <cmath>
#include <limits>

Animation Animation::linear(double seconds) {
    Animation a;
    a.duration = seconds;
    return a;
}

Animation Animation::bezier(double seconds, QPointF c1, QPointF c2) {
    Animation a;
    a.duration = seconds;
    a.curve = QEasingCurve(QEasingCurve::BezierSpline);
    a.curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return a;
}

Animation Animation::easeInOut(double seconds) {
    return bezier(seconds, {0.42, 0}, {0.58, 1});
}

Animation Animation::easeOut(double seconds) {
    return bezier(seconds, {0, 0}, {0.58, 1});
}

Animation Animation::delayed(double seconds) const {
    Animation a = *this;
    a.delay = seconds;
    return a;
}

Animation Animation::repeatingForever() const {
    Animation a = *this;
    a.repeats = true;
    return a;
}

double Animation::progress(double elapsed) const {
    const double t = elapsed - delay;
    if (!(t > 0))
        return 0;
    if (!(duration > 0))
        return 1;
    // The delay is waited out once, not on each round: with duration 2, t = 5 leaves 1, half way
    // along.
    if (repeats)
        return curve.valueForProgress(std::fmod(t, duration) / duration);
    if (t >= duration)
        return 1;
    return curve.valueForProgress(t / duration);
}

double Animation::settleTime() const {
    if (repeats && duration > 0)
        return std::numeric_limits<double>::infinity();
    return delay + (duration > 0 ? duration : 0);
}
