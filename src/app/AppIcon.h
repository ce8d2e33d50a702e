#pragma once

#include <QIcon>
#include <QList>

// The program's own icon for its windows: the theme's icon of the desktop id when an icon
// theme has one (the installed copy, or a theme's replacement), else the picture built into
// the program. Drawn at each size a taskbar, a window switcher or a title bar asks for, since
// X11 window managers only take the pixel sizes a window hands them (_NET_WM_ICON).
class AppIcon {
public:
    // The icon's name in icon themes: the desktop id.
    static constexpr auto name = "co.ruvek.larkspan";
    // The pixel sizes drawn, smallest first.
    static const QList<int> sizes;

    // The icon with a picture at every size of `sizes`.
    static QIcon make();
    // Makes it the icon of every window of the application, present and future.
    static void install();
};
