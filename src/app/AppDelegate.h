#pragma once

#include <QObject>

#include <functional>

class PomodoroStore;

// Finishes launching (dark look, account, the session-end alert) and does the final work at
// termination, whatever asked the program to quit.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    void applicationDidFinishLaunching();
    // Saves the state at once, then shuts docking down. Runs once; later calls do nothing.
    void applicationWillTerminate();
    // The program was started again while running: the main window comes back.
    bool applicationShouldHandleReopen();

    // Shows the session-end alert for a focus phase that ended; `long` tells whether the
    // break that started is a long one. The alert windows live in the desktop layer, which
    // installs this; without it a focus end shows no alert.
    static inline std::function<void(PomodoroStore&, bool)> focusEndedAlert;

    // Brings the main window back; set by the application.
    std::function<void()> onReopen;

    bool terminated() const { return m_terminated; }

private:
    bool m_terminated = false;
};
