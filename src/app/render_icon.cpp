// Draws the program's SVG icon into PNG files of the given sizes, for the icon theme folders
// of an install: a window manager, a dock or a notification server that cannot read SVG (or
// finds no theme listing the icon) still shows the picture, sharp at each size.
//   larkspan-render-icon ICON.svg OUTPUT-FOLDER SIZE...
// writes OUTPUT-FOLDER/SIZE.png for each size.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: larkspan-render-icon ICON.svg OUTPUT-FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Runs at build time, where there may be no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "larkspan-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        if (side <= 0 || side > 1024) {
            std::fprintf(stderr, "larkspan-render-icon: not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        const QString file = folder + QStringLiteral("/%1.png").arg(side);
        if (!image.save(file)) {
            std::fprintf(stderr, "larkspan-render-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
