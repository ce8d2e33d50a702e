#include <platform/QtSoundOutput.h>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int headerSize = 44;

quint16 u16(const QByteArray& b, int offset) {
    return qFromLittleEndian<quint16>(b.constData() + offset);
}
quint32 u32(const QByteArray& b, int offset) {
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

} // namespace

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

QtSoundOutput::~QtSoundOutput() {
    // Stop before the children go, so the sink never reads from a buffer being destroyed.
    m_onFailure = nullptr;
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
    if (m_player)
        m_player->disconnect(this);
}

bool QtSoundOutput::parseWav(const QByteArray& wav, QAudioFormat* format, QByteArray* pcm) {
    if (wav.size() < headerSize || !wav.startsWith("RIFF") || wav.mid(8, 8) != "WAVEfmt " ||
        u32(wav, 16) != 16 || u16(wav, 20) != 1 || wav.mid(36, 4) != "data")
        return false;
    const int channels = u16(wav, 22);
    const quint32 rate = u32(wav, 24);
    const int bits = u16(wav, 34);
    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
    switch (bits) {
    case 8:
        sampleFormat = QAudioFormat::UInt8;
        break;
    case 16:
        sampleFormat = QAudioFormat::Int16;
        break;
    case 32:
        sampleFormat = QAudioFormat::Int32;
        break;
    default:
        return false;
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384'000)
        return false;
    QAudioFormat f;
    f.setSampleRate(int(rate));
    f.setChannelCount(channels);
    f.setSampleFormat(sampleFormat);
    // A truncated file plays what it has, in whole frames.
    const qint64 present = wav.size() - headerSize;
    qint64 size = std::min<qint64>(u32(wav, 40), present);
    size -= size % f.bytesPerFrame();
    if (format)
        *format = f;
    if (pcm)
        *pcm = wav.mid(headerSize, int(size));
    return true;
}

void QtSoundOutput::replaceCurrent() {
    ++m_generation;
    m_onFailure = nullptr;
    // deleteLater: this may run inside a signal of the very object being replaced (a failure
    // handler that starts the fallback sound).
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    // Deleting the player stops it. QMediaPlayer::stop() is not used: on a player that has
    // just failed it blocks the main thread for a second (measured with GStreamer on 6.4).
    if (m_player) {
        m_player->disconnect(this);
        m_player->deleteLater();
        m_player = nullptr;
    }
}

void QtSoundOutput::playWav(const QByteArray& wav) {
    replaceCurrent();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    QByteArray pcm;
    if (!parseWav(wav, &format, &pcm))
        return;
    auto* sink = new QAudioSink(device, format, this);
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm);
    buffer->open(QIODevice::ReadOnly);
    // Release the device once everything was played; the sink itself stays until replaced.
    connect(sink, &QAudioSink::stateChanged, this, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            sink->stop();
    });
    m_sink = sink;
    sink->start(buffer);
}

void QtSoundOutput::playFile(const QString& path, std::function<void()> onFailure) {
    replaceCurrent();
    m_onFailure = std::move(onFailure);
    const quint64 generation = m_generation;
    auto* player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(player));
    connect(player, &QMediaPlayer::errorOccurred, this, [this, generation] { fail(generation); });
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this, generation](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia)
                    fail(generation);
            });
    m_player = player;
    // The player reads a file this side opened, without following a link (a link planted at
    // the sound's place is refused) and without blocking on a FIFO.
    auto* file = new QFile(player);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0 && !file->isOpen())
            ::close(fd);
        fail(generation);
        return;
    }
    player->setSourceDevice(file, QUrl::fromLocalFile(path));
    // setSourceDevice can fail on the spot, and the failure handler may already have started
    // another sound.
    if (generation == m_generation)
        player->play();
}

void QtSoundOutput::fail(quint64 generation) {
    if (generation != m_generation || !m_onFailure)
        return;
    const std::function<void()> onFailure = std::move(m_onFailure);
    replaceCurrent();
    onFailure();
}
