/*
 * Draws the dial's digits in a child strip laid over it. When opaque, it keeps an image of what
 * the dial paints beneath, refreshes only the stale region of it, and draws the digits on top at
 * each paint.
 */
#include "DigitsRow.h"

#include "Dial.h"

#include <QPainter>

#include <cmath>

DigitsRow::DigitsRow(Dial* dial) : QWidget(dial), m_dial(dial) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DigitsRow::setOpaque(bool opaque) {
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    m_beneath = {};
    update();
}

void DigitsRow::beneathChanged(const QRegion& region) {
    const QRegion inside = region & rect();
    if (inside.isEmpty())
        return;
    // Regions add up here, since several changes may arrive before one paint clears them.
    m_stale += inside;
    update(inside);
}

void DigitsRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_beneath = {};
}

void DigitsRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_opaque) {
        const qreal dpr = devicePixelRatioF();
        const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        // Rounding up covers a partly used last pixel: 101 points at ratio 1.5 need 152. A new
        // image has undefined content, so all of it becomes stale.
        if (m_beneath.size() != pixels || m_beneath.devicePixelRatio() != dpr) {
            m_beneath = QImage(pixels, QImage::Format_RGB32);
            m_beneath.setDevicePixelRatio(dpr);
            m_stale = rect();
        }
        if (!m_stale.isEmpty()) {
            QPainter b(&m_beneath);
            b.setClipRegion(m_stale);
            m_dial->paintBeneath(b, geometry());
            m_stale = {};
        }
        p.drawImage(QPointF(0, 0), m_beneath);
    }
    p.translate(-pos());
    m_dial->paintDigits(p);
}
