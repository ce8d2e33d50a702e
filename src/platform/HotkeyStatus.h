#pragma once

#include <QObject>

// How the desktop has answered the program's global hot key, for the place that offers it:
// a grab can be refused (another program or the window manager holds the keys), and some
// desktops (Wayland) let no program grab keys at all.
class HotkeyStatus : public QObject {
    Q_OBJECT
public:
    enum class State {
        // Not asked for.
        off,
        // The keys are grabbed: a press reaches the program.
        registered,
        // The keys are grabbed, but only X11 programs pass them on (Xwayland in a Wayland
        // session): a press reaches the program while an X11 window is in front.
        x11Only,
        // The desktop's portal (or its user) declined the shortcut.
        declined,
        // Asked for, but another program holds the keys.
        taken,
        // This desktop has no global keys for programs.
        unavailable,
    };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged();
};
