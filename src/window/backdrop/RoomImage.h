#pragma once

#include <window/backdrop/RoomFinish.h>

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSize>

#include <vector>

// The main area's backdrop as one opaque image at device resolution: the window colour, the
// user's picture (darkened), the aura's glow and, in the regular layout, the finish over them.
// Only the glow ever moves. The room is cut into tiles of points; when the glow changes, a tile
// is composed again only once its pixels would have moved by a visible step, so a slow breath
// costs a few small updates a second instead of a whole window per frame. Each point comes out
// exactly as painting the layers one over the other at one pixel a point gives, the glow
// included (its gradient image stretched with bilinear filtering and drawn at an opacity); at a
// higher pixel ratio each point's pixel fills its device pixels, as the picture and the finish
// always did, since the glow is far too soft to differ visibly within a point. So a breath
// costs the same at any ratio but for a plain copy.
class RoomImage {
public:
    // Where the glow is and how strong: the gradient image drawn `scale` times its natural
    // size (1100 points) around `centre` (points of the room), at `opacity`.
    struct Glow {
        double opacity = 0;
        double scale = 1;
        QPointF centre;
        bool operator==(const Glow&) const = default;
    };

    static constexpr double glowDiameter = 1100;
    // The share of the glow's radius at which its gradient has faded out.
    static constexpr double glowReach = 0.7;
    // A tile's side, in points.
    static constexpr int tileSide = 32;

    // A room of `size` points at `dpr` device pixels a point, with or without the finish.
    // Everything is laid again at the next update.
    void setLayout(QSize size, qreal dpr, bool finish);
    // The user's picture, filling the room with its aspect ratio kept and darkened; a null
    // image for none.
    void setPicture(const QImage& picture);
    // The glow's gradient image, made for the current phase colour; square.
    void setGlowImage(const QImage& glow);

    QSize size() const { return m_size; }
    qreal devicePixelRatio() const { return m_dpr; }
    bool isEmpty() const { return m_image.isNull(); }

    // Brings the image towards `glow`. A tile whose pixels would move by less than `threshold`
    // levels of 8 bits keeps its older glow for now; 0 makes the image exact. Returns the
    // device pixels that were composed again.
    QRegion update(const Glow& glow, double threshold);

    // How far, in levels of 8 bits, any pixel of a tile at distances `near` to `far` points from
    // the centre moves when the glow goes from `from` to `to` around the same centre.
    double stepWithin(const Glow& from, const Glow& to, double near, double far) const;
    // How far the brightest pixel (the centre) moves between two glows.
    double centreStep(const Glow& from, const Glow& to) const;

    const QImage& image() const { return m_image; }
    // How many points changed value in the last update.
    qint64 changedPixels() const { return m_changed; }

private:
    struct Tile {
        Glow glow;
        bool laid = false;
    };
    struct Sampling; // where each device pixel falls in the gradient image
    void layBase();
    // Composes `rect` of the room, one pixel a point, into `target`; returns how many pixels
    // changed.
    int compose(QImage& target, const QRect& rect, const Sampling* sampling);
    // Copies each point's pixel over its device pixels within `rect`.
    void stretch(const QRect& rect);
    double reach(const Glow& glow) const;
    // Finds how many levels a pixel moves per unit of the glow's alpha, once per change of
    // the layers rather than for every tile of every update.
    void measureLevels();

    QSize m_size;
    qreal m_dpr = 1;
    bool m_finish = false;
    QImage m_picture;
    QImage m_base; // the window colour with the picture over it, one pixel a point
    QImage m_glow;
    RoomFinish m_layers;
    QImage m_image;
    QImage m_points;           // the room at one pixel a point, above a ratio of 1
    std::vector<int> m_column; // the room's point under each device column
    std::vector<int> m_row;
    std::vector<int> m_columnStart; // the first device column of each point
    std::vector<int> m_rowStart;
    std::vector<QRgb> m_grainRows; // the finish's grain rows, each run on by a tile
    int m_tilesAcross = 0;
    std::vector<Tile> m_tiles;
    qint64 m_changed = 0;
    double m_levels = 0; // levels a pixel moves per unit of the glow's alpha
};
