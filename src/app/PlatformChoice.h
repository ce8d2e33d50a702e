#pragma once

#include <QByteArray>

#include <functional>

// Which of Qt's window-system plugins the program asks for, decided from the environment it
// starts in. Docking, moving other windows and the global hot key need X11, so an X server
// wins wherever one is reachable, on a Wayland desktop too (through Xwayland); the program
// runs natively on Wayland only where no X server is named.
class PlatformChoice {
public:
    // Reads an environment variable; empty when it is not set.
    using Environment = std::function<QByteArray(const char* name)>;

    // The value for QT_QPA_PLATFORM, or nothing when Qt's own choice stands: the user named a
    // plugin, or neither kind of display is named. A list tries its plugins in turn, so an X
    // server named but not answering still leaves the Wayland one.
    static QByteArray choose(const Environment& environment);
};
