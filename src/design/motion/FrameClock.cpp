#include <design/motion/FrameClock.h>

#include <platform/OcclusionSource.h>

#include <QEvent>
#include <QHash>

#include <cmath>
#include <limits>

namespace {

OcclusionSource* occlusionSource = nullptr;

// Each window's clock, found without searching the window's children on every frame.
QHash<const QWidget*, FrameClock*>& clocks() {
    static QHash<const QWidget*, FrameClock*> all;
    return all;
}

} // namespace

FrameClock::FrameClock(QWidget* window) : QObject(window), m_window(window) {
    clocks().insert(window, this);
    window->installEventFilter(this);
    m_seen = m_window->isVisible() && !m_window->isMinimized();
    watchHandle();
}

FrameClock::~FrameClock() {
    SharedTimer::instance().cancel(this);
    const auto it = clocks().constFind(m_window);
    if (it != clocks().cend() && *it == this)
        clocks().erase(it);
}

FrameClock* FrameClock::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (FrameClock* clock = clocks().value(window))
        return clock;
    return new FrameClock(window);
}

double FrameClock::now() {
    return SharedTimer::now();
}

void FrameClock::setTimeSource(std::function<double()> seconds) {
    SharedTimer::setTimeSource(std::move(seconds));
}

void FrameClock::setOcclusionSource(OcclusionSource* source) {
    occlusionSource = source;
}

double FrameClock::pacedFrameAt(double seconds) {
    return SharedTimer::gridAt(seconds, pacedIntervalMs / 1000.0);
}

bool FrameClock::isTicking() const {
    return SharedTimer::instance().dueAt(this).has_value();
}

void FrameClock::animate(const void* key, QWidget* target, double until) {
    m_requests.insert(key, Request{target, until});
    if (target)
        target->update();
    updateTicking();
}

void FrameClock::at(const void* key, QObject* context, double when, std::function<void()> due) {
    m_calls.insert(key, SharedTimer::Call{context, when, std::move(due)});
    updateTicking();
}

void FrameClock::cancel(const void* key) {
    const bool removed = m_requests.remove(key) + m_calls.remove(key) > 0;
    if (removed)
        updateTicking();
}

void FrameClock::repaint(QWidget* target, const QRegion& area) {
    if (!target || area.isEmpty())
        return;
    if (!m_inFrame) {
        target->update(area);
        return;
    }
    for (auto& [widget, gathered] : m_gathered)
        if (widget == target) {
            gathered += area;
            return;
        }
    m_gathered.emplace_back(target, area);
}

void FrameClock::paintGathered() {
    // All but the last are marked; the last one's repaint then paints everything the window
    // has marked, these and whatever else the frame updated, in one pass.
    const auto gathered = std::exchange(m_gathered, {});
    QWidget* last = nullptr;
    QRegion lastArea;
    for (const auto& [widget, area] : gathered) {
        if (!widget)
            continue;
        if (last)
            last->update(lastArea);
        last = widget;
        lastArea = area;
    }
    if (last)
        last->repaint(lastArea);
}

void FrameClock::tick() {
    const double t = now();
    const bool eased = !m_requests.isEmpty();
    m_inFrame = true;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->target)
            repaint(it->target, it->target->rect());
        if (!it->target || t >= it->until)
            it = m_requests.erase(it);
        else
            ++it;
    }
    const QList<SharedTimer::Call> due = SharedTimer::takeDue(m_calls, t);
    for (const SharedTimer::Call& call : due)
        if (call.context)
            call.due();
    if (eased)
        Q_EMIT frame(t);
    m_inFrame = false;
    paintGathered();
    updateTicking();
}

// The native window comes and goes with the widget's; its exposure says whether the window
// system shows it at all. The occlusion source also says when other windows cover it whole.
void FrameClock::watchHandle() {
    QWindow* handle = m_window->windowHandle();
    if (!handle || handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_occlusion.reset();
    m_handle = handle;
    handle->installEventFilter(this);
    if (!occlusionSource) {
        setCovered(false);
        return;
    }
    m_occlusion = occlusionSource->watch(handle);
    m_occlusion->setOnChange([this](bool covered) { setCovered(covered); });
    setCovered(m_occlusion->covered());
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            watchHandle();
            updateSeen();
            break;
        case QEvent::Hide:
            // Shown again, the window counts as seen until the window system says otherwise.
            m_unmapped = false;
            updateSeen();
            break;
        case QEvent::WindowStateChange:
            updateSeen();
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        // An unmapped window (minimised, on another workspace, or taken off the screen in any
        // other way) is told it is no longer exposed. Seen before this event reaches the
        // window's widgets, it lets the calls due meanwhile mark what they change before the
        // window paints what the exposure asks for.
        m_unmapped = m_window->isVisible() && !m_handle->isExposed();
        updateSeen();
    }
    return QObject::eventFilter(watched, event);
}

void FrameClock::setCovered(bool covered) {
    if (covered == m_covered)
        return;
    m_covered = covered;
    // A covered window is still mapped, and Qt would paint every change under the cover;
    // without updates nothing paints, and turning them on again repaints the window whole.
    m_window->setUpdatesEnabled(!covered);
    updateSeen();
}

void FrameClock::updateSeen() {
    const bool seen =
        m_window->isVisible() && !m_window->isMinimized() && !m_unmapped && !m_covered;
    if (seen == m_seen) {
        updateTicking();
        return;
    }
    m_seen = seen;
    Q_EMIT seenChanged(seen);
    if (!seen || m_inFrame) {
        updateTicking();
        return;
    }
    // Back in sight: what fell due meanwhile (a sweep step, a breath) is brought up to date
    // now, and the window paints whole once, so its first picture is already right.
    m_window->update();
    tick();
}

void FrameClock::updateTicking() {
    double next = std::numeric_limits<double>::infinity();
    if (m_seen) {
        if (!m_requests.isEmpty())
            next = now() + frameIntervalMs / 1000.0;
        for (const SharedTimer::Call& call : std::as_const(m_calls))
            next = std::min(next, call.when);
    }
    SharedTimer& timer = SharedTimer::instance();
    if (!std::isfinite(next)) {
        timer.cancel(this);
        return;
    }
    // A waiting frame keeps its moment unless something is due sooner.
    const std::optional<double> waiting = timer.dueAt(this);
    if (!waiting || *waiting > next)
        timer.at(this, this, next, [this] { tick(); });
}
