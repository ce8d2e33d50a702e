#include <design/Theme.h>
#include <design/paint/GlyphAtlas.h>

#include <support/ImageDifference.h>

#include <QPainter>
#include <QTest>

namespace {

QImage backdrop(qreal dpr) {
    QImage image(QSize(120, 160) * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    QLinearGradient g(0, 0, 120, 160);
    g.setColorAt(0, QColor(40, 30, 35));
    g.setColorAt(1, QColor(90, 50, 45));
    p.fillRect(QRectF(0, 0, 120, 160), g);
    return image;
}

} // namespace

class GlyphAtlasTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A soft glyph drawn from its stretched copy gives the very pixels that stretching its
    // small image over the place gives, wherever it falls within a device pixel, moved by
    // whole pixels from where the copy was made, under a clip and at an opacity.
    void softCopyIsTheStretchedImage_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("corner");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("opacity");
        QTest::newRow("whole place") << 1.0 << QPointF(10, 20) << 0.0 << 1.0;
        QTest::newRow("between pixels") << 1.0 << QPointF(10.37, 20.81) << 0.0 << 0.62;
        QTest::newRow("blurred") << 1.0 << QPointF(11.5, 19.25) << 2.5 << 0.3;
        QTest::newRow("ratio 2") << 2.0 << QPointF(10.37, 20.81) << 0.0 << 0.62;
        QTest::newRow("ratio 2, blurred") << 2.0 << QPointF(9.13, 21.7) << 2.5 << 0.9;
    }
    void softCopyIsTheStretchedImage() {
        QFETCH(qreal, dpr);
        QFETCH(QPointF, corner);
        QFETCH(double, blur);
        QFETCH(double, opacity);
        GlyphAtlas atlas;
        atlas.setFont(Theme::digits(82));
        const QColor ink(250, 246, 240);
        const double scale = 0.5;
        const GlyphAtlas::Soft soft = atlas.soft(QLatin1Char('7'), ink, scale, blur);
        // The same place and then whole device pixels lower, as a rolling digit moves.
        for (const double down : {0.0, 3.0, 17.0 / dpr}) {
            const QPointF at = corner + QPointF(0, down);
            QImage direct = backdrop(dpr), cached = direct;
            const QRectF clip(12.3, 25.6, 70, 90);
            {
                QPainter p(&direct);
                p.setClipRect(clip);
                p.setOpacity(opacity);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRectF(at, QSizeF(soft.image.size()) / scale), soft.image);
            }
            {
                QPainter p(&cached);
                p.setClipRect(clip);
                p.setOpacity(opacity);
                atlas.drawSoft(p, at + soft.origin / scale, QLatin1Char('7'), ink, scale, blur);
            }
            QCOMPARE(largestDifference(direct, cached), 0);
        }
    }

    // A glyph drawn from its copy gives the very pixels that drawing the character in place
    // gives, wherever it falls within a device pixel and when it has moved by whole pixels since
    // the copy was made, as a rolling digit does; those places share one copy, so the atlas of a
    // running countdown stays small.
    void copyIsTheCharacterInPlace_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("whole place") << 1.0 << QPointF(10, 100);
        QTest::newRow("between pixels") << 1.0 << QPointF(10.37, 100.81);
        QTest::newRow("ratio 2, whole place") << 2.0 << QPointF(10, 100);
        QTest::newRow("ratio 2, between pixels") << 2.0 << QPointF(9.13, 101.7);
    }
    void copyIsTheCharacterInPlace() {
        QFETCH(qreal, dpr);
        QFETCH(QPointF, origin);
        GlyphAtlas atlas;
        atlas.setFont(Theme::digits(82));
        const QColor ink(250, 246, 240);
        for (const double down : {0.0, 3.0, 17.0 / dpr, -1.0}) {
            const QPointF at = origin + QPointF(0, down);
            QImage direct = backdrop(dpr), cached = direct;
            const QRectF clip(12.3, 25.6, 70, 90);
            {
                QPainter p(&direct);
                p.setClipRect(clip);
                p.setFont(atlas.font());
                p.setPen(ink);
                p.drawText(at, QStringLiteral("7"));
            }
            {
                QPainter p(&cached);
                p.setClipRect(clip);
                atlas.draw(p, at, QLatin1Char('7'), ink);
            }
            QCOMPARE(largestDifference(direct, cached), 0);
        }
        QCOMPARE(atlas.size(), 1);
    }
};

QTEST_MAIN(GlyphAtlasTest)
#include "tst_glyphatlas.moc"
