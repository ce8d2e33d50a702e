/*
 * Computes where the docked window, the area left to other windows and the reserved strip lie,
 * without touching any window. strip() turns the remaining area from layout() into a band,
 * reservable() judges that band against the screens, and unreserved() and unreservedAtEdges()
 * later add such bands back to a visible frame. The other functions keep frames and sizes in range
 * and convert the thickness exchanged with the sibling. Rectangles are QRectF, so right() is
 * exactly left plus width, without the pixel QRect takes off.
 */
#include <desktop/DockGeometry.h>

#include <core/LocalPrefs.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString edgeText(DockMode mode) {
    switch (mode) {
    case DockMode::Top:
    case DockMode::TopLeft:
    case DockMode::TopRight:
        return QStringLiteral("top");
    case DockMode::Bottom:
    case DockMode::BottomLeft:
    case DockMode::BottomRight:
        return QStringLiteral("bottom");
    default:
        return {};
    }
}

// Has to run before std::max() in the size functions: std::max(NaN, 90.0) returns NaN, so the
// lower bound alone would not catch it.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// Returns the window's frame and, for edges, the area left to others; corners leave no such area,
// which tells the caller to push and reserve nothing. Sharing the bottom of a 1920 x 1040 frame
// with t = 60 and a docked width of 300, the window gets x 1620, y 980, 300 x 60, and others keep
// 1920 x 980. Left and Right ignore the sibling.
DockGeometry::Layout DockGeometry::layout(DockMode mode, const QRectF& vf, QSizeF s,
                                          const QString& peerEdge, double peerThickness) {
    const double minX = vf.left();
    const double maxX = vf.left() + vf.width();
    const double minY = vf.top();
    const double maxY = vf.top() + vf.height();
    const bool peerOnEdge = peerEdge == edgeText(mode);
    // A corner on the sibling's edge moves inwards by exactly the sibling's thickness.
    const double p = peerOnEdge ? peerThickness : 0;
    // A shared strip is as thick as the thicker of the two programs needs.
    const double t = std::max(peerThickness, stripHeight);
    const double w = sidebarWidth;
    const double m = cornerMargin;
    switch (mode) {
    case DockMode::Top:
        if (peerOnEdge)
            return {{maxX - s.width(), minY, s.width(), t},
                    QRectF(minX, minY + t, vf.width(), vf.height() - t)};
        return {{minX, minY, vf.width(), stripHeight},
                QRectF(minX, minY + stripHeight, vf.width(), vf.height() - stripHeight)};
    case DockMode::Bottom:
        if (peerOnEdge)
            return {{maxX - s.width(), maxY - t, s.width(), t},
                    QRectF(minX, minY, vf.width(), vf.height() - t)};
        return {{minX, maxY - stripHeight, vf.width(), stripHeight},
                QRectF(minX, minY, vf.width(), vf.height() - stripHeight)};
    case DockMode::Left:
        return {{minX, minY, w, vf.height()}, QRectF(minX + w, minY, vf.width() - w, vf.height())};
    case DockMode::Right:
        return {{maxX - w, minY, w, vf.height()}, QRectF(minX, minY, vf.width() - w, vf.height())};
    case DockMode::TopLeft:
        return {{minX + m, minY + m + p, s.width(), s.height()}, std::nullopt};
    case DockMode::TopRight:
        return {{maxX - m - s.width(), minY + m + p, s.width(), s.height()}, std::nullopt};
    case DockMode::BottomLeft:
        return {{minX + m, maxY - m - s.height() - p, s.width(), s.height()}, std::nullopt};
    case DockMode::BottomRight:
        return {{maxX - m - s.width(), maxY - m - s.height() - p, s.width(), s.height()},
                std::nullopt};
    case DockMode::None:
        break;
    }
    return {};
}

double DockGeometry::announcedThickness(DockMode mode, const QString& peerEdge,
                                        double peerThickness) {
    if (mode != DockMode::Top && mode != DockMode::Bottom)
        return 0;
    // Must agree with the strip height layout() uses, or the sibling would be told a thickness the
    // window does not have.
    return peerEdge == edgeText(mode) ? std::max(peerThickness, stripHeight) : stripHeight;
}

QRectF DockGeometry::centred(const QRectF& vf, QSizeF size) {
    const QPointF c = vf.center();
    return {c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()};
}

