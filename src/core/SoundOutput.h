#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Plays sounds for the timer core. The real implementation uses Qt Multimedia; tests install
// a fake. With no audio device every call is silent.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Plays a complete WAV file held in memory, replacing whatever plays now.
    virtual void playWav(const QByteArray& wav) = 0;
    // Plays a sound file. `onFailure` runs when the file cannot be played, at once or later
    // (a decoder error can arrive after playback was started); it never runs after the next
    // play call replaced this sound.
    virtual void playFile(const QString& path, std::function<void()> onFailure) = 0;
};
