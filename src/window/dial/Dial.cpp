#include <window/dial/Dial.h>

#include <window/backdrop/Aura.h>
#include <window/dial/CountdownAccessible.h>
#include <window/dial/DigitsRow.h>
#include <window/dial/RemainingFraction.h>

#include <core/Time.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleLabel.h>
#include <design/motion/FrameClock.h>
#include <design/paint/PaintBands.h>

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Status changes ease over this long.
constexpr double statusFade = 0.9;
constexpr double sweepRadius = DialFace::sweepRadius;
constexpr double barGap = DialFace::barGap;
// Rolling glyphs are drawn soft from images at half a pixel a point, as a stand-in for their
// blur: sharp below this blur, box-blurred above it.
constexpr double softScale = 0.5;
constexpr double blurredFrom = 3.46;
// So many glyph images at most; a long status fade makes one colon per colour, and each cell
// keeps a stretched soft copy of each character it rolls through, at two blurs.
constexpr qsizetype glyphLimit = 320;
// The colon's pulse moves its opacity by up to this much between two paced frames at its
// fastest; each of its frames steps by no more than that, so where the pulse turns slowly it
// takes fewer frames rather than smaller steps.
constexpr double colonStep = 0.1;

double barWidth(double b) {
    return std::min(0.048 * b, 22.0);
}

} // namespace

Dial::Dial(const Fields& fields, QWidget* parent)
    : QWidget(parent), m_timer(fields.timer), m_countdown{fields.secondsLeft},
      m_mm(m_countdown.minutesText()), m_ss(m_countdown.secondsText()), m_label(fields.status),
      m_showRing(fields.showRing), m_cycle(fields.cycle), m_size(fields.size),
      m_readoutScale(fields.readoutScale) {
    m_face.setSize(m_size);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    // Made in reading order: status, countdown, bars.
    m_status = new AccessibleLabel(m_label, this);
    m_digitsRow = new DigitsRow(this);
    m_bars = new AccessibleLabel(cycleAccessibilityLabel(m_cycle), this);
    m_running.set(m_timer.status == TimerStatus::Running ? 1 : 0);
    m_paused.set(m_timer.status == TimerStatus::Paused ? 1 : 0);
    m_barsFrom = m_cycle ? m_cycle->completed : 0;
    // The first show never rolls.
    m_minutes.show(m_mm, FrameClock::now(), true);
    m_seconds.show(m_ss, FrameClock::now(), true);
    relayout();
    schedule();
}

Dial::~Dial() = default;

QSize Dial::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

QString Dial::rippleKey() const {
    return rawValue(m_timer.phase) + QLatin1Char('-') + QString::number(m_timer.completedInCycle);
}

void Dial::setBackdrop(Aura* aura) {
    if (m_backdrop)
        disconnect(m_backdrop, nullptr, this, nullptr);
    m_backdrop = aura;
    m_digitsRow->setOpaque(aura);
    if (!aura)
        return;
    connect(aura, &Aura::backdropChanged, this, [this](const QRegion& region) {
        // The aura's points to the digits row's, through the window both lie in.
        const QPoint shift =
            m_backdrop->mapTo(window(), QPoint()) - m_digitsRow->mapTo(window(), QPoint());
        m_digitsRow->beneathChanged(region.translated(shift));
    });
}

void Dial::setTimer(const TimerState& timer) {
    if (timer == m_timer)
        return;
    const QString before = rippleKey();
    const TimerStatus oldStatus = m_timer.status;
    m_timer = timer;
    if (timer.status != oldStatus) {
        const Animation fade = Animation::easeInOut(statusFade);
        m_running.animate(timer.status == TimerStatus::Running ? 1 : 0, fade);
        m_paused.animate(timer.status == TimerStatus::Paused ? 1 : 0, fade);
    }
    if (rippleKey() != before) {
        pruneRipples();
        m_ripples.push_back(++m_rippleCount);
        m_rippleBorn.push_back(FrameClock::now());
    }
    // A new phase, a pause or added time: the sweep starts over from where it now stands.
    refreshFace(rect());
    m_digitsRow->update();
    schedule();
}

