#include <core/JSONValue.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

std::optional<double> JSONValue::toDouble() const {
    if (const auto* d = std::get_if<double>(&m_value))
        return *d;
    if (const auto* s = std::get_if<QString>(&m_value))
        return parseNumericText(*s);
    return std::nullopt;
}

std::optional<bool> JSONValue::toBool() const {
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b;
    return std::nullopt;
}

std::optional<QString> JSONValue::toString() const {
    if (const auto* s = std::get_if<QString>(&m_value))
        return *s;
    return std::nullopt;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks the literal's shape and reports whether its mantissa has a non-zero digit, so an
// underflow to zero can be told apart from a literal that is zero.
bool validLiteral(const std::string& s, bool& nonZero, bool& word) {
    size_t i = 0;
    nonZero = false;
    word = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::string rest = s.substr(i);
    std::string lower;
    for (char c : rest)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The sign is already skipped, so "-inf" passes too. The flag `word` marks an infinity that
    // was asked for, not one caused by overflow.
    if (lower == "inf" || lower == "infinity" || lower == "nan") {
        word = true;
        return true;
    }
    const bool hex = rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    if (hex)
        i += 2;
    auto digit = hex ? isHexDigit : isDigit;
    int count = 0;
    for (; i < s.size() && digit(s[i]); ++i, ++count)
        nonZero |= s[i] != '0';
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && digit(s[i]); ++i, ++count)
            nonZero |= s[i] != '0';
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while ".", "+" and "0x"
    // stop here.
    if (count == 0)
        return false;
    const char expLower = hex ? 'p' : 'e';
    if (i < s.size() && (s[i] == expLower || s[i] == expLower - 32)) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        int expDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

// Created on the first call and kept for the life of the process, so callers must not free it.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

std::optional<double> parseNumericText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // Anything outside ASCII cannot be part of a literal.
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const std::string s = text.toStdString();
    bool nonZero = false, word = false;
    if (!validLiteral(s, nonZero, word))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(s.c_str(), &end, cLocale());
    if (end != s.c_str() + s.size())
        return std::nullopt;
    if (!word && std::isinf(value))
        return std::nullopt; // overflow
    // "1e-400" has a non-zero digit but converts to 0, so it fails; "0e5" is a true zero and
    // passes.
    if (nonZero && value == 0.0)
        return std::nullopt; // underflow to zero
    return value;
}
