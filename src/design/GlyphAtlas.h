#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

// Characters rendered once into images and kept, one image per character, font, colour, device
// pixel ratio and place on the device, so that text that repaints many times a second (the
// countdown, whose places repeat) costs a few image copies. Glyphs larger than the painter's own
// glyph cache would otherwise be filled from their outlines on every paint. The outlines are
// filled at the very device coordinates they are shown at (their rasterising depends on them),
// so a copy lands on exactly the pixels that drawing the character there gives. For large
// glyphs only: small text is blended with a gamma that only an opaque target gets.
class GlyphAtlas {
public:
    // Draws `ch` with the left end of its baseline at `origin`, in `font` and `colour`, at the
    // painter's opacity.
    void draw(QPainter& painter, QPointF origin, QChar ch, const QFont& font, const QColor& colour);
    // The character drawn into an image of `pixelsPerPoint`, blurred by `blur` of its pixels,
    // with room around it for the blur; `origin` is where its baseline starts, in pixels of the
    // image. For soft copies of glyphs in motion, stretched over their place when drawn.
    struct Soft {
        QImage image;
        QPointF origin;
    };
    const Soft& soft(QChar ch, const QFont& font, const QColor& colour, double pixelsPerPoint,
                     double blur);

    // Forgets every image (the font size changed, say).
    void clear();
    qsizetype size() const { return m_glyphs.size() + m_soft.size(); }

private:
    struct Glyph {
        QImage image;
        QPoint corner; // where the image lies, in device pixels
    };
    const Glyph& glyph(QChar ch, const QFont& font, const QColor& colour, qreal dpr,
                       QPointF device);

    QHash<QString, Glyph> m_glyphs;
    QHash<QString, Soft> m_soft;
};
