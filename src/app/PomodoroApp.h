#pragma once

#include <app/SaveAtExit.h>

#include <window/sidebar/PanelView.h>

#include <QObject>

#include <memory>

class AppModel;
class DBusNotifier;
class DesktopIntegration;
class LocalPrefs;
class MainWindow;
class MenuState;
class QAction;
class QMenuBar;
class QtSoundOutput;
class ReduceMotion;
class SidePanelState;
class SidePanels;
class X11OcclusionSource;

// The application: wires the model and the desktop's parts together, builds the main window
// with its menu commands and tray item, and routes every way of quitting (Quit, a signal,
// the session ending) through one final save before docking is put back. Needs the
// QApplication to exist.
class PomodoroApp : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // The delay between bringing the window forward and opening a panel, in ms.
        int revealDelayMs = 50;
    };

    // `model` and `desktop` must outlive the application.
    PomodoroApp(AppModel& model, DesktopIntegration& desktop);
    PomodoroApp(AppModel& model, DesktopIntegration& desktop, const Timing& timing);
    ~PomodoroApp() override;

    // Brings the main window forward in a size that shows the side panel, then opens `panel`
    // a moment later (also when there is no window).
    void reveal(PanelView panel);

    AppModel& model() { return m_model; }
    SidePanelState& panelState() { return *m_panelState; }
    MainWindow* mainWindow() const { return m_window; }
    // The menu command with the given object name ("startOrPause", "settings", ...).
    QAction* command(const QString& name) const;

    // Shows the main window again (reopen, "Open Larkspan").
    void showMainWindow();
    // The final work as the program quits: saves the state at once, then puts back what
    // docking moved. Runs once, when the event loop is left; later calls do nothing.
    void shutDown();

private:
    void buildMainWindow();
    // Hands the window its docking and the view the hot key.
    void installDocking();
    void buildCommands();

    Timing m_timing;
    AppModel& m_model;
    LocalPrefs& m_prefs;
    DesktopIntegration& m_desktop;
    SaveAtExit m_saveAtExit;
    bool m_shutDown = false;
    // Built before any window, so every view finds them: the windows' view of the desktop's
    // occlusion reports and motion wish, and the one pop-up menu open at a time.
    std::unique_ptr<X11OcclusionSource> m_occlusion;
    ReduceMotion* m_motion;
    MenuState* m_menus;
    SidePanelState* m_panelState;
    // Outlives the window, whose sidebars it builds panels for.
    std::unique_ptr<SidePanels> m_sidePanels;
    QtSoundOutput* m_sound = nullptr;
    std::unique_ptr<DBusNotifier> m_notifier;
    MainWindow* m_window = nullptr;
    QMenuBar* m_tray = nullptr;
};
