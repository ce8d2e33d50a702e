#pragma once

#include <core/UserDefaults.h>

#include <cmath>

// Whether two user-defaults values are the same value of the same type; doubles compare bit
// for bit in effect: NaN equals NaN, and -0 differs from 0.
inline bool sameValue(const UserDefaults::Value& a, const UserDefaults::Value& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x && y)
        return (std::isnan(*x) && std::isnan(*y)) ||
               (*x == *y && std::signbit(*x) == std::signbit(*y));
    return a == b;
}
