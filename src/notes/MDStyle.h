#pragma once

// The look of one stretch of a note: a set of options, combined by union. The raw values are
// fixed; tests and tables name styles by them (19 is bold, italic and a marker).
struct MDStyle {
    int rawValue = 0;

    constexpr MDStyle() = default;
    constexpr explicit MDStyle(int raw) : rawValue(raw) {}

    static const MDStyle syntax; // a marker: "# ", "- ", "- [x] ", "**", "~~", "`", "*"
    static const MDStyle bold;   // between "**", and the text of a heading
    static const MDStyle strike; // between "~~"
    static const MDStyle code;   // between backticks
    static const MDStyle italic; // between single "*"
    static const MDStyle done;   // the title of a checked line

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(MDStyle other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr MDStyle operator|(MDStyle other) const { return MDStyle(rawValue | other.rawValue); }
    constexpr MDStyle& operator|=(MDStyle other) {
        rawValue |= other.rawValue;
        return *this;
    }
    constexpr bool operator==(const MDStyle&) const = default;
};

inline constexpr MDStyle MDStyle::syntax{1};
inline constexpr MDStyle MDStyle::bold{2};
inline constexpr MDStyle MDStyle::strike{4};
inline constexpr MDStyle MDStyle::code{8};
inline constexpr MDStyle MDStyle::italic{16};
inline constexpr MDStyle MDStyle::done{32};
