/*
 * Checks the arithmetic that places a docked window and makes room around it, mostly in tables. A
 * layout turns a mode, visible frame, docked size and peer into the window's rectangle and, for
 * edge modes, the area left to others. That remaining area feeds the later steps: frames are
 * fitted into it, the strip to reserve follows from it, and frames touching its boundary grow back
 * once it is released. The tests share no mutable state, so their order does not matter.
 */
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <desktop/DockGeometry.h>

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

Q_DECLARE_METATYPE(DockMode)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// A screen whose visible frame does not start at the origin: a second monitor right of a
// 1920-wide one, below a 24-point panel. 1512 x 944 like a laptop's.
const QRectF vf(1920, 24, 1512, 944);
const double right = 1920 + 1512;
const double bottom = 24 + 944;
// Docked size given to layout(). Corner modes use all of it; top and bottom use its width when a
// peer shares their edge; the left and right columns are 408 wide regardless.
const QSizeF s(220, 64);

} // namespace

class DockGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Top and bottom modes span the full width unless the peer sits on the same edge. Then the
    // window narrows to 220 and moves to the right end, x = 3432 - 220 = 3212, and its height is
    // the larger of 48 and the peer's thickness, so that one strip holds both.
    void layout_data() {
        QTest::addColumn<DockMode>("mode");
        QTest::addColumn<QString>("peerEdge");
        QTest::addColumn<double>("peerThickness");
        QTest::addColumn<QRectF>("window");
        QTest::addColumn<QRectF>("remaining"); // null: none
        QTest::addColumn<double>("announced");

        const QString none = QStringLiteral("none");
        const QString top = QStringLiteral("top");
        const QString bot = QStringLiteral("bottom");
        QTest::newRow("top") << DockMode::Top << none << 0.0 << QRectF(1920, 24, 1512, 48)
                             << QRectF(1920, 72, 1512, 896) << 48.0;
        QTest::newRow("top, peer on bottom")
            << DockMode::Top << bot << 60.0 << QRectF(1920, 24, 1512, 48)
            << QRectF(1920, 72, 1512, 896) << 48.0;
        QTest::newRow("top, thin peer on top")
            << DockMode::Top << top << 30.0 << QRectF(right - 220, 24, 220, 48)
            << QRectF(1920, 72, 1512, 896) << 48.0;
        // Above 48 the peer's thickness wins, fraction included: the remaining area starts at 24 +
        // 60.5 = 84.5.
        QTest::newRow("top, thick peer on top")
            << DockMode::Top << top << 60.5 << QRectF(right - 220, 24, 220, 60.5)
            << QRectF(1920, 84.5, 1512, 944 - 60.5) << 60.5;
        QTest::newRow("bottom") << DockMode::Bottom << none << 0.0
                                << QRectF(1920, bottom - 48, 1512, 48)
                                << QRectF(1920, 24, 1512, 896) << 48.0;
        QTest::newRow("bottom, peer on bottom")
            << DockMode::Bottom << bot << 70.0 << QRectF(right - 220, bottom - 70, 220, 70)
            << QRectF(1920, 24, 1512, 874) << 70.0;
        // Side columns ignore the peer and announce 0 although they do take space, so an announced
        // 0 does not mean that nothing is taken.
        QTest::newRow("left") << DockMode::Left << top << 60.0 << QRectF(1920, 24, 408, 944)
                              << QRectF(2328, 24, 1104, 944) << 0.0;
        QTest::newRow("right") << DockMode::Right << none << 0.0
                               << QRectF(right - 408, 24, 408, 944) << QRectF(1920, 24, 1104, 944)
                               << 0.0;
        // Corner modes float 12 points in from their two edges, here 1920 + 12 and 24 + 12. They
        // take nothing from other windows, hence no remaining area.
        QTest::newRow("topLeft") << DockMode::TopLeft << none << 0.0 << QRectF(1932, 36, 220, 64)
                                 << QRectF() << 0.0;
        // The raw thickness, not raised to 48.
        QTest::newRow("topRight, peer on top")
            << DockMode::TopRight << top << 30.0 << QRectF(right - 12 - 220, 24 + 12 + 30, 220, 64)
            << QRectF() << 0.0;
        QTest::newRow("topRight") << DockMode::TopRight << bot << 30.0
                                  << QRectF(right - 232, 36, 220, 64) << QRectF() << 0.0;
        // A peer shifts a corner window when it is on that corner's top or bottom edge. This one
        // is on the other edge, so y stays 968 - 12 - 64 = 892; in the next row a bottom peer of
        // 30 lifts it to 862.
        QTest::newRow("bottomLeft, peer on top")
            << DockMode::BottomLeft << top << 30.0 << QRectF(1932, bottom - 12 - 64, 220, 64)
            << QRectF() << 0.0;
        QTest::newRow("bottomRight, peer on bottom")
            << DockMode::BottomRight << bot << 30.0
            << QRectF(right - 232, bottom - 12 - 64 - 30, 220, 64) << QRectF() << 0.0;
    }
    void layout() {
        QFETCH(DockMode, mode);
        QFETCH(QString, peerEdge);
        QFETCH(double, peerThickness);
        QFETCH(QRectF, window);
        QFETCH(QRectF, remaining);
        QFETCH(double, announced);
        const auto l = DockGeometry::layout(mode, vf, s, peerEdge, peerThickness);
        QCOMPARE(l.window, window);
        // Compared before the guarded dereference, which would pass silently if a remaining area
        // were missing.
        QCOMPARE(l.remaining.has_value(), !remaining.isNull());
        if (l.remaining)
            QCOMPARE(*l.remaining, remaining);
        QCOMPARE(DockGeometry::announcedThickness(mode, peerEdge, peerThickness), announced);
    }

    // One side nearly as large as the screen is enough to reject a frame: 942 of 944 is too close,
    // 941 is not. A side of 50 is too small, 51 is usable. Rejected frames give way to the default
    // size, centred.
    void preDockFrame_data() {
        QTest::addColumn<QRectF>("current");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ordinary") << QRectF(2000, 50, 1500, 900) << true;
        QTest::newRow("nearly as wide") << QRectF(2000, 50, 1511, 900) << false;
        QTest::newRow("nearly as tall") << QRectF(2000, 50, 800, 942) << false;
        QTest::newRow("just short of tall") << QRectF(2000, 50, 800, 941) << true;
        QTest::newRow("tiny side") << QRectF(2000, 50, 220, 50) << false;
        QTest::newRow("small but usable") << QRectF(2000, 50, 220, 51) << true;
    }
    void preDockFrame() {
        QFETCH(QRectF, current);
        QFETCH(bool, kept);
        const QRectF centred(1920 + (1512 - 1080) / 2.0, 24 + (944 - 720) / 2.0, 1080, 720);
        QCOMPARE(DockGeometry::preDockFrame(current, vf, QSizeF(1080, 720)),
                 kept ? current : centred);
    }

    // Presets that are too small are raised to a minimum, 60 x 30 becoming 90 x 40. Those that are
    // not finite fall back to the default, side by side: the infinite expanded width gives 1080
    // while its height of 100 is still raised to 160.
    void presetSizes() {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        LocalPrefs prefs(defaults);
        prefs.setCompactPresetWidth(60);
        prefs.setCompactPresetHeight(30);
        QCOMPARE(DockGeometry::dockedSize(prefs), QSizeF(90, 40));
        // Not a number: the default, not NaN spreading into every frame.
        prefs.setCompactPresetWidth(std::numeric_limits<double>::quiet_NaN());
        prefs.setCompactPresetHeight(std::numeric_limits<double>::infinity());
        QCOMPARE(DockGeometry::dockedSize(prefs), QSizeF(220, 64));
        prefs.setExpandedPresetWidth(-std::numeric_limits<double>::infinity());
        prefs.setExpandedPresetHeight(100);
        QCOMPARE(DockGeometry::expandedRestoreSize(prefs), QSizeF(1080, 160));
    }

    // Whole numbers keep one decimal, which plain QString::number() would drop.
    void numberText() {
        QCOMPARE(DockGeometry::numberText(48), QStringLiteral("48.0"));
        QCOMPARE(DockGeometry::numberText(0), QStringLiteral("0.0"));
        QCOMPARE(DockGeometry::numberText(60.5), QStringLiteral("60.5"));
        QCOMPARE(DockGeometry::numberText(220), QStringLiteral("220.0"));
    }

    void fit_data() {
        QTest::addColumn<QRectF>("remaining");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("fitted");
        // Docked right on (0, 0, 1512, 944).
        const QRectF r(0, 0, 1104, 944);
        // The right edge at 1400 passes 1104, so x becomes 1104 - 600 = 504. Moving is enough
        // here; a frame shrinks when it is larger than the area, as in the next row.
        QTest::newRow("slides left")
            << r << QRectF(800, 344, 600, 500) << QRectF(504, 344, 600, 500);
        QTest::newRow("shrinks") << r << QRectF(0, 0, 1512, 944) << QRectF(0, 0, 1104, 944);
        QTest::newRow("inside") << r << QRectF(10, 634, 300, 300) << QRectF(10, 634, 300, 300);
        // Docked top: R starts 48 down.
        QTest::newRow("moves down")
            << QRectF(0, 48, 1512, 896) << QRectF(100, 0, 800, 244) << QRectF(100, 48, 800, 244);
    }
    void fit() {
        QFETCH(QRectF, remaining);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, fitted);
        QCOMPARE(DockGeometry::fit(frame, remaining), fitted);
    }

    // Frames are held within the rectangle around all screens, here 3432 x 1080, so a window lying
    // across both is left alone. Sizes are cut to it and positions pulled back: y = 5e8 becomes
    // 1080 - 400 = 680. Without screens there are no bounds and the result is empty.
    void withinScreens_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QList<QRectF>>("screens");
        QTest::addColumn<std::optional<QRectF>>("result");
        const QList<QRectF> two{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1512, 982)};
        QTest::newRow("on a screen")
            << QRectF(100, 100, 600, 400) << two << std::optional(QRectF(100, 100, 600, 400));
        QTest::newRow("across both screens")
            << QRectF(1500, 100, 900, 400) << two << std::optional(QRectF(1500, 100, 900, 400));
        QTest::newRow("absurdly large")
            << QRectF(0, 0, 1e12, 1e12) << two << std::optional(QRectF(0, 0, 3432, 1080));
        QTest::newRow("far away") << QRectF(-1e9, 5e8, 600, 400) << two
                                  << std::optional(QRectF(0, 680, 600, 400));
        QTest::newRow("hanging off the right")
            << QRectF(3300, 200, 600, 400) << two << std::optional(QRectF(2832, 200, 600, 400));
        QTest::newRow("no screen")
            << QRectF(100, 100, 600, 400) << QList<QRectF>() << std::optional<QRectF>();
    }
    void withinScreens() {
        QFETCH(QRectF, frame);
        QFETCH(QList<QRectF>, screens);
        QFETCH(std::optional<QRectF>, result);
        QCOMPARE(DockGeometry::withinScreens(frame, screens), result);
    }

    // Frames touching the old boundary grow into the freed strip: that edge moves out to the
    // visible frame's and the opposite one stays. Touching means less than 2 points away on either
    // side, so with the boundary at 72, 73.9 counts and 74 does not. In the first row the bottom
    // stays at 471, giving a height of 471 - 24 = 447.
    void reclaimed_data() {
        QTest::addColumn<QRectF>("previous");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("result");
        const QRectF topStrip(1920, 72, 1512, 896);
        QTest::newRow("top edge 1 point from the boundary")
            << topStrip << QRectF(2000, 71, 500, 400) << QRectF(2000, 24, 500, 447);
        QTest::newRow("top edge 1.9 points below it")
            << topStrip << QRectF(2000, 73.9, 500, 400) << QRectF(2000, 24, 500, 449.9);
        QTest::newRow("top edge 2 points away")
            << topStrip << QRectF(2000, 74, 500, 400) << QRectF(2000, 74, 500, 400);
        // Three sides are 1 point from the screen's edges, but the strip was at the top, so none
        // of them touches the boundary.
        QTest::newRow("screen edges are not boundaries")
            << topStrip << QRectF(1921, 300, 1510, 667) << QRectF(1921, 300, 1510, 667);
        QTest::newRow("left column") << QRectF(2328, 24, 1104, 944) << QRectF(2329, 100, 500, 500)
                                     << QRectF(1920, 100, 909, 500);
        QTest::newRow("right column") << QRectF(1920, 24, 1104, 944) << QRectF(2500, 100, 523, 500)
                                      << QRectF(2500, 100, 932, 500);
        QTest::newRow("bottom strip") << QRectF(1920, 24, 1512, 896) << QRectF(2000, 500, 500, 420)
                                      << QRectF(2000, 500, 500, 468);
    }
    void reclaimed() {
        QFETCH(QRectF, previous);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, result);
        QCOMPARE(DockGeometry::reclaimed(frame, previous, vf), result);
    }

    // Unusable text becomes 0. The limit is inclusive, and a value above it is dropped, not cut
    // down to 472. Qt parses "nan" and "inf" as numbers, so a successful conversion is not enough
    // to accept a value.
    void peerThickness_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("60.5") << 60.5;
        QTest::newRow("half the screen") << QStringLiteral("472") << 472.0;
        QTest::newRow("more than half") << QStringLiteral("472.5") << 0.0;
        QTest::newRow("huge") << QStringLiteral("1e6") << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
        QTest::newRow("negative") << QStringLiteral("-30") << 0.0;
        QTest::newRow("words") << QStringLiteral("thick") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
    }
    void peerThickness() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(DockGeometry::peerThickness(text, 472), value);
    }

    void strip_data() {
        QTest::addColumn<DockMode>("mode");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QRectF>("band");
        QTest::addColumn<bool>("reservable");
        QTest::newRow("top") << DockMode::Top << int(Qt::TopEdge) << QRectF(1920, 24, 1512, 48)
                             << true;
        // The first monitor reaches down to 1080, past this band's end at 968, but it lies beside
        // the band and not below it, so the band can be reserved.
        QTest::newRow("bottom") << DockMode::Bottom << int(Qt::BottomEdge)
                                << QRectF(1920, bottom - 48, 1512, 48) << true;
        // The first monitor lies beyond the left column: reserving it would take that
        // whole monitor's width too.
        QTest::newRow("left, another screen beyond")
            << DockMode::Left << int(Qt::LeftEdge) << QRectF(1920, 24, 408, 944) << false;
        QTest::newRow("right") << DockMode::Right << int(Qt::RightEdge)
                               << QRectF(right - 408, 24, 408, 944) << true;
    }
    // Chains the steps on one mode, so the band comes from a real layout. It is the part of the
    // visible frame that the remaining area leaves out.
    void strip() {
        QFETCH(DockMode, mode);
        QFETCH(int, edge);
        QFETCH(QRectF, band);
        QFETCH(bool, reservable);
        const auto layout = DockGeometry::layout(mode, vf, s, QStringLiteral("none"), 0);
        QVERIFY(layout.remaining);
        const auto strip = DockGeometry::strip(mode, vf, *layout.remaining);
        QVERIFY(strip);
        QCOMPARE(int(strip->edge), edge);
        QCOMPARE(strip->band, band);
        // Two monitors side by side, the second (this one, with its panel) shorter.
        const QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1512, 968)};
        QCOMPARE(DockGeometry::reservable(*strip, screens), reservable);
        // A corner mode has no strip, even when handed another mode's remaining area.
        QVERIFY(!DockGeometry::strip(DockMode::TopLeft, vf, *layout.remaining));

        // The desktop's visible frame without the strip grows back to the whole of it; one
        // that has not yet lost the strip stays as it is.
        QRectF without = vf;
        // These setters move one edge and keep the opposite one, so the frame loses exactly the
        // band; the top row gives (1920, 72, 1512, 896).
        if (edge == Qt::TopEdge)
            without.setTop(band.bottom());
        else if (edge == Qt::BottomEdge)
            without.setBottom(band.top());
        else if (edge == Qt::LeftEdge)
            without.setLeft(band.right());
        else
            without.setRight(band.left());
        QCOMPARE(DockGeometry::unreserved(without, {band}), vf);
        QCOMPARE(DockGeometry::unreserved(vf, {band}), vf);
        QCOMPARE(DockGeometry::unreserved(without, {}), without);
    }
};

QTEST_GUILESS_MAIN(DockGeometryTest)
#include "tst_dockgeometry.moc"
