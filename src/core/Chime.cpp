/*
 * Plays the sound at the end of a phase through whichever SoundOutput is installed. play() picks
 * the user's file if blobPlayable() accepts it and otherwise goes to playDefault(), which sends a
 * WAV computed on first use and kept for the life of the process.
 */
#include <core/Chime.h>

#include <core/BlobKey.h>

#include <core/SoundOutput.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

SoundOutput*& currentOutput() {
    static SoundOutput* output = nullptr;
    return output;
}

// One sine of the bell: frequency in Hz, peak level, and the seconds it takes to fade.
struct Partial {
    double freq, gain, decay;
};
constexpr Partial partials[] = {
    {880, 0.16, 2.2}, {1320, 0.09, 1.8}, {1760, 0.05, 1.4}, {2640, 0.025, 1.0}};
constexpr int sampleRate = 44'100;
// 3.64 s at 44,100 samples a second. The last strike starts at 1.24 s and its longest partial
// stops 2.3 s later, at 3.54 s.
constexpr int sampleCount = 160'524;

// WAV numbers are little-endian, so the low byte goes first on any machine.
void putU32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
void putU16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

// Rises in a straight line for 12 ms, which avoids a click, then falls exponentially. The 880 Hz
// partial is at 0.08 after 6 ms, 0.16 after 12 ms and 0.0001 after 2.2 s.
double envelope(const Partial& p, double tau) {
    if (tau < 0.012)
        return p.gain * tau / 0.012;
    if (tau < p.decay)
        return p.gain * std::pow(0.0001 / p.gain, (tau - 0.012) / (p.decay - 0.012));
    return 0.0001;
}

QByteArray synthesise() {
    const quint32 dataSize = sampleCount * 2;
    QByteArray wav;
    wav.reserve(44 + int(dataSize));
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8, plus the data.
    putU32(wav, 36 + dataSize);
    wav.append("WAVEfmt ");
    putU32(wav, 16);
    putU16(wav, 1);
    putU16(wav, 1);
    putU32(wav, sampleRate);
    putU32(wav, sampleRate * 2);
    putU16(wav, 2);
    putU16(wav, 16);
    wav.append("data");
    putU32(wav, dataSize);
    for (int i = 0; i < sampleCount; ++i) {
        const double t = double(i) / sampleRate;
        double v = 0;
        // Three strikes, at 0, 0.62 and 1.24 s, overlap and are added up.
        for (int k = 0; k < 3; ++k) {
            const double tau = t - 0.62 * k;
            if (tau < 0)
                break;
            for (const Partial& p : partials) {
                if (p.decay + 0.1 > tau)
                    v += envelope(p, tau) * std::sin(2 * std::numbers::pi * p.freq * tau);
            }
        }
        v *= 0.9;
        const qint16 sample = v >= 1 ? qint16(32767) : qint16(std::max(v, -1.0) * 32767);
        putU16(wav, quint16(sample));
    }
    return wav;
}

} // namespace

const QByteArray& Chime::defaultData() {
    static const QByteArray data = synthesise();
    return data;
}

void Chime::setOutput(SoundOutput* output) {
    currentOutput() = output;
}
SoundOutput* Chime::output() {
    return currentOutput();
}

void Chime::playDefault() {
    if (SoundOutput* out = currentOutput())
        out->playWav(defaultData());
}

void Chime::play(Kind kind, bool custom) {
    if (!custom) {
        playDefault();
        return;
    }
    const BlobKey key = kind == Kind::FocusEnd ? BlobKey::FocusSound : BlobKey::BreakSound;
    if (!blobPlayable(key)) {
        playDefault();
        return;
    }
    const QString path = blobUrl(key);
    SoundOutput* out = currentOutput();
    if (!out)
        return;
    // The fallback looks up the output anew, so it holds no pointer to one removed meanwhile.
    out->playFile(path, [] { playDefault(); });
}
