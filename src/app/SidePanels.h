#pragma once

#include <notes/WorkPanel.h>
#include <window/sidebar/Sidebar.h>

#include <memory>

class AppUpdater;
class DBusNotificationAccess;
class HotkeyStatus;
class LocalPrefs;
class MenuState;
class ReduceMotion;
class SessionAlert;
class StatusNotifierItem;
class XdgAutostart;

// Builds the work, statistics, settings and account panels of the sidebars. The settings panel
// shows the hot key's state, previews the session-end alert and names the updater's version;
// the work panels keep `work`'s delays. Everything given must outlive this, and this every
// sidebar its factory serves.
class SidePanels {
public:
    SidePanels(LocalPrefs& prefs, ReduceMotion& motion, MenuState& menus, HotkeyStatus& hotkey,
               SessionAlert& alert, const AppUpdater& updater, const WorkPanel::Timing& work = {});
    ~SidePanels();
    SidePanels(const SidePanels&) = delete;
    SidePanels& operator=(const SidePanels&) = delete;

    // The tray item's StatusNotifierItem, whose host the settings' tray row follows; it must
    // outlive the panels. Panels built from now on read it.
    void setStatusItem(StatusNotifierItem* item);
    // For ContentView::setPanelFactory.
    Sidebar::PanelFactory factory();

private:
    QWidget* settingsPanel(Sidebar& sidebar);

    LocalPrefs& m_prefs;
    ReduceMotion& m_motion;
    MenuState& m_menus;
    HotkeyStatus& m_hotkey;
    SessionAlert& m_alert;
    const AppUpdater& m_updater;
    WorkPanel::Timing m_work;
    StatusNotifierItem* m_statusItem = nullptr;
    std::unique_ptr<DBusNotificationAccess> m_notifications;
    std::unique_ptr<XdgAutostart> m_loginItem;
};
