#include "DocumentText.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t paragraphBreak = u'\u2029';
// Each character a document would break a paragraph at, and what stands in for it.
constexpr std::array<std::pair<char16_t, char16_t>, 4> standIns{{
    {u'\r', u'\uFFF0'},
    {u'\u2029', u'\uFFF1'},
    {u'\uFDD0', u'\uFFF2'},
    {u'\uFDD1', u'\uFFF3'},
}};

} // namespace

QString DocumentText::fromNote(QString note) {
    auto isKept = [](QChar c) {
        return std::any_of(standIns.begin(), standIns.end(),
                           [c](const auto& pair) { return c.unicode() == pair.first; });
    };
    // Most notes hold none of them, and are handed on without a copy.
    if (std::none_of(note.cbegin(), note.cend(), isKept))
        return note;
    for (QChar& c : note) {
        for (const auto& [kept, standIn] : standIns)
            if (c.unicode() == kept)
                c = QChar(standIn);
    }
    return note;
}

QString DocumentText::toNote(QString raw) {
    for (QChar& c : raw) {
        const char16_t u = c.unicode();
        if (u == paragraphBreak) {
            c = u'\n';
        } else if (u >= standIns.front().second && u <= standIns.back().second) {
            c = QChar(standIns[u - standIns.front().second].first);
        }
    }
    return raw;
}
