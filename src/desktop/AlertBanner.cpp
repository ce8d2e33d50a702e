/*
 * Paints a rounded banner at the top centre of its view and brings it in from above. The first
 * show starts the slide and the ripple or, when the view is opaque, jumps to the finished state
 * and shapes the window. From then on ticks and timer changes just repaint, and each paint reads
 * the countdown and the colour from the store again. bannerSize feeds bannerRect, which places
 * both the painting and the window's shape, so its measurements have to agree with what paintEvent
 * draws.
 */
#include <desktop/AlertBanner.h>

#include <desktop/BreakCountdown.h>

#include <core/PomodoroStore.h>
#include <core/SpokenDuration.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/motion/FrameClock.h>
#include <design/paint/DigitCells.h>
#include <design/paint/Shadow.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double dot = 9;
constexpr double spacing = 12;
constexpr double lineGap = 1;
constexpr double iconSize = 14;
constexpr double iconLead = 4;
constexpr double padLeading = 16;
constexpr double padTrailing = 14;
constexpr double padVertical = 11;

const QString linePrefix =
    QCoreApplication::translate("AlertBanner", "Session complete. Your break is running, ");
const QString lineSuffix = QStringLiteral(" left.");

QFont titleFont() {
    return Theme::ui(14, QFont::DemiBold);
}
QFont lineFont() {
    return Theme::ui(12.5);
}

// Measures the line in the same three pieces paintEvent draws: plain text, digit cells, plain
// text. Measuring the joined string instead could give a different width.
double lineWidth(const QString& countdown) {
    const QFontMetricsF fm(lineFont());
    return fm.horizontalAdvance(linePrefix) + DigitCells::width(countdown, lineFont()) +
           fm.horizontalAdvance(lineSuffix);
}

QPainterPath roundedPath(const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, AlertBanner::cornerRadius, AlertBanner::cornerRadius);
    return path;
}

} // namespace

AlertBanner::AlertBanner(PomodoroStore& store, Ticker& ticker, bool longBreak, QWidget* parent)
    : AlertView(parent), m_store(store), m_long(longBreak), m_shown(0, this) {
    // The countdown follows the timer until the panel closes.
    connect(&ticker, &Ticker::tickChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &PomodoroStore::timerChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &PomodoroStore::settingsChanged, this, [this] {
        updateShape();
        update();
    });
}

// Also the spoken title, and one of the two texts that decide the banner's width.
QString AlertBanner::title() const {
    return m_long ? tr("Time for a long break") : tr("Time for a break");
}

QString AlertBanner::line() const {
    return linePrefix + breakCountdown(m_store) + lineSuffix;
}

// Same sentence as line(), but with the remaining seconds turned into words.
QString AlertBanner::spokenText() const {
    return linePrefix + spokenDuration(breakCountdownSeconds(m_store)) + lineSuffix;
}

// Adds up the row as paintEvent lays it out. The fixed parts come to 16 + 9 + 12 + 12 + 4 + 14 +
// 14 = 81, so a text 300 wide gives a banner 381 wide. Rounding up keeps the text from being
// squeezed by a fraction.
QSizeF AlertBanner::bannerSize() const {
    const QFontMetricsF title(titleFont());
    const QFontMetricsF lineMetrics(lineFont());
    const double textWidth =
        std::max(title.horizontalAdvance(this->title()), lineWidth(breakCountdown(m_store)));
    const double textHeight = title.height() + lineGap + lineMetrics.height();
    const double rowWidth = dot + spacing + textWidth + spacing + iconLead + iconSize;
    const double rowHeight = std::max({dot, textHeight, iconSize});
    return {std::ceil(padLeading + rowWidth + padTrailing), std::ceil(2 * padVertical + rowHeight)};
}

QRectF AlertBanner::bannerRect() const {
    const QSizeF size = bannerSize();
    return {(width() - size.width()) / 2, topGap, size.width(), size.height()};
}

// Uses the resting place, not the sliding one, and rounds the outline to whole pixels because a
// region holds nothing finer.
QRegion AlertBanner::opaqueShape() const {
    return QRegion(roundedPath(bannerRect()).toFillPolygon().toPolygon());
}

void AlertBanner::showEvent(QShowEvent* event) {
    AlertView::showEvent(event);
    // A negative m_ringStart means the banner was never shown. Showing it again, as updateShape
    // may do after hiding the window, must not replay the entrance.
    if (m_ringStart >= 0)
        return;
    if (!translucent()) {
        // Drawn opaque, the window is shaped to the banner: it cannot slide or ripple outside
        // its own outline, so it stands in place from the start.
        m_shown.set(1);
        // Any value from zero up marks the entrance as done; paintEvent does not draw the ring
        // while opaque.
        m_ringStart = 0;
        updateShape();
        return;
    }
    m_shown.animate(1, Theme::ease(0.7));
    m_ringStart = FrameClock::now();
    // The end time is 0.62 * 3 = 1.86 after the start, the same limit paintEvent checks before
    // drawing the ring.
    FrameClock::of(this)->animate(&m_ringStart, this, m_ringStart + ringSeconds * ringPasses);
}

