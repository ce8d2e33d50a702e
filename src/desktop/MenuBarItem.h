#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class MacPrefs;
class MenuBarContent;
class MenuBarLabel;
class PomodoroStore;
class QSystemTrayIcon;
class SessionAlert;
class TrayHost;

// The tray item: the label drawn into its icon and tooltip, the menu behind it. It is shown
// while the menu-bar preference is on and appears in whichever tray host runs, also one that
// starts later; with no tray host nothing shows and the preference stays as it is.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    MenuBarItem(PomodoroStore& store, MacPrefs& prefs, SessionAlert& alert,
                std::function<void()> openWindow, QObject* parent = nullptr);
    ~MenuBarItem() override;

    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // Draws in the foreground colour `host` announces, else in `fallback` (the desktop's own
    // text colour). The host must outlive the item.
    void followHost(TrayHost& host, const QColor& fallback);
    MenuBarLabel* label() const { return m_label; }
    MenuBarContent* menu() const { return m_menu; }

private:
    void updateVisible();

    MacPrefs& m_prefs;
    MenuBarLabel* m_label;
    MenuBarContent* m_menu;
    QSystemTrayIcon* m_tray;
};
