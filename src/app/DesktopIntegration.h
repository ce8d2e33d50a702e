#pragma once

#include <memory>

class AppUpdater;
class DockController;
class DockManager;
class HotkeyManager;
class LocalPrefs;
class SessionAlert;
class X11WindowSystem;

// The parts of the program that work with the desktop around it: docking (with the window
// system it moves other programs' windows through and the channel to the sibling program),
// the global hot key, the session-end alert and the updater. Built once, in the order they
// lean on each other, by whoever starts the program, and handed to the application; nothing
// here is reachable any other way. Needs the QApplication; X11 or not, every part is there,
// doing nothing where the desktop does not let it.
class DesktopIntegration {
public:
    // `prefs` must outlive this.
    explicit DesktopIntegration(LocalPrefs& prefs);
    ~DesktopIntegration();
    DesktopIntegration(const DesktopIntegration&) = delete;
    DesktopIntegration& operator=(const DesktopIntegration&) = delete;

    DockController& docking() { return *m_docking; }
    DockManager& dockManager() { return *m_dockManager; }
    HotkeyManager& hotkey() { return *m_hotkey; }
    SessionAlert& alert() { return *m_alert; }
    AppUpdater& updater() { return *m_updater; }

private:
    std::unique_ptr<X11WindowSystem> m_windowSystem;
    std::unique_ptr<DockManager> m_dockManager;
    std::unique_ptr<DockController> m_docking;
    std::unique_ptr<HotkeyManager> m_hotkey;
    std::unique_ptr<SessionAlert> m_alert;
    std::unique_ptr<AppUpdater> m_updater;
};
