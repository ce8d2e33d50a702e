/*
 * Paints a countdown dial by hand: tick ring, ripples, remaining arc and, over them, the readout
 * with status, rolling digits and cycle bars. The setters store new values, start the eases and
 * ask for a repaint. While something moves, schedule() arms a single-shot timer and onFrame()
 * repaints and schedules again. Painting also feeds back into pacing: paintReadout() records where
 * the colon lies, and onFrame() repaints just that spot between sweep frames. The tick ring and
 * the arc's glow are cached as images, so whatever changes their look must also invalidate them.
 */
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

// Multiplied by s() wherever it is used. The arc, its glow, the ripples and the faint circle share
// it, and the ticks start outside it at 172.
constexpr double sweepRadius = 158;
// Status changes ease over this long.
constexpr double statusFade = 0.9;
// drawnBars() fits the row with this gap and paintReadout() lays it out with the same one; they
// must agree.
constexpr double barGap = 5;

// A bar is 4.8 % of the scaled size, at most 22 points: 14.4 at a size of 300, and capped from
// about 459 on.
double barWidth(double b) {
    return std::min(0.048 * b, 22.0);
}

// A soft round glow, standing in for a shadow of the given radius around a small disc.
void drawGlow(QPainter& p, QPointF centre, double discRadius, double glowRadius, const RGBA& c) {
    if (glowRadius <= 0 || c.a <= 0)
        return;
    const double outer = discRadius + glowRadius;
    QRadialGradient g(centre, outer);
    g.setColorAt(0, toQColor(c));
    // With a disc of 3 and a glow of 7 the outer radius is 10, so the colour falls to 80 % at 0.3
    // and to nothing at the rim.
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
    // An empty child that only carries the accessible name; the bars are painted by the dial, and
    // paintReadout() keeps this widget's geometry over them.
    m_bars = new QWidget(this);
    m_bars->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bars->setAccessibleName(cycleAccessibilityLabel(m_cycle));
    m_digitsArea = new QWidget(this);
    m_digitsArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set, not animated, so the first paint already shows the status the dial was made with.
    m_running.set(timer.status == TimerStatus::Running ? 1 : 0);
    m_paused.set(timer.status == TimerStatus::Paused ? 1 : 0);
    m_barsFrom = cycle ? cycle->completed : 0;
    roll(m_mmCells, mm);
    roll(m_ssCells, ss);
    m_calm = ReduceMotion::shared().enabled();
    connect(&ReduceMotion::shared(), &ReduceMotion::enabledChanged, this, &Dial::setCalm);
    connect(&m_frame, &QTimer::timeout, this, &Dial::onFrame);
    // Single shot, because the wait is worked out anew after each frame.
    m_frame.setSingleShot(true);
    schedule();
}

