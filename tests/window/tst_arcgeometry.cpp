// The remaining arc shortened to what a clip needs strokes, inside the clip, exactly the pixels
// that stroking the whole arc does: for the dial's arc and for its glow mask, at both pixel
// ratios, in every band of a face drawn whole and of a sweep step around the head.
#include <design/paint/PaintBands.h>
#include <window/dial/ArcGeometry.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTest>

#include <cmath>

namespace {

// The dial's sweep: its radius and how far its head's drawing reaches, in points at 380.
constexpr double sweepRadius = 158;
constexpr double headReach = 20;

// The arc drawn as the dial draws it: antialiased, round capped, clipped to `clip` (in points),
// into an image of `scale` pixels a point besides its own pixel ratio.
void stroke(QImage& image, const QPainterPath& path, double scale, double width,
            const QRectF& clip) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setClipRect(clip);
    QPen pen(Qt::black, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawPath(path);
}

QPointF endOf(const QPainterPath& path) {
    return path.elementAt(path.elementCount() - 1);
}

} // namespace

class ArcGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortenedStrokeIsTheWholeStrokeInsideTheClip_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<bool>("glow");
        QTest::addColumn<double>("elapsed");
        const std::pair<const char*, double> sizes[] = {
            {"compact", 312}, {"regular", 302.4}, {"large", 520}};
        // Near the start and the end, and both sides of each quarter turn.
        const double fractions[] = {0,      1e-9, 0.001,  0.13, 0.2499, 0.25,
                                    0.2501, 0.37, 0.4999, 0.5,  0.5001, 0.6,
                                    0.7499, 0.75, 0.7501, 0.9,  0.999,  0.9999};
        for (const auto& [name, size] : sizes)
            for (double dpr : {1.0, 2.0})
                for (bool glow : {false, true})
                    for (double e : fractions)
                        QTest::addRow("%s dpr%g %s %g", name, dpr, glow ? "glow" : "arc", e)
                            << size << dpr << glow << e;
    }

    void shortenedStrokeIsTheWholeStrokeInsideTheClip() {
        QFETCH(double, size);
        QFETCH(double, dpr);
        QFETCH(bool, glow);
        QFETCH(double, elapsed);
        const double s = size / 380;
        const QPointF c(size / 2, size / 2);
        const double r = sweepRadius * s;
        const QPainterPath full = remainingArc(c, r, elapsed);
        // The face's arc at the device's resolution, drawn in bands of its lines; the glow's
        // mask at half resolution, in bands of six of its lines.
        const double scale = glow ? 0.5 : 1;
        const double pen = glow ? 7 * s : 2.5 * s;
        const double reach = pen / 2 + 2 / (glow ? scale : dpr);
        const QSize pixels = glow
                                 ? QSize(int(std::ceil(size * scale)), int(std::ceil(size * scale)))
                                 : QSize(int(std::ceil(size * dpr)), int(std::ceil(size * dpr)));
        QImage whole(pixels, glow ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
        if (!glow)
            whole.setDevicePixelRatio(dpr);
        QImage part = whole;

        // Around the head, as a sweep step redraws it, and the face drawn whole.
        const QPointF head = pointOnCircle(c, r, elapsed);
        const double around = headReach * s + 4;
        const QRectF step(head.x() - around, head.y() - around, 2 * around, 2 * around);
        const QRect face(QPoint(), QSize(int(std::ceil(size)), int(std::ceil(size))));
        auto bandsOf = [&](const QRectF& points) {
            QList<QRectF> bands;
            if (glow) {
                const QRect mask =
                    QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect() &
                    QRect(QPoint(), pixels);
                for (const QRect& b : paintBands(mask, 6))
                    bands.append(QRectF(QPointF(b.topLeft()) / scale, QSizeF(b.size()) / scale));
            } else {
                for (const QRect& b : paintBands(points.toAlignedRect() & face, dpr))
                    bands.append(b);
            }
            return bands;
        };
        int shortened = 0, shortenedAtHead = 0;
        for (const bool atHead : {true, false}) {
            for (const QRectF& band : bandsOf(atHead ? step : QRectF(face))) {
                const QPainterPath cut = remainingArcWithin(c, r, elapsed, band, reach);
                QVERIFY(cut.elementCount() <= full.elementCount());
                if (cut.elementCount() == full.elementCount()) {
                    QCOMPARE(cut, full);
                    continue;
                }
                ++shortened;
                shortenedAtHead += atHead;
                // Cut where a quarter turn ends.
                const QPointF end = endOf(cut) - c;
                QVERIFY2(std::abs(end.x()) < 1e-9 || std::abs(end.y()) < 1e-9,
                         qPrintable(QStringLiteral("%1 %2").arg(end.x()).arg(end.y())));
                stroke(whole, full, scale, pen, band);
                stroke(part, cut, scale, pen, band);
                if (whole != part)
                    QFAIL(qPrintable(QStringLiteral("band %1,%2 %3x%4 differs")
                                         .arg(band.x())
                                         .arg(band.y())
                                         .arg(band.width())
                                         .arg(band.height())));
            }
        }
        // Until the last quarter the bands far from the end of the arc stroke less of it, and
        // a sweep step's bands do too unless the head is near a quarter turn's end or near
        // the end of the arc.
        if (elapsed < 0.75)
            QVERIFY(shortened > 0);
        const double inQuarter = std::fmod(elapsed * 4, 1.0);
        if (elapsed > 0.01 && elapsed < 0.74 && inQuarter < 0.7)
            QVERIFY(shortenedAtHead > 0);
    }

    // A clip that no part of the arc but the first comes near keeps only the first; one that
    // the end comes near keeps the whole arc.
    void clipNearTheEndKeepsTheWholeArc() {
        const QPointF c(150, 150);
        const QPainterPath full = remainingArc(c, 100, 0.1);
        const QPainterPath nearHead = remainingArcWithin(c, 100, 0.1, QRectF(205, 60, 10, 10), 3);
        QCOMPARE(nearHead.elementCount(), 4);
        QCOMPARE(remainingArcWithin(c, 100, 0.1, QRectF(140, 40, 20, 20), 3), full);
        QCOMPARE(remainingArcWithin(c, 100, 0.1, QRectF(0, 0, 300, 300), 3), full);
    }
};

QTEST_MAIN(ArcGeometryTest)
#include "tst_arcgeometry.moc"
