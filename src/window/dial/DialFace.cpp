#include <window/dial/DialFace.h>

#include <window/dial/ArcGeometry.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/motion/Animated.h>
#include <design/paint/Blur.h>
#include <design/paint/DeviceImage.h>
#include <design/paint/PaintBands.h>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How far the sweep's glow and the head's glows reach around the head, in design units: the
// glow's stroke and blur, the head's outer glow.
constexpr double headReach = 20;
// The glow image is blurred again once the arc has moved this share of a turn.
constexpr double glowStep = 0.0005;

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

QSize devicePixels(QSizeF size, qreal dpr) {
    return {int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))};
}

QImage deviceImage(QSizeF size, qreal dpr) {
    QImage image(devicePixels(size, dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

void DialFace::setSize(double size) {
    m_size = size;
    m_bezel = {};
    m_glowElapsed = -1;
}

QRect DialFace::bounds() const {
    const int side = int(std::ceil(m_size));
    return {0, 0, side, side};
}

void DialFace::invalidate(const QRegion& region) {
    m_stale += region & bounds();
}

bool DialFace::isStale(qreal dpr) {
    if (m_face.isNull() || m_face.devicePixelRatio() != dpr ||
        m_face.size() != devicePixels(QSizeF(m_size, m_size), dpr)) {
        m_face = deviceImage(QSizeF(m_size, m_size), dpr);
        m_arc = deviceImage(QSizeF(m_size, m_size), dpr);
        m_stale = bounds();
    }
    return !m_stale.isEmpty();
}

QRegion DialFace::draw(const Look& look, qreal dpr) {
    QRegion moved;
    const double e = look.elapsed;
    if (look.ring && e != m_headElapsed) {
        const QRegion more = QRegion(sweepMoved(e).toAlignedRect()) & bounds();
        if (!(more - m_stale).isEmpty())
            moved = more;
        m_stale += more;
        m_headElapsed = e;
    }
    const bool glowing = look.ring && look.running > 0.001;
    if (glowing)
        glowImage(look);
    // Two layers, each drawn alone into its own image, so that over the backdrop they blend
    // exactly as drawing them there would: the glow with the status dot and the bars, and the
    // arc.
    QPainter face(&m_face), arc(&m_arc);
    for (QPainter* p : {&face, &arc})
        p->setRenderHint(QPainter::Antialiasing);
    for (const QRect& band : paintBands(m_stale, dpr)) {
        for (QPainter* p : {&face, &arc}) {
            p->setClipRect(band);
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->fillRect(band, Qt::transparent);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (glowing)
            paintGlow(face, look);
        // The small parts only in the bands they reach: outside them their shapes would be
        // built and clipped away for nothing.
        if (band.intersects(look.status.toAlignedRect()))
            paintStatus(face, look);
        if (band.intersects(look.bars.adjusted(-1, -1, 1, 1).toAlignedRect()))
            paintBars(face, look);
        paintArcBand(arc, band, look, dpr);
    }
    m_stale = {};
    return moved;
}

void DialFace::paintBezel(QPainter& p, qreal dpr) {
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
            QPen pen(toQColor(major ? Theme::dialTickMajor : Theme::dialTickMinor), w);
            pen.setCapStyle(Qt::FlatCap);
            b.setPen(pen);
            const double turns = i / 60.0;
            b.drawLine(pointOnCircle({c, c}, 172 * s(), turns),
                       pointOnCircle({c, c}, (major ? 180 : 177) * s(), turns));
        }
        b.setPen(QPen(toQColor(Theme::dialRim), w));
        b.setBrush(Qt::NoBrush);
        b.drawEllipse(QPointF(c, c), sweepRadius * s(), sweepRadius * s());
    }
    drawDeviceImage(p, QPointF(0, 0), m_bezel);
}

void DialFace::paintFace(QPainter& p) const {
    drawDeviceImage(p, QPointF(0, 0), m_face);
}

void DialFace::paintArc(QPainter& p) const {
    drawDeviceImage(p, QPointF(0, 0), m_arc);
}

QRectF DialFace::headRect(double elapsed) const {
    const QPointF head = pointOnCircle({m_size / 2, m_size / 2}, sweepRadius * s(), elapsed);
    const double reach = headReach * s() + 4;
    return {head.x() - reach, head.y() - reach, 2 * reach, 2 * reach};
}

QRectF DialFace::sweepChange(double from, double to) const {
    // Close together, the two heads' rectangles hold all of the arc between them. After a long
    // wait (a window out of sight) the arc has moved on by more than that.
    const double apart = std::abs(to - from) * 2 * std::numbers::pi * sweepRadius * s();
    if (apart > headReach * s())
        return bounds();
    return headRect(from) | headRect(to);
}

QRectF DialFace::sweepMoved(double elapsed) const {
    QRectF moved = sweepChange(m_headElapsed, elapsed);
    if (m_glowElapsed >= 0)
        moved |= sweepChange(m_glowElapsed, elapsed);
    return moved;
}

// The glow is the arc's stroke blurred at half resolution. Only the end of the arc moves, so
// once made it is drawn and blurred again only around that end, when the arc has moved visibly.
const QImage& DialFace::glowImage(const Look& look) {
    const double elapsed = look.elapsed;
    const QRgb key = toQColor(look.accent).rgba();
    const double scale = 0.5;
    const QSize pixels(int(std::ceil(m_size * scale)), int(std::ceil(m_size * scale)));
    const bool whole = m_glow.isNull() || m_glow.size() != pixels || key != m_glowAccent;
    if (!whole && std::abs(elapsed - m_glowElapsed) <= glowStep)
        return m_glow;
    const double radius = 9 * s() * scale;
    const QPointF c(m_size / 2, m_size / 2);
    QRect redrawn(QPoint(), pixels);
    if (whole) {
        m_glowMask = QImage(pixels, QImage::Format_Alpha8);
        m_glowMask.fill(0);
        m_glow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    } else {
        // The part of the stroke that changed, and as far around as the blur carries it.
        const QRectF ends = sweepChange(m_glowElapsed, elapsed);
        redrawn =
            QRectF(ends.x() * scale, ends.y() * scale, ends.width() * scale, ends.height() * scale)
                .toAlignedRect() &
            QRect(QPoint(), pixels);
    }
    const int reach = blurReach(radius);
    {
        QPainter m(&m_glowMask);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(scale, scale);
        QPen pen(Qt::black, 7 * s());
        pen.setCapStyle(Qt::RoundCap);
        // An antialiased stroke makes many spans a line: bands of four lines keep each
        // band's fill on this thread.
        for (const QRect& band : paintBands(redrawn, 6)) {
            const QRectF points(band.x() / scale, band.y() / scale, band.width() / scale,
                                band.height() / scale);
            m.setClipRect(points);
            m.setCompositionMode(QPainter::CompositionMode_Source);
            m.fillRect(points, Qt::transparent);
            m.setCompositionMode(QPainter::CompositionMode_SourceOver);
            m.setPen(pen);
            // Half the pen and two pixels of the mask, for the antialiased edge.
            m.drawPath(remainingArcWithin(c, sweepRadius * s(), elapsed, points,
                                          pen.widthF() / 2 + 2 / scale));
        }
    }
    // Blurred in a window wide enough that what lies within `blurred` comes out exactly as
    // blurring the whole mask would give.
    const QRect blurred = redrawn.adjusted(-reach, -reach, reach, reach) & m_glowMask.rect();
    const QRect window = blurred.adjusted(-reach, -reach, reach, reach) & m_glowMask.rect();
    QImage soft = m_glowMask.copy(window);
    blurAlpha(soft, radius);
    QImage alpha = soft.copy(blurred.translated(-window.topLeft()));
    QPainter g(&m_glow);
    for (const QRect& band : paintBands(blurred, 1)) {
        g.setClipRect(band);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(band, toQColor(look.accent));
        g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        g.drawImage(blurred.topLeft(), alpha);
    }
    g.end();
    m_glowElapsed = elapsed;
    m_glowAccent = key;
    return m_glow;
}

void DialFace::paintGlow(QPainter& p, const Look& look) const {
    p.save();
    p.setOpacity(0.6 * look.running);
    // The glow is blurred at half resolution; stretched without filtering it would show its
    // pixels as steps, in blocks of four device pixels at a ratio of two.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, m_size, m_size), m_glow);
    p.restore();
}

void DialFace::paintArcBand(QPainter& p, const QRect& band, const Look& look, qreal dpr) const {
    if (!look.ring)
        return;
    // The looks of the three statuses, weighted by how far each status change has eased in.
    const double run = look.running;
    const double pause = look.paused;
    const double idle = std::max(0.0, 1 - run - pause);
    const RGBA& accent = look.accent;
    const RGBA idleColour = Theme::inkDisabled;
    const RGBA pausedColour = accent.mix(RGBA::white(0.3), 0.55);
    auto blend = [&](double RGBA::*channel) {
        return idleColour.*channel * idle + accent.*channel * run + pausedColour.*channel * pause;
    };
    const double total = idle + run + pause;
    const RGBA colour{blend(&RGBA::r) / total, blend(&RGBA::g) / total, blend(&RGBA::b) / total,
                      blend(&RGBA::a) / total};
    QPen pen(toQColor(colour), 2.5 * s());
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Half the pen and two device pixels, for the antialiased edge.
    p.drawPath(remainingArcWithin({m_size / 2, m_size / 2}, sweepRadius * s(), look.elapsed, band,
                                  pen.widthF() / 2 + 2 / dpr));
}

// The head is drawn over the arc rather than into it, straight onto what shows it, so that its
// glows blend with the arc as they always did.
void DialFace::paintHead(QPainter& p, const Look& look, double elapsed) const {
    const double run = look.running;
    if (run <= 0.001)
        return;
    p.save();
    p.setOpacity(run);
    const QPointF head = pointOnCircle({m_size / 2, m_size / 2}, sweepRadius * s(), elapsed);
    const double headR = 3 * s();
    drawGlow(p, head, headR, 7 * s(), look.accent.opacity(0.5));
    drawGlow(p, head, headR, 3 * s(), look.accent);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(head, headR, headR);
    p.restore();
}

void DialFace::paintStatus(QPainter& p, const Look& look) const {
    if (!look.readout)
        return;
    const double run = look.running;
    if (run > 0.001)
        drawGlow(p, look.dot, 2.5, 5, look.accent.opacity(run));
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(look.live));
    p.drawEllipse(look.dot, 2.5, 2.5);
}

void DialFace::paintBars(QPainter& p, const Look& look) const {
    if (look.barCount == 0)
        return;
    const double shift = look.barsShift;
    auto barColour = [&](qint64 i, qint64 completed) {
        if (i < completed)
            return look.accent;
        if (i == completed)
            return Theme::dialBarNext;
        return Theme::dialBar;
    };
    p.setPen(Qt::NoPen);
    double x = look.bars.x();
    for (qint64 i = 0; i < look.barCount; ++i) {
        const RGBA fill =
            interpolate(barColour(i, look.barsFrom), barColour(i, look.barsTo), shift);
        p.setBrush(toQColor(fill));
        p.drawRoundedRect(QRectF(x, look.bars.y(), look.barWidth, look.bars.height()), 2, 2);
        x += look.barWidth + barGap;
    }
}
