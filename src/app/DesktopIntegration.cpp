#include <app/DesktopIntegration.h>

#include <core/PomodoroStore.h>
#include <desktop/AppUpdater.h>
#include <desktop/DockController.h>
#include <desktop/DockManager.h>
#include <desktop/HotkeyManager.h>
#include <desktop/ScreenFrames.h>
#include <desktop/SessionAlert.h>
#include <platform/DesktopKind.h>
#include <platform/DockStateChannel.h>
#include <platform/GlobalShortcutsPortal.h>
#include <platform/X11WindowSystem.h>
#include <window/chrome/WindowPreset.h>

#include <QCoreApplication>
#include <QDBusConnection>

namespace {

// What docking moved is kept beside the state file, so that the next run can put back the
// windows of a run that crashed while docked.
QString pushedWindowsRecord() {
    const QString dir = PomodoroStore::supportDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/pushed-windows.json");
}

} // namespace

DesktopIntegration::DesktopIntegration(LocalPrefs& prefs) {
    xcb_connection_t* const connection = X11WindowSystem::applicationConnection();

    m_windowSystem = std::make_unique<X11WindowSystem>(connection);
    m_dockManager = std::make_unique<DockManager>(*m_windowSystem, pushedWindowsRecord());
    m_dockManager->screenFrames = &ScreenFrames::all;

    m_docking = std::make_unique<DockController>(prefs, *m_dockManager);
    DockController* docking = m_docking.get();
    docking->mainWindow = [] { return WindowPreset::window(); };
    docking->followApplicationScreens();
    // On a Wayland desktop the window cannot place itself: "Dock right" would only make it a
    // column in the middle of the screen.
    docking->setAvailable(connection != nullptr);
    auto* channel = new DockStateChannel(QDBusConnection::sessionBus(), docking);
    docking->postState = [channel](const DockController::StateInfo& info) { channel->post(info); };
    channel->onPeerState = [docking](const DockController::StateInfo& info) {
        docking->peerNotified(info);
    };
    channel->onPeerGone = [docking] { docking->peerTerminated(); };
    m_dockManager->siblingPid = [channel] { return channel->siblingPid(); };
    m_windowSystem->onActivation = [docking] { docking->applicationActivated(); };

    m_hotkey = std::make_unique<HotkeyManager>(connection);
    const DesktopKind kind =
        desktopKind(connection != nullptr, [](const char* name) { return qgetenv(name); });
    if (kind != DesktopKind::x11) {
        m_hotkey->usePortal(new GlobalShortcutsPortal(
            QDBusConnection::sessionBus(), QStringLiteral("start-or-pause"),
            QCoreApplication::translate("DesktopIntegration", "Start or pause the timer"),
            QStringLiteral("CTRL+ALT+LOGO+p"), m_hotkey.get()));
        m_hotkey->setX11WindowsOnly(kind == DesktopKind::xwayland);
    }

    m_alert = std::make_unique<SessionAlert>();
    m_updater = std::make_unique<AppUpdater>();
}

DesktopIntegration::~DesktopIntegration() {
    // The docking controller goes before the parts it hooked itself into.
    m_windowSystem->onActivation = nullptr;
    m_dockManager->siblingPid = nullptr;
}
