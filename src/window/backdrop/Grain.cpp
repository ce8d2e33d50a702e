#include <window/backdrop/Grain.h>

#include <QRandomGenerator>

QRgb Grain::pixel(int v, int a) {
    const int grey = v * a / 255;
    return qRgba(grey, grey, grey, a);
}

QImage Grain::make(const std::function<int(int, int)>& draw) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Without pixel memory the tile stays empty and the grain layer shows nothing.
    if (image.isNull())
        return image;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int v = draw(0, 255);
            const int a = draw(90, 255);
            line[x] = pixel(v, a);
        }
    }
    return image;
}

namespace {
QImage& processTile() {
    static QImage tile;
    return tile;
}
} // namespace

const QImage& Grain::tile() {
    QImage& tile = processTile();
    // Unseeded: each run of the program gets its own grain.
    if (tile.isNull())
        tile = make([](int low, int high) {
            return int(QRandomGenerator::global()->bounded(low, high + 1));
        });
    return tile;
}

void Grain::setTile(const QImage& tile) {
    processTile() = tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
