#include <design/paint/DeviceImage.h>

#include <QPainter>
#include <QTest>

namespace {

// An image whose every pixel differs from its neighbours, so that any resampling shows.
QImage pattern(QSize pixels, qreal dpr, QImage::Format format) {
    QImage image(pixels, format);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixel(
                x, y,
                qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x ^ y) * 7 % 256, 255));
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

class DeviceImageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Drawn where a view's place falls between device pixels, the image lands whole on the
    // nearest device pixel, each of its pixels copied unchanged, only within the clip; and the
    // painter keeps its own mapping for what it draws next.
    void copiesWholeDevicePixels_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("place");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("ratio 1.5, half a pixel off")
            << 1.5 << QPointF(383, 121) << QImage::Format_RGB32;
        QTest::newRow("ratio 1.25, a quarter off")
            << 1.25 << QPointF(41, 23) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("ratio 2") << 2.0 << QPointF(17, 9) << QImage::Format_RGB32;
        QTest::newRow("ratio 1") << 1.0 << QPointF(17, 9) << QImage::Format_RGB32;
    }
    void copiesWholeDevicePixels() {
        QFETCH(qreal, dpr);
        QFETCH(QPointF, place);
        QFETCH(QImage::Format, format);
        QImage target(QSize(800, 400), QImage::Format_RGB32);
        target.fill(Qt::black);
        target.setDevicePixelRatio(dpr);
        const QImage image = pattern(QSize(121, 95), dpr, format);
        const QRect clip(10, 8, 30, 20); // of the image's points
        {
            QPainter p(&target);
            p.translate(place);
            p.setClipRect(clip);
            const QTransform before = p.worldTransform();
            drawDeviceImage(p, QPointF(0, 0), image);
            QCOMPARE(p.worldTransform(), before);
        }
        const QPointF device = place * dpr;
        const QPoint corner(qRound(device.x()), qRound(device.y()));
        const QRect clipped = QRectF(clip.x() * dpr + device.x(), clip.y() * dpr + device.y(),
                                     clip.width() * dpr, clip.height() * dpr)
                                  .toRect();
        int wrong = 0, outside = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QPoint at(x, y);
                if (clipped.adjusted(1, 1, -1, -1).contains(at))
                    wrong += target.pixel(at) != image.pixel(at - corner);
                else if (!clipped.adjusted(-1, -1, 1, 1).contains(at))
                    outside += target.pixel(at) != qRgb(0, 0, 0);
            }
        QCOMPARE(wrong, 0);
        QCOMPARE(outside, 0);
    }
};

QTEST_MAIN(DeviceImageTest)
#include "tst_deviceimage.moc"
