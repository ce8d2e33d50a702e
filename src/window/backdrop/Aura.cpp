#include <window/backdrop/Aura.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>
#include <design/paint/DeviceImage.h>
#include <design/paint/PaintBands.h>

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
// Seconds from 1970 to 2001-01-01: a whole number of 9 s breaths, kept so the phase of the
// breath is that of the reference date.
constexpr double referenceDate = 978'307'200;
constexpr double breathSeconds = 9;
// The gradient is soft, so a quarter of the resolution is plenty.
constexpr int glowPixels = 275;
} // namespace

Aura::Aura(TimerStatus status, bool showRing, ReduceMotion& motion, QWidget* parent)
    : QWidget(parent), m_status(status), m_showRing(showRing), m_motion(motion),
      // Not owned by the widget: its changes recompose the image on paced frames rather than
      // repainting the whole widget on every frame.
      m_strength(0.0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Paints every pixel of its rectangle, so nothing beneath it is ever painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_strength.set(targetStrength());
    connect(&m_motion, &ReduceMotion::enabledChanged, this, [this] {
        step(0);
        schedule();
    });
}

QSize Aura::sizeHint() const {
    return {int(diameter), int(diameter)};
}

double Aura::targetStrength() const {
    if (!m_showRing)
        return 0;
    switch (m_status) {
    case TimerStatus::Running:
        return 1;
    case TimerStatus::Paused:
        return 0.45;
    case TimerStatus::Idle:
        break;
    }
    return 0;
}

Aura* Aura::following(PomodoroStore& store, ReduceMotion& motion, QWidget* parent) {
    auto* aura = new Aura(store.timer().status, store.settings().showRing, motion, parent);
    connect(&store, &PomodoroStore::timerChanged, aura,
            [aura, &store] { aura->setStatus(store.timer().status); });
    connect(&store, &PomodoroStore::settingsChanged, aura,
            [aura, &store] { aura->setShowRing(store.settings().showRing); });
    return aura;
}

void Aura::setStatus(TimerStatus status) {
    if (status == m_status)
        return;
    m_status = status;
    m_strength.animate(targetStrength(), Animation::easeInOut(1.4));
    schedule();
}

void Aura::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    m_strength.animate(targetStrength(), Animation::easeInOut(1.4));
    schedule();
}

void Aura::setPicture(const QImage& picture) {
    m_picture = picture;
    m_room.setPicture(picture);
    step(0);
}

void Aura::setRoomSize(const QSize& size) {
    if (size == m_roomSize)
        return;
    m_roomSize = size;
    if (layRoom())
        step(0);
}

void Aura::setFinish(bool finish) {
    if (finish == m_finish)
        return;
    m_finish = finish;
    if (layRoom())
        step(0);
}

bool Aura::mayBreathe() const {
    return m_status == TimerStatus::Running && m_showRing && !m_motion.enabled();
}

double Aura::clockSeconds() {
    return nowMs() / 1000.0 - referenceDate;
}

double Aura::breathAt(double seconds) {
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * seconds / breathSeconds);
}

double Aura::nextTimeAt(double level, double seconds) {
    // b = 0.5 − 0.5 cos(ωt) reaches `level` at ωt = ±acos(1 − 2 level) + 2πk.
    const double omega = 2 * std::numbers::pi / breathSeconds;
    const double phase = std::acos(std::clamp(1 - 2 * level, -1.0, 1.0));
    const double turn = std::floor(seconds * omega / (2 * std::numbers::pi));
    double next = std::numeric_limits<double>::infinity();
    for (double k = turn; k <= turn + 1; ++k)
        for (const double at : {phase, 2 * std::numbers::pi - phase}) {
            const double t = (at + 2 * std::numbers::pi * k) / omega;
            if (t > seconds)
                next = std::min(next, t);
        }
    return next;
}

double Aura::breath() const {
    // The breath belongs to a running timer with motion allowed, whether or not the ring is
    // on (without it there is no glow to breathe).
    if (m_status != TimerStatus::Running || m_motion.enabled())
        return 0;
    return breathAt(clockSeconds());
}

double Aura::drawnOpacity() const {
    return m_strength.value() * (1 - 0.28 * breath());
}

double Aura::drawnScale() const {
    return 1 + 0.08 * breath();
}

RoomImage::Glow Aura::look() const {
    return {drawnOpacity(), drawnScale(), QPointF(width() / 2.0, height() / 2.0)};
}

