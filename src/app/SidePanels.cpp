/*
 * Turns the tab a sidebar asks for into a newly built panel: the factory's closure switches on the
 * view and passes the sidebar's store and state, with the services kept here, to the matching
 * builder. Values given to a constructor are those of that moment, so the builders connect change
 * signals that bring the panel up to date afterwards. The tray item is likewise read while a
 * settings panel is built, so setStatusItem() has to come before that. The notification access and
 * the login item are made once and shared by later settings panels.
 */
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

namespace {

QWidget* workPanel(Sidebar& sidebar, ReduceMotion& motion, MenuState& menus,
                   const WorkPanel::Timing& timing) {
    auto* panel =
        new WorkPanel(sidebar.store(), sidebar.noteLabel(), sidebar.panelState().noteFocus(),
                      sidebar.panelMinHeight(), sidebar.scrollArea(), motion, menus, timing);
    Sidebar::setBleeds(panel);
    QObject::connect(&sidebar, &Sidebar::noteLabelChanged, panel, &WorkPanel::setNoteLabel);
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel, &WorkPanel::setMinHeight);
    SidePanelState* panelState = &sidebar.panelState();
    // The request is read back from the state when the signal fires. With the panel as context,
    // the connection ends when either object is deleted, so the lambda never runs on a dangling
    // pointer.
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

QWidget* accountPanel(Sidebar& sidebar) {
    return new AccountPanel(sidebar.account());
}

} // namespace

SidePanels::SidePanels(LocalPrefs& prefs, ReduceMotion& motion, MenuState& menus,
                       HotkeyStatus& hotkey, SessionAlert& alert, const AppUpdater& updater,
                       const WorkPanel::Timing& work)
    : m_prefs(prefs), m_motion(motion), m_menus(menus), m_hotkey(hotkey), m_alert(alert),
      m_updater(updater), m_work(work) {}

SidePanels::~SidePanels() = default;

void SidePanels::setStatusItem(StatusNotifierItem* item) {
    m_statusItem = item;
}

Sidebar::PanelFactory SidePanels::factory() {
    return [this](PanelView view, Sidebar& sidebar) -> QWidget* {
        switch (view) {
        case PanelView::priorities:
            return workPanel(sidebar, m_motion, m_menus, m_work);
        case PanelView::stats:
            return statsPanel(sidebar);
        case PanelView::settings:
            return settingsPanel(sidebar);
        case PanelView::account:
            return accountPanel(sidebar);
        }
        // Reached only by a value outside the cases above. Without a default label, the compiler
        // can warn when a new view has no case.
        return nullptr;
    };
}

QWidget* SidePanels::settingsPanel(Sidebar& sidebar) {
    // Made on first use, once the application and its session bus exist.
    if (!m_notifications)
        m_notifications = std::make_unique<DBusNotificationAccess>();
    if (!m_loginItem)
        m_loginItem = std::make_unique<XdgAutostart>();
    PomodoroStore& store = sidebar.store();
    SettingsPanel::Services services;
    // Only plain pointers go into the services; ownership stays here, so closing one settings
    // panel leaves both objects for the next.
    services.notifications = m_notifications.get();
    services.loginItem = m_loginItem.get();
    services.version = m_updater.version();
    services.hotkey = &m_hotkey;
    // Docking and the hot key need X11; on a native Wayland display the rows say so, and
    // under Xwayland they say that only X11 windows move.
    const bool x11 = X11WindowSystem::applicationConnection() != nullptr;
    // An X connection exists under Xwayland as well as in a plain X session, so the environment is
    // passed along to tell them apart.
    const DesktopKind kind = desktopKind(x11, [](const char* name) { return qgetenv(name); });
    // Under Xwayland this flag and the next are both true, on native Wayland both are false, and
    // for any other kind docking is offered without the X11-only note.
    services.canDock = kind != DesktopKind::wayland;
    services.x11WindowsOnly = kind == DesktopKind::xwayland;
    services.statusItem = m_statusItem;
    services.xembedTray = x11;
    SessionAlert* alert = &m_alert;
    // Capturing the reference binds the store itself, not the local name, so the callback still
    // works after this function returns, for as long as the store and the alert live.
    services.previewAlert = [alert, &store](SessionEndAlertStyle style) {
        alert->preview(style, store);
    };
    auto* panel = new SettingsPanel(store, m_prefs, sidebar.panelMinHeight(), std::move(services));
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel,
                     &SettingsPanel::setMinHeight);
    return panel;
}
