/*
 * Tells a plain X11 session from Xwayland by either of two environment hints, read only when there
 * is an X11 connection.
 */
#include <platform/DesktopKind.h>

DesktopKind desktopKind(bool x11Connection, const EnvironmentReader& environment) {
    if (!x11Connection)
        return DesktopKind::wayland;
    const bool waylandSession = !environment("WAYLAND_DISPLAY").isEmpty() ||
                                environment("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    return waylandSession ? DesktopKind::xwayland : DesktopKind::x11;
}