const QImage& Aura::glowImage() {
    // Looked up once per change of palette or place: the lookup walks the tree's properties.
    if (!m_accent)
        m_accent = accentOf(this);
    const RGBA accent = *m_accent;
    const QRgb key = toQColor(accent).rgba();
    if (!m_glow.isNull() && key == m_glowAccent)
        return m_glow;
    m_glowAccent = key;
    m_glow = QImage(glowPixels, glowPixels, QImage::Format_ARGB32_Premultiplied);
    m_glow.fill(Qt::transparent);
    QPainter p(&m_glow);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(glowPixels / 2.0, glowPixels / 2.0);
    QRadialGradient gradient(centre, glowPixels / 2.0);
    gradient.setColorAt(0, toQColor(accent.opacity(0.2)));
    gradient.setColorAt(RoomImage::glowReach, toQColor(accent.opacity(0)));
    gradient.setColorAt(1, toQColor(accent.opacity(0)));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, glowPixels / 2.0, glowPixels / 2.0);
    p.end();
    m_room.setGlowImage(m_glow);
    return m_glow;
}

bool Aura::layRoom() {
    const QSize room = m_roomSize.isEmpty() ? size() : m_roomSize;
    const qreal dpr = devicePixelRatioF();
    const bool changed =
        m_room.isEmpty() || room != m_room.size() || dpr != m_room.devicePixelRatio();
    m_room.setLayout(room, dpr, m_finish);
    return changed;
}

void Aura::step(double threshold) {
    if (!isVisible() || size().isEmpty())
        return;
    layRoom();
    glowImage();
    const RoomImage::Glow glow = look();
    const QRegion composed = m_room.update(glow, threshold);
    if (threshold <= 0 || m_room.centreStep(m_centre, glow) >= lagLevels)
        m_centre = glow;
    if (composed.isEmpty())
        return;
    ++m_steps;
    // Device pixels back to the widget's points, rounded outwards.
    const qreal dpr = m_room.devicePixelRatio();
    QRegion region;
    for (const QRect& r : composed) {
        const QRectF points(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr);
        region += points.toAlignedRect();
    }
    region &= rect();
    if (region.isEmpty())
        return;
    update(region);
    Q_EMIT backdropChanged(region);
}

// Breathing frames come only when the brightest pixel has moved by a step (lagLevels) since the
// last one, on the window's paced frames; while the strength eases after a change of status
// every paced frame is one. A still glow schedules nothing.
void Aura::schedule() {
    FrameClock* clock = FrameClock::of(this);
    const bool easing = m_strength.isAnimating();
    m_breathing = mayBreathe() && isVisible();
    if (!isVisible() || (!easing && !m_breathing)) {
        clock->cancel(this);
        return;
    }
    const double now = FrameClock::now();
    double wait = 0;
    if (!easing) {
        // The breath at which the centre will have moved a step from what the image shows.
        const double wall = clockSeconds();
        const double levels = m_room.centreStep({0, 1, {}}, {1, 1, {}});
        const double strength = m_strength.value();
        if (!(levels * strength * 0.28 >= lagLevels)) {
            // The whole breath moves no pixel by a step: nothing to draw.
            clock->cancel(this);
            return;
        }
        const double shown = m_centre.opacity / strength; // 1 − 0.28 b of the image
        const double levelB = lagLevels / (levels * strength * 0.28);
        const double b = (1 - shown) / 0.28;
        double next = std::numeric_limits<double>::infinity();
        for (const double target : {b - levelB, b + levelB})
            if (target >= 0 && target <= 1)
                next = std::min(next, nextTimeAt(target, wall));
        // Near the turn of a breath one of the levels lies beyond it; the other is then due.
        if (!std::isfinite(next))
            next = nextTimeAt(std::clamp(b, 0.0, 1.0) < 0.5 ? levelB : 1 - levelB, wall);
        wait = std::max(0.0, next - wall);
    }
    clock->at(this, this, FrameClock::pacedFrameAt(now + wait), [this] {
        step(m_strength.isAnimating() ? 0 : lagLevels);
        schedule();
    });
}

void Aura::paintBackdrop(QPainter& painter, const QRect& rect) {
    if (m_room.isEmpty()) {
        layRoom();
        glowImage();
        m_room.update(look(), 0);
    }
    painter.save();
    painter.setClipRect(QRect(QPoint(), rect.size()), Qt::IntersectClip);
    drawDeviceImage(painter, -QPointF(rect.topLeft()), m_room.image());
    painter.restore();
}

void Aura::paintEvent(QPaintEvent* event) {
    if (devicePixelRatioF() != m_room.devicePixelRatio() || m_room.isEmpty()) {
        layRoom();
        glowImage();
        m_room.update(look(), 0);
        m_centre = look();
    }
    // Band by band, so that each is a plain copy of the image's pixels on this thread.
    QPainter p(this);
    for (const QRect& r : paintBands(event->region(), devicePixelRatioF())) {
        p.setClipRect(r);
        drawDeviceImage(p, QPointF(0, 0), m_room.image());
    }
}

void Aura::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The glow moves with the centre; the picture and finish stay with the room.
    layRoom();
    step(0);
}

void Aura::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    step(0);
    schedule();
}

void Aura::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    schedule();
}

void Aura::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        m_accent.reset();
    if (event->type() == QEvent::PaletteChange) {
        glowImage();
        step(0);
    }
    QWidget::changeEvent(event);
}
