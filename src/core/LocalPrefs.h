#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <array>
#include <variant>

class UserDefaults;

// The preferences that belong to this computer rather than to the synced settings: tray
// timer, hot key, login item, floating window, pinned sidebar, the two window preset sizes
// and docking. Each lives under its own "mac." key in the user defaults, is read once here
// and written back the moment it is set. Values are not validated: every reader applies its
// own limits to sizes and interprets dock-mode texts that name no mode.
//
// One table in LocalPrefs.cpp says, per preference, its stored key, its default, which change
// signal it sends and whether it steers docking; how a stored value reads follows from the
// default's type. The typed getters, setters and signals below only give each row its name.
class LocalPrefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool trayEnabled READ trayEnabled WRITE setTrayEnabled NOTIFY trayEnabledChanged)
    Q_PROPERTY(
        bool hotkeyEnabled READ hotkeyEnabled WRITE setHotkeyEnabled NOTIFY hotkeyEnabledChanged)
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop WRITE setAlwaysOnTop NOTIFY alwaysOnTopChanged)
    Q_PROPERTY(
        bool sidebarPinned READ sidebarPinned WRITE setSidebarPinned NOTIFY sidebarPinnedChanged)
    Q_PROPERTY(double expandedPresetWidth READ expandedPresetWidth WRITE setExpandedPresetWidth
                   NOTIFY expandedPresetWidthChanged)
    Q_PROPERTY(double expandedPresetHeight READ expandedPresetHeight WRITE setExpandedPresetHeight
                   NOTIFY expandedPresetHeightChanged)
    Q_PROPERTY(double compactPresetWidth READ compactPresetWidth WRITE setCompactPresetWidth NOTIFY
                   compactPresetWidthChanged)
    Q_PROPERTY(double compactPresetHeight READ compactPresetHeight WRITE setCompactPresetHeight
                   NOTIFY compactPresetHeightChanged)
    Q_PROPERTY(QString dockModeRaw READ dockModeRaw WRITE setDockModeRaw NOTIFY dockModeRawChanged)
    Q_PROPERTY(bool dockOnlyDuringSessions READ dockOnlyDuringSessions WRITE
                   setDockOnlyDuringSessions NOTIFY dockOnlyDuringSessionsChanged)
public:
    static constexpr QSizeF defaultExpanded{1080, 720};
    static constexpr QSizeF defaultCompact{220, 64};

    // The preferences, in the order of the table in LocalPrefs.cpp.
    enum Pref {
        TrayEnabled,
        HotkeyEnabled,
        LaunchAtLogin,
        AlwaysOnTop,
        SidebarPinned,
        ExpandedPresetWidth,
        ExpandedPresetHeight,
        CompactPresetWidth,
        CompactPresetHeight,
        DockModeRaw,
        DockOnlyDuringSessions,
        PrefCount
    };
    // A preference's value: a switch, a size in points or the dock mode's text.
    using Value = std::variant<bool, double, QString>;

    // Reads every preference from `defaults` (which must outlive this object); writes nothing.
    explicit LocalPrefs(UserDefaults& defaults, QObject* parent = nullptr);

    bool trayEnabled() const { return get<bool>(TrayEnabled); }
    bool hotkeyEnabled() const { return get<bool>(HotkeyEnabled); }
    bool launchAtLogin() const { return get<bool>(LaunchAtLogin); }
    bool alwaysOnTop() const { return get<bool>(AlwaysOnTop); }
    bool sidebarPinned() const { return get<bool>(SidebarPinned); }
    double expandedPresetWidth() const { return get<double>(ExpandedPresetWidth); }
    double expandedPresetHeight() const { return get<double>(ExpandedPresetHeight); }
    double compactPresetWidth() const { return get<double>(CompactPresetWidth); }
    double compactPresetHeight() const { return get<double>(CompactPresetHeight); }
    QString dockModeRaw() const { return get<QString>(DockModeRaw); }
    bool dockOnlyDuringSessions() const { return get<bool>(DockOnlyDuringSessions); }

    // Every setter writes its key at once, even when the value is unchanged; the change
    // signal fires only when the value really changed.
    void setTrayEnabled(bool value) { set(TrayEnabled, value); }
    void setHotkeyEnabled(bool value) { set(HotkeyEnabled, value); }
    void setLaunchAtLogin(bool value) { set(LaunchAtLogin, value); }
    void setAlwaysOnTop(bool value) { set(AlwaysOnTop, value); }
    void setSidebarPinned(bool value) { set(SidebarPinned, value); }
    void setExpandedPresetWidth(double value) { set(ExpandedPresetWidth, value); }
    void setExpandedPresetHeight(double value) { set(ExpandedPresetHeight, value); }
    void setCompactPresetWidth(double value) { set(CompactPresetWidth, value); }
    void setCompactPresetHeight(double value) { set(CompactPresetHeight, value); }
    void setDockModeRaw(const QString& value) { set(DockModeRaw, value); }
    void setDockOnlyDuringSessions(bool value) { set(DockOnlyDuringSessions, value); }

Q_SIGNALS:
    void trayEnabledChanged(bool value);
    void hotkeyEnabledChanged(bool value);
    void launchAtLoginChanged(bool value);
    void alwaysOnTopChanged(bool value);
    void sidebarPinnedChanged(bool value);
    void expandedPresetWidthChanged(double value);
    void expandedPresetHeightChanged(double value);
    void compactPresetWidthChanged(double value);
    void compactPresetHeightChanged(double value);
    void dockModeRawChanged(const QString& value);
    void dockOnlyDuringSessionsChanged(bool value);
    // After every set of dockModeRaw or dockOnlyDuringSessions, once the key is written, also
    // when the value did not change: docking is applied again from here.
    void dockSettingsChanged();

private:
    // Writes `value` under the key of `pref` (it has the type of the preference's default),
    // then sends the preference's change signal when the value really changed, and
    // dockSettingsChanged when `pref` steers docking.
    void set(Pref pref, Value value);
    template <typename T> const T& get(Pref pref) const { return std::get<T>(m_values[pref]); }

    UserDefaults& m_defaults;
    std::array<Value, PrefCount> m_values;
};
