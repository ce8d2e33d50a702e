/*
 * Paints a soft radial glow in the accent colour that breathes while a timer runs. Status and ring
 * setting choose a target strength, m_strength eases towards it, and painting multiplies it by the
 * breath, which is computed from the clock and not stored. The frame timer only asks for repaints;
 * schedule() turns it on or off and has to be called whenever status, ring, reduced motion or
 * visibility changes. The glow image is cached and redrawn only for a new accent.
 */
#include "Aura.h"

#include <Accent.h>
#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <ReduceMotion.h>
#include <Time.h>

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {
// Seconds from 1970 to 2001-01-01: a whole number of 9 s breaths, kept so the phase of the
// breath is that of the reference date.
constexpr double referenceDate = 978'307'200;
// The gradient is soft, so a quarter of the resolution is plenty.
constexpr int glowPixels = 275;
} // namespace

Aura::Aura(TimerStatus status, bool showRing, QWidget* parent)
    : Aura(status, showRing, ReduceMotion::shared(), parent) {}

Aura::Aura(TimerStatus status, bool showRing, ReduceMotion& motion, QWidget* parent)
    : QWidget(parent), m_status(status), m_showRing(showRing), m_motion(motion),
      m_strength(0.0, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Set without animation, so a new aura starts at its final strength instead of fading in.
    m_strength.set(targetStrength());
    m_frame.setInterval(frameIntervalMs);
    connect(&m_frame, &QTimer::timeout, this, [this] {
        // Catches a window found minimised at a tick; schedule() then stops the timer.
        if (m_watchedWindow && m_watchedWindow->isMinimized()) {
            schedule();
            return;
        }
        update();
    });
    connect(&m_motion, &ReduceMotion::enabledChanged, this, [this] {
        schedule();
        update();
    });
    schedule();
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

// The aura is the context of both connections, so they end when it is destroyed. The lambdas read
// the store afresh at each signal.
Aura* Aura::following(PomodoroStore& store, QWidget* parent) {
    auto* aura = new Aura(store.timer().status, store.settings().showRing, parent);
    connect(&store, &PomodoroStore::timerChanged, aura,
            [aura, &store] { aura->setStatus(store.timer().status); });
    connect(&store, &PomodoroStore::settingsChanged, aura,
            [aura, &store] { aura->setShowRing(store.settings().showRing); });
    return aura;
}

// An unchanged status returns early, so repeated timer signals do not restart the fade.
void Aura::setStatus(TimerStatus status) {
    if (status == m_status)
        return;
    m_status = status;
    m_strength.animate(targetStrength(), Animation::easeInOut(1.4));
    schedule();
    update();
}

void Aura::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    m_strength.animate(targetStrength(), Animation::easeInOut(1.4));
    schedule();
    update();
}

bool Aura::mayBreathe() const {
    return m_status == TimerStatus::Running && m_showRing && !m_motion.enabled();
}

double Aura::clockSeconds() {
    return nowMs() / 1000.0 - referenceDate;
}

// One breath lasts 9 seconds, from 0 at its start to 1 at 4.5 seconds and back to 0.
double Aura::breathAt(double seconds) {
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * seconds / 9);
}

double Aura::breath() const {
    // The breath belongs to a running timer with motion allowed, whether or not the ring is
    // on (without it there is no glow to breathe).
    if (m_status != TimerStatus::Running || m_motion.enabled())
        return 0;
    return breathAt(clockSeconds());
}

// At the height of the breath a running timer's opacity falls from 1 to 0.72 while the scale grows
// to 1.08. A paused one has no breath and settles at 0.45.
double Aura::drawnOpacity() const {
    return m_strength.value() * (1 - 0.28 * breath());
}

double Aura::drawnScale() const {
    return 1 + 0.08 * breath();
}

// Frames are needed only while the glow may breathe and can be seen.
void Aura::schedule() {
    const bool shown = isVisible() && !(m_watchedWindow && m_watchedWindow->isMinimized());
    if (mayBreathe() && shown)
        m_frame.start(frameIntervalMs);
    else
        m_frame.stop();
}

void Aura::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Minimising the window sends no event to its children; watch the window for it.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    schedule();
}

void Aura::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    schedule();
}

bool Aura::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        schedule();
    return QWidget::eventFilter(watched, event);
}

void Aura::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::WindowStateChange)
        schedule();
    QWidget::changeEvent(event);
}

const QImage& Aura::glow() {
    const RGBA accent = accentOf(this);
    const QRgb key = toQColor(accent).rgba();
    // The accent is looked up at each call, so a palette change needs only a repaint to get a new
    // image.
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
    gradient.setColorAt(0.7, toQColor(accent.opacity(0)));
    gradient.setColorAt(1, toQColor(accent.opacity(0)));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, glowPixels / 2.0, glowPixels / 2.0);
    return m_glow;
}

void Aura::paintEvent(QPaintEvent*) {
    const double opacity = drawnOpacity();
    if (opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(opacity);
    const double d = diameter * drawnScale();
    const QPointF centre(width() / 2.0, height() / 2.0);
    // At full breath the image is 8% wider than the size hint, but the gradient is clear from 70%
    // of its radius, so a widget of that size cuts off nothing visible.
    p.drawImage(QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d), glow());
}
