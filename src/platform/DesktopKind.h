#pragma once

#include <QByteArray>

#include <functional>

// The kind of desktop the program runs on, as far as its reach beyond its own windows goes:
// placing its window, moving other programs' windows and catching keys need X11, and under
// Xwayland they reach only the other X11 programs.
enum class DesktopKind {
    // An X11 session: every window is an X11 window.
    x11,
    // An X11 connection inside a Wayland session: native Wayland windows are out of reach.
    xwayland,
    // No X11 connection (native Wayland, or no window system at all).
    wayland,
};

// Reads an environment variable; empty when it is not set.
using EnvironmentReader = std::function<QByteArray(const char* name)>;

// The kind from whether the program has an X11 connection and from the session's environment
// (WAYLAND_DISPLAY, XDG_SESSION_TYPE).
DesktopKind desktopKind(bool x11Connection, const EnvironmentReader& environment);
