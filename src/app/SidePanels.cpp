#include <app/SidePanels.h>

#include <account/AccountPanel.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <notes/WorkPanel.h>
#include <panels/SettingsPanel.h>
#include <panels/StatsPanel.h>
#include <platform/DBusNotificationAccess.h>
#include <platform/DesktopKind.h>
#include <platform/HotkeyStatus.h>
#include <platform/X11WindowSystem.h>
#include <platform/XdgAutostart.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/Sidebar.h>

#include <QWidget>

namespace SidePanels {

namespace {

StatusNotifierItem* trayItem = nullptr;

QWidget* workPanel(Sidebar& sidebar, ReduceMotion& motion, MenuState& menus,
                   const WorkPanel::Timing& timing) {
    auto* panel =
        new WorkPanel(sidebar.store(), sidebar.noteLabel(), sidebar.panelState().noteFocus(),
                      sidebar.panelMinHeight(), sidebar.scrollArea(), motion, menus, timing);
    Sidebar::setBleeds(panel);
    QObject::connect(&sidebar, &Sidebar::noteLabelChanged, panel, &WorkPanel::setNoteLabel);
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel, &WorkPanel::setMinHeight);
    SidePanelState* panelState = &sidebar.panelState();
    QObject::connect(panelState, &SidePanelState::noteFocusChanged, panel,
                     [panel, panelState] { panel->setFocusRequest(panelState->noteFocus()); });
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

// What the settings panel reaches beyond the sidebar.
struct Desktop {
    HotkeyStatus& hotkey;
    SessionAlert& alert;
    const AppUpdater& updater;
};

QWidget* settingsPanel(Sidebar& sidebar, LocalPrefs& prefs, const Desktop& desktop) {
    // Made on first use, once the application and its session bus exist, and kept to the end.
    static auto* notifications = new DBusNotificationAccess;
    static auto* loginItem = new XdgAutostart;
    PomodoroStore& store = sidebar.store();
    SettingsPanel::Services services;
    services.notifications = notifications;
    services.loginItem = loginItem;
    services.version = desktop.updater.version();
    services.hotkey = &desktop.hotkey;
    // Docking and the hot key need X11; on a native Wayland display the rows say so, and
    // under Xwayland they say that only X11 windows move.
    const bool x11 = X11WindowSystem::applicationConnection() != nullptr;
    const DesktopKind kind = desktopKind(x11, [](const char* name) { return qgetenv(name); });
    services.canDock = kind != DesktopKind::wayland;
    services.x11WindowsOnly = kind == DesktopKind::xwayland;
    services.statusItem = trayItem;
    services.xembedTray = x11;
    SessionAlert* alert = &desktop.alert;
    services.previewAlert = [alert, &store](SessionEndAlertStyle style) {
        alert->preview(style, store);
    };
    auto* panel = new SettingsPanel(store, prefs, sidebar.panelMinHeight(), std::move(services));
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

void install(LocalPrefs& prefs, ReduceMotion& motion, MenuState& menus, HotkeyStatus& hotkey,
             SessionAlert& alert, const AppUpdater& updater, const WorkPanel::Timing& work) {
    const Desktop desktop{hotkey, alert, updater};
    Sidebar::setPanelFactory(
        [&prefs, &motion, &menus, desktop, work](PanelView view, Sidebar& sidebar) -> QWidget* {
            switch (view) {
            case PanelView::priorities:
                return workPanel(sidebar, motion, menus, work);
            case PanelView::stats:
                return statsPanel(sidebar);
            case PanelView::settings:
                return settingsPanel(sidebar, prefs, desktop);
            case PanelView::account:
                return accountPanel(sidebar);
            }
            return nullptr;
        });
}

} // namespace SidePanels
