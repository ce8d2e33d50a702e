/*
 * Renders large characters into images once and afterwards only copies them. A draw maps the
 * baseline origin to device pixels, finds or makes the image for that place, and maps the image's
 * corner back to the painter's coordinates. Blurred copies depend on no place and live in a second
 * hash. Both hashes are keyed by a string of what shapes the pixels, and entries stay until
 * cleared.
 */
#include "GlyphAtlas.h"

#include "Blur.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Places are kept to 1/256 of a device pixel: finer than any visible difference, and the
// countdown's places repeat exactly.
constexpr double positionSteps = 256;

QString keyOf(QChar ch, const QFont& font, const QColor& colour, qreal dpr, QPointF device,
              double scale = 1, double blur = 0) {
    // Device x values of 10 and 10.001 both become 2560 in the key, so they share the image
    // rendered for whichever came first.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(ch)
        .arg(font.key())
        .arg(colour.rgba(), 0, 16)
        .arg(dpr)
        .arg(qRound64(device.x() * positionSteps))
        .arg(qRound64(device.y() * positionSteps))
        .arg(scale)
        .arg(blur);
}

} // namespace

const GlyphAtlas::Glyph& GlyphAtlas::glyph(QChar ch, const QFont& font, const QColor& colour,
                                           qreal dpr, QPointF device) {
    const QString key = keyOf(ch, font, colour, dpr, device);
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end())
        return *it;
    // The character's ink on the device, with a pixel to spare all round.
    const QRectF ink = QFontMetricsF(font).boundingRect(ch);
    // Ink is relative to the baseline start: at device x 10.3 and dpr 2, ink starting at 1 has its
    // left edge at 12.3, which aligns to 12 and widens to 10.
    const QRect box = QRectF(device.x() + ink.x() * dpr, device.y() + ink.y() * dpr,
                             ink.width() * dpr, ink.height() * dpr)
                          .toAlignedRect()
                          .adjusted(-2, -2, 2, 2);
    Glyph made;
    made.corner = box.topLeft();
    made.image = QImage(box.size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    made.image.fill(Qt::transparent);
    made.image.setDevicePixelRatio(dpr);
    QPainter p(&made.image);
    // The painter works in points once the image has its ratio, so device values are divided by
    // it. With the corner at 10, a baseline at 10.3 keeps its 0.3 of a pixel.
    p.translate(-QPointF(box.topLeft()) / dpr);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(device / dpr, QString(ch));
    p.end();
    // The reference points into the hash and is good only until the hash next changes.
    return *m_glyphs.insert(key, made);
}

void GlyphAtlas::draw(QPainter& painter, QPointF origin, QChar ch, const QFont& font,
                      const QColor& colour) {
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QTransform toDevice = painter.deviceTransform();
    const Glyph& g = glyph(ch, font, colour, dpr, toDevice.map(origin));
    // Back to the painter's coordinates: the image's corner falls on a whole device pixel.
    painter.drawImage(toDevice.inverted().map(QPointF(g.corner)), g.image);
}

const GlyphAtlas::Soft& GlyphAtlas::soft(QChar ch, const QFont& font, const QColor& colour,
                                         double pixelsPerPoint, double blur) {
    const QString key = keyOf(ch, font, colour, 1, {}, pixelsPerPoint, blur);
    auto it = m_soft.find(key);
    if (it != m_soft.end())
        return *it;
    const double k = pixelsPerPoint;
    const QRectF ink = QFontMetricsF(font).boundingRect(ch);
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
        // Shifting before scaling keeps the offset in image pixels.
        m.translate(-box.topLeft());
        m.scale(k, k);
        m.setFont(font);
        m.setPen(Qt::black);
        m.drawText(QPointF(0, 0), QString(ch));
    }
    blurAlpha(mask, blur);
    Soft made;
    // A box whose left is -6 puts the baseline start 6 pixels into the image.
    made.origin = -QPointF(box.topLeft());
    made.image = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    made.image.fill(colour);
    QPainter g(&made.image);
    g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    g.drawImage(0, 0, mask);
    g.end();
    return *m_soft.insert(key, made);
}

void GlyphAtlas::clear() {
    m_glyphs.clear();
    m_soft.clear();
}
