#pragma once

#include <core/DockMode.h>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class LocalPrefs;

// The pure arithmetic of docking, in Qt screen coordinates (points, y growing downwards):
// where the docked window goes, what it leaves to other programs, how a pushed window fits
// into that and how windows that hugged the old boundary grow back.
struct DockGeometry {
    static constexpr double stripHeight = 48;
    static constexpr double sidebarWidth = 408;
    static constexpr double cornerMargin = 12;

    struct Layout {
        QRectF window;
        // Only the edge modes leave a rectangle to other programs.
        std::optional<QRectF> remaining;
    };

    // The docked window and the remaining rectangle for `mode` (not None) on the visible
    // frame `vf`, with the docked size `s` and what the sibling program last announced.
    static Layout layout(DockMode mode, const QRectF& vf, QSizeF s, const QString& peerEdge,
                         double peerThickness);

    // The strip thickness docking announces: for top and bottom at least 48, thicker when
    // the sibling holds the same edge with a thicker strip; 0 for every other mode.
    static double announcedThickness(DockMode mode, const QString& peerEdge, double peerThickness);

    // The frame to return to after undocking, chosen when docking begins: the current
    // frame, unless it (nearly) fills the screen in one direction or is tiny, when the
    // expanded size centred in `vf` is the better place to come back to.
    static QRectF preDockFrame(const QRectF& current, const QRectF& vf, QSizeF expanded);
    static QRectF centred(const QRectF& vf, QSizeF size);

    // The docked size and the size to come back to, from the presets; a stored size that is
    // not a finite number counts as its default.
    static QSizeF dockedSize(const LocalPrefs& prefs);
    static QSizeF expandedRestoreSize(const LocalPrefs& prefs);

    // Where a window with frame `f` goes to fit into `r`: only ever smaller, moved the
    // shortest way.
    static QRectF fit(const QRectF& f, const QRectF& r);

    // `f` stretched back to the edges of `vf` on every side where the previous remaining
    // rectangle `previous` had an inner boundary that `f` hugged (within 2 points).
    static QRectF reclaimed(const QRectF& f, const QRectF& previous, const QRectF& vf);

    // The strip an edge-docked window keeps from other windows: the visible frame `vf`
    // minus the remaining rectangle, along the mode's edge.
    struct Strip {
        Qt::Edge edge;
        QRectF band;
    };
    static std::optional<Strip> strip(DockMode mode, const QRectF& vf, const QRectF& remaining);

    // Whether no other screen lies beyond the strip: a window manager measures a
    // reservation from the edge of the whole desktop, so a strip with another screen beyond
    // it would reserve part of that screen too.
    static bool reservable(const Strip& strip, const QList<QRectF>& screens);

    // The visible frame as if this program reserved nothing: `available` grown back over
    // any of `bands` (strips it reserved) that the window manager has already taken off it.
    static QRectF unreserved(const QRectF& available, const QList<QRectF>& bands);

    // `available` grown back over the thickness of any of `strips` that the window manager
    // takes off the matching side of `screen`: it measures a reservation from the desktop's
    // outer edge, so after a screen came or went a strip reserved before lies against
    // another edge.
    static QRectF unreservedAtEdges(const QRectF& available, const QRectF& screen,
                                    const QList<Strip>& strips);

    // The bounding box of `screens`.
    static QRectF desktop(const QList<QRectF>& screens);

    // A window frame read back from disk, kept within the bounding box of `screens`: no
    // larger than it, and moved the shortest way into it. Nothing when there is no screen.
    static std::optional<QRectF> withinScreens(const QRectF& f, const QList<QRectF>& screens);

    // Shortest decimal text of `value`, always with a fractional part: 48 gives "48.0".
    static QString numberText(double value);

    // A thickness announced by the sibling program, read as untrusted text: a finite number
    // between 0 and `limit`; anything else (no number, NaN, negative, too thick) is 0.
    static double peerThickness(const QString& text, double limit);
};
