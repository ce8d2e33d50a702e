#include <core/SharedTimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::function<double()>& timeSource() {
    static std::function<double()> source;
    return source;
}

// A call this close to its moment is made now rather than on a wake-up of its own.
constexpr double earlySlack = 0.001;

} // namespace

SharedTimer::SharedTimer() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // The moment the timer was set for has come, whatever a replaced clock reads.
    connect(&m_timer, &QTimer::timeout, this, [this] { makeDue(std::max(now(), m_armedFor)); });
}

SharedTimer& SharedTimer::instance() {
    // Owned by the application, so that its timer goes before the event loop does.
    static QPointer<SharedTimer> timer;
    if (!timer) {
        timer = new SharedTimer;
        timer->setParent(QCoreApplication::instance());
    }
    return *timer;
}

double SharedTimer::now() {
    if (const auto& source = timeSource())
        return source();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return double(steady.nsecsElapsed()) / 1e9;
}

void SharedTimer::setTimeSource(std::function<double()> seconds) {
    timeSource() = std::move(seconds);
}

double SharedTimer::gridAt(double seconds, double step) {
    // Whole steps of the grid, so that rounding never pushes a moment a whole step on.
    return std::ceil(seconds / step - 1e-6) * step;
}

void SharedTimer::at(const void* key, QObject* context, double when, std::function<void()> due) {
    m_calls.insert(key, Call{context, when, std::move(due)});
    rearm();
}

void SharedTimer::cancel(const void* key) {
    if (m_calls.remove(key) > 0)
        rearm();
}

std::optional<double> SharedTimer::dueAt(const void* key) const {
    const auto it = m_calls.constFind(key);
    if (it == m_calls.cend() || !it->context)
        return std::nullopt;
    return it->when;
}

void SharedTimer::wake() {
    makeDue(now());
}

QList<SharedTimer::Call> SharedTimer::takeDue(QHash<const void*, Call>& calls, double t) {
    QList<Call> due;
    for (auto it = calls.begin(); it != calls.end();) {
        if (!it->context) {
            it = calls.erase(it);
        } else if (it->when <= t + earlySlack) {
            due.append(std::move(*it));
            it = calls.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.when < b.when; });
    return due;
}

void SharedTimer::makeDue(double t) {
    ++m_wakeUps;
    const QList<Call> due = takeDue(m_calls, t);
    for (const Call& call : due)
        if (call.context)
            call.due();
    rearm();
}

void SharedTimer::rearm() {
    double next = std::numeric_limits<double>::infinity();
    for (const Call& call : std::as_const(m_calls))
        next = std::min(next, call.when);
    if (!std::isfinite(next)) {
        m_timer.stop();
        return;
    }
    const double t = now();
    const int ms = int(std::clamp(std::ceil((next - t) * 1000 - earlySlack * 1000), 0.0,
                                  double(std::numeric_limits<int>::max())));
    // A waiting timer keeps its moment unless something is due sooner.
    if (!m_timer.isActive() || m_timer.remainingTime() > ms) {
        m_timer.start(ms);
        m_armedFor = next;
    }
}
