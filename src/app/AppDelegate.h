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
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Saves the state at once, then shuts docking down. Runs once; later calls do nothing.
    void applicationWillTerminate();
    // From here on, a process that ends without quitting the normal way still saves the
    // state, as long as it ends through exit() on this delegate's thread: the window system
    // does so when the X connection breaks (the server ended, or the window was killed
    // through X), and the event loop then never returns.
    void saveAtExit();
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
    static void exitHandler();

    bool m_terminated = false;
    // The delegate whose state the exit handler saves; none before saveAtExit() and once it
    // is gone.
    static inline AppDelegate* s_savingAtExit = nullptr;
};
