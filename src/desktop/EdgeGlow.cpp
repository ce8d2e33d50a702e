/*
 * Draws a coloured glow along the widget's edge, flashing from the first show event. flash()
 * re-arms itself by timer and drives two pieces of state: the opacity m_glow and the on/off flag
 * m_lit. With translucency, paintEvent() draws a cached blurred band and a thin line at that
 * opacity; without it the fill is solid, and opaqueShape() turns m_lit into the visible ring.
 */
#include <desktop/EdgeGlow.h>

#include <design/RGBAColor.h>
#include <design/paint/Blur.h>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr double wideStroke = 70;
constexpr double blurRadius = 60;
constexpr double thinStroke = 3;
// The wide stroke is blurred so much that a quarter of the resolution loses nothing.
constexpr double bandScale = 0.25;

} // namespace

EdgeGlow::EdgeGlow(RGBA color, QWidget* parent) : EdgeGlow(color, Timing(), parent) {}

EdgeGlow::EdgeGlow(RGBA color, const Timing& timing, QWidget* parent)
    : AlertView(parent), m_color(color), m_timing(timing), m_glow(0, this) {}

void EdgeGlow::showEvent(QShowEvent* event) {
    AlertView::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    flash();
}

void EdgeGlow::flash() {
    ++m_flashes;
    m_lit = true;
    m_glow.set(peak);
    updateShape();
    QTimer::singleShot(m_timing.holdMs, this, [this] {
        m_glow.animate(0, Animation::easeOut(m_timing.fadeMs / 1000.0));
        // Drawn opaque, the band cannot fade; it goes dark once the fade is well under way.
        QTimer::singleShot(m_timing.fadeMs / 2, this, [this] {
            // With the default timings this runs at 40 + 275 = 315 ms, well before the next flash
            // at 620. A passMs shorter than holdMs plus half of fadeMs would let it darken the
            // following flash.
            m_lit = false;
            updateShape();
        });
    });
    if (m_flashes < flashCount)
        QTimer::singleShot(m_timing.passMs, this, [this] { flash(); });
}

QRegion EdgeGlow::opaqueShape() const {
    if (!m_lit)
        return {};
    const QRect r = rect();
    return QRegion(r).subtracted(r.adjusted(opaqueBand, opaqueBand, -opaqueBand, -opaqueBand));
}

const QImage& EdgeGlow::blurredBand() {
    // A 1920 x 1080 widget gets a 480 x 270 image; the minimum of 1 keeps the image valid for an
    // empty widget.
    const QSize pixels(std::max(1, int(std::ceil(width() * bandScale))),
                       std::max(1, int(std::ceil(height() * bandScale))));
    if (m_band.size() == pixels)
        return m_band;
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(bandScale, bandScale);
        const QRectF r = QRectF(rect());
        QPainterPath path;
        path.addRect(r);
        // Under the path's default odd-even fill the inner rectangle is a hole, leaving a ring 70
        // points wide.
        path.addRect(r.adjusted(wideStroke, wideStroke, -wideStroke, -wideStroke));
        p.fillPath(path, Qt::black);
    }
    blurAlpha(mask, blurRadius * bandScale);
    m_band = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_band.fill(Qt::transparent);
    QPainter p(&m_band);
    p.drawImage(0, 0, mask);
    // SourceIn keeps the blurred alpha and replaces only the mask's black with the glow colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(m_band.rect(), toQColor(m_color));
    return m_band;
}

void EdgeGlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!translucent()) {
        p.fillRect(rect(), toQColor(m_color.opacity(1)));
        return;
    }
    const double g = m_glow.value();
    if (!(g > 0))
        return;
    p.setClipRect(rect());
    p.setOpacity(g);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), blurredBand());
    const QRectF r = QRectF(rect());
    QPainterPath thin;
    thin.addRect(r);
    thin.addRect(r.adjusted(thinStroke, thinStroke, -thinStroke, -thinStroke));
    p.fillPath(thin, toQColor(m_color));
}
