#include "Dial.h"

#include "ArcGeometry.h"
#include "RemainingFraction.h"

#include <Accent.h>
#include <DigitCells.h>
#include <FrameClock.h>
#include <RGBAColor.h>
#include <ReduceMotion.h>
#include <Theme.h>
#include <Time.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double sweepRadius = 158;

// A soft round glow, standing in for a shadow of the given radius around a small disc.
void drawGlow(QPainter& p, QPointF centre, double discRadius, double glowRadius, const RGBA& c) {
    if (glowRadius <= 0 || c.a <= 0)
        return;
    const double outer = discRadius + glowRadius;
    QRadialGradient g(centre, outer);
    g.setColorAt(0, toQColor(c));
    g.setColorAt(discRadius / outer, toQColor(c.opacity(0.8)));
    g.setColorAt(1, toQColor(c.opacity(0)));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, outer, outer);
}

} // namespace

Dial::Dial(const TimerState& timer, const QString& mm, const QString& ss, const QString& label,
           bool showRing, std::optional<DialCycle> cycle, double size, double readoutScale,
           QWidget* parent)
    : QWidget(parent), m_timer(timer), m_mm(mm), m_ss(ss), m_label(label), m_showRing(showRing),
      m_cycle(cycle), m_size(size), m_readoutScale(readoutScale) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    m_bars = new QWidget(this);
    m_bars->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bars->setAccessibleName(cycleAccessibilityLabel(m_cycle));
    m_calm = ReduceMotion::shared().enabled();
    connect(&ReduceMotion::shared(), &ReduceMotion::enabledChanged, this, &Dial::setCalm);
    connect(&m_frame, &QTimer::timeout, this, &Dial::onFrame);
    m_frame.setSingleShot(true);
    schedule();
}

QSize Dial::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

QString Dial::rippleKey() const {
    return rawValue(m_timer.phase) + QLatin1Char('-') + QString::number(m_timer.completedInCycle);
}

void Dial::setTimer(const TimerState& timer) {
    const QString before = rippleKey();
    m_timer = timer;
    if (rippleKey() != before) {
        const int id = ++m_rippleCount;
        m_ripples.push_back(id);
        m_rippleBorn.push_back(FrameClock::now());
        QTimer::singleShot(rippleLifeMs, this, [this, id] {
            for (size_t i = m_ripples.size(); i-- > 0;) {
                if (m_ripples[i] == id) {
                    m_ripples.erase(m_ripples.begin() + long(i));
                    m_rippleBorn.erase(m_rippleBorn.begin() + long(i));
                }
            }
            update();
        });
    }
    update();
    schedule();
}

void Dial::setTexts(const QString& mm, const QString& ss, const QString& label) {
    if (mm == m_mm && ss == m_ss && label == m_label)
        return;
    m_mm = mm;
    m_ss = ss;
    m_label = label;
    update();
}

void Dial::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    update();
}

void Dial::setCycle(std::optional<DialCycle> cycle) {
    m_cycle = cycle;
    m_bars->setAccessibleName(cycleAccessibilityLabel(m_cycle));
    update();
}

void Dial::setDialSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    m_bezel = {};
    m_glowElapsed = -1;
    setFixedSize(sizeHint());
    update();
}

void Dial::setCalm(bool calm) {
    if (calm == m_calm)
        return;
    m_calm = calm;
    update();
    schedule();
}

QString Dial::cycleAccessibilityLabel(std::optional<DialCycle> cycle) {
    if (!cycle)
        return {};
    return tr("%1 of %2 sessions completed")
        .arg(std::min(cycle->completed, cycle->total))
        .arg(cycle->total);
}

double Dial::colonDimming(double seconds, bool running, bool calm) {
    if (!running || calm)
        return 0;
    return (1 - std::cos(2 * std::numbers::pi * seconds)) * 0.325;
}

void Dial::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        m_glowElapsed = -1;
        update();
    }
    QWidget::changeEvent(event);
}

// Frames are paced by what changes: the sweep only when its arc has moved about half a pixel,
// the colon at up to 30 frames a second, the ripples while they spread. Idle and paused dials
// with no ripples schedule nothing.
void Dial::schedule() {
    const bool running = m_timer.status == TimerStatus::Running;
    int interval = -1;
    if (!m_ripples.empty() && m_showRing)
        interval = FrameClock::frameIntervalMs;
    if (running) {
        if (!m_calm)
            interval = interval < 0 ? 33 : std::min(interval, 33);
        if (m_showRing && m_timer.durationMs > 0) {
            const double circumference = 2 * std::numbers::pi * sweepRadius * s();
            const double msPerHalfPixel = m_timer.durationMs / circumference / 2;
            const int sweep = int(std::clamp(msPerHalfPixel, 1000.0 / 60, 1000.0));
            interval = interval < 0 ? sweep : std::min(interval, sweep);
        }
    }
    if (interval < 0)
        m_frame.stop();
    else if (!m_frame.isActive())
        m_frame.start(interval);
}

