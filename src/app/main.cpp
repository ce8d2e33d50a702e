#include "AppDelegate.h"
#include "AppIcon.h"
#include "PlatformChoice.h"
#include "PomodoroApp.h"
#include "QuitSignals.h"
#include "SingleInstance.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Only the version asked for: told before anything reaches for the display, the session
    // bus or a running instance, so it works anywhere, a terminal without X included.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("Larkspan " LARKSPAN_VERSION "\n", stdout);
            return 0;
        }
    }
    // Qt Multimedia's ffmpeg backend crashes on this Qt version; keep the GStreamer one
    // unless the user chose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // A running timer repaints a few small rectangles many times a second. Through shared
    // memory each such frame waits on a round trip to the X server before it may paint the
    // same pixels again; sent plainly, a frame costs one write and no wait. Only the window
    // system connection reads this, so it is taken back once the application exists and the
    // programs we start never see it.
    const bool noShmSetByUser = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!noShmSetByUser)
        qputenv("QT_XCB_NO_MITSHM", "1");

    // Docking and the global hot key need X11: an X server is preferred wherever one is named,
    // Wayland taken only where none is. Taken back like the setting above.
    const QByteArray platform =
        PlatformChoice::choose([](const char* name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    QApplication app(argc, argv);
    if (!noShmSetByUser)
        qunsetenv("QT_XCB_NO_MITSHM");
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("Larkspan"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPAN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("co.ruvek.larkspan"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // Signals are caught from the start, so a stop request during start-up still ends the
    // program through the normal quit path once the event loop runs.
    QuitSignals quitSignals;
    quitSignals.onSignal = [](int) { QCoreApplication::quit(); };

    SingleInstance instance(QDBusConnection::sessionBus(), SingleInstance::defaultLockPath());
    switch (instance.claim()) {
    case SingleInstance::Claim::AlreadyRunning:
        return instance.askRunningToShow() ? 0 : 1;
    case SingleInstance::Claim::Locked:
        std::fprintf(stderr, "%s\n", qPrintable(instance.lockedMessage()));
        return 1;
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::NoBus:
        break;
    }

    AppIcon::install();
    PomodoroApp pomodoro;
    instance.onReopen = [&pomodoro] { pomodoro.delegate().applicationShouldHandleReopen(); };
    app.exec();
    return 0;
}
