#pragma once

#include <window/sidebar/PanelView.h>

#include <QObject>

#include <memory>

class AppDelegate;
class AppModel;
class AppUpdater;
class DBusNotifier;
class LocalPrefs;
class MainWindow;
class MenuState;
class QAction;
class QMenuBar;
class QtSoundOutput;
class ReduceMotion;
class SidePanelState;
class X11OcclusionSource;

// The application: creates the shared objects in their fixed order, builds the main window
// with its menu commands, finishes launching and routes every way of quitting through the
// delegate's final work. Needs the QApplication to exist.
class PomodoroApp : public QObject {
    Q_OBJECT
public:
    PomodoroApp();
    ~PomodoroApp() override;

    // Brings the main window forward in a size that shows the side panel, then opens `panel`
    // a moment later (also when there is no window).
    void reveal(PanelView panel);
    // The delay between bringing the window forward and opening the panel, in ms.
    static int revealDelayMs;

    AppDelegate& delegate() { return *m_delegate; }
    AppModel& model() { return m_model; }
    SidePanelState& panelState() { return *m_panelState; }
    MainWindow* mainWindow() const { return m_window; }
    // The menu command with the given object name ("startOrPause", "settings", ...).
    QAction* command(const QString& name) const;

    // Shows the main window again (reopen, "Open Larkspan").
    void showMainWindow();

private:
    void buildMainWindow();
    // Connects the window's docking calls to the docking controller.
    void installDocking();
    void buildCommands();

    AppDelegate* m_delegate;
    AppModel& m_model;
    LocalPrefs& m_prefs;
    AppUpdater& m_updater;
    // Built before any window, so every view finds them: the windows' view of the desktop's
    // occlusion reports and motion wish, and the one pop-up menu open at a time.
    std::unique_ptr<X11OcclusionSource> m_occlusion;
    ReduceMotion* m_motion;
    MenuState* m_menus;
    SidePanelState* m_panelState;
    QtSoundOutput* m_sound = nullptr;
    std::unique_ptr<DBusNotifier> m_notifier;
    MainWindow* m_window = nullptr;
    QMenuBar* m_tray = nullptr;
};