void Dial::onFrame() {
    update();
    schedule();
}

void Dial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_showRing) {
        paintBezel(p);
        paintRipples(p);
        paintSweep(p);
    }
    paintReadout(p);
}

void Dial::paintBezel(QPainter& p) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(m_size * dpr)), int(std::ceil(m_size * dpr)));
    if (m_bezel.size() != pixels) {
        // The ticks never change with time, so they are drawn once per size.
        m_bezel = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_bezel.setDevicePixelRatio(dpr);
        m_bezel.fill(Qt::transparent);
        QPainter b(&m_bezel);
        b.setRenderHint(QPainter::Antialiasing);
        const double c = m_size / 2;
        const double w = std::max(s(), 0.75);
        for (int i = 0; i < 60; ++i) {
            const bool major = i % 5 == 0;
            QPen pen(toQColor(RGBA::white(major ? 0.42 : 0.2)), w);
            pen.setCapStyle(Qt::FlatCap);
            b.setPen(pen);
            const double turns = i / 60.0;
            b.drawLine(pointOnCircle({c, c}, 172 * s(), turns),
                       pointOnCircle({c, c}, (major ? 180 : 177) * s(), turns));
        }
        b.setPen(QPen(toQColor(RGBA::white(0.06)), w));
        b.setBrush(Qt::NoBrush);
        b.drawEllipse(QPointF(c, c), sweepRadius * s(), sweepRadius * s());
    }
    p.drawImage(QPointF(0, 0), m_bezel);
}

const QImage& Dial::glowImage(double elapsed) {
    const RGBA accent = accentOf(this);
    const QRgb key = toQColor(accent).rgba();
    // The glow is blurred at a quarter of the area and only when the arc moved visibly.
    if (m_glow.isNull() || key != m_glowAccent || std::abs(elapsed - m_glowElapsed) > 0.0005) {
        const double scale = 0.5;
        const QSize pixels(int(std::ceil(m_size * scale)), int(std::ceil(m_size * scale)));
        QImage mask(pixels, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            m.scale(scale, scale);
            QPen pen(Qt::black, 7 * s());
            pen.setCapStyle(Qt::RoundCap);
            m.setPen(pen);
            m.drawPath(remainingArc({m_size / 2, m_size / 2}, sweepRadius * s(), elapsed));
        }
        blurAlpha(mask, 9 * s() * scale);
        m_glow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_glow.fill(toQColor(accent));
        QPainter g(&m_glow);
        g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        g.drawImage(0, 0, mask);
        m_glowElapsed = elapsed;
        m_glowAccent = key;
    }
    return m_glow;
}

void Dial::paintSweep(QPainter& p) {
    const bool running = m_timer.status == TimerStatus::Running;
    const double fraction = remainingFraction(m_timer, nowMs());
    const double e = 1 - fraction;
    const double eCapped = std::min(e, 0.9999);
    const RGBA accent = accentOf(this);
    const QPointF c(m_size / 2, m_size / 2);
    const double r = sweepRadius * s();

    RGBA colour = RGBA::white(0.26);
    if (running)
        colour = accent;
    else if (m_timer.status == TimerStatus::Paused)
        colour = accent.mix(RGBA::white(0.3), 0.55);

    if (running) {
        p.save();
        p.setOpacity(0.6);
        p.drawImage(QRectF(0, 0, m_size, m_size), glowImage(eCapped));
        p.restore();
    }
    QPen pen(toQColor(colour), 2.5 * s());
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(remainingArc(c, r, eCapped));

    if (running) {
        const QPointF head = pointOnCircle(c, r, e);
        const double headR = 3 * s();
        drawGlow(p, head, headR, 7 * s(), accent.opacity(0.5));
        drawGlow(p, head, headR, 3 * s(), accent);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(head, headR, headR);
    }
}