void Dial::pruneRipples() {
    const double now = FrameClock::now();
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

bool Dial::isRolling(bool minutes, int index) const {
    return index >= 0 &&
           (minutes ? m_minutes : m_seconds).isRolling(size_t(index), FrameClock::now());
}

double Dial::digitSize(double size, double readoutScale, qsizetype minuteCharacters) {
    const double b = size * readoutScale;
    return b * (minuteCharacters >= 3 ? 0.22 : 0.27);
}

qint64 Dial::drawnBars(double size, double readoutScale, std::optional<DialCycle> cycle) {
    if (!cycle || cycle->total <= 0)
        return 0;
    const double w = barWidth(size * readoutScale);
    // The row stays well inside the ring.
    const auto fit = qint64(std::floor((0.68 * size + barGap) / (w + barGap)));
    return std::min(cycle->total, std::max<qint64>(fit, 0));
}

void Dial::setReadout(qint64 secondsLeft, const QString& label) {
    const Countdown countdown{secondsLeft};
    if (countdown == m_countdown && label == m_label)
        return;
    const QString mm = countdown.minutesText();
    const QString ss = countdown.secondsText();
    const bool reshaped = mm.size() != m_mm.size() || ss.size() != m_ss.size();
    const bool relabelled = label != m_label;
    if (!reshaped && !relabelled) {
        // Only digits changed: their cells repaint on the next paced frame, and roll on those
        // that follow.
        const Readout& r = readout();
        const auto changed = [&](const RollingDigits& digits, const QString& text,
                                 const std::vector<QRectF>& rects) {
            for (size_t i = 0; i < digits.size() && i < rects.size(); ++i)
                if (digits.differs(i, text[qsizetype(i)]))
                    m_digitsDue += rects[i].translated(-m_digitsRow->pos()).toAlignedRect();
        };
        changed(m_minutes, mm, r.mmCells);
        changed(m_seconds, ss, r.ssCells);
    }
    const bool newMinute = countdown.minutes() != m_countdown.minutes();
    m_countdown = countdown;
    m_mm = mm;
    m_ss = ss;
    m_label = label;
    m_status->setText(label);
    if (newMinute) {
        // Told once a minute: a screen reader speaking every second would drown everything.
        QAccessibleValueChangeEvent event(m_digitsRow,
                                          CountdownAccessible::minutesValue(minutesLeft()));
        QAccessible::updateAccessibility(&event);
    }
    const double now = FrameClock::now();
    m_minutes.show(mm, now, m_calm);
    m_seconds.show(ss, now, m_calm);
    if (reshaped || relabelled)
        relayout();
    else
        schedule();
}

void Dial::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    refreshFace(rect());
    m_digitsRow->beneathChanged(m_digitsRow->rect());
    schedule();
}

void Dial::setCycle(std::optional<DialCycle> cycle) {
    const qint64 before = m_cycle ? m_cycle->completed : 0;
    const qint64 after = cycle ? cycle->completed : 0;
    if (before != after && m_cycle && cycle) {
        // Fades from the bars as they look now to the new count.
        m_barsFrom = m_barsShift.value() >= 0.5 ? before : m_barsFrom;
        m_barsShift.set(0);
        m_barsShift.animate(1, Animation::easeInOut(statusFade));
    } else if (before != after) {
        m_barsFrom = after;
    }
    m_cycle = cycle;
    m_bars->setText(cycleAccessibilityLabel(m_cycle));
    relayout();
}

void Dial::setDialSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    m_face.setSize(size);
    setFixedSize(sizeHint());
    relayout();
}

void Dial::setCalm(bool calm) {
    if (calm == m_calm)
        return;
    m_calm = calm;
    if (calm) {
        m_minutes.settle();
        m_seconds.settle();
    }
    m_digitsRow->update();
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

// Looked up once per change of palette or place: the lookup walks the tree's properties, and
// every readout frame needs the colour.
RGBA Dial::accent() const {
    if (!m_accent)
        m_accent = accentOf(this);
    return *m_accent;
}

void Dial::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        m_accent.reset();
    if (event->type() == QEvent::PaletteChange) {
        m_face.dropGlow();
        refreshFace(rect());
        m_digitsRow->beneathChanged(m_digitsRow->rect());
    }
    QWidget::changeEvent(event);
}

void Dial::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    schedule();
}