// A frame within 2 of the full width or height, or at most 50 on its shorter side, looks like a
// docked or filling shape and is no use to return to. On a 1920 wide frame a width of 1918 is
// replaced by the centred expanded size, while 1917 can stay.
QRectF DockGeometry::preDockFrame(const QRectF& current, const QRectF& vf, QSizeF expanded) {
    if (current.width() >= vf.width() - 2 || current.height() >= vf.height() - 2 ||
        std::min(current.width(), current.height()) <= 50)
        return centred(vf, expanded);
    return current;
}

QSizeF DockGeometry::dockedSize(const LocalPrefs& prefs) {
    return {
        std::max(finiteOr(prefs.compactPresetWidth(), LocalPrefs::defaultCompact.width()), 90.0),
        std::max(finiteOr(prefs.compactPresetHeight(), LocalPrefs::defaultCompact.height()), 40.0)};
}

QSizeF DockGeometry::expandedRestoreSize(const LocalPrefs& prefs) {
    return {
        std::max(finiteOr(prefs.expandedPresetWidth(), LocalPrefs::defaultExpanded.width()), 160.0),
        std::max(finiteOr(prefs.expandedPresetHeight(), LocalPrefs::defaultExpanded.height()),
                 160.0)};
}

// Shrinks first, then shifts, so the upper limit for x never falls left of r. A frame at x 1800,
// 400 wide, in 0 to 1920 moves to 1520.
QRectF DockGeometry::fit(const QRectF& f, const QRectF& r) {
    const double w = std::min(r.width(), f.width());
    const double h = std::min(r.height(), f.height());
    const double x = std::min(r.left() + r.width() - w, std::max(f.left(), r.left()));
    const double y = std::min(r.top() + r.height() - h, std::max(f.top(), r.top()));
    return {x, y, w, h};
}

QRectF DockGeometry::desktop(const QList<QRectF>& screens) {
    QRectF box;
    for (const QRectF& screen : screens)
        box = box.united(screen);
    return box;
}

std::optional<QRectF> DockGeometry::withinScreens(const QRectF& f, const QList<QRectF>& screens) {
    const QRectF box = desktop(screens);
    // No screens give an empty box, and fitting into that would shrink the frame to nothing.
    if (box.isEmpty())
        return std::nullopt;
    return fit(f, box);
}

// Moves sides that ended at the docked window out to the visible frame and leaves the others. With
// a column 200 wide on the left, a window from 201 to 1001 is within 2 of the old boundary at 200,
// so it becomes 0 to 1001.
QRectF DockGeometry::reclaimed(const QRectF& f, const QRectF& previous, const QRectF& vf) {
    double left = f.left();
    double top = f.top();
    double right = f.left() + f.width();
    double bottom = f.top() + f.height();
    const double pRight = previous.left() + previous.width();
    const double pBottom = previous.top() + previous.height();
    const double vRight = vf.left() + vf.width();
    const double vBottom = vf.top() + vf.height();
    // Only a side of the previous rectangle that lay inside the visible frame was a
    // boundary with the docked window; the other sides are the screen's own.
    if (pBottom != vBottom && std::abs(bottom - pBottom) < 2)
        bottom = vBottom;
    if (previous.top() != vf.top() && std::abs(top - previous.top()) < 2)
        top = vf.top();
    if (previous.left() != vf.left() && std::abs(left - previous.left()) < 2)
        left = vf.left();
    if (pRight != vRight && std::abs(right - pRight) < 2)
        right = vRight;
    return {left, top, right - left, bottom - top};
}

// The band is what vf has and remaining lacks, over the whole length of the edge, even where the
// window shares it with the sibling and fills only a part. With vf starting at y 0 and remaining
// at y 60, a top band is 60 high.
std::optional<DockGeometry::Strip> DockGeometry::strip(DockMode mode, const QRectF& vf,
                                                       const QRectF& remaining) {
    const double vRight = vf.left() + vf.width();
    const double vBottom = vf.top() + vf.height();
    const double rRight = remaining.left() + remaining.width();
    const double rBottom = remaining.top() + remaining.height();
    switch (mode) {
    case DockMode::Top:
        return Strip{Qt::TopEdge, {vf.left(), vf.top(), vf.width(), remaining.top() - vf.top()}};
    case DockMode::Bottom:
        return Strip{Qt::BottomEdge, {vf.left(), rBottom, vf.width(), vBottom - rBottom}};
    case DockMode::Left:
        return Strip{Qt::LeftEdge,
                     {vf.left(), vf.top(), remaining.left() - vf.left(), vf.height()}};
    case DockMode::Right:
        return Strip{Qt::RightEdge, {rRight, vf.top(), vRight - rRight, vf.height()}};
    default:
        return std::nullopt;
    }
}

