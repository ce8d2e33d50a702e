#pragma once

#include <QObject>

#include <functional>

class MacPrefs;
class MenuBarContent;
class MenuBarLabel;
class PomodoroStore;
class QSystemTrayIcon;
class SessionAlert;

// The tray item: the label drawn into its icon and tooltip, the menu behind it. It shows while
// the menu-bar preference is on and a tray host is there; with no tray host it shows nothing
// and leaves the preference alone.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    MenuBarItem(PomodoroStore& store, MacPrefs& prefs, SessionAlert& alert,
                std::function<void()> openWindow, QObject* parent = nullptr);
    ~MenuBarItem() override;

    QSystemTrayIcon* trayIcon() const { return m_tray; }
    MenuBarLabel* label() const { return m_label; }
    MenuBarContent* menu() const { return m_menu; }

private:
    void updateVisible();

    MacPrefs& m_prefs;
    MenuBarLabel* m_label;
    MenuBarContent* m_menu;
    QSystemTrayIcon* m_tray;
};
