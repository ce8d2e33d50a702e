/*
 * Answers Qt's requests for an icon from one cached square picture. Both paint() and pixmap() go
 * through image(), which renders again only when the side asked for differs from the cached width.
 * The model never changes after construction, so the width alone tells whether the cache still
 * holds.
 */
#include <desktop/TrayIcon.h>

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

TrayIcon::TrayIcon(const TrayLabel::Model& model) : m_model(model) {}

const QImage& TrayIcon::image(int side) {
    // An empty size still gives a one-pixel picture. A null m_image has width 0, so the first call
    // renders.
    side = std::max(side, 1);
    if (m_image.width() != side)
        m_image = TrayLabel::render(m_model, side);
    return m_image;
}

void TrayIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // Square, centred in the rectangle, in the device's own pixels.
    const int points = std::min(rect.width(), rect.height());
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    // A 22-point square at a ratio of 1.5 asks for 33 pixels. The ratio is set on a copy, so the
    // cached image keeps its own.
    QImage drawn = image(int(std::lround(points * dpr)));
    drawn.setDevicePixelRatio(dpr);
    const QRect square(rect.x() + (rect.width() - points) / 2,
                       rect.y() + (rect.height() - points) / 2, points, points);
    painter->drawImage(square, drawn);
}

QPixmap TrayIcon::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    return QPixmap::fromImage(image(std::min(size.width(), size.height())));
}

QSize TrayIcon::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return {side, side};
}

QList<QSize> TrayIcon::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int side : sides)
        sizes.append(QSize(side, side));
    return sizes;
}

QIconEngine* TrayIcon::clone() const {
    return new TrayIcon(*this);
}

QString TrayIcon::key() const {
    return QStringLiteral("TrayIcon");
}
