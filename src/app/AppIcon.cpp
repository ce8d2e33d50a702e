#include <app/AppIcon.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

const QList<int> AppIcon::sizes{16, 22, 24, 32, 48, 64, 96, 128, 256};

namespace {

// The picture built into the program, the same file that is installed into the theme.
QPixmap ownPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/larkspan/co.ruvek.larkspan.svg"));
    if (svg.isValid()) {
        QPainter painter(&pixmap);
        svg.render(&painter, QRectF(0, 0, size, size));
    }
    return pixmap;
}

} // namespace

QIcon AppIcon::make() {
    const QString themed = QString::fromLatin1(name);
    const QIcon theme = QIcon::hasThemeIcon(themed) ? QIcon::fromTheme(themed) : QIcon();
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap = theme.isNull() ? QPixmap() : theme.pixmap(QSize(size, size), 1.0);
        if (pixmap.isNull())
            pixmap = ownPicture(size);
        else if (pixmap.size() != QSize(size, size))
            // A theme without this size hands the nearest smaller one.
            pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void AppIcon::install() {
    QGuiApplication::setWindowIcon(make());
}
