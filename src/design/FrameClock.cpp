/*
 * Repaints a window's animated widgets from one shared timer. Each request is held under a key
 * with a target and an end time; ticks update the target until that time has passed, then drop the
 * request. The timer runs only while requests remain and the window is visible and not minimised,
 * which updateTicking decides after each change.
 */
#include "FrameClock.h"

#include <QElapsedTimer>
#include <QEvent>

namespace {

std::function<double()>& timeSource() {
    static std::function<double()> source;
    return source;
}

} // namespace

FrameClock::FrameClock(QWidget* window) : QObject(window), m_window(window) {
    m_timer.setInterval(frameIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
    window->installEventFilter(this);
}

// The clock is a direct child of its window, so later calls find it and it is destroyed with the
// window.
FrameClock* FrameClock::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* clock = window->findChild<FrameClock*>(QString(), Qt::FindDirectChildrenOnly))
        return clock;
    return new FrameClock(window);
}

double FrameClock::now() {
    if (const auto& source = timeSource())
        return source();
    // Seconds count from the first call that reaches this point, so only differences mean
    // anything.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return double(steady.nsecsElapsed()) / 1e9;
}

void FrameClock::setTimeSource(std::function<double()> seconds) {
    timeSource() = std::move(seconds);
}

void FrameClock::animate(const void* key, QWidget* target, double until) {
    // A key already present gets the new target and end time.
    m_requests.insert(key, Request{target, until});
    if (target)
        target->update();
    updateTicking();
}

void FrameClock::cancel(const void* key) {
    if (m_requests.remove(key))
        updateTicking();
}

void FrameClock::tick() {
    const double t = now();
    // Updating before the end check gives the target a last repaint at or after `until`, so it can
    // draw its final state.
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->target)
            it->target->update();
        if (!it->target || t >= it->until)
            it = m_requests.erase(it);
        else
            ++it;
    }
    // Comes after the loop, so a slot that calls animate or cancel cannot invalidate the iterator.
    Q_EMIT frame(t);
    updateTicking();
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // Requests stay while the window is hidden; those that expired meanwhile go at the
            // first tick after it shows.
            updateTicking();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FrameClock::updateTicking() {
    const bool wanted = !m_requests.isEmpty() && m_window->isVisible() && !m_window->isMinimized();
    // Starting an active QTimer restarts its interval, so frequent animate calls could keep
    // putting off the tick.
    if (wanted && !m_timer.isActive())
        m_timer.start();
    else if (!wanted && m_timer.isActive())
        m_timer.stop();
}
