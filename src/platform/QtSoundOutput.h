#pragma once

#include <core/SoundOutput.h>

#include <QAudioFormat>
#include <QObject>

class QAudioSink;
class QMediaPlayer;

// Plays sounds through Qt Multimedia: WAV bytes held in memory go straight to an audio sink,
// a sound file goes through a media player, which decodes whatever GStreamer can; a link at
// the file's place is never followed. One sound at
// a time: every play call replaces the previous sound. With no audio device nothing plays.
class QtSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    ~QtSoundOutput() override;

    void playWav(const QByteArray& wav) override;
    void playFile(const QString& path, std::function<void()> onFailure) override;

    // Reads a WAV file with the plain 44-byte header (RIFF, a 16-byte PCM format block, then
    // the data block). False for anything else; `pcm` is cut to the bytes actually present.
    static bool parseWav(const QByteArray& wav, QAudioFormat* format, QByteArray* pcm);

private:
    // Stops and releases the current sound; a failure it may still report is ignored.
    void replaceCurrent();
    void fail(quint64 generation);

    // Counts play calls, so a late error of a replaced sound can be recognised and dropped.
    quint64 m_generation = 0;
    QAudioSink* m_sink = nullptr;     // owns the QBuffer it reads from
    QMediaPlayer* m_player = nullptr; // owns its QAudioOutput
    std::function<void()> m_onFailure;
};
