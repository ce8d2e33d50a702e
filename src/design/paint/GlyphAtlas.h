#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

// Characters of one font rendered once into images and kept, one image per character, colour,
// device pixel ratio and place within a device pixel, so that text that repaints many times a
// second (the countdown, whose places repeat) costs a few image copies. Glyphs larger than the
// painter's own glyph cache would otherwise be filled from their outlines on every paint. The
// outlines are filled at the same place within a device pixel as they are shown at (their
// rasterising depends on it, and not on whole pixels), so a copy lands on exactly the pixels
// that drawing the character there gives. For large glyphs only: small text is blended with a
// gamma that only an opaque target gets.
class GlyphAtlas {
public:
    // The font drawn with; a different one forgets every image.
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }

    // Draws `ch` with the left end of its baseline at `origin`, in `colour`, at the painter's
    // opacity.
    void draw(QPainter& painter, QPointF origin, QChar ch, const QColor& colour);
    // The character drawn into an image of `pixelsPerPoint`, blurred by `blur` of its pixels,
    // with room around it for the blur; `origin` is where its baseline starts, in pixels of the
    // image. For soft copies of glyphs in motion, stretched over their place when drawn.
    struct Soft {
        QImage image;
        QPointF origin;
    };
    const Soft& soft(QChar ch, const QColor& colour, double pixelsPerPoint, double blur);
    // Draws the soft copy with the left end of its baseline at `origin`, as stretching its image
    // over its place with smooth filtering draws it, at the painter's opacity. The stretched
    // copy is made once for each place within a device pixel, so a glyph that moves by whole
    // device pixels is then only blended, never filtered again.
    void drawSoft(QPainter& painter, QPointF origin, QChar ch, const QColor& colour,
                  double pixelsPerPoint, double blur);

    // Forgets every image.
    void clear();
    qsizetype size() const { return m_glyphs.size() + m_soft.size() + m_stretched.size(); }

    struct Key {
        char16_t ch;
        QRgb colour;
        qint64 x, y; // the place within a device pixel, in 256ths, or a soft image's scale and blur
        bool operator==(const Key&) const = default;
    };

private:
    static Key softKey(QChar ch, const QColor& colour, double pixelsPerPoint, double blur);

    struct Glyph {
        QImage image;
        QPoint corner; // where the image lies, in device pixels from the device pixel of the
                       // origin
    };

    QFont m_font;
    QHash<Key, Glyph> m_glyphs;
    QHash<Key, Soft> m_soft;
    struct StretchedKey {
        Key soft;
        qint64 x, y; // the origin's place within a device pixel, in 256ths
        bool operator==(const StretchedKey&) const = default;
    };
    friend size_t qHash(const StretchedKey& key, size_t seed) {
        return qHashMulti(seed, key.soft.ch, key.soft.colour, key.soft.x, key.soft.y, key.x, key.y);
    }
    QHash<StretchedKey, Glyph> m_stretched;
};

inline size_t qHash(const GlyphAtlas::Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.ch, key.colour, key.x, key.y);
}