// The readout's parts for the current size and texts, worked out once.
const Dial::Readout& Dial::readout() const {
    if (m_readout)
        return *m_readout;
    Readout r;
    if (!(m_size * m_readoutScale > 0)) {
        // Not laid out yet: nothing to show.
        m_readout = r;
        return *m_readout;
    }
    const double b = m_size * m_readoutScale;
    const double f = digitSize(m_size, m_readoutScale, m_mm.size());
    r.digitSize = f;
    const double h = 1.04 * f;
    const double labelSize = std::max(0.031 * b, 12.0);
    r.labelFont = Theme::ui(labelSize);
    r.labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.01 * labelSize);
    r.digitFont = Theme::digits(f);
    const QFontMetricsF lm(r.labelFont);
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
    r.dot = QPointF(x + 2.5, y + statusH / 2);
    r.labelOrigin = QPointF(x + 12, y + (statusH - lm.height()) / 2 + lm.ascent());
    // The dot's glow reaches 7.5 points from its centre; the label's ink may overhang a little.
    r.status = QRectF(x - 6, y - 6, rowW + 12, statusH + 12);
    // A point to spare for hinting and the glyphs' soft edges.
    r.labelInk = lm.tightBoundingRect(m_label).translated(r.labelOrigin).adjusted(-1, -1, 1, 1);
    y += statusH + topInset;

    // Digits row: each character centred in a cell 0.6 f wide, the colon in one 0.26 f wide.
    const double cell = 0.6 * f, colonCell = 0.26 * f;
    const double digitsW = cell * double(m_mm.size() + m_ss.size()) + colonCell;
    x = cx - digitsW / 2;
    r.digitsRow = QRectF(x, y - 0.06 * f, digitsW, h + 0.06 * f);
    for (qsizetype i = 0; i < m_mm.size(); ++i, x += cell)
        r.mmCells.emplace_back(x, y, cell, h);
    const QFontMetricsF dm(r.digitFont);
    const double baseline = y + (h - dm.height()) / 2 + dm.ascent();
    r.digitHeight = dm.height();
    r.digitAscent = dm.ascent();
    for (int d = 0; d < 10; ++d)
        r.digitAdvances[size_t(d)] = dm.horizontalAdvance(QChar(u'0' + d));
    r.colon = QRectF(x, y - 0.06 * f, colonCell, h);
    r.colonOrigin =
        QPointF(x + (colonCell - dm.horizontalAdvance(QLatin1Char(':'))) / 2, baseline - 0.06 * f);
    // Only the colon's dots change as it pulses, so a pulse repaints no more than them, with a
    // point to spare for their soft edges.
    r.colonInk =
        dm.tightBoundingRect(QStringLiteral(":")).translated(r.colonOrigin).adjusted(-1, -1, 1, 1);
    x += colonCell;
    for (qsizetype i = 0; i < m_ss.size(); ++i, x += cell)
        r.ssCells.emplace_back(x, y, cell, h);
    y += h + bottomInset;

    const qint64 count = drawnBars(m_size, m_readoutScale, m_cycle);
    const double barW = barWidth(b);
    const double barsW = count > 0 ? double(count) * barW + double(count - 1) * barGap : 0;
    r.bars = QRectF(cx - barsW / 2, y, barsW, barsH);
    m_readout = r;
    return *m_readout;
}

// The readout's parts moved or changed shape: everything is laid out and drawn again.
void Dial::relayout() {
    m_readout.reset();
    const Readout& r = readout();
    m_bars->setGeometry(r.bars.toAlignedRect());
    m_status->setGeometry(r.status.toAlignedRect());
    const QRect row = r.digitsRow.toAlignedRect();
    if (m_digitsRow->geometry() != row)
        m_digitsRow->setGeometry(row);
    m_glyphs.setFont(r.digitFont);
    refreshFace(rect());
    m_digitsRow->beneathChanged(m_digitsRow->rect());
    schedule();
}

void Dial::refreshFace(const QRegion& region) {
    const QRegion inside = region & rect();
    if (inside.isEmpty())
        return;
    m_face.invalidate(inside);
    update(inside);
    m_digitsRow->beneathChanged(inside.translated(-m_digitsRow->pos()));
}