QSize Dial::sizeHint() const {
    // Rounded up so that a fractional size is not cut: 299.2 gives a 300 point square.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

// Changes when the phase or the completed count does, which is what sets off a ripple; pausing or
// resuming leaves it alone.
QString Dial::rippleKey() const {
    return rawValue(m_timer.phase) + QLatin1Char('-') + QString::number(m_timer.completedInCycle);
}

void Dial::setTimer(const TimerState& timer) {
    // The old key and status have to be taken before m_timer is overwritten, since both are
    // compared below.
    const QString before = rippleKey();
    const TimerStatus oldStatus = m_timer.status;
    m_timer = timer;
    if (timer.status != oldStatus) {
        // The two weights ease separately: going from running to paused, one falls while the other
        // rises, and paintSweep() gives idle whatever is left.
        const Animation fade = Animation::easeInOut(statusFade);
        m_running.animate(timer.status == TimerStatus::Running ? 1 : 0, fade);
        m_paused.animate(timer.status == TimerStatus::Paused ? 1 : 0, fade);
    }
    if (rippleKey() != before) {
        pruneRipples();
        // The number and the birth time go into two parallel vectors, so both must be pushed and
        // erased together.
        m_ripples.push_back(++m_rippleCount);
        m_rippleBorn.push_back(FrameClock::now());
        // Drops the pair once it has faded; ripples() already leaves out pairs past their
        // life, so a late timer shows nothing stale.
        QTimer::singleShot(int(rippleLife * 1000) + 20, this, [this] {
            pruneRipples();
            update();
        });
    }
    update();
    schedule();
}

void Dial::pruneRipples() {
    const double now = FrameClock::now();
    // Walks backwards so that erasing an entry does not shift those still to be checked.
    for (size_t i = m_ripples.size(); i-- > 0;) {
        if (now - m_rippleBorn[i] >= rippleLife - 1e-9) {
            m_ripples.erase(m_ripples.begin() + long(i));
            m_rippleBorn.erase(m_rippleBorn.begin() + long(i));
        }
    }
}

std::vector<int> Dial::ripples() const {
    const double now = FrameClock::now();
    std::vector<int> alive;
    for (size_t i = 0; i < m_ripples.size(); ++i)
        if (now - m_rippleBorn[i] < rippleLife - 1e-9)
            alive.push_back(m_ripples[i]);
    return alive;
}

// Each position keeps its character; a changed one rolls in over the old one unless the user
// asked for less motion.
void Dial::roll(std::vector<RollingDigit>& cells, const QString& text) {
    const double now = FrameClock::now();
    const bool sameLength = cells.size() == size_t(text.size());
    // When the length changes, as from 99 to 100 minutes, the positions no longer match. All cells
    // start empty and the new text appears at once.
    if (!sameLength)
        cells.assign(size_t(text.size()), RollingDigit{});
    bool rolling = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        RollingDigit& cell = cells[size_t(i)];
        // An unchanged character is left untouched, so a roll still under way in its cell runs on.
        // From 19:46 to 19:45 only the last cell rolls.
        if (cell.ch == text[i])
            continue;
        if (sameLength && !m_calm && !cell.ch.isNull()) {
            cell.old = cell.ch;
            cell.changedAt = now;
            rolling = true;
        } else {
            // Without an old character the cell counts as settled, both in isRolling() and in
            // paintDigit().
            cell.old = QChar();
            cell.changedAt = -1e9;
        }
        cell.ch = text[i];
    }
    // One request covers the whole text, however many digits changed, and names the digits area
    // rather than the dial.
    if (rolling && m_digitsArea)
        FrameClock::of(this)->animate(&cells, m_digitsArea, now + rollDuration);
}

bool Dial::isRolling(bool minutes, int index) const {
    const auto& cells = minutes ? m_mmCells : m_ssCells;
    if (index < 0 || size_t(index) >= cells.size())
        return false;
    const RollingDigit& d = cells[size_t(index)];
    return !d.old.isNull() && FrameClock::now() - d.changedAt < rollDuration;
}

double Dial::digitSize(double size, double readoutScale, const QString& mm) {
    const double b = size * readoutScale;
    // Three-digit minutes get a smaller font so that the row keeps its width: 2.66 cells' worth at
    // 0.27 and 3.26 at 0.22 both come to about 0.72 of the scaled size.
    return b * (mm.size() >= 3 ? 0.22 : 0.27);
}

qint64 Dial::drawnBars(double size, double readoutScale, std::optional<DialCycle> cycle) {
    if (!cycle || cycle->total <= 0)
        return 0;
    // The gap is added once to the available width because n bars have only n - 1 gaps. At size
    // 400 and scale 1 a bar is 19.2 wide, and 277 / 24.2 lets 11 bars fit.
    const double w = barWidth(size * readoutScale);
    // The row stays well inside the ring.
    const auto fit = qint64(std::floor((0.68 * size + barGap) / (w + barGap)));
    return std::min(cycle->total, std::max<qint64>(fit, 0));
}

void Dial::setTexts(const QString& mm, const QString& ss, const QString& label) {
    if (mm == m_mm && ss == m_ss && label == m_label)
        return;
    m_mm = mm;
    m_ss = ss;
    m_label = label;
    roll(m_mmCells, mm);
    roll(m_ssCells, ss);
    update();
}

void Dial::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    update();
}

void Dial::setCycle(std::optional<DialCycle> cycle) {
    const qint64 before = m_cycle ? m_cycle->completed : 0;
    const qint64 after = cycle ? cycle->completed : 0;
    // Only a change between two known cycles fades. If a fade is interrupted, the nearer end
    // becomes the start: on the way from 2 to 3, a new count of 4 starts from 2 at a shift of 0.3
    // and from 3 at 0.6.
    if (before != after && m_cycle && cycle) {
        // Fades from the bars as they look now to the new count.
        m_barsFrom = m_barsShift.value() >= 0.5 ? before : m_barsFrom;
        // Back to 0 first, or a shift that had already reached 1 would have no way left to go.
        m_barsShift.set(0);
        m_barsShift.animate(1, Animation::easeInOut(statusFade));
    } else if (before != after) {
        // A cycle that appears or vanishes does not fade; with both ends of the blend equal, the
        // shift has no effect.
        m_barsFrom = after;
    }
    m_cycle = cycle;
    m_bars->setAccessibleName(cycleAccessibilityLabel(m_cycle));
    update();
}

