/*
 * Paints a soft shadow for a rounded rectangle. The shape's blurred coverage depends on size,
 * corner and blur alone, so it is kept in a small cache shared by all calls, while colour and
 * offset are applied afresh on each call. The mask is padded so the blur can run out, and
 * stretched back to full size if it was made at reduced scale.
 */
#include "Shadow.h"

#include "RGBAColor.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// One box blur pass over the alpha channel, along rows or columns.
void boxBlur(QImage& image, int radius, bool horizontal) {
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // The line is overwritten as the window slides, so the sums read from a copy.
    std::vector<int> source(length);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        for (int i = 0; i < length; ++i)
            source[i] = at(i);
        int sum = 0;
        const int window = 2 * radius + 1;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[i] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= source[out];
            if (in < length)
                sum += source[in];
        }
    }
}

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
    // Three box passes come close to a Gaussian whose deviation is half the blur radius.
    const double sigma = blurRadius / 2 * scale;
    // Three boxes of width w have a variance of (w * w - 1) / 4, solved here for the box radius. A
    // blur of 24 at quarter scale has sigma 3, which gives 2.54, rounded to 3.
    const int box = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, box, true);
        boxBlur(mask, box, false);
    }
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
    // Scale and pad follow from the blur radius, so the key leaves them out.
    const QString key = QStringLiteral("%1x%2-%3-%4")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(cornerRadius)
                            .arg(blurRadius);
    QImage* mask = cache.object(key);
    if (!mask) {
        mask = new QImage(blurredShape(shape.size(), cornerRadius, blurRadius, pad, scale));
        // The cache owns the mask from here and may delete it on a later insert.
        cache.insert(key, mask);
    }
    QImage tinted(mask->size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, *mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), toQColor(colour));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is sized from the mask, whose dimensions were rounded up: 173 points at quarter
    // scale make 44 pixels, drawn 176 wide so the shape is not squeezed.
    const QRectF target(shape.topLeft() + offset - QPointF(pad, pad),
                        QSizeF(mask->width() / scale, mask->height() / scale));
    painter.drawImage(target, tinted);
    painter.restore();
}
