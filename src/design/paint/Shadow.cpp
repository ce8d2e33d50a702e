#include <design/paint/Shadow.h>

#include <design/RGBAColor.h>
#include <design/paint/Blur.h>

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The blurred coverage of a rounded rectangle of the given size, with `pad` of room around it,
// at `scale` of full resolution.
QImage blurredShape(QSizeF size, double cornerRadius, double blurRadius, double pad, double scale) {
    const QSize pixels(int(std::ceil((size.width() + 2 * pad) * scale)),
                       int(std::ceil((size.height() + 2 * pad) * scale)));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(pad, pad), size), cornerRadius, cornerRadius);
        p.fillPath(path, Qt::black);
    }
    blurAlpha(mask, blurRadius * scale);
    return mask;
}

} // namespace

void drawShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double blurRadius,
                QPointF offset, const RGBA& colour) {
    if (shape.isEmpty())
        return;
    // Large blurs hide detail, so they are rendered at a quarter of the resolution.
    const double scale = blurRadius >= 12 ? 0.25 : 1.0;
    const double pad = std::ceil(blurRadius * 1.5);
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2-%3-%4")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(cornerRadius)
                            .arg(blurRadius);
    QImage* mask = cache.object(key);
    if (!mask) {
        mask = new QImage(blurredShape(shape.size(), cornerRadius, blurRadius, pad, scale));
        cache.insert(key, mask);
    }
    // Tinted once per colour too: a shadow under a view that repaints with what lies beneath
    // it (a glow that breathes) is drawn again many times in one colour.
    static QCache<QString, QImage> tints(64);
    const QColor tint = toQColor(colour);
    const QString tintKey = key + QLatin1Char('-') + QString::number(tint.rgba64(), 16);
    QImage* tinted = tints.object(tintKey);
    if (!tinted) {
        tinted = new QImage(mask->size(), QImage::Format_ARGB32_Premultiplied);
        tinted->fill(Qt::transparent);
        {
            QPainter p(tinted);
            p.drawImage(0, 0, *mask);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted->rect(), tint);
        }
        tints.insert(tintKey, tinted);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(shape.topLeft() + offset - QPointF(pad, pad),
                        QSizeF(mask->width() / scale, mask->height() / scale));
    painter.drawImage(target, *tinted);
    painter.restore();
}