void Dial::setDialSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    // Dropped by hand because paintBezel() compares whole pixels only: sizes 299.2 and 299.8 both
    // need a 300 pixel image, yet their ticks differ.
    m_bezel = {};
    // An elapsed share of -1 is far from any real one, so glowImage() renders again at its next
    // call.
    m_glowElapsed = -1;
    setFixedSize(sizeHint());
    update();
}

void Dial::setCalm(bool calm) {
    if (calm == m_calm)
        return;
    m_calm = calm;
    if (calm) {
        // Cuts short any roll under way, since a cell without an old character is painted settled.
        for (auto* cells : {&m_mmCells, &m_ssCells})
            for (RollingDigit& d : *cells)
                d.old = QChar();
    }
    update();
    // Calm decides whether the colon needs frames, so the timer may have to start or stop here.
    schedule();
}

QString Dial::cycleAccessibilityLabel(std::optional<DialCycle> cycle) {
    if (!cycle)
        return {};
    // Capped so that a count beyond the goal reads sensibly: 5 completed of 4 is read as 4 of 4.
    return tr("%1 of %2 sessions completed")
        .arg(std::min(cycle->completed, cycle->total))
        .arg(cycle->total);
}

double Dial::colonDimming(double seconds, bool running, bool calm) {
    if (!running || calm)
        return 0;
    // One pulse a second: 0 on the full second, 0.65 at the half, so the colon's opacity swings
    // between 1 and 0.35.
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
    m_sweepMs = -1;
    if (!m_ripples.empty() && m_showRing)
        interval = FrameClock::frameIntervalMs;
    if (running) {
        if (!m_calm)
            interval = interval < 0 ? 33 : std::min(interval, 33);
        if (m_showRing && m_timer.durationMs > 0) {
            const double circumference = 2 * std::numbers::pi * sweepRadius * s();
            // With s() at 1 the ring is about 993 points round, so a 25 minute timer needs 1500000
            // / 993 / 2, about 755 ms, for half a point. A 5 minute one needs about 151 ms.
            const double msPerHalfPixel = m_timer.durationMs / circumference / 2;
            const int sweep = int(std::clamp(msPerHalfPixel, 1000.0 / 60, 1000.0));
            m_sweepMs = sweep;
            interval = interval < 0 ? sweep : std::min(interval, sweep);
        }
    }
    // A frame that is already pending keeps its time; a shorter interval takes effect from the
    // frame after it.
    if (interval < 0)
        m_frame.stop();
    else if (!m_frame.isActive())
        m_frame.start(interval);
}

