#pragma once

#include <QByteArray>

class SoundOutput;

// The phase-end sound: the user's sound file, or a chime the program synthesises itself.
class Chime {
public:
    enum class Kind { FocusEnd, BreakEnd };

    // Plays the kind's custom file when `custom` is true, else the built-in chime. A missing,
    // unreadable or unplayable file falls back to the built-in chime.
    static void play(Kind kind, bool custom);
    static void playDefault();

    // The built-in chime as a complete WAV file, synthesised once per process.
    static const QByteArray& defaultData();

    // Where sounds go; nothing plays while none is installed.
    static void setOutput(SoundOutput* output);
    static SoundOutput* output();

    Chime() = delete;
};
