#include <core/LocalPrefs.h>

#include <core/UserDefaults.h>

#include <QLocale>

#include <cmath>

namespace {

using Value = LocalPrefs::Value;

// The signal that reports a new value; its argument has the type of the preference's value.
using Notify = std::variant<void (LocalPrefs::*)(bool), void (LocalPrefs::*)(double),
                            void (LocalPrefs::*)(const QString&)>;
// The value taken while nothing usable is stored, of the type of the preference's value.
using Fallback = std::variant<bool, double, QLatin1String>;

struct Row {
    LocalPrefs::Pref pref;
    QLatin1String key;
    Fallback fallback;
    Notify notify;
    // Setting it applies docking again.
    bool docking = false;
};

// The one place that spells each preference: where it is stored, what it starts as, which
// signal tells of it. The stored keys keep the names the first versions wrote.
constexpr std::array<Row, LocalPrefs::PrefCount> table{{
    {LocalPrefs::TrayEnabled, QLatin1String("mac.menuBar"), true, &LocalPrefs::trayEnabledChanged},
    {LocalPrefs::HotkeyEnabled, QLatin1String("mac.hotkey"), true,
     &LocalPrefs::hotkeyEnabledChanged},
    {LocalPrefs::LaunchAtLogin, QLatin1String("mac.launchAtLogin"), false,
     &LocalPrefs::launchAtLoginChanged},
    {LocalPrefs::AlwaysOnTop, QLatin1String("mac.alwaysOnTop"), false,
     &LocalPrefs::alwaysOnTopChanged},
    {LocalPrefs::SidebarPinned, QLatin1String("mac.sidebarPinned"), false,
     &LocalPrefs::sidebarPinnedChanged},
    {LocalPrefs::ExpandedPresetWidth, QLatin1String("mac.expandedW"),
     LocalPrefs::defaultExpanded.width(), &LocalPrefs::expandedPresetWidthChanged},
    {LocalPrefs::ExpandedPresetHeight, QLatin1String("mac.expandedH"),
     LocalPrefs::defaultExpanded.height(), &LocalPrefs::expandedPresetHeightChanged},
    {LocalPrefs::CompactPresetWidth, QLatin1String("mac.compactW"),
     LocalPrefs::defaultCompact.width(), &LocalPrefs::compactPresetWidthChanged},
    {LocalPrefs::CompactPresetHeight, QLatin1String("mac.compactH"),
     LocalPrefs::defaultCompact.height(), &LocalPrefs::compactPresetHeightChanged},
    {LocalPrefs::DockModeRaw, QLatin1String("mac.dockMode"), QLatin1String("none"),
     &LocalPrefs::dockModeRawChanged, true},
    {LocalPrefs::DockOnlyDuringSessions, QLatin1String("mac.dockOnlyDuringSessions"), false,
     &LocalPrefs::dockOnlyDuringSessionsChanged, true},
}};

constexpr bool wellFormed() {
    for (size_t i = 0; i < table.size(); ++i)
        if (size_t(table[i].pref) != i || table[i].fallback.index() != table[i].notify.index())
            return false;
    return true;
}
static_assert(wellFormed(), "one row per preference, in order, each of one type");

// A bool, or a number that is exactly 0 or 1; anything else (a text such as "NO", 2) is
// taken as not set.
Value read(const UserDefaults::Value& stored, bool fallback) {
    if (const bool* b = std::get_if<bool>(&stored))
        return *b;
    if (const qint64* i = std::get_if<qint64>(&stored); i && (*i == 0 || *i == 1))
        return *i == 1;
    if (const double* d = std::get_if<double>(&stored); d && (*d == 0 || *d == 1))
        return *d == 1;
    return fallback;
}

// Any number a double holds exactly: every double, and integers up to 2^53 or with enough
// trailing zero bits. A bool is not a number here.
Value read(const UserDefaults::Value& stored, double fallback) {
    if (const double* d = std::get_if<double>(&stored))
        return *d;
    if (const qint64* i = std::get_if<qint64>(&stored)) {
        const double d = double(*i);
        // 2^63 itself is out of qint64's range, so converting it back would be undefined.
        if (d < 9223372036854775808.0 && qint64(d) == *i)
            return d;
    }
    return fallback;
}

// A text as it is, a number as its decimal text; anything else is the fallback.
Value read(const UserDefaults::Value& stored, QLatin1String fallback) {
    if (const QString* s = std::get_if<QString>(&stored))
        return *s;
    if (const qint64* i = std::get_if<qint64>(&stored))
        return QString::number(*i);
    if (const double* d = std::get_if<double>(&stored))
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    return QString(fallback);
}

Value fallbackValue(const Fallback& fallback) {
    return std::visit(
        [](auto f) -> Value {
            if constexpr (std::is_same_v<decltype(f), QLatin1String>)
                return QString(f);
            else
                return f;
        },
        fallback);
}

// Doubles compare as stored: a NaN set twice is no change, and 0 and -0 are different values.
bool same(const Value& a, const Value& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x && y)
        return (std::isnan(*x) && std::isnan(*y)) ||
               (*x == *y && std::signbit(*x) == std::signbit(*y));
    return a == b;
}

template <typename Arg>
void notify(LocalPrefs* prefs, void (LocalPrefs::*signal)(Arg), const Value& value) {
    Q_EMIT(prefs->*signal)(std::get<std::decay_t<Arg>>(value));
}

} // namespace

LocalPrefs::LocalPrefs(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults) {
    for (const Row& row : table) {
        const auto stored = defaults.object(row.key);
        m_values[row.pref] =
            stored ? std::visit([&](auto f) { return read(*stored, f); }, row.fallback)
                   : fallbackValue(row.fallback);
    }
}

// Writes before signalling: an observer that sets the preference again from its slot then
// leaves its own value in the file, not the one from this outer call. `value` is taken by
// value, as it may be a reference to the stored value itself.
void LocalPrefs::set(Pref pref, Value value) {
    const Row& row = table[pref];
    const bool changed = !same(m_values[pref], value);
    m_values[pref] = value;
    m_defaults.set(row.key,
                   std::visit([](const auto& v) -> UserDefaults::Value { return v; }, value));
    if (changed)
        std::visit([&](auto signal) { notify(this, signal, value); }, row.notify);
    if (row.docking)
        Q_EMIT dockSettingsChanged();
}
