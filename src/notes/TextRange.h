#pragma once

#include <QtGlobal>

// A stretch of a text counted in UTF-16 code units: QString indices, the units every range
// of a note is measured in.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};
