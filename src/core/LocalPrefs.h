#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>

class UserDefaults;

// The preferences that belong to this computer rather than to the synced settings: menu-bar
// timer, hot key, login item, floating window, pinned sidebar, the two window preset sizes
// and docking. Each lives under its own "mac." key in the user defaults, is read once here
// and written back the moment it is set. Values are not validated: every reader applies its
// own limits to sizes and interprets dock-mode texts that name no mode.
class LocalPrefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool trayEnabled READ trayEnabled WRITE setTrayEnabled NOTIFY
                   trayEnabledChanged)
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

    // The process-wide preferences over UserDefaults::shared(); created on first use.
    static LocalPrefs& shared();

    // Reads every preference from `defaults` (which must outlive this object); writes nothing.
    explicit LocalPrefs(UserDefaults& defaults, QObject* parent = nullptr);

    // Called after every set of dockModeRaw or dockOnlyDuringSessions, once the key is
    // written, also when the value did not change; the application re-applies docking here.
    std::function<void()> onDockSettingsChanged;

    bool trayEnabled() const { return m_trayEnabled; }
    bool hotkeyEnabled() const { return m_hotkeyEnabled; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    bool sidebarPinned() const { return m_sidebarPinned; }
    double expandedPresetWidth() const { return m_expandedPresetWidth; }
    double expandedPresetHeight() const { return m_expandedPresetHeight; }
    double compactPresetWidth() const { return m_compactPresetWidth; }
    double compactPresetHeight() const { return m_compactPresetHeight; }
    QString dockModeRaw() const { return m_dockModeRaw; }
    bool dockOnlyDuringSessions() const { return m_dockOnlyDuringSessions; }

    // Every setter writes its key at once, even when the value is unchanged; the change
    // signal fires only when the value really changed.
    void setTrayEnabled(bool value);
    void setHotkeyEnabled(bool value);
    void setLaunchAtLogin(bool value);
    void setAlwaysOnTop(bool value);
    void setSidebarPinned(bool value);
    void setExpandedPresetWidth(double value);
    void setExpandedPresetHeight(double value);
    void setCompactPresetWidth(double value);
    void setCompactPresetHeight(double value);
    void setDockModeRaw(const QString& value);
    void setDockOnlyDuringSessions(bool value);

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

private:
    template <typename T, typename Signal>
    void store(T& field, const T& value, const QString& key, Signal signal);
    void dockSettingsChanged();

    UserDefaults& m_defaults;
    bool m_trayEnabled;
    bool m_hotkeyEnabled;
    bool m_launchAtLogin;
    bool m_alwaysOnTop;
    bool m_sidebarPinned;
    double m_expandedPresetWidth;
    double m_expandedPresetHeight;
    double m_compactPresetWidth;
    double m_compactPresetHeight;
    QString m_dockModeRaw;
    bool m_dockOnlyDuringSessions;
};
