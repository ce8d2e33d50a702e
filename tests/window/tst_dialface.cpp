#include <window/dial/DialFace.h>

#include <window/dial/ArcGeometry.h>

#include <core/Settings.h>

#include <QPainter>

#include <QTest>

#include <cmath>

class TestDialFace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sweepIsRedrawnWhereItWas_data();
    void sweepIsRedrawnWhereItWas();
};

namespace {

DialFace::Look running(double size, double elapsed) {
    DialFace::Look look;
    look.elapsed = elapsed;
    look.running = 1;
    look.accent = Settings().focusColor();
    look.live = look.accent;
    look.readout = true;
    look.dot = QPointF(size * 0.4, size * 0.3);
    look.status = QRectF(look.dot, QSizeF(40, 14)).translated(-8, -7);
    look.bars = QRectF(size * 0.4, size * 0.7, 55, 3);
    look.barCount = 4;
    look.barWidth = 10;
    look.barsFrom = look.barsTo = 1;
    return look;
}

// The alpha of the face's arc layer where the sweep lies at `elapsed`.
int arcAlpha(const DialFace& face, qreal dpr, double elapsed) {
    QImage image(int(std::ceil(face.size() * dpr)), int(std::ceil(face.size() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    face.paintArc(p);
    p.end();
    const double c = face.size() / 2;
    const QPointF at = pointOnCircle({c, c}, DialFace::sweepRadius * face.size() / 380, elapsed);
    return qAlpha(image.pixel((at * dpr).toPoint()));
}

bool covers(const QRegion& region, const QRectF& rect) {
    return (QRegion(rect.toAlignedRect()) - region).isEmpty();
}

} // namespace

void TestDialFace::sweepIsRedrawnWhereItWas_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("dpr");
    QTest::newRow("380 at 1") << 380.0 << 1.0;
    QTest::newRow("302.4 at 1.5") << 302.4 << 1.5;
}

// Whatever part of the face is drawn, the sweep is drawn as it is now: where its head and its
// glow were are drawn again too, and handed back for repainting, so that no picture shows the
// sweep's end twice. A long way on, that is all of the face.
void TestDialFace::sweepIsRedrawnWhereItWas() {
    QFETCH(double, size);
    QFETCH(double, dpr);
    DialFace face;
    face.setSize(size);
    QVERIFY(face.isStale(dpr)); // nothing drawn yet
    QVERIFY(face.draw(running(size, 0.3), dpr).isEmpty());
    QVERIFY(!face.isStale(dpr));
    // The status dot changes while the sweep moves on.
    face.invalidate(running(size, 0.3).status.toAlignedRect());
    QVERIFY(face.isStale(dpr));
    const QRegion moved = face.draw(running(size, 0.31), dpr);
    QVERIFY(covers(moved, face.headRect(0.3)));
    QVERIFY(covers(moved, face.headRect(0.31)));
    QVERIFY(!covers(moved, face.headRect(0.25)));
    // The arc now starts at the head: none of it is left where the head was.
    QCOMPARE(arcAlpha(face, dpr, 0.303), 0);
    QVERIFY(arcAlpha(face, dpr, 0.35) > 200);
    QVERIFY(!face.isStale(dpr));
    // Already marked whole, nothing more is handed back.
    face.invalidate(face.bounds());
    QVERIFY(face.draw(running(size, 0.312), dpr).isEmpty());
    // Far on, the arc between changed too.
    face.invalidate(running(size, 0.3).status.toAlignedRect());
    QCOMPARE(face.draw(running(size, 0.5), dpr), QRegion(face.bounds()));
    // A new pixel ratio draws everything again.
    QVERIFY(face.isStale(dpr * 2));
}

QTEST_MAIN(TestDialFace)
#include "tst_dialface.moc"
