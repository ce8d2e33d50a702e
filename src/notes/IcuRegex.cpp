#include <notes/IcuRegex.h>

#include <QtGlobal>

#include <unicode/uregex.h>

#include <atomic>
#include <climits>
#include <memory>
#include <vector>

namespace {

struct Close {
    void operator()(URegularExpression* re) const { uregex_close(re); }
};

std::atomic<int> nextId{0};

// A compiled ICU expression carries the text it searches, so each thread searches with a
// clone of its own, made on its first search. Ids are never reused, so a pattern made at a
// freed one's address never picks up the old clone.
std::vector<std::unique_ptr<URegularExpression, Close>>& clones() {
    thread_local std::vector<std::unique_ptr<URegularExpression, Close>> perThread;
    return perThread;
}

} // namespace

IcuRegex::IcuRegex(QStringView pattern, Option option) : m_id(nextId++) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    const uint32_t flags = option == CaseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    m_pattern = uregex_open(pattern.utf16(), int32_t(pattern.size()), flags, &where, &status);
    if (U_FAILURE(status))
        qFatal("IcuRegex: pattern does not compile (%s at %d)", u_errorName(status),
               int(where.offset));
    m_groups = uregex_groupCount(m_pattern, &status);
    if (m_groups > maxGroups)
        qFatal("IcuRegex: more groups than %d", maxGroups);
}

IcuRegex::~IcuRegex() {
    // The clones are left to their threads' ends: patterns made at start-up outlive the
    // main thread's thread-local storage, so this must not reach into it.
    uregex_close(m_pattern);
}

URegularExpression* IcuRegex::matcher(QStringView text, TextRange range) const {
    // ICU counts in 32-bit lengths; no note comes near.
    if (range.location < 0 || range.length < 0 || range.end() > text.size() ||
        range.length > INT32_MAX)
        return nullptr;
    auto& mine = clones();
    if (mine.size() <= size_t(m_id))
        mine.resize(m_id + 1);
    UErrorCode status = U_ZERO_ERROR;
    if (!mine[m_id]) {
        mine[m_id].reset(uregex_clone(m_pattern, &status));
        if (U_FAILURE(status))
            qFatal("IcuRegex: cannot clone (%s)", u_errorName(status));
    }
    URegularExpression* re = mine[m_id].get();
    // The range itself becomes the text searched, which is what keeps anchors and
    // look-around inside it (a region with opaque bounds still lets look-behind out).
    static const char16_t empty[] = u"";
    const char16_t* start = range.length > 0 ? text.utf16() + range.location : empty;
    uregex_setText(re, start, int32_t(range.length), &status);
    return U_SUCCESS(status) ? re : nullptr;
}

std::optional<IcuRegex::Match> IcuRegex::read(URegularExpression* re, qsizetype offset) const {
    UErrorCode status = U_ZERO_ERROR;
    Match match;
    for (int g = 0; g <= m_groups; ++g) {
        const int32_t start = uregex_start(re, g, &status);
        const int32_t end = uregex_end(re, g, &status);
        match.groups[g] = start < 0 ? TextRange{-1, 0} : TextRange{offset + start, end - start};
    }
    if (U_FAILURE(status))
        return std::nullopt;
    return match;
}

std::optional<IcuRegex::Match> IcuRegex::firstMatch(QStringView text, TextRange range) const {
    URegularExpression* re = matcher(text, range);
    if (!re)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!uregex_findNext(re, &status) || U_FAILURE(status))
        return std::nullopt;
    return read(re, range.location);
}

std::optional<IcuRegex::Match> IcuRegex::matchAt(QStringView text, TextRange range) const {
    URegularExpression* re = matcher(text, range);
    if (!re)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!uregex_lookingAt(re, 0, &status) || U_FAILURE(status))
        return std::nullopt;
    return read(re, range.location);
}
