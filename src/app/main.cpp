#include <app/AppIcon.h>
#include <app/AppModel.h>
#include <app/DesktopIntegration.h>
#include <app/PlatformChoice.h>
#include <app/PomodoroApp.h>
#include <app/QuitSignals.h>
#include <app/SingleInstance.h>

#include <platform/A11yBusStatus.h>
#include <platform/AtSpiBridgeWake.h>

#include <core/LocalPrefs.h>

#include <QAccessible>
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

void ignoreBrokenPipe(int) {}

constexpr char usage[] = "Usage: larkspan [--help] [--version]\n"
                         "A focus timer for work sessions and breaks.\n"
                         "\n"
                         "  -h, --help  Show this help and exit.\n"
                         "  --version   Show the version and exit.\n"
                         "\n"
                         "Started while it already runs, it shows the running timer's window.\n";

// A write to a connection the other end has closed raises SIGPIPE, whose default ends the
// program at once. The X connection is one: when the server drops us (the server ends, or
// a window is killed through it) while a frame is being sent, the program would die before
// Qt noticed the broken connection and took its exit path, which saves the latest change.
// Caught, the write just fails and that path runs. A handler rather than SIG_IGN, because
// an ignored signal stays ignored in the programs we start and a caught one does not.
void surviveBrokenPipes() {
    struct sigaction action = {};
    action.sa_handler = ignoreBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[]) {
    // Only the version or the usage asked for: told before anything reaches for the display,
    // the session bus or a running instance, so it works anywhere, a terminal without X
    // included.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("Larkspan " LARKSPAN_VERSION "\n", stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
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

    surviveBrokenPipes();
    QApplication app(argc, argv);
    // Before anything asks about accessibility, so that the bridge is found as it is made.
    AtSpiBridgeWake::findBridge();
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
        if (instance.askRunningToShow())
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(SingleInstance::unansweredMessage()));
        return 1;
    case SingleInstance::Claim::Locked:
        std::fprintf(stderr, "%s\n", qPrintable(instance.lockedMessage()));
        return 1;
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::NoBus:
        break;
    }

    // A screen reader that starts after the program finds it on the accessibility bus.
    A11yBusStatus screenReader(QDBusConnection::sessionBus());
    screenReader.setOnChange([](bool on) {
        if (on && !QAccessible::isActive())
            AtSpiBridgeWake::wake();
    });

    AppIcon::install();
    // Built once, in this order, and handed down; the application goes first at the end.
    AppModel model;
    DesktopIntegration desktop(model.prefs());
    PomodoroApp pomodoro(model, desktop);
    // The program was started again while running: the main window comes back.
    QObject::connect(&instance, &SingleInstance::reopenRequested, &pomodoro,
                     &PomodoroApp::showMainWindow);
    app.exec();
    return 0;
}
