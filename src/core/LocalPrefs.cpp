#include <core/LocalPrefs.h>

#include <core/UserDefaults.h>

#include <QLocale>

#include <cmath>

namespace {

const QString menuBarKey = QStringLiteral("mac.menuBar");
const QString hotkeyKey = QStringLiteral("mac.hotkey");
const QString launchAtLoginKey = QStringLiteral("mac.launchAtLogin");
const QString alwaysOnTopKey = QStringLiteral("mac.alwaysOnTop");
const QString sidebarPinnedKey = QStringLiteral("mac.sidebarPinned");
const QString expandedWKey = QStringLiteral("mac.expandedW");
const QString expandedHKey = QStringLiteral("mac.expandedH");
const QString compactWKey = QStringLiteral("mac.compactW");
const QString compactHKey = QStringLiteral("mac.compactH");
const QString dockModeKey = QStringLiteral("mac.dockMode");
const QString dockOnlyDuringSessionsKey = QStringLiteral("mac.dockOnlyDuringSessions");

// A bool, or a number that is exactly 0 or 1; anything else (a text such as "NO", 2) is
// taken as not set.
bool readBool(const UserDefaults& defaults, const QString& key, bool fallback) {
    const auto value = defaults.object(key);
    if (!value)
        return fallback;
    if (const bool* b = std::get_if<bool>(&*value))
        return *b;
    if (const qint64* i = std::get_if<qint64>(&*value); i && (*i == 0 || *i == 1))
        return *i == 1;
    if (const double* d = std::get_if<double>(&*value); d && (*d == 0 || *d == 1))
        return *d == 1;
    return fallback;
}

// Any number a double holds exactly: every double, and integers up to 2^53 or with enough
// trailing zero bits. A bool is not a number here.
double readSize(const UserDefaults& defaults, const QString& key, double fallback) {
    const auto value = defaults.object(key);
    if (!value)
        return fallback;
    if (const double* d = std::get_if<double>(&*value))
        return *d;
    if (const qint64* i = std::get_if<qint64>(&*value)) {
        const double d = double(*i);
        // 2^63 itself is out of qint64's range, so converting it back would be undefined.
        if (d < 9223372036854775808.0 && qint64(d) == *i)
            return d;
    }
    return fallback;
}

// A text as it is, a number as its decimal text; anything else is "none".
QString readDockMode(const UserDefaults& defaults) {
    const auto value = defaults.object(dockModeKey);
    if (!value)
        return QStringLiteral("none");
    if (const QString* s = std::get_if<QString>(&*value))
        return *s;
    if (const qint64* i = std::get_if<qint64>(&*value))
        return QString::number(*i);
    if (const double* d = std::get_if<double>(&*value))
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("none");
}

// Doubles compare as stored: a NaN set twice is no change, and 0 and -0 are different values.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}
template <typename T> bool same(const T& a, const T& b) {
    return a == b;
}

} // namespace

LocalPrefs& LocalPrefs::shared() {
    static LocalPrefs* instance = new LocalPrefs(UserDefaults::shared());
    return *instance;
}

LocalPrefs::LocalPrefs(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_trayEnabled(readBool(defaults, menuBarKey, true)),
      m_hotkeyEnabled(readBool(defaults, hotkeyKey, true)),
      m_launchAtLogin(readBool(defaults, launchAtLoginKey, false)),
      m_alwaysOnTop(readBool(defaults, alwaysOnTopKey, false)),
      m_sidebarPinned(readBool(defaults, sidebarPinnedKey, false)),
      m_expandedPresetWidth(readSize(defaults, expandedWKey, defaultExpanded.width())),
      m_expandedPresetHeight(readSize(defaults, expandedHKey, defaultExpanded.height())),
      m_compactPresetWidth(readSize(defaults, compactWKey, defaultCompact.width())),
      m_compactPresetHeight(readSize(defaults, compactHKey, defaultCompact.height())),
      m_dockModeRaw(readDockMode(defaults)),
      m_dockOnlyDuringSessions(readBool(defaults, dockOnlyDuringSessionsKey, false)) {}

// Writes before signalling: an observer that sets the preference again from its slot then
// leaves its own value in the file, not the one from this outer call.
template <typename T, typename Signal>
void LocalPrefs::store(T& field, const T& value, const QString& key, Signal signal) {
    const bool changed = !same(field, value);
    field = value;
    m_defaults.set(key, value);
    if (changed)
        Q_EMIT(this->*signal)(value);
}

void LocalPrefs::dockSettingsChanged() {
    if (onDockSettingsChanged)
        onDockSettingsChanged();
}

void LocalPrefs::setTrayEnabled(bool value) {
    store(m_trayEnabled, value, menuBarKey, &LocalPrefs::trayEnabledChanged);
}
void LocalPrefs::setHotkeyEnabled(bool value) {
    store(m_hotkeyEnabled, value, hotkeyKey, &LocalPrefs::hotkeyEnabledChanged);
}
void LocalPrefs::setLaunchAtLogin(bool value) {
    store(m_launchAtLogin, value, launchAtLoginKey, &LocalPrefs::launchAtLoginChanged);
}
void LocalPrefs::setAlwaysOnTop(bool value) {
    store(m_alwaysOnTop, value, alwaysOnTopKey, &LocalPrefs::alwaysOnTopChanged);
}
void LocalPrefs::setSidebarPinned(bool value) {
    store(m_sidebarPinned, value, sidebarPinnedKey, &LocalPrefs::sidebarPinnedChanged);
}
void LocalPrefs::setExpandedPresetWidth(double value) {
    store(m_expandedPresetWidth, value, expandedWKey, &LocalPrefs::expandedPresetWidthChanged);
}
void LocalPrefs::setExpandedPresetHeight(double value) {
    store(m_expandedPresetHeight, value, expandedHKey, &LocalPrefs::expandedPresetHeightChanged);
}
void LocalPrefs::setCompactPresetWidth(double value) {
    store(m_compactPresetWidth, value, compactWKey, &LocalPrefs::compactPresetWidthChanged);
}
void LocalPrefs::setCompactPresetHeight(double value) {
    store(m_compactPresetHeight, value, compactHKey, &LocalPrefs::compactPresetHeightChanged);
}
void LocalPrefs::setDockModeRaw(const QString& value) {
    // Copied first: `value` may be a reference to m_dockModeRaw itself.
    const QString copy = value;
    store(m_dockModeRaw, copy, dockModeKey, &LocalPrefs::dockModeRawChanged);
    dockSettingsChanged();
}
void LocalPrefs::setDockOnlyDuringSessions(bool value) {
    store(m_dockOnlyDuringSessions, value, dockOnlyDuringSessionsKey,
          &LocalPrefs::dockOnlyDuringSessionsChanged);
    dockSettingsChanged();
}
