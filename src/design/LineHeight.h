#pragma once

// Line spacing for text of `size` points meant to sit `multiple` times its size apart: the
// spacing added between lines, and half of it again above and below the text so the first
// and last lines get their share. Multiples of 1.2 or less (a font's own leading) add nothing.
struct LineHeight {
    double spacing = 0;
    double padding = 0; // above and below each
};

constexpr LineHeight lineHeight(double size, double multiple) {
    const double spacing = size * (multiple - 1.2);
    if (!(spacing > 0))
        return {};
    return {spacing, spacing / 2};
}