void Dial::bringFaceUpToDate() {
    const qreal dpr = devicePixelRatioF();
    // While a change of status eases in, all of the face moves, and once more as it arrives.
    const bool easing =
        m_running.isAnimating() || m_paused.isAnimating() || m_barsShift.isAnimating();
    if (easing || m_faceEasing) {
        m_face.invalidate(rect());
        m_digitsRow->beneathChanged(m_digitsRow->rect());
    }
    m_faceEasing = easing;
    if (!m_face.isStale(dpr))
        return;
    const QRegion moved = m_face.draw(look(), dpr);
    if (!moved.isEmpty()) {
        update(moved);
        m_digitsRow->beneathChanged(moved.translated(-m_digitsRow->pos()));
    }
}

double Dial::sweepElapsed() const {
    return std::min(1 - remainingFraction(m_timer, nowMs()), 0.9999);
}

DialFace::Look Dial::look() const {
    const Readout& r = readout();
    DialFace::Look look;
    look.ring = m_showRing;
    look.elapsed = sweepElapsed();
    look.running = std::clamp(m_running.value(), 0.0, 1.0);
    look.paused = std::clamp(m_paused.value(), 0.0, 1.0);
    look.accent = accent();
    look.live = liveColour();
    look.readout = r.digitSize > 0;
    look.dot = r.dot;
    look.status = r.status;
    look.bars = r.bars;
    look.barCount = drawnBars(m_size, m_readoutScale, m_cycle);
    look.barWidth = barWidth(m_size * m_readoutScale);
    look.barsFrom = m_barsFrom;
    look.barsTo = m_cycle ? m_cycle->completed : 0;
    look.barsShift = std::clamp(m_barsShift.value(), 0.0, 1.0);
    return look;
}

void Dial::paintLayers(QPainter& p, const QRegion& region) {
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRect& band : paintBands(region, devicePixelRatioF())) {
        p.setClipRect(band);
        if (m_showRing) {
            m_face.paintBezel(p, devicePixelRatioF());
            paintRipples(p);
        }
        m_face.paintFace(p);
        if (m_showRing)
            m_face.paintArc(p);
    }
    // The head and then the label lie over everything else, so each is drawn over all the bands
    // it crosses at once: laying the label's text out costs more than drawing it. The head's
    // glows are gradients filled whole; above a pixel ratio of 1 they reach past the engine's
    // threshold for spreading a fill over its thread pool, so the head is drawn in bands too.
    if (m_showRing) {
        const QRegion head = region & headRect(sweepElapsed()).toAlignedRect();
        if (!head.isEmpty()) {
            const DialFace::Look now = look();
            // Where the head is this instant, to the end of the phase.
            const double elapsed = 1 - remainingFraction(m_timer, nowMs());
            for (const QRect& band : paintBands(head, devicePixelRatioF())) {
                p.setClipRect(band);
                m_face.paintHead(p, now, elapsed);
            }
        }
    }
    // Only where its ink can fall: the digits row's copy of what lies beneath it reaches into
    // the status row's margin, where none does.
    const QRegion label = region & readout().labelInk.toAlignedRect();
    if (!label.isEmpty()) {
        p.setClipRegion(label);
        paintLabel(p);
    }
}

QPoint Dial::backdropOffset() const {
    return m_backdrop ? m_backdrop->mapFrom(window(), mapTo(window(), QPoint())) : QPoint();
}

void Dial::paintBeneath(QPainter& p, const QRegion& region) {
    if (m_backdrop) {
        const QPoint offset = backdropOffset();
        for (const QRect& r : region) {
            p.setClipRect(r);
            p.save();
            p.translate(r.topLeft());
            m_backdrop->paintBackdrop(p, r.translated(offset));
            p.restore();
        }
    }
    paintLayers(p, region);
}

void Dial::paintEvent(QPaintEvent* event) {
    bringFaceUpToDate();
    QPainter p(this);
    paintLayers(p, event->region());
}

