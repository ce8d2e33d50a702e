#pragma once

#include <notes/TextRange.h>

#include <QStringView>

#include <array>
#include <optional>

struct URegularExpression;

// A regular expression with ICU's syntax and meaning: "\w" and "\s" are Unicode classes, "."
// stops at every line terminator (CR, NEL and U+2028 too) and "$" also matches before a line
// terminator that ends the text. QRegularExpression (PCRE2) differs on each of these and gives
// up on a whole subject over one lone surrogate.
//
// A search is confined to a range of the text as if the range were the whole text: "^", "$",
// look-behind and look-ahead see nothing outside it. Positions come back in units of the whole
// text. Compiled once; each thread searches with its own matcher.
class IcuRegex {
public:
    enum Option { NoOption = 0, CaseInsensitive = 1 };

    // A pattern that does not compile is a programming error and stops the program.
    explicit IcuRegex(QStringView pattern, Option option = NoOption);
    ~IcuRegex();
    IcuRegex(const IcuRegex&) = delete;
    IcuRegex& operator=(const IcuRegex&) = delete;

    static constexpr int maxGroups = 3;

    struct Match {
        // groups[0] is the whole match; a group that took no part has location -1.
        std::array<TextRange, maxGroups + 1> groups;
        TextRange range() const { return groups[0]; }
        TextRange group(int n) const { return groups[n]; }
    };

    // The first match inside `range` of `text`.
    std::optional<Match> firstMatch(QStringView text, TextRange range) const;
    std::optional<Match> firstMatch(QStringView text) const {
        return firstMatch(text, {0, text.size()});
    }
    // A match that starts exactly where `range` starts.
    std::optional<Match> matchAt(QStringView text, TextRange range) const;

private:
    URegularExpression* matcher(QStringView text, TextRange range) const;
    std::optional<Match> read(URegularExpression* matcher, qsizetype offset) const;

    URegularExpression* m_pattern;
    int m_id;
    int m_groups;
};