void Dial::onFrame() {
    // A hidden or minimised window draws nothing; look again now and then until it is back.
    const QWidget* w = window();
    if (!w->isVisible() || w->isMinimized()) {
        // Returning without schedule() keeps this one-second look going in place of the normal
        // pace.
        m_frame.start(1000);
        return;
    }
    // Between the sweep's own frames only the pulsing colon changes, so only it repaints.
    const double now = FrameClock::now();
    // The 2 ms of slack let a timer that fires slightly early count as on time, instead of putting
    // the sweep off by another colon frame.
    const bool sweepDue = m_sweepMs > 0 && (now - m_lastFullFrame) * 1000 >= m_sweepMs - 2;
    // The colon's place is known only after a first paint; until then the whole dial is repainted.
    if (sweepDue || (!m_ripples.empty() && m_showRing) || m_colonRect.isEmpty()) {
        m_lastFullFrame = now;
        update();
    } else {
        // The margin of 2 takes in soft glyph edges that spill over the recorded rectangle.
        update(m_colonRect.toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    schedule();
}

void Dial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front, so the arc lies over ripples and ticks. The readout is drawn
    // even with the ring off.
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
    // Measured in device pixels, so moving to a screen with another pixel ratio also renders the
    // ticks anew.
    if (m_bezel.size() != pixels) {
        // The ticks never change with time, so they are drawn once per size.
        m_bezel = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Must come before the painter opens, so that the drawing below can use the dial's own
        // points.
        m_bezel.setDevicePixelRatio(dpr);
        m_bezel.fill(Qt::transparent);
        QPainter b(&m_bezel);
        b.setRenderHint(QPainter::Antialiasing);
        const double c = m_size / 2;
        // Keeps the lines at least 0.75 points thick on a small dial.
        const double w = std::max(s(), 0.75);
        for (int i = 0; i < 60; ++i) {
            // Every fifth of the 60 ticks is brighter and longer, ending at 180 instead of 177.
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
        // A new QImage has undefined contents, so it must be cleared before the arc is drawn.
        mask.fill(0);
        {
            // The painter lives in its own block so that it has finished with the mask before the
            // blur works on it.
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            m.scale(scale, scale);
            QPen pen(Qt::black, 7 * s());
            pen.setCapStyle(Qt::RoundCap);
            m.setPen(pen);
            m.drawPath(remainingArc({m_size / 2, m_size / 2}, sweepRadius * s(), elapsed));
        }
        // The blur radius shrinks with the mask, so the glow has the same width once stretched
        // back.
        blurAlpha(mask, 9 * s() * scale);
        m_glow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_glow.fill(toQColor(accent));
        QPainter g(&m_glow);
        // DestinationIn keeps the solid accent only as far as the blurred mask is opaque, which
        // turns the mask into a coloured glow.
        g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        g.drawImage(0, 0, mask);
        m_glowElapsed = elapsed;
        m_glowAccent = key;
    }
    return m_glow;
}

void Dial::paintSweep(QPainter& p) {
    const double fraction = remainingFraction(m_timer, nowMs());
    const double e = 1 - fraction;
    // The arc and its glow get at most 0.9999 elapsed, so a sliver remains at the very end; the
    // bright head follows the uncapped value.
    const double eCapped = std::min(e, 0.9999);
    const RGBA accent = accentOf(this);
    const QPointF c(m_size / 2, m_size / 2);
    const double r = sweepRadius * s();
    // The looks of the three statuses, weighted by how far each status change has eased in.
    const double run = std::clamp(m_running.value(), 0.0, 1.0);
    const double pause = std::clamp(m_paused.value(), 0.0, 1.0);
    // Idle takes the remainder, held at 0 if the other two together exceed 1 during overlapping
    // eases.
    const double idle = std::max(0.0, 1 - run - pause);
    const RGBA idleColour = RGBA::white(0.26);
    const RGBA pausedColour = accent.mix(RGBA::white(0.3), 0.55);
    auto blend = [&](double RGBA::*channel) {
        return idleColour.*channel * idle + accent.*channel * run + pausedColour.*channel * pause;
    };
    // Dividing by the sum keeps the colour in range when the weights pass 1, as with 0.7 running
    // and 0.6 paused.
    const double total = idle + run + pause;
    const RGBA colour{blend(&RGBA::r) / total, blend(&RGBA::g) / total, blend(&RGBA::b) / total,
                      blend(&RGBA::a) / total};

    // Below this weight the glow would not be seen, so an idle or paused dial does not render it
    // at all.
    if (run > 0.001) {
        p.save();
        p.setOpacity(0.6 * run);
        // The glow is blurred at half resolution; stretched without filtering it would show
        // its pixels as steps, in blocks of four device pixels at a ratio of two.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, m_size, m_size), glowImage(eCapped));
        p.restore();
    }
    QPen pen(toQColor(colour), 2.5 * s());
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(remainingArc(c, r, eCapped));

    if (run > 0.001) {
        p.save();
        p.setOpacity(run);
        const QPointF head = pointOnCircle(c, r, e);
        const double headR = 3 * s();
        // A wide, faint glow goes under a tight, strong one, so the light is dense at the head and
        // thins outwards.
        drawGlow(p, head, headR, 7 * s(), accent.opacity(0.5));
        drawGlow(p, head, headR, 3 * s(), accent);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(head, headR, headR);
        p.restore();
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
        // Checked here as well, because the timer that removes a faded pair may fire late.
        if (now - m_rippleBorn[i] >= rippleLife - 1e-9)
            continue;
        // Each entry draws two rings, the second following 0.18 s behind the first.
        for (const double delay : {0.0, 0.18}) {
            const double t = grow.progress(now - m_rippleBorn[i] - delay);
            // At half progress a ring has an opacity of 0.35 and 1.21 times the starting radius;
            // at full progress it is gone.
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
    const double run = std::clamp(m_running.value(), 0.0, 1.0);
    const RGBA accent = accentOf(this);
    const double b = m_size * m_readoutScale;
    const double f = digitSize(m_size, m_readoutScale, m_mm);
    const double h = 1.04 * f;
    const double now = FrameClock::now();

    const double labelSize = std::max(0.031 * b, 12.0);
    QFont labelFont = Theme::ui(labelSize);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.01 * labelSize);
    const QFontMetricsF lm(labelFont);
    const double statusH = std::max(lm.height(), 5.0);
    const double topInset = 0.016 * b, bottomInset = 0.032 * b;
    const double barsH = 3;
    // The rows' heights are summed first so that the readout as a whole can be centred; y then
    // moves down row by row.
    const double total = statusH + topInset + h + bottomInset + barsH;
    const double cx = m_size / 2;
    double y = (m_size - total) / 2;

    // Status row: dot, 7 points, label.
    const double labelW = lm.horizontalAdvance(m_label);
    const double rowW = 5 + 7 + labelW;
    double x = cx - rowW / 2;
    const QPointF dot(x + 2.5, y + statusH / 2);
    // Shared by the status dot and the colon, which both ease from faint white to the accent as
    // the timer starts.
    const RGBA liveColour = interpolate(RGBA::white(0.3), accent, run);
    if (run > 0.001)
        drawGlow(p, dot, 2.5, 5, accent.opacity(run));
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(liveColour));
    p.drawEllipse(dot, 2.5, 2.5);
    p.setFont(labelFont);
    p.setPen(toQColor(Theme::ink3));
    // The offset of 12 is the dot's 5 points plus the gap of 7.
    p.drawText(QPointF(x + 12, y + (statusH - lm.height()) / 2 + lm.ascent()), m_label);
    y += statusH + topInset;

    // Digits row: each character centred in a cell 0.6 f wide, the colon in one 0.26 f wide.
    const double cell = 0.6 * f, colonCell = 0.26 * f;
    const double digitsW = cell * double(m_mm.size() + m_ss.size()) + colonCell;
    x = cx - digitsW / 2;
    const QRectF digitsRow(x, y - 0.06 * f, digitsW, h + 0.06 * f);
    // Compared first so that an ordinary repaint does not move the child widget again.
    if (m_digitsArea->geometry() != digitsRow.toAlignedRect())
        m_digitsArea->setGeometry(digitsRow.toAlignedRect());
    for (const RollingDigit& d : m_mmCells) {
        paintDigit(p, QRectF(x, y, cell, h), d, f, now);
        x += cell;
    }
    const QFont digitFont = Theme::digits(f);
    const QFontMetricsF dm(digitFont);
    const double baseline = y + (h - dm.height()) / 2 + dm.ascent();
    // The weight lets the pulse grow in after a start; on a pause it ends at once, because
    // colonDimming() returns 0 as soon as the status is not running.
    const double dimming = colonDimming(now, running, m_calm) * run;
    // Shifted up by 0.06 f like the colon itself. onFrame() repaints only this area, so it must
    // follow any change to where the colon is drawn.
    m_colonRect = QRectF(x, y - 0.06 * f, colonCell, h);
    p.save();
    p.setFont(digitFont);
    p.setOpacity(1 - dimming);
    p.setPen(toQColor(liveColour));
    const QString colon = QStringLiteral(":");
    p.drawText(QPointF(x + (colonCell - dm.horizontalAdvance(colon)) / 2, baseline - 0.06 * f),
               colon);
    p.restore();
    x += colonCell;
    for (const RollingDigit& d : m_ssCells) {
        paintDigit(p, QRectF(x, y, cell, h), d, f, now);
        x += cell;
    }
    y += h + bottomInset;

    // Cycle bars: never more than fit across the dial, whatever the settings say.
    const qint64 count = drawnBars(m_size, m_readoutScale, m_cycle);
    const double barW = barWidth(b);
    const double barsW = count > 0 ? double(count) * barW + double(count - 1) * barGap : 0;
    x = cx - barsW / 2;
    m_bars->setGeometry(QRectF(x, y, barsW, barsH).toAlignedRect());
    // Leaving here also guards m_cycle, which is read below: a count above 0 means that there is a
    // cycle.
    if (count == 0)
        return;
    const double shift = std::clamp(m_barsShift.value(), 0.0, 1.0);
    // With 2 completed of 4, two bars have the accent, the third is half-bright as the one in
    // progress and the fourth is dim.
    auto barColour = [&](qint64 i, qint64 completed) {
        if (i < completed)
            return accent;
        if (i == completed)
            return RGBA::white(0.5);
        return RGBA::white(0.16);
    };
    p.setPen(Qt::NoPen);
    for (qint64 i = 0; i < count; ++i) {
        // Each bar blends between its look under the old count and under the new. From 2 to 3, the
        // third bar turns from half-bright to accent while the fourth brightens from dim.
        const RGBA fill =
            interpolate(barColour(i, m_barsFrom), barColour(i, m_cycle->completed), shift);
        p.setBrush(toQColor(fill));
        p.drawRoundedRect(QRectF(x, y, barW, barsH), 2, 2);
        x += barW + barGap;
    }
}

void Dial::paintDigit(QPainter& p, const QRectF& cell, const RollingDigit& digit, double fontSize,
                      double now) {
    const double h = cell.height();
    const double t =
        digit.old.isNull() ? 1 : Theme::ease(rollDuration).progress(now - digit.changedAt);
    p.save();
    // Keeps a moving character inside its own cell, off the rows above and below.
    p.setClipRect(cell, Qt::IntersectClip);
    if (t >= 1) {
        paintGlyph(p, cell, digit.ch, fontSize, 0, 1, 0);
    } else {
        // The old character rises out at the top while the new one rises in from below, each
        // fading and blurring on its way.
        paintGlyph(p, cell, digit.old, fontSize, -0.38 * h * t, 1 - t, 5 * t);
        // In a cell 100 high at a progress of 0.25, the old character is 9.5 up at 0.75 opacity,
        // and the new one is 28.5 down at 0.25 with a blur of 3.75.
        paintGlyph(p, cell, digit.ch, fontSize, 0.38 * h * (1 - t), t, 5 * (1 - t));
    }
    p.restore();
}

void Dial::paintGlyph(QPainter& p, const QRectF& cell, QChar ch, double fontSize, double shift,
                      double opacity, double blur) {
    if (ch.isNull() || opacity <= 0.004)
        return;
    const QFont font = Theme::digits(fontSize);
    const QFontMetricsF fm(font);
    // Digits share one cell width, so a narrow 1 stays centred where an 8 was; other characters
    // use their own.
    const double w = ch.isDigit() ? DigitCells::cellWidth(font) : fm.horizontalAdvance(ch);
    const QPointF baseline(cell.x() + (cell.width() - w) / 2,
                           cell.y() + shift + (cell.height() - fm.height()) / 2 + fm.ascent());
    const QColor ink = toQColor(Theme::ink);
    if (blur < 0.25) {
        p.save();
        // Multiplied into the painter's opacity, so a value set by the caller still counts.
        p.setOpacity(p.opacity() * opacity);
        p.setFont(font);
        p.setPen(ink);
        DigitCells::draw(p, baseline, QStringView(&ch, 1));
        p.restore();
        return;
    }
    // A blurred glyph is drawn small into a mask, blurred there and stretched back; the cell is
    // a few dozen points, so this stays cheap even at sixty frames a second.
    const double scale = 0.5;
    // Twice the blur on each side leaves room for the soft edge to spread without being cut at the
    // mask's border.
    const double pad = blur * 2;
    const QRectF box = cell.adjusted(-pad, -pad + shift, pad, pad + shift);
    QImage mask(QSize(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale))),
                QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.setRenderHint(QPainter::TextAntialiasing);
        m.scale(scale, scale);
        // Moves the box's corner to the mask's origin, so the baseline worked out for the dial
        // serves here unchanged.
        m.translate(-box.topLeft());
        m.setFont(font);
        m.setPen(Qt::black);
        DigitCells::draw(m, baseline, QStringView(&ch, 1));
    }
    blurAlpha(mask, blur * scale);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(ink);
    {
        QPainter g(&tinted);
        g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        g.drawImage(0, 0, mask);
    }
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(box, tinted);
    p.restore();
}
