#pragma once

#include <core/RGBA.h>

// The colour with `amount` added to each of red, green and blue, as a brightness adjustment of
// a drawn layer works. The result may leave 0...1; toQColor clamps it.
constexpr RGBA brightened(const RGBA& colour, double amount) {
    return {colour.r + amount, colour.g + amount, colour.b + amount, colour.a};
}