// Frames are paced by what changes: the sweep only when its head has moved about half a pixel,
// and then only around the head; the colon and the rolls on the paced frames when they have
// moved by a step; the ripples on every paced frame.
// Idle and paused dials with no ripples schedule nothing.
void Dial::schedule() {
    FrameClock* clock = FrameClock::of(this);
    const bool running = m_timer.status == TimerStatus::Running;
    const double now = FrameClock::now();
    m_sweepMs = -1;
    if (running && m_showRing && m_timer.durationMs > 0) {
        const double circumference = 2 * std::numbers::pi * sweepRadius * s();
        const double msPerHalfPixel = m_timer.durationMs / circumference / 2;
        m_sweepMs = int(std::clamp(msPerHalfPixel, 1000.0 / 60, 60'000.0));
    }
    double next = readoutFrameAt(now);
    if (m_sweepMs > 0)
        next = std::min(next, FrameClock::pacedFrameAt(
                                  std::max(now, m_lastSweep + m_sweepMs / 1000.0) - 0.002));
    if (!isVisible() || !std::isfinite(next))
        clock->cancel(this);
    else
        clock->at(this, this, next, [this] { onFrame(); });
}

double Dial::readoutFrameAt(double now) {
    m_colonAt = colonFrameAt(now);
    if (!m_digitsDue.isEmpty() || m_rippling || (m_showRing && !ripples().empty()))
        return FrameClock::pacedFrameAt(now + 0.001);
    return std::min({m_colonAt, m_minutes.nextFrameAt(now), m_seconds.nextFrameAt(now)});
}

double Dial::colonFrameAt(double now) const {
    if (m_timer.status != TimerStatus::Running || m_calm)
        return std::numeric_limits<double>::infinity();
    const double nextFrame = FrameClock::pacedFrameAt(now + 0.001);
    // While the status eases in, the colon's colour moves as well.
    if (m_running.isAnimating())
        return nextFrame;
    const double run = std::clamp(m_running.value(), 0.0, 1.0);
    // The moment the pulse has moved a step from what the colon shows, within one pulse.
    const double look = 0.005;
    double due = std::numeric_limits<double>::infinity();
    for (double t = now + look; t < now + 1 + look; t += look)
        if (std::abs(colonDimming(t, true, false) * run - m_colonShown) >= colonStep) {
            due = t;
            break;
        }
    if (!std::isfinite(due))
        return due;
    // The last paced frame before it, so that no step is larger.
    double at = FrameClock::pacedFrameAt(due);
    if (at > due + 1e-9)
        at -= FrameClock::pacedIntervalMs / 1000.0;
    return std::max(at, nextFrame);
}

QRegion Dial::rippleRegion() const {
    // The rings grow from the sweep's radius to 1.42 times it, with a 1.5-point line that
    // widens as they grow.
    const double r = sweepRadius * s();
    const double outer = r * 1.42 + 3;
    const QPointF c(m_size / 2, m_size / 2);
    return QRegion(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer).toAlignedRect());
}

void Dial::onFrame() {
    const double now = FrameClock::now();
    const Readout& r = readout();
    if (m_sweepMs > 0 && (now - m_lastSweep) * 1000 >= m_sweepMs - 3) {
        // The head and the end of the arc with its glow, from where the face shows them to
        // where they are now; the glow image is blurred again in steps, so its last step too.
        m_lastSweep = now;
        refreshFace(QRegion(m_face.sweepMoved(sweepElapsed()).toAlignedRect()));
    }
    const bool rippling = m_showRing && !ripples().empty();
    if (rippling || m_rippling) {
        // Once more after the last ring has gone, so that it leaves no trace.
        pruneRipples();
        const QRegion region = rippleRegion();
        update(region);
        m_digitsRow->beneathChanged(region.translated(-m_digitsRow->pos()));
    }
    m_rippling = rippling;
    // The readout's changes are painted with the frame, in the same pass as the rest of it.
    FrameClock* clock = FrameClock::of(this);
    if (!m_digitsDue.isEmpty())
        clock->repaint(m_digitsRow, std::exchange(m_digitsDue, {}));
    if (now >= m_colonAt - 1e-6)
        clock->repaint(m_digitsRow, r.colonInk.translated(-m_digitsRow->pos()).toAlignedRect());
    const auto rollCells = [&](const RollingDigits& digits, const std::vector<QRectF>& rects) {
        for (size_t i = 0; i < digits.size() && i < rects.size(); ++i)
            if (digits.wantsFrame(i, now))
                clock->repaint(m_digitsRow,
                               rects[i].translated(-m_digitsRow->pos()).toAlignedRect());
    };
    rollCells(m_minutes, r.mmCells);
    rollCells(m_seconds, r.ssCells);
    schedule();
}

void Dial::paintRipples(QPainter& p) {
    if (m_ripples.empty())
        return;
    const RGBA accent = this->accent();
    const double now = FrameClock::now();
    const Animation grow = Theme::ease(1.5);
    const double r = sweepRadius * s();
    const QPointF c(m_size / 2, m_size / 2);
    for (size_t i = 0; i < m_ripples.size(); ++i) {
        if (now - m_rippleBorn[i] >= rippleLife - 1e-9)
            continue;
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

RGBA Dial::liveColour() const {
    const double run = std::clamp(m_running.value(), 0.0, 1.0);
    return interpolate(RGBA::white(0.3), accent(), run);
}

// Small text is blended with a gamma that only an opaque target gets, so the label is drawn
// straight onto what shows it rather than into the face.
void Dial::paintLabel(QPainter& p) {
    const Readout& r = readout();
    if (!(r.digitSize > 0))
        return;
    p.setFont(r.labelFont);
    p.setPen(toQColor(Theme::ink3));
    p.drawText(r.labelOrigin, m_label);
}

void Dial::paintDigits(QPainter& p, const QRect& area) {
    const Readout& r = readout();
    if (!(r.digitSize > 0))
        return;
    const double now = FrameClock::now();
    if (m_glyphs.size() > glyphLimit)
        m_glyphs.clear();
    // A frame of the colon or of one rolling digit leaves the other characters alone.
    const auto paintCells = [&](const RollingDigits& digits, const std::vector<QRectF>& cells) {
        for (size_t i = 0; i < digits.size() && i < cells.size(); ++i)
            if (area.intersects(cells[i].toAlignedRect()))
                paintDigit(p, cells[i], digits, i, now);
    };
    paintCells(m_minutes, r.mmCells);
    if (area.intersects(r.colonInk.toAlignedRect())) {
        const bool running = m_timer.status == TimerStatus::Running;
        const double run = std::clamp(m_running.value(), 0.0, 1.0);
        const double dimming = colonDimming(now, running, m_calm) * run;
        m_colonShown = dimming;
        p.save();
        p.setOpacity(1 - dimming);
        m_glyphs.draw(p, r.colonOrigin, QLatin1Char(':'), toQColor(liveColour()));
        p.restore();
    }
    paintCells(m_seconds, r.ssCells);
}

void Dial::paintDigit(QPainter& p, const QRectF& cell, const RollingDigits& digits, size_t index,
                      double now) {
    const RollingDigits::Digit& digit = digits[index];
    const double h = cell.height();
    const double t = digits.progress(index, now);
    p.save();
    p.setClipRect(cell, Qt::IntersectClip);
    if (t >= 1) {
        paintGlyph(p, cell, digit.ch, 0, 1, 0);
    } else {
        // The old character rises out at the top while the new one rises in from below, each
        // fading and blurring on its way.
        paintGlyph(p, cell, digit.old, -0.38 * h * t, 1 - t, 5 * t);
        paintGlyph(p, cell, digit.ch, 0.38 * h * (1 - t), t, 5 * (1 - t));
    }
    p.restore();
}

void Dial::paintGlyph(QPainter& p, const QRectF& cell, QChar ch, double shift, double opacity,
                      double blur) {
    if (ch.isNull() || opacity <= 0.004)
        return;
    const Readout& r = readout();
    const int digit = ch.unicode() - u'0';
    const double advance = digit >= 0 && digit < 10
                               ? r.digitAdvances[size_t(digit)]
                               : QFontMetricsF(r.digitFont).horizontalAdvance(ch);
    // A glyph in motion moves by whole device pixels, so that the few places it passes through
    // are each rendered once.
    const qreal dpr = devicePixelRatioF();
    const double step = std::round(shift * dpr) / dpr;
    const QPointF origin(cell.x() + (cell.width() - advance) / 2,
                         cell.y() + step + (cell.height() - r.digitHeight) / 2 + r.digitAscent);
    const QColor ink = toQColor(Theme::ink);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    if (blur < 0.25) {
        m_glyphs.draw(p, origin, ch, ink);
    } else {
        // In motion the glyph is drawn soft from a small image, stretched over its place.
        m_glyphs.drawSoft(p, origin, ch, ink, softScale, blur >= blurredFrom ? 2.5 : 0);
    }
    p.restore();
}
