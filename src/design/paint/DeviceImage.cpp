#include <design/paint/DeviceImage.h>

#include <QImage>
#include <QPainter>

#include <cmath>

QPoint landingPixel(QPointF device) {
    // Halves round up, whatever the sign; the margin keeps a place a rounding error short of a
    // half (as mappings through a ratio like 1.5 give) rounding the same way.
    constexpr double margin = 1e-6;
    return {int(std::floor(device.x() + 0.5 + margin)), int(std::floor(device.y() + 0.5 + margin))};
}

void drawDeviceImage(QPainter& painter, QPointF topLeft, const QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), dpr) ||
        !qFuzzyCompare(device.m22(), dpr)) {
        painter.drawImage(topLeft, image);
        return;
    }
    const QPoint pixel = landingPixel(device.map(topLeft));
    const QTransform world = painter.worldTransform();
    // What the painter maps through beneath its world transform: the widget's place and the
    // pixel ratio. Undone for the copy, so that the image's pixels meet the device's one to one.
    const QTransform beneath = world.inverted() * device;
    painter.setWorldTransform(QTransform::fromTranslate(pixel.x(), pixel.y()) * beneath.inverted());
    // The same pixels with a ratio of 1, so the painter takes them as device pixels.
    const QImage pixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                        image.format());
    painter.drawImage(QPointF(0, 0), pixels);
    painter.setWorldTransform(world);
}
