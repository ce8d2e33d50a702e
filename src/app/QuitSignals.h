#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call of `onSignal` on the main thread, so a
// request to stop from outside ends the program the normal way, with its final save. A
// signal handler may do almost nothing itself: it writes the signal number into a pipe that
// the event loop watches.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    std::function<void(int signal)> onSignal;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