void Dial::paintRipples(QPainter& p) {
    if (m_ripples.empty())
        return;
    const RGBA accent = accentOf(this);
    const double now = FrameClock::now();
    const Animation grow = Theme::ease(1.5);
    const double r = sweepRadius * s();
    const QPointF c(m_size / 2, m_size / 2);
    for (size_t i = 0; i < m_ripples.size(); ++i) {
        for (const double delay : {0.0, 0.18}) {
            const double t = grow.progress(now - m_rippleBorn[i] - delay);
            const double opacity = 0.7 * (1 - t);
            if (opacity <= 0)
                continue;
            const double radius = r * (1 + 0.42 * t);
            QPen pen(toQColor(accent.opacity(opacity)), 1.5 * (1 + 0.42 * t));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, radius, radius);
        }
    }
}

void Dial::paintReadout(QPainter& p) {
    const bool running = m_timer.status == TimerStatus::Running;
    const RGBA accent = accentOf(this);
    const double b = m_size * m_readoutScale;
    const double f = b * (m_mm.size() >= 3 ? 0.22 : 0.27);
    const double h = 1.04 * f;

    const double labelSize = std::max(0.031 * b, 12.0);
    QFont labelFont = Theme::ui(labelSize);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.01 * labelSize);
    const QFontMetricsF lm(labelFont);
    const double statusH = std::max(lm.height(), 5.0);
    const double topInset = 0.016 * b, bottomInset = 0.032 * b;
    const double barsH = 3;
    const double total = statusH + topInset + h + bottomInset + barsH;
    const double cx = m_size / 2;
    double y = (m_size - total) / 2;

    // Status row: dot, 7 points, label.
    const double labelW = lm.horizontalAdvance(m_label);
    const double rowW = 5 + 7 + labelW;
    double x = cx - rowW / 2;
    const QPointF dot(x + 2.5, y + statusH / 2);
    if (running)
        drawGlow(p, dot, 2.5, 5, accent);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(running ? accent : RGBA::white(0.3)));
    p.drawEllipse(dot, 2.5, 2.5);
    p.setFont(labelFont);
    p.setPen(toQColor(Theme::ink3));
    p.drawText(QPointF(x + 12, y + (statusH - lm.height()) / 2 + lm.ascent()), m_label);
    y += statusH + topInset;

    // Digits row: each character centred in a cell 0.6 f wide, the colon in one 0.26 f wide.
    const QFont digitFont = Theme::digits(f);
    const QFontMetricsF dm(digitFont);
    const double cell = 0.6 * f, colonCell = 0.26 * f;
    const double digitsW = cell * double(m_mm.size() + m_ss.size()) + colonCell;
    x = cx - digitsW / 2;
    const double baseline = y + (h - dm.height()) / 2 + dm.ascent();
    p.setFont(digitFont);
    const double digitCell = DigitCells::cellWidth(digitFont);
    auto drawChars = [&](const QString& text) {
        for (const QChar ch : text) {
            p.save();
            p.setClipRect(QRectF(x, y, cell, h));
            p.setPen(toQColor(Theme::ink));
            const double w = ch.isDigit() ? digitCell : dm.horizontalAdvance(ch);
            DigitCells::draw(p, QPointF(x + (cell - w) / 2, baseline), QStringView(&ch, 1));
            p.restore();
            x += cell;
        }
    };
    drawChars(m_mm);
    const double dimming = colonDimming(FrameClock::now(), running, m_calm);
    m_colonRect = QRectF(x, y - 0.06 * f, colonCell, h);
    p.save();
    p.setOpacity(1 - dimming);
    p.setPen(toQColor(running ? accent : RGBA::white(0.3)));
    const QString colon = QStringLiteral(":");
    p.drawText(QPointF(x + (colonCell - dm.horizontalAdvance(colon)) / 2, baseline - 0.06 * f),
               colon);
    p.restore();
    x += colonCell;
    drawChars(m_ss);
    y += h + bottomInset;

    // Cycle bars.
    const qint64 count = m_cycle ? std::max<qint64>(m_cycle->total, 0) : 0;
    const double barW = std::min(0.048 * b, 22.0);
    const double barsW = count > 0 ? double(count) * barW + double(count - 1) * 5 : 0;
    x = cx - barsW / 2;
    m_bars->setGeometry(QRectF(x, y, barsW, barsH).toAlignedRect());
    p.setPen(Qt::NoPen);
    for (qint64 i = 0; i < count; ++i) {
        RGBA fill = RGBA::white(0.16);
        if (i < m_cycle->completed)
            fill = accent;
        else if (i == m_cycle->completed)
            fill = RGBA::white(0.5);
        p.setBrush(toQColor(fill));
        p.drawRoundedRect(QRectF(x, y, barW, barsH), 2, 2);
        x += barW + 5;
    }
}
