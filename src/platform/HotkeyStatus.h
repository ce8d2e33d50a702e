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
        // Only X11 programs pass the keys on (Xwayland in a Wayland session, no portal): a
        // press reaches the program only while an X11 window is in front, whether or not
        // the keys are grabbed now.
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
