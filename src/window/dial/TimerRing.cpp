#include <window/dial/TimerRing.h>

#include <window/dial/ArcGeometry.h>
#include <window/dial/RemainingFraction.h>

#include <core/Time.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/motion/FrameClock.h>
#include <design/paint/PaintBands.h>

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

TimerRing::TimerRing(const TimerState& timer, double size, double strokeWidth, QWidget* parent)
    : QWidget(parent), m_timer(timer), m_size(size), m_strokeWidth(strokeWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    m_running.set(timer.status == TimerStatus::Running ? 1 : 0);
    schedule();
}

QSize TimerRing::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void TimerRing::setTimer(const TimerState& timer) {
    if (timer.status != m_timer.status)
        m_running.animate(timer.status == TimerStatus::Running ? 1 : 0, Animation::easeInOut(0.7));
    m_timer = timer;
    update();
    schedule();
}

void TimerRing::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

// Only a running ring redraws by itself, on the window's paced frames (at most 25 a second)
// and only when its arc has moved half a pixel; never while it is hidden.
void TimerRing::schedule() {
    FrameClock* clock = FrameClock::of(this);
    if (m_timer.status != TimerStatus::Running || !(m_timer.durationMs > 0) || !isVisible()) {
        clock->cancel(this);
        return;
    }
    const double r = std::max((m_size - m_strokeWidth) / 2, 0.5);
    const double halfPixel = m_timer.durationMs / (2 * std::numbers::pi * r) / 2 / 1000;
    clock->at(this, this, FrameClock::pacedFrameAt(FrameClock::now() + halfPixel), [this] {
        update();
        schedule();
    });
}

void TimerRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    schedule();
}

void TimerRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    schedule();
}

void TimerRing::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An antialiased ring makes many spans a line: bands of about four device lines keep each
    // stroke's fill on this thread instead of waking the painting thread pool at every step.
    // The time is read once, so every band shows the same moment.
    const double f = remainingFraction(m_timer, nowMs());
    for (const QRect& band : paintBands(event->region(), 6 * devicePixelRatioF())) {
        p.save();
        p.setClipRect(band);
        paintRing(p, f);
        p.restore();
    }
}

void TimerRing::paintRing(QPainter& p, double f) const {
    const double run = std::clamp(m_running.value(), 0.0, 1.0);
    const RGBA accent = accentOf(this);
    const RGBA still = f < 1 ? accent.mix(RGBA::white(0.4), 0.65) : Theme::ringStill;
    const RGBA colour = interpolate(still, accent, run);

    const double r = (m_size - m_strokeWidth) / 2;
    const double e = 1 - f;
    const double eCapped = std::min(e, 0.9999);
    const QPointF c(m_size / 2, m_size / 2);

    QPen track(toQColor(Theme::ringTrack), std::max(m_strokeWidth - 1, 1.0));
    track.setCapStyle(Qt::FlatCap);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);

    const QPainterPath arc = remainingArc(c, r, eCapped);
    if (run > 0.001) {
        // At this size a glow is a wider, fainter stroke beneath the arc.
        const double glow = std::max(0.08 * m_size, 1.0);
        QPen halo(toQColor(accent.opacity(0.85 * 0.35 * run)), m_strokeWidth + glow * 2);
        halo.setCapStyle(Qt::RoundCap);
        p.setPen(halo);
        p.drawPath(arc);
    }
    QPen pen(toQColor(colour), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawPath(arc);

    if (run > 0.001) {
        p.setOpacity(run);
        const QPointF head = pointOnCircle(c, r, e);
        const double headR = 0.6 * m_strokeWidth;
        const double outer = headR + 0.5 * m_strokeWidth;
        QRadialGradient g(head, outer);
        g.setColorAt(0, toQColor(accent));
        g.setColorAt(1, toQColor(accent.opacity(0)));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(head, outer, outer);
        p.setBrush(Qt::white);
        p.drawEllipse(head, headR, headR);
    }
}
