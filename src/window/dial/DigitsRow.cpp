#include <window/dial/DigitsRow.h>

#include <window/dial/Dial.h>
#include <window/dial/ReadoutAccessible.h>

#include <design/paint/DeviceImage.h>
#include <design/paint/PaintBands.h>

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

DigitsRow::DigitsRow(Dial* dial) : QWidget(dial), m_dial(dial) {
    static const bool accessible = [] {
        QAccessible::installFactory(&ReadoutAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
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
    m_stale += inside;
    update(inside);
}

void DigitsRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_beneath = {};
}

void DigitsRow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (m_opaque) {
        const qreal dpr = devicePixelRatioF();
        const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        if (m_beneath.size() != pixels || m_beneath.devicePixelRatio() != dpr) {
            m_beneath = QImage(pixels, QImage::Format_RGB32);
            m_beneath.setDevicePixelRatio(dpr);
            m_stale = rect();
        }
        // The dial moved over the room, which stayed where it was: all of the copy shows the
        // room where the row no longer lies.
        // So does a move within the window, which may change where the copy's pixels fall.
        const QPoint offset = m_dial->backdropOffset();
        const QPoint place = mapTo(window(), QPoint());
        if (offset != m_beneathOffset || place != m_beneathPlace) {
            m_beneathOffset = offset;
            m_beneathPlace = place;
            m_stale = rect();
        }
        // Bringing the dial's face up to date may find more of the copy stale.
        m_dial->bringFaceUpToDate();
        if (!m_stale.isEmpty()) {
            // The copy's pixels are the window's, moved by the whole pixels where the copy
            // lands: what is drawn into it then lands on the very pixels it takes drawn
            // straight into the window, also where a place in points falls between pixels.
            QImage pixels(m_beneath.bits(), m_beneath.width(), m_beneath.height(),
                          m_beneath.bytesPerLine(), m_beneath.format());
            const QPointF device = QPointF(mapTo(window(), QPoint())) * dpr;
            const QPointF shift = device - QPointF(landingPixel(device)) - QPointF(pos()) * dpr;
            QPainter b(&pixels);
            b.setWorldTransform(QTransform(dpr, 0, 0, dpr, shift.x(), shift.y()));
            m_dial->paintBeneath(b, std::exchange(m_stale, {}).translated(pos()));
        }
    }
    // Rectangle by rectangle: each copy and glyph then takes the engine's plain blit. At a
    // pixel ratio of 2 a digit's rectangle is taller than the engine's threshold for spreading
    // a blit over its thread pool, so tall rectangles are cut in two.
    p.translate(-pos());
    for (const QRect& r : paintBands(event->region(), devicePixelRatioF(), 95)) {
        const QRect area = r.translated(pos());
        p.setClipRect(area);
        if (m_opaque)
            drawDeviceImage(p, pos(), m_beneath);
        m_dial->paintDigits(p, area);
    }
}
