#include <design/access/FocusRing.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

QPainterPath focusRingPath(const QRectF& area) {
    const double inset = Theme::focusRingWidth / 2;
    const QRectF ring = area.adjusted(inset, inset, -inset, -inset);
    const double radius =
        std::min(Theme::focusRingRadius, std::min(ring.width(), ring.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(ring, radius, radius);
    return path;
}

void paintFocusRing(QPainter& p, const QPainterPath& ring, const QWidget* widget) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A wider dark line kept inside the ring's outline, then the ring over its outer part:
    // the dark band that shows lies just inside the ring.
    p.save();
    p.setClipPath(ring);
    p.setPen(QPen(toQColor(Theme::focusRingInner),
                  Theme::focusRingWidth + 2 * Theme::focusRingInnerWidth));
    p.drawPath(ring);
    p.restore();
    p.setPen(QPen(toQColor(accentOf(widget)), Theme::focusRingWidth));
    p.drawPath(ring);
    p.restore();
}
