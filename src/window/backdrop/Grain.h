#pragma once

#include <QImage>

#include <functional>

// Random grey grain, 220 × 220, made once per process and then only tiled. Each pixel is a
// grey of random brightness with an opacity between 90/255 and 1, stored premultiplied.
class Grain {
public:
    Grain() = delete;

    static constexpr int side = 220;

    // The process's tile, made on first use.
    static const QImage& tile();
    // Replaces the process's tile before anything draws with it, so that pictures of the
    // window can be compared across builds; a null image goes back to random grain.
    static void setTile(const QImage& tile);

    // A tile drawn from `draw(low, high)`, which returns a uniform integer in low...high.
    static QImage make(const std::function<int(int, int)>& draw);
    // The stored pixel of brightness v (0...255) at opacity a (90...255).
    static QRgb pixel(int v, int a);
};