void AlertBanner::resizeEvent(QResizeEvent* event) {
    AlertView::resizeEvent(event);
    updateShape();
}

void AlertBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RGBA breakColor = m_store.settings().breakColor();
    const double shown = m_shown.value();
    QRectF r = bannerRect();
    if (!translucent()) {
        // Fills the whole view, since the window's mask cuts it down to the banner.
        p.fillRect(rect(), toQColor(breakColor.opacity(1)));
    } else {
        // At 0 the banner sits 110 above its place and is fully transparent; at 0.5 it is 55 above
        // and half visible.
        r.translate(0, -slideDistance * (1 - shown));
        p.setOpacity(shown);

        // The ripple ring behind everything: swells and fades once per pass.
        if (m_ringStart >= 0) {
            const double elapsed = FrameClock::now() - m_ringStart;
            if (elapsed < ringSeconds * ringPasses) {
                // The remainder restarts the ring on each pass: 0.93 elapsed is 0.31 into the
                // second one.
                const double t =
                    Animation::easeOut(ringSeconds).progress(std::fmod(elapsed, ringSeconds));
                p.save();
                // Moving the origin to the centre and back makes the ring grow evenly around the
                // banner, up to 1.09 times its width and 1.5 times its height.
                p.translate(r.center());
                p.scale(1 + 0.09 * t, 1 + 0.5 * t);
                p.translate(-r.center());
                p.setOpacity(shown * 0.8 * (1 - t));
                QPen pen(toQColor(breakColor), 3);
                // A pen that is not cosmetic scales with the painter, so the ring's line thickens
                // as it swells.
                pen.setCosmetic(false);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(roundedPath(r));
                p.restore();
            }
        }
        // The shadows go under the fill, the wide one first. Its blur of 22 is rendered at quarter
        // resolution by drawShadow, the tight one of 7 at full.
        drawShadow(p, r, cornerRadius, 22, {0, 10}, breakColor.opacity(0.5));
        drawShadow(p, r, cornerRadius, 7, {0, 3}, Theme::shadowBanner);
    }

    // The gradient ends at 60% of the height; below that the plain break colour continues.
    QLinearGradient fill(QPointF(r.center().x(), r.top()),
                         QPointF(r.center().x(), r.top() + 0.6 * r.height()));
    fill.setColorAt(0, toQColor(breakColor.mix(RGBA::white(), 0.9)));
    fill.setColorAt(1, toQColor(breakColor));
    p.fillPath(roundedPath(r), fill);
    p.setPen(QPen(toQColor(Theme::bannerEdge), 0.5));
    p.setBrush(Qt::NoBrush);
    // Half of the 0.5 line falls on either side of its path, so an inset of 0.25 keeps its outer
    // edge on the banner's edge. The radius shrinks by the same amount to stay concentric.
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25,
                      cornerRadius - 0.25);

    // The row: dot, the two lines of text, the cross.
    const QColor ink = toQColor(Theme::onAccent);
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF lineMetrics(lineFont());
    const double textHeight = titleMetrics.height() + lineGap + lineMetrics.height();
    const double midY = r.center().y();
    double x = r.left() + padLeading;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(x, midY - dot / 2, dot, dot));
    x += dot + spacing;

    // Centres the two lines as one block. drawText expects a baseline, hence the ascent added to
    // each line's top.
    const double textTop = midY - textHeight / 2;
    p.setPen(ink);
    p.setFont(titleFont());
    p.drawText(QPointF(x, textTop + titleMetrics.ascent()), title());
    // While sliding in, the opacity is already below 1, so the dimmer parts multiply it rather
    // than replace it.
    const double savedOpacity = p.opacity();
    p.setOpacity(savedOpacity * 0.78);
    p.setFont(lineFont());
    const double baseline = textTop + titleMetrics.height() + lineGap + lineMetrics.ascent();
    p.drawText(QPointF(x, baseline), linePrefix);
    double lx = x + lineMetrics.horizontalAdvance(linePrefix);
    // The draw call returns the width it used, which is where the suffix begins.
    lx += DigitCells::draw(p, QPointF(lx, baseline), breakCountdown(m_store));
    p.drawText(QPointF(lx, baseline), lineSuffix);
    p.setOpacity(savedOpacity);

    // Placed from the right edge, so the cross stays put when the title is wider than the
    // countdown line.
    const double iconX = r.right() - padTrailing - iconSize;
    p.setOpacity(savedOpacity * 0.6);
    Icon::draw(p, QRectF(iconX, midY - iconSize / 2, iconSize, iconSize), Lucide::x, ink, 2, false);
}
