/*
 * Takes a variable set to an empty string as not set: an empty DISPLAY with WAYLAND_DISPLAY at
 * "wayland-0" gives "wayland", and a non-empty QT_QPA_PLATFORM ends the choice first.
 */
#include <app/PlatformChoice.h>

QByteArray PlatformChoice::choose(const Environment& environment) {
    if (!environment("QT_QPA_PLATFORM").isEmpty())
        return {};
    const bool x11 = !environment("DISPLAY").isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    if (x11 && wayland)
        return QByteArrayLiteral("xcb;wayland");
    if (x11)
        return QByteArrayLiteral("xcb");
    if (wayland)
        return QByteArrayLiteral("wayland");
    return {};
}
