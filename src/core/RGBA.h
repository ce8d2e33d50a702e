#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A colour as four sRGB components, not premultiplied. Nothing clamps them: callers keep
// them in 0...1 by convention, and conversion to a toolkit colour clamps at the edge.
struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;

    constexpr RGBA() = default;
    constexpr RGBA(double r, double g, double b, double a = 1) : r(r), g(g), b(b), a(a) {}

    // Six hex digits with or without one leading "#"; only spaces and tabs around the text
    // are ignored.
    static std::optional<RGBA> fromHex(const QString& text);
    // 0xRRGGBB; higher bits are ignored.
    static constexpr RGBA fromRgb(quint32 rgb) {
        return {double((rgb >> 16) & 0xff) / 255.0, double((rgb >> 8) & 0xff) / 255.0,
                double(rgb & 0xff) / 255.0, 1};
    }

    static constexpr RGBA white(double alpha = 1) { return {1, 1, 1, alpha}; }
    static constexpr RGBA black() { return {0, 0, 0, 1}; }
    static constexpr RGBA clear() { return {0, 0, 0, 0}; }

    // Blends in premultiplied alpha; t is this colour's share.
    RGBA mix(const RGBA& other, double t) const;
    RGBA opacity(double k) const { return {r, g, b, a * k}; }

    bool operator==(const RGBA&) const = default;
};
