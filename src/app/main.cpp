#include "AppDelegate.h"
#include "PomodoroApp.h"
#include "QuitSignals.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Qt Multimedia's ffmpeg backend crashes on this Qt version; keep the GStreamer one
    // unless the user chose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Larkspan"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPAN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("co.ruvek.larkspan"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // Signals are caught from the start, so a stop request during start-up still ends the
    // program through the normal quit path once the event loop runs.
    QuitSignals quitSignals;
    quitSignals.onSignal = [](int) { QCoreApplication::quit(); };

    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::AlreadyRunning)
        return instance.askRunningToShow() ? 0 : 1;

    PomodoroApp pomodoro;
    instance.onReopen = [&pomodoro] { pomodoro.delegate().applicationShouldHandleReopen(); };
    app.exec();
    return 0;
}
