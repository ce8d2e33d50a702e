#include <app/SidePanels.h>

#include <account/AccountPanel.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <design/motion/ReduceMotion.h>
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <notes/WorkPanel.h>
#include <panels/SettingsPanel.h>
#include <panels/StatsPanel.h>
#include <platform/DBusNotificationAccess.h>
#include <platform/DesktopKind.h>
#include <platform/X11WindowSystem.h>
#include <platform/XdgAutostart.h>
#include <window/sidebar/Shell.h>
#include <window/sidebar/Sidebar.h>

#include <QWidget>

namespace SidePanels {

namespace {

StatusNotifierItem* trayItem = nullptr;

QWidget* workPanel(Sidebar& sidebar, const WorkPanel::Timing& timing) {
    auto* panel = new WorkPanel(sidebar.store(), sidebar.noteLabel(), sidebar.shell().noteFocus(),
                                sidebar.panelMinHeight(), sidebar.scrollArea(),
                                ReduceMotion::shared(), timing);
    Sidebar::setBleeds(panel);
    QObject::connect(&sidebar, &Sidebar::noteLabelChanged, panel, &WorkPanel::setNoteLabel);
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel, &WorkPanel::setMinHeight);
    Shell* shell = &sidebar.shell();
    QObject::connect(shell, &Shell::noteFocusChanged, panel,
                     [panel, shell] { panel->setFocusRequest(shell->noteFocus()); });
    return panel;
}

QWidget* statsPanel(Sidebar& sidebar) {
    PomodoroStore& store = sidebar.store();
    auto* panel = new StatsPanel(store.log(), store.settings().focusColor());
    // The panel stays while its tab is selected and follows the log and the focus colour.
    QObject::connect(&store, &PomodoroStore::logChanged, panel,
                     [panel, &store] { panel->setLog(store.log()); });
    QObject::connect(&store, &PomodoroStore::settingsChanged, panel,
                     [panel, &store] { panel->setAccent(store.settings().focusColor()); });
    return panel;
}

QWidget* settingsPanel(Sidebar& sidebar) {
    // Made on first use, once the application and its session bus exist, and kept to the end.
    static auto* notifications = new DBusNotificationAccess;
    static auto* loginItem = new XdgAutostart;
    PomodoroStore& store = sidebar.store();
    SettingsPanel::Services services;
    services.notifications = notifications;
    services.loginItem = loginItem;
    services.version = AppUpdater::shared().version();
    services.hotkey = &HotkeyManager::shared();
    // Docking and the hot key need X11; on a native Wayland display the rows say so, and
    // under Xwayland they say that only X11 windows move.
    const bool x11 = X11WindowSystem::applicationConnection() != nullptr;
    const DesktopKind kind = desktopKind(x11, [](const char* name) { return qgetenv(name); });
    services.canDock = kind != DesktopKind::wayland;
    services.x11WindowsOnly = kind == DesktopKind::xwayland;
    services.statusItem = trayItem;
    services.xembedTray = x11;
    services.previewAlert = [&store](SessionEndAlertStyle style) {
        SessionAlert::shared().preview(style, store);
    };
    auto* panel = new SettingsPanel(store, LocalPrefs::shared(), sidebar.panelMinHeight(),
                                    std::move(services));
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel,
                     &SettingsPanel::setMinHeight);
    return panel;
}

QWidget* accountPanel(Sidebar& sidebar) {
    return new AccountPanel(sidebar.account());
}

} // namespace

void setStatusItem(StatusNotifierItem* item) {
    trayItem = item;
}

void install(const WorkPanel::Timing& work) {
    Sidebar::setPanelFactory([work](PanelView view, Sidebar& sidebar) -> QWidget* {
        switch (view) {
        case PanelView::priorities:
            return workPanel(sidebar, work);
        case PanelView::stats:
            return statsPanel(sidebar);
        case PanelView::settings:
            return settingsPanel(sidebar);
        case PanelView::account:
            return accountPanel(sidebar);
        }
        return nullptr;
    });
}

} // namespace SidePanels
