/*
 * Maps icons to their raw names and back through a table indexed by the enum's value, which is
 * also the index handed on for the markup.
 */
#include <design/icons/Lucide.h>

#include <design/icons/LucideMarkup.h>

#include <array>

namespace {

// In the order of Lucide::Name.
constexpr std::array<const char*, 31> rawValues = {
    "barChart3",   "listTodo", "logIn",        "logOut",      "panelRight",     "pencilLine",
    "settings",    "x",        "arrowUp",      "chevronDown", "moreHorizontal", "trash2",
    "check",       "download", "listChecks",   "pencil",      "minus",          "plus",
    "rotateCcw",   "upload",   "play",         "pause",       "skipForward",    "square",
    "circleAlert", "copy",     "loaderCircle", "lock",        "maximize2",      "minimize2",
    "pin",
};
// The last enumerator, pin, is 30, so the table must have 31 entries. Only the count is checked:
// names in the wrong order would still compile.
static_assert(rawValues.size() == std::size_t(Lucide::pin) + 1);

} // namespace

std::optional<Lucide> Lucide::fromRaw(QStringView raw) {
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (raw == QLatin1StringView(rawValues[i]))
            return Lucide(Name(i));
    }
    return std::nullopt;
}

QString Lucide::rawValue() const {
    return QString::fromLatin1(rawValues[std::size_t(m_name)]);
}

QByteArrayView Lucide::markup() const {
    return lucideMarkup(int(m_name));
}