bool DockGeometry::reservable(const Strip& strip, const QList<QRectF>& screens) {
    QRectF desktop;
    for (const QRectF& s : screens)
        desktop = desktop.united(s);
    const QRectF b = strip.band;
    QRectF beyond;
    // `beyond` is the area between the band and the outer edge of the whole desktop. With two 1920
    // wide screens side by side, a right strip on the left one has 1920 to 3840 beyond it, where
    // the other screen lies, so it is refused; on the right one nothing is beyond.
    switch (strip.edge) {
    case Qt::LeftEdge:
        beyond = QRectF(desktop.left(), b.top(), b.left() - desktop.left(), b.height());
        break;
    case Qt::RightEdge:
        beyond = QRectF(b.right(), b.top(), desktop.right() - b.right(), b.height());
        break;
    case Qt::TopEdge:
        beyond = QRectF(b.left(), desktop.top(), b.width(), b.top() - desktop.top());
        break;
    case Qt::BottomEdge:
        beyond = QRectF(b.left(), b.bottom(), b.width(), desktop.bottom() - b.bottom());
        break;
    }
    if (beyond.width() <= 0 || beyond.height() <= 0)
        return true;
    // Screens that only touch share no area, so the sizes must be above 0.
    const auto overlaps = [](const QRectF& a, const QRectF& b) {
        const QRectF overlap = a.intersected(b);
        return overlap.width() > 0 && overlap.height() > 0;
    };
    // The strip's own screen may lie beyond it (a panel at that edge); another may not.
    return std::none_of(screens.cbegin(), screens.cend(),
                        [&](const QRectF& s) { return !overlaps(s, b) && overlaps(s, beyond); });
}

// Extends the frame by each band that adjoins it from outside and spans its full side: 200 to 1920
// with a band from 0 to 200 becomes 0 to 1920. If the frame already covers the band, nothing
// matches and it stays as it is.
QRectF DockGeometry::unreserved(const QRectF& available, const QList<QRectF>& bands) {
    QRectF r = available;
    const auto near = [](double a, double b) { return std::abs(a - b) < 1; };
    for (const QRectF& b : bands) {
        const bool spansX = near(b.left(), r.left()) && near(b.right(), r.right());
        const bool spansY = near(b.top(), r.top()) && near(b.bottom(), r.bottom());
        if (spansY && near(b.left(), r.right()))
            r.setRight(b.right());
        else if (spansY && near(b.right(), r.left()))
            r.setLeft(b.left());
        else if (spansX && near(b.top(), r.bottom()))
            r.setBottom(b.bottom());
        else if (spansX && near(b.bottom(), r.top()))
            r.setTop(b.top());
    }
    return r;
}

// Matches by thickness instead of position, for strips whose band lies at an edge that has since
// moved. With the screen now ending at 3840 and a strip 200 wide, a frame ending at 3640 is
// widened to 3840. A second strip of the same edge then no longer matches.
QRectF DockGeometry::unreservedAtEdges(const QRectF& available, const QRectF& screen,
                                       const QList<Strip>& strips) {
    QRectF r = available;
    const auto near = [](double a, double b) { return std::abs(a - b) < 1; };
    for (const Strip& s : strips) {
        const double width = s.band.width();
        const double height = s.band.height();
        switch (s.edge) {
        case Qt::RightEdge:
            if (near(r.right(), screen.right() - width))
                r.setRight(screen.right());
            break;
        case Qt::LeftEdge:
            if (near(r.left(), screen.left() + width))
                r.setLeft(screen.left());
            break;
        case Qt::BottomEdge:
            if (near(r.bottom(), screen.bottom() - height))
                r.setBottom(screen.bottom());
            break;
        case Qt::TopEdge:
            if (near(r.top(), screen.top() + height))
                r.setTop(screen.top());
            break;
        }
    }
    return r;
}

// Writes the shortest text that reads back as the same number and marks whole numbers as decimals:
// 60 gives "60.0", 0.5 stays "0.5".
QString DockGeometry::numberText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
        std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

double DockGeometry::peerThickness(const QString& text, double limit) {
    bool ok = false;
    const double t = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(t) || t < 0 || t > limit)
        return 0;
    return t;
}
