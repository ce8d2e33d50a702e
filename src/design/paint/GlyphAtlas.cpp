#include <design/paint/GlyphAtlas.h>

#include <design/paint/Blur.h>
#include <design/paint/DeviceImage.h>

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Places are kept to 1/256 of a device pixel: finer than any visible difference, and the
// countdown's places repeat exactly.
constexpr double positionSteps = 256;
} // namespace

void GlyphAtlas::setFont(const QFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    clear();
}

void GlyphAtlas::draw(QPainter& painter, QPointF origin, QChar ch, const QColor& colour) {
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QTransform toDevice = painter.deviceTransform();
    const QPointF device = toDevice.map(origin);
    // Kept by the place within a device pixel: a rolling digit passes through many places a
    // whole number of pixels apart, and its outline fills those alike, so one image serves
    // them all and the atlas stays small enough never to be emptied while a timer runs.
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF within = device - whole;
    const Key key{ch.unicode(), colour.rgba(), qRound64(within.x() * positionSteps),
                  qRound64(within.y() * positionSteps)};
    auto it = m_glyphs.find(key);
    if (it == m_glyphs.end()) {
        // The character's ink on the device, with a pixel to spare all round.
        const QRectF ink = QFontMetricsF(m_font).boundingRect(ch);
        const QRect box = QRectF(within.x() + ink.x() * dpr, within.y() + ink.y() * dpr,
                                 ink.width() * dpr, ink.height() * dpr)
                              .toAlignedRect()
                              .adjusted(-2, -2, 2, 2);
        Glyph made;
        made.corner = box.topLeft();
        made.image = QImage(box.size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.image.setDevicePixelRatio(dpr);
        QPainter p(&made.image);
        p.translate(-QPointF(box.topLeft()) / dpr);
        p.setFont(m_font);
        p.setPen(colour);
        p.drawText(within / dpr, QString(ch));
        p.end();
        it = m_glyphs.insert(key, made);
    }
    // Back to the painter's coordinates: the image's corner falls on a whole device pixel.
    drawDeviceImage(painter, toDevice.inverted().map(whole + QPointF(it->corner)), it->image);
}

GlyphAtlas::Key GlyphAtlas::softKey(QChar ch, const QColor& colour, double pixelsPerPoint,
                                    double blur) {
    return {ch.unicode(), colour.rgba(), qRound64(pixelsPerPoint * positionSteps),
            -1 - qRound64(blur * positionSteps)};
}

const GlyphAtlas::Soft& GlyphAtlas::soft(QChar ch, const QColor& colour, double pixelsPerPoint,
                                         double blur) {
    const Key key = softKey(ch, colour, pixelsPerPoint, blur);
    auto it = m_soft.find(key);
    if (it != m_soft.end())
        return *it;
    const double k = pixelsPerPoint;
    const QRectF ink = QFontMetricsF(m_font).boundingRect(ch);
    const double pad = 2 * blur + 2;
    const QRect box = QRectF(ink.x() * k - pad, ink.y() * k - pad, ink.width() * k + 2 * pad,
                             ink.height() * k + 2 * pad)
                          .toAlignedRect();
    QImage mask(box.size().expandedTo({1, 1}), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.setRenderHint(QPainter::TextAntialiasing);
        m.translate(-box.topLeft());
        m.scale(k, k);
        m.setFont(m_font);
        m.setPen(Qt::black);
        m.drawText(QPointF(0, 0), QString(ch));
    }
    blurAlpha(mask, blur);
    Soft made;
    made.origin = -QPointF(box.topLeft());
    made.image = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    made.image.fill(colour);
    QPainter g(&made.image);
    g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    g.drawImage(0, 0, mask);
    g.end();
    return *m_soft.insert(key, made);
}

void GlyphAtlas::drawSoft(QPainter& painter, QPointF origin, QChar ch, const QColor& colour,
                          double pixelsPerPoint, double blur) {
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QTransform toDevice = painter.deviceTransform();
    const QPointF device = toDevice.map(origin);
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF within = device - whole;
    const StretchedKey key{softKey(ch, colour, pixelsPerPoint, blur),
                           qRound64(within.x() * positionSteps),
                           qRound64(within.y() * positionSteps)};
    auto it = m_stretched.find(key);
    if (it == m_stretched.end()) {
        // Stretched onto a clear image by the same mapping less whole device pixels: each pixel
        // takes the filtered value it would take in place, and blending it later at an opacity
        // gives what blending the filtered value there would.
        const Soft& soft = this->soft(ch, colour, pixelsPerPoint, blur);
        const QPointF corner = within - soft.origin / pixelsPerPoint * dpr;
        const QPointF shift(std::floor(corner.x()), std::floor(corner.y()));
        const QPointF inside = corner - shift;
        const QSizeF stretched = QSizeF(soft.image.size()) / pixelsPerPoint * dpr;
        Glyph made;
        made.corner = shift.toPoint();
        made.image = QImage(int(std::ceil(inside.x() + stretched.width())) + 1,
                            int(std::ceil(inside.y() + stretched.height())) + 1,
                            QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        QPainter p(&made.image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(inside, stretched), soft.image);
        p.end();
        made.image.setDevicePixelRatio(dpr);
        it = m_stretched.insert(key, made);
    }
    drawDeviceImage(painter, toDevice.inverted().map(whole + QPointF(it->corner)), it->image);
}

void GlyphAtlas::clear() {
    m_glyphs.clear();
    m_soft.clear();
    m_stretched.clear();
}
