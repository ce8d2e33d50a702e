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
class QAction;
class QMenuBar;
class QtSoundOutput;

// The application: creates the shared objects in their fixed order, builds the main window
// with its menu commands, finishes launching and routes every way of quitting through the
// delegate's final work. Needs the QApplication to exist.
class PomodoroApp : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // The delay between bringing the window forward and opening a panel, in ms.
        int revealDelayMs = 50;
    };

    PomodoroApp();
    explicit PomodoroApp(const Timing& timing);
    ~PomodoroApp() override;

    // Brings the main window forward in a size that shows the side panel, then opens `panel`
    // a moment later (also when there is no window).
    void reveal(PanelView panel);

    AppDelegate& delegate() { return *m_delegate; }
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

    Timing m_timing;
    AppDelegate* m_delegate;
    LocalPrefs& m_prefs;
    AppUpdater& m_updater;
    AppModel& m_model;
    QtSoundOutput* m_sound = nullptr;
    std::unique_ptr<DBusNotifier> m_notifier;
    MainWindow* m_window = nullptr;
    QMenuBar* m_tray = nullptr;
};
