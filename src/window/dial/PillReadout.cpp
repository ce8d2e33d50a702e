/*
 * Draws a compact countdown and reports it to assistive technology. Timer changes pass through
 * sync(), which fades the colon, updates the ring and repaints; ticks repaint only the time, and
 * only if it differs from what paintEvent() last recorded. What was drawn and what was told are
 * remembered apart, so a covered pill stops repainting yet goes on reporting. The ring is a child
 * widget that exists only while its setting is on; otherwise the dot is painted here.
 */
#include <window/dial/PillReadout.h>

#include <window/dial/DialHost.h>
#include <window/dial/PillReadoutAccessible.h>
#include <window/dial/TimerRing.h>

#include <core/Countdown.h>
#include <core/PomodoroStore.h>
#include <core/Ticker.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/DigitCells.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

// `m_showRing` starts as the opposite of what is asked, so that the setShowRing() call at the end
// does not return early: it makes the ring and fixes the size. The colon's level starts at its end
// value, so a pill made while the timer runs shows no fade.
PillReadout::PillReadout(PomodoroStore& store, Ticker& ticker, bool showRing, double ringSize,
                         double fontSize, QWidget* parent)
    : QWidget(parent), m_store(store), m_showRing(!showRing), m_ringSize(ringSize),
      m_fontSize(fontSize),
      m_running(store.timer().status == TimerStatus::Running ? 1.0 : 0.0, this),
      m_toldMm(store.clock().mm), m_toldStatus(statusText()) {
    // A function's static is initialised once, so the factory is installed a single time however
    // many pills are made.
    static const bool accessible = [] {
        QAccessible::installFactory(&PillReadoutAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&store, &PomodoroStore::timerChanged, this, &PillReadout::sync);
    // The tick comes four times a second; the text changes once.
    connect(&ticker, &Ticker::tickChanged, this, [this] {
        const PomodoroStore::Clock clock = m_store.clock();
        // The shown texts change only in paintEvent(), so after 12:34 has been drawn the first
        // tick at 12:33 asks for a repaint and later ticks in that second ask for none once it is
        // done. The rectangle leaves out the mark; it reaches past the right edge, where Qt clips
        // it.
        if (!m_covered && (clock.mm != m_shownMm || clock.ss != m_shownSs))
            update(QRect(int(timeRect().left()), 0, width(), height()));
        // Outside the covered check, so the minutes are still told while nothing is drawn.
        if (clock.mm != m_toldMm) {
            // Told once a minute: a screen reader speaking every second would drown everything.
            m_toldMm = clock.mm;
            QAccessibleValueChangeEvent event(this,
                                              CountdownAccessible::minutesValue(minutesLeft()));
            QAccessible::updateAccessibility(&event);
        }
    });
    setShowRing(showRing);
}

void PillReadout::setShowRing(bool showRing) {
    if (showRing == m_showRing)
        return;
    m_showRing = showRing;
    delete m_ring;
    m_ring = nullptr;
    if (showRing) {
        m_ring = new TimerRing(m_store.timer(), m_ringSize, 2, this);
        // A child made after its parent was shown stays hidden until it is shown explicitly, and a
        // covered pill must not reveal its new ring.
        m_ring->setVisible(!m_covered);
    }
    // The size depends on `m_showRing`, already set above, and must be fixed before the ring is
    // moved, because markRect() centres by the widget's height.
    setFixedSize(sizeHint());
    if (m_ring)
        m_ring->move(markRect().topLeft().toPoint());
    update();
}

void PillReadout::setCovered(bool covered) {
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (m_ring)
        m_ring->setVisible(!covered);
    // What changed while covered was not drawn.
    if (!covered)
        update();
}

QString PillReadout::countdownText() const {
    const PomodoroStore::Clock clock = m_store.clock();
    return clock.mm + QLatin1Char(':') + clock.ss;
}

qint64 PillReadout::minutesLeft() const {
    return Countdown::fromMs(m_store.remainingMs()).minutes();
}

QString PillReadout::statusText() const {
    return DialHost::label(m_store.timer());
}

const TimerState& PillReadout::timer() const {
    return m_store.timer();
}

// Runs on every timer change, covered or not: the ring keeps receiving the timer, so it is up to
// date when uncovered. Only the repaint is held back.
void PillReadout::sync() {
    // Many timer changes leave the label as it was; comparing it keeps a screen reader from being
    // told the same status twice.
    if (const QString status = statusText(); status != m_toldStatus) {
        m_toldStatus = status;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    const bool running = m_store.timer().status == TimerStatus::Running;
    m_running.animate(running ? 1.0 : 0.0, Animation::easeInOut(0.9));
    if (m_ring)
        m_ring->setTimer(m_store.timer());
    if (!m_covered)
        update();
}

double PillReadout::timeWidth() const {
    const QFont font = Theme::digits(m_fontSize, QFont::Light);
    const PomodoroStore::Clock clock = m_store.clock();
    return DigitCells::width(clock.mm, font) + colonWidth() + DigitCells::width(clock.ss, font);
}

QSize PillReadout::sizeHint() const {
    const QFontMetricsF metrics(Theme::digits(m_fontSize, QFont::Light));
    // Room for three minute digits, so the pill never grows as the clock passes 100 minutes.
    const double cell = DigitCells::cellWidth(Theme::digits(m_fontSize, QFont::Light));
    // Five cells are three for the minutes and two for the seconds. At a font size of 22 the colon
    // adds 0.3 × 22 = 6.6.
    const double time = std::max(timeWidth(), 5 * cell + colonWidth());
    const double w = glowRoom() + markSize() + spacing + time;
    // With the dot the mark needs 6 + 2 × 5 = 16 in height, with a ring just the ring's size; the
    // font's height wins when it is larger.
    const double h = std::max(markSize() + 2 * glowRoom(), metrics.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

QRectF PillReadout::markRect() const {
    const double s = markSize();
    // The dot starts 5 in from the left, leaving its glow room there; on the right the glow runs
    // into the spacing before the time.
    return {glowRoom(), (height() - s) / 2, s, s};
}

QRectF PillReadout::timeRect() const {
    const double left = glowRoom() + markSize() + spacing;
    return {left, 0, timeWidth(), double(height())};
}

RGBA PillReadout::dotColour() const {
    const RGBA accent = accentOf(this);
    switch (m_store.timer().status) {
    case TimerStatus::Running:
        return accent;
    case TimerStatus::Paused:
        return accent.mix(RGBA::white(0.4), 0.65);
    // Idle leaves the switch for the faint ink below, while a paused dot keeps part of the accent.
    case TimerStatus::Idle:
        break;
    }
    return Theme::inkFaint;
}

RGBA PillReadout::colonColour() const {
    const double level = m_running.value();
    // At either end the colour is returned as it is; only a level in between, during the fade, is
    // blended.
    if (level >= 1)
        return accentOf(this);
    if (level <= 0)
        return Theme::inkFaint;
    return interpolate(Theme::inkFaint, accentOf(this), level);
}

void PillReadout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_showRing) {
        const QRectF dot = markRect();
        if (m_store.timer().status == TimerStatus::Running) {
            // The radius is 6 / 2 + 5 = 8, and the dot's centre lies 5 + 3 = 8 from the left edge,
            // so the glow just reaches that edge without being cut. It is drawn before the dot,
            // which then lies on top.
            const double outer = dotSize / 2 + glowRoom();
            QRadialGradient glow(dot.center(), outer);
            const RGBA accent = accentOf(this);
            glow.setColorAt(0, toQColor(accent.opacity(0.8)));
            glow.setColorAt(1, toQColor(accent.opacity(0)));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(dot.center(), outer, outer);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(dotColour()));
        p.drawEllipse(dot);
    }

    const QFont font = Theme::digits(m_fontSize, QFont::Light);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF time = timeRect();
    // Centres the text's ascent and descent together. In a height of 30 with ascent 20 and descent
    // 6, the baseline is 15 + 7 = 22, so the text spans 2 to 28.
    const double baseline = time.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    const PomodoroStore::Clock clock = m_store.clock();
    // Recorded from the same clock that is drawn below, as the tick compares against these to
    // decide whether to repaint.
    m_shownMm = clock.mm;
    m_shownSs = clock.ss;
    double x = time.left();
    p.setPen(toQColor(Theme::ink));
    x += DigitCells::draw(p, QPointF(x, baseline), clock.mm);
    const QString colon = QStringLiteral(":");
    p.setPen(toQColor(colonColour()));
    // The colon is centred in its cell by its own advance. Since y grows downwards, subtracting
    // the raise lifts it, by 0.06 × 22 = 1.32 at the default size.
    p.drawText(
        QPointF(x + (colonWidth() - metrics.horizontalAdvance(colon)) / 2, baseline - colonRaise()),
        colon);
    // Moves on by the full cell, not the glyph's advance, so the seconds start where timeWidth()
    // counts them.
    x += colonWidth();
    p.setPen(toQColor(Theme::ink));
    DigitCells::draw(p, QPointF(x, baseline), clock.ss);
}
