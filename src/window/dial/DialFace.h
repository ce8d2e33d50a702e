#pragma once

#include <core/RGBA.h>

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>

class QPainter;

// What of the dial stands still between its changes, kept as images at device resolution: the
// bezel (drawn once per size), and the face in two layers, the sweep's glow with the status dot
// and the cycle bars, and the sweep's arc. The dial marks what changed (a new status, a moved
// sweep, a new palette) and the face draws again only there, the next time it is shown, so a
// frame of the sweep costs the few pixels around its head rather than the whole dial. The
// sweep's head, which moves on every one of those frames, is drawn live over the layers.
//
// It knows nothing of widgets: the dial hands it what it shows (a Look) and repaints what it
// says changed.
class DialFace {
public:
    // The radius of the sweep, in design units (a dial 380 points across).
    static constexpr double sweepRadius = 158;
    // The room between two cycle bars, in points.
    static constexpr double barGap = 5;

    // Everything the face shows at one moment.
    struct Look {
        bool ring = true;
        // How far the sweep has come, below 1.
        double elapsed = 0;
        // How far the running and the paused look have eased in, each 0 to 1.
        double running = 0;
        double paused = 0;
        RGBA accent;
        // The status dot's colour.
        RGBA live;
        // Whether the readout has room to show (the dial is laid out).
        bool readout = false;
        QPointF dot;
        QRectF status;
        // The row of cycle bars: how many, how wide, and the fade from the look of `barsFrom`
        // completed sessions to that of `barsTo`.
        QRectF bars;
        qint64 barCount = 0;
        double barWidth = 0;
        qint64 barsFrom = 0, barsTo = 0;
        double barsShift = 1;
    };

    double size() const { return m_size; }
    // A new size: everything is drawn again.
    void setSize(double size);
    // The square the face covers, in points.
    QRect bounds() const;

    // Marks part of the face to draw again before it is next shown.
    void invalidate(const QRegion& region);
    // The glow is blurred again whole, as after a new palette.
    void dropGlow() { m_glowElapsed = -1; }
    // Makes the layers fit `dpr` (all of them stale when they did not) and says whether any
    // part waits to be drawn again.
    bool isStale(qreal dpr);
    // Draws again what is stale, as `look` shows it. The sweep is drawn as it is now wherever
    // part of the face is drawn, so where it was drawn before is drawn again too: returns that
    // part when it was not stale yet, for the caller to repaint; empty otherwise.
    QRegion draw(const Look& look, qreal dpr);

    // The layers, back to front, for the painter's clip.
    void paintBezel(QPainter& p, qreal dpr);
    void paintFace(QPainter& p) const;
    void paintArc(QPainter& p) const;
    // The sweep's head with its glows at `elapsed` of the phase, over the layers.
    void paintHead(QPainter& p, const Look& look, double elapsed) const;

    // Where the sweep's head lies, with room for its glow, at `elapsed` of the phase.
    QRectF headRect(double elapsed) const;
    // What of the face the end of the sweep changes in moving from `from` to `to`.
    QRectF sweepChange(double from, double to) const;
    // What of the face the sweep changes in moving from where the face shows it (its head and
    // its glow) to `elapsed`.
    QRectF sweepMoved(double elapsed) const;

private:
    double s() const { return m_size / 380.0; }
    const QImage& glowImage(const Look& look);
    void paintGlow(QPainter& p, const Look& look) const;
    // The arc, drawn into `band` (the painter's clip).
    void paintArcBand(QPainter& p, const QRect& band, const Look& look, qreal dpr) const;
    void paintStatus(QPainter& p, const Look& look) const;
    void paintBars(QPainter& p, const Look& look) const;

    double m_size = 0;
    QImage m_bezel;
    QImage m_face;     // the sweep's glow, the status dot and the bars over a clear ground
    QImage m_arc;      // the sweep's arc, a layer of its own
    QImage m_glowMask; // the arc's stroke before the blur, at half resolution
    QRegion m_stale;   // parts of the face to draw again
    QImage m_glow;
    double m_glowElapsed = -1;
    QRgb m_glowAccent = 0;
    double m_headElapsed = 0; // where the face shows the head
};
