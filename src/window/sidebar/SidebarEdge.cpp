/*
 * Paints the sidebar's left edge as an overlay that lets the mouse through. Floating, it is a
 * plain hairline; beneath the main area, it is a shade with an accent glow of three layers on top.
 * The glow level eases towards its target and scales all three layers together.
 */
#include <window/sidebar/SidebarEdge.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

SidebarEdge::SidebarEdge(bool beneath, double glow, QWidget* parent)
    : QWidget(parent), m_beneath(beneath), m_glow(glow, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SidebarEdge::setBeneath(bool beneath) {
    if (beneath == m_beneath)
        return;
    m_beneath = beneath;
    update();
}

void SidebarEdge::setGlow(double glow) {
    m_glow.animate(glow, Animation::easeInOut(1.2));
}

void SidebarEdge::changeEvent(QEvent* event) {
    // The accent is read afresh in each paint, so a repaint is enough to pick it up.
    if (event->type() == QEvent::PaletteChange)
        update(); // a new accent
    QWidget::changeEvent(event);
}

void SidebarEdge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double h = height();
    if (!m_beneath) {
        p.fillRect(QRectF(0, 0, 1, h), toQColor(Theme::stroke));
        return;
    }

    // The main area's shade falling on the sidebar.
    QLinearGradient shade(0, 0, 44, 0);
    shade.setColorAt(0, toQColor(Theme::sidebarShade));
    shade.setColorAt(0.35, toQColor(Theme::sidebarShadeMid));
    shade.setColorAt(1, toQColor(RGBA::clear()));
    p.fillRect(QRectF(0, 0, 44, h), shade);

    const double glow = m_glow.value();
    // At zero the shade alone remains.
    if (glow <= 0)
        return;
    const RGBA accent = accentOf(this);
    const QRectF region(0, 0, glowWidth, h);
    p.setClipRect(region);
    // Screen blending only ever lightens what lies below, so the glow never darkens text.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    // Multiplies each layer's own alpha: at glow 0.5 the line below starts at 0.17 instead of
    // 0.34.
    p.setOpacity(glow);

    QLinearGradient line(0, 0, 2, 0);
    line.setColorAt(0, toQColor(accent.opacity(0.34)));
    line.setColorAt(1, toQColor(accent.opacity(0)));
    p.fillRect(QRectF(0, 0, 2, h), line);

    // An ellipse 440 wide and 0.92 H tall centred on the edge: a circle gradient squeezed.
    const double rx = 220;
    const double ry = 0.46 * h;
    // With no height the vertical scale would be 0, which flattens the gradient to nothing.
    if (ry > 0) {
        p.save();
        p.translate(0, h / 2);
        // At h = 800, ry is 368 and the scale about 1.67, so the circle's 220 above and below the
        // centre become 368.
        p.scale(1, ry / rx);
        QRadialGradient bloom(QPointF(0, 0), rx);
        bloom.setColorAt(0, toQColor(accent.opacity(0.22)));
        // The bloom is already clear at 0.72 of the radius, about 158 across, well inside the
        // ellipse.
        bloom.setColorAt(0.72, toQColor(accent.opacity(0)));
        bloom.setColorAt(1, toQColor(accent.opacity(0)));
        // Only the right half is filled, as the centre lies on the edge itself.
        p.fillRect(QRectF(0, -rx, rx, 2 * rx), bloom);
        p.restore();
    }

    QLinearGradient wash(0, 0, glowWidth, 0);
    wash.setColorAt(0, toQColor(accent.opacity(0.09)));
    wash.setColorAt(0.62, toQColor(accent.opacity(0)));
    wash.setColorAt(1, toQColor(accent.opacity(0)));
    p.fillRect(region, wash);
}
