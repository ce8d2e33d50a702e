/*
 * Draws a line icon by wrapping its markup in a small SVG document, rendering that to an image in
 * the wanted colour and painting the image over a frame. The widget only centres a square and
 * picks a colour; the static draw does the work and needs no widget. Two caches stand behind it:
 * parsed documents by icon, stroke and fill in IconCache, and coloured pictures by pixel size and
 * colour as well.
 */
#include <design/icons/Icon.h>

#include <design/icons/IconCache.h>

#include <QCache>
#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

Icon::Icon(Lucide icon, double size, double stroke, bool filled, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_stroke(stroke), m_filled(filled) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Icon::setColor(const QColor& colour) {
    // An unset colour compares unequal to any given one, so the first call stores its colour even
    // if it matches the palette's.
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

QSize Icon::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void Icon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The square stays centred when the widget is larger: 15 points in a width of 20 start at 2.5.
    const QRectF frame((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    draw(painter, frame, m_icon, m_colour.value_or(palette().color(QPalette::WindowText)), m_stroke,
         m_filled);
}

QString Icon::numberText(double value) {
    const double magnitude = std::abs(value);
    // Very small, very large and non-finite values take the exponent form or a word and get no
    // ".0"; zero is kept out of this branch and gives "0.0".
    if (!std::isfinite(value) || (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16)))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString Icon::cacheKey(Lucide icon, double stroke, bool filled) {
    return icon.rawValue() + QLatin1Char('-') + numberText(stroke) + QLatin1Char('-') +
           (filled ? QLatin1String("true") : QLatin1String("false"));
}

QByteArray Icon::document(Lucide icon, double stroke, bool filled) {
    QByteArray doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                     "viewBox=\"0 0 24 24\" fill=\"";
    doc += filled ? "black" : "none";
    // The width is in grid units: a stroke of 2 on an icon 15 points wide comes out 2 * 15 / 24 =
    // 1.25 points thick.
    doc += "\" stroke=\"black\" stroke-width=\"";
    doc += numberText(stroke).toUtf8();
    doc += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    doc += icon.markup().toByteArray();
    doc += "</svg>";
    return doc;
}

void Icon::draw(QPainter& painter, const QRectF& frame, Lucide icon, const QColor& colour,
                double stroke, bool filled) {
    QSvgRenderer* renderer = IconCache::renderer(cacheKey(icon, stroke, filled),
                                                 [&] { return document(icon, stroke, filled); });
    if (!renderer->isValid() || frame.isEmpty())
        return;

    // Render the icon's coverage at the resolution it lands on the device, then colour it in:
    // the document is black, only its shape counts.
    const QTransform& world = painter.worldTransform();
    // The root of the determinant is the mean scale: doubling both axes gives 4, so 2, while a
    // pure rotation gives 1.
    const double worldScale = std::sqrt(std::abs(world.determinant()));
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::max(worldScale, 0.01) * dpr;
    // Rounded up, so 15 points at a ratio of 1.5 (22.5) get 23 pixels.
    const QSize pixels(int(std::ceil(frame.width() * scale)),
                       int(std::ceil(frame.height() * scale)));
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096)
        return;
    // Kept per size and colour: a view that repaints with what lies beneath it (a glow that
    // breathes under the controls) draws its icons again many times alike, and rendering the
    // document costs far more than copying its picture.
    static QCache<QString, QImage> pictures(128);
    const QString key = cacheKey(icon, stroke, filled) + QLatin1Char('-') +
                        QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height()) + QLatin1Char('-') +
                        QString::number(colour.rgba64(), 16);
    QImage* coverage = pictures.object(key);
    if (!coverage) {
        coverage = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        coverage->fill(Qt::transparent);
        {
            QPainter p(coverage);
            p.setRenderHint(QPainter::Antialiasing);
            renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            // SourceIn keeps the alpha already drawn and replaces the colour, so a half-covered
            // edge pixel becomes the colour at half strength.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(coverage->rect(), colour);
        }
        // The cache takes ownership; at the default cost of 1 against 128 the new picture is not
        // dropped at once, so it can still be drawn below.
        pictures.insert(key, coverage);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, *coverage);
    painter.restore();
}
