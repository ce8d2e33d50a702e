#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

// How far two pictures that should be the same lie apart, in levels of 8 bits.

// The largest difference of any colour channel between two pixels.
inline int pixelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The largest difference of any channel between two pictures of one size and 32-bit format.
inline int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, pixelDifference(la[x], lb[x]));
    }
    return most;
}
