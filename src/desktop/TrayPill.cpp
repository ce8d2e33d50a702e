#include <desktop/TrayPill.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/DigitCells.h>

#include <QPainter>
#include <QPainterPath>

QImage TrayPill::image(const QString& text, RGBA color, bool filled, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Laid out as an 18-point-high pill in a 22-point square, then scaled to the pixels.
    const double k = side / 22.0;
    const QColor pill = toQColor(RGBA(color.r, color.g, color.b, 1));
    const QColor ink = filled ? toQColor(Theme::onAccent) : pill;
    const QRectF r =
        QRectF(0, 2 * k, side, 18 * k).adjusted(0.75 * k, 0.75 * k, -0.75 * k, -0.75 * k);
    QPainterPath path;
    path.addRoundedRect(r, 5.5 * k, 5.5 * k);
    if (filled)
        p.fillPath(path, pill);
    else
        p.strokePath(path, QPen(pill, 1.5 * k));

    // The text is as large as the pill's height allows, and shrinks until it fits inside the
    // pill with a little room at the ends.
    const double room = r.width() - 3 * k;
    double size = 15 * k;
    QFont font = Theme::ui(size, QFont::DemiBold);
    while (size > 4 && DigitCells::width(text, font) > room) {
        size -= 0.5;
        font = Theme::ui(size, QFont::DemiBold);
    }
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(ink);
    const double w = DigitCells::width(text, font);
    const double baseline = r.center().y() + (m.ascent() - m.descent()) / 2;
    DigitCells::draw(p, QPointF(r.left() + (r.width() - w) / 2, baseline), text);
    return image;
}
