#pragma once

#include <design/motion/Animation.h>
#include <design/motion/FrameClock.h>

#include <core/RGBA.h>

#include <QPointF>
#include <QPointer>
#include <QWidget>

// Straight-line interpolation between two values of a kind that can be animated.
inline double interpolate(double from, double to, double t) {
    return from + (to - from) * t;
}
inline QPointF interpolate(const QPointF& from, const QPointF& to, double t) {
    return from + (to - from) * t;
}
inline RGBA interpolate(const RGBA& from, const RGBA& to, double t) {
    return {interpolate(from.r, to.r, t), interpolate(from.g, to.g, t),
            interpolate(from.b, to.b, t), interpolate(from.a, to.a, t)};
}

// A value that a view draws and that moves to a new target along an Animation. The owning view
// reads value() when it paints; while the value moves, the owner's window clock repaints the
// owner every frame. Every animated change in the program's views goes through this.
template <typename T> class Animated {
public:
    explicit Animated(T value = T{}, QWidget* owner = nullptr)
        : m_from(value), m_to(value), m_owner(owner) {}
    ~Animated() { release(); }
    Animated(const Animated&) = delete;
    Animated& operator=(const Animated&) = delete;

    T value() const { return valueAt(FrameClock::now()); }
    T valueAt(double now) const {
        if (!m_moving)
            return m_to;
        const double elapsed = now - m_start;
        if (elapsed >= m_animation.settleTime())
            return m_to;
        return interpolate(m_from, m_to, m_animation.progress(elapsed));
    }
    // Where the value is going, or where it rests.
    T target() const { return m_to; }
    bool isAnimating() const { return isAnimatingAt(FrameClock::now()); }
    bool isAnimatingAt(double now) const {
        return m_moving && now - m_start < m_animation.settleTime();
    }

    // Moves from wherever the value is now to `target`. Setting the target it already has
    // changes nothing; a move that is under way is taken over from its current value.
    void animate(const T& target, const Animation& animation) {
        if (target == m_to)
            return;
        const double now = FrameClock::now();
        if (!(animation.settleTime() > 0)) {
            set(target);
            return;
        }
        m_from = valueAt(now);
        m_to = target;
        m_animation = animation;
        m_start = now;
        m_moving = true;
        if (m_owner) {
            m_clock = FrameClock::of(m_owner);
            m_clock->animate(this, m_owner, now + animation.settleTime());
        }
    }

    // Puts the value at `target` at once, ending any move.
    void set(const T& target) {
        const bool changed = m_moving || !(target == m_to);
        m_from = m_to = target;
        m_moving = false;
        release();
        if (changed && m_owner)
            m_owner->update();
    }

private:
    void release() {
        if (m_clock)
            m_clock->cancel(this);
        m_clock = nullptr;
    }

    T m_from;
    T m_to;
    Animation m_animation;
    double m_start = 0;
    bool m_moving = false;
    QWidget* m_owner;
    QPointer<FrameClock> m_clock;
};
