/*
 * Checks how QtSoundOutput behaves with no audio device, and which WAV headers its parser takes.
 * initTestCase shuts out any sound server and prepares the files that later tests play; most
 * parser rows are cut or patched copies of the built-in chime. The playback tests count calls of a
 * failure handler and keep the event loop turning for a while longer, so that a late or repeated
 * report would still be counted.
 */
#include <core/Chime.h>
#include <platform/QtSoundOutput.h>

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

// Runs without an audio device: every call must return at once and stay silent, and a file
// that cannot be played must still be reported, once, to whoever started it.
class QtSoundOutputTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Paths filled in by initTestCase, which Qt Test runs before it asks
    // unplayableFileFailsOnce_data for its rows.
    QString textFile, missingFile, wavFile, linkedWav;

    // A failed QVERIFY returns from this helper only: the test is marked failed, but the caller
    // runs on. The file is flushed and closed when f goes out of scope.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() {
        // No sound server, whatever the machine runs: the tests stay silent and the sound
        // library does not start a server of its own.
        qputenv("PULSE_SERVER", "unix:/nonexistent/larkspan-test-pulse");
        // Has to follow the variable above, since this is the first use of the audio devices here.
        // If one still shows up, initTestCase fails and Qt Test runs none of the tests.
        QVERIFY(QMediaDevices::defaultAudioOutput().isNull());
        QVERIFY(dir.isValid());
        textFile = dir.filePath(QStringLiteral("focus-sound"));
        writeFile(textFile, QByteArray("this is a shopping list, not a sound\n").repeated(40));
        missingFile = dir.filePath(QStringLiteral("gone"));
        wavFile = dir.filePath(QStringLiteral("break-sound"));
        writeFile(wavFile, Chime::defaultData());
        linkedWav = dir.filePath(QStringLiteral("linked-sound"));
        QVERIFY(QFile::link(wavFile, linkedWav));
    }

    void parseWav_data() {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("pcmSize");
        const QByteArray chime = Chime::defaultData();
        QByteArray stereo8 = chime;
        // Two channels of 8 bits make a 2-byte frame, just like one channel of 16 bits, so the
        // chime's data size still holds whole frames.
        qToLittleEndian<quint16>(2, stereo8.data() + 22);
        qToLittleEndian<quint16>(8, stereo8.data() + 34);
        QByteArray bits24 = chime;
        qToLittleEndian<quint16>(24, bits24.data() + 34);
        QByteArray floats = chime;
        qToLittleEndian<quint16>(3, floats.data() + 20);
        QByteArray extraFmt = chime;
        qToLittleEndian<quint32>(18, extraFmt.data() + 16);
        // 321,048 bytes at 2 bytes a frame are 160,524 frames, or 3.64 s at 44,100 Hz.
        QTest::newRow("built-in chime") << chime << true << 321'048;
        // A data size beyond the end plays what is there, in whole frames.
        QTest::newRow("truncated") << chime.left(44 + 1001) << true << 1000;
        QTest::newRow("header only") << chime.left(44) << true << 0;
        QTest::newRow("8-bit stereo") << stereo8 << true << 321'048;
        QTest::newRow("short header") << chime.left(43) << false << 0;
        QTest::newRow("not RIFF") << QByteArray("RIFX") + chime.mid(4) << false << 0;
        QTest::newRow("24-bit") << bits24 << false << 0;
        QTest::newRow("not PCM") << floats << false << 0;
        // A fmt chunk of 18 bytes instead of 16 would push the samples past offset 44, where the
        // parser is expected to find them.
        QTest::newRow("other layout") << extraFmt << false << 0;
        QTest::newRow("text") << QByteArray("hello").repeated(20) << false << 0;
    }
    void parseWav() {
        QFETCH(QByteArray, wav);
        QFETCH(bool, ok);
        QFETCH(int, pcmSize);
        QAudioFormat format;
        QByteArray pcm;
        QCOMPARE(QtSoundOutput::parseWav(wav, &format, &pcm), ok);
        if (!ok)
            return;
        QCOMPARE(pcm.size(), pcmSize);
        QCOMPARE(pcm, wav.mid(44, pcmSize));
        QCOMPARE(format.sampleRate(), 44'100);
        if (QByteArray(QTest::currentDataTag()) == "8-bit stereo") {
            QCOMPARE(format.channelCount(), 2);
            QCOMPARE(format.sampleFormat(), QAudioFormat::UInt8);
        } else {
            QCOMPARE(format.channelCount(), 1);
            QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
        }
    }

    void withoutDeviceEverythingIsSilent() {
        QtSoundOutput out;
        int failures = 0;
        out.playWav(Chime::defaultData());
        out.playWav(QByteArray("garbage"));
        out.playFile(wavFile, [&] { ++failures; });
        out.playWav(Chime::defaultData());
        QTest::qWait(300);
        QCOMPARE(failures, 0); // replaced before it could report anything
    }

    void unplayableFileFailsOnce_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("text file") << textFile;
        QTest::newRow("missing file") << missingFile;
        QTest::newRow("folder") << dir.path();
        // The bytes behind the link are the chime's own; it is the link that must be refused.
        QTest::newRow("link to a sound") << linkedWav;
    }
    void unplayableFileFailsOnce() {
        QFETCH(QString, path);
        QtSoundOutput out;
        int failures = 0;
        out.playFile(path, [&] { ++failures; });
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 3000);
        QTest::qWait(200);
        QCOMPARE(failures, 1);
    }

    void newerSoundSuppressesOldFailure() {
        QtSoundOutput out;
        int first = 0, second = 0;
        out.playFile(textFile, [&] { ++first; });
        out.playWav(Chime::defaultData());
        QTest::qWait(300);
        QCOMPARE(first, 0);

        // The same rule with a file as the newer sound: the replaced request stays quiet while its
        // successor reports its own failure.
        out.playFile(textFile, [&] { ++first; });
        out.playFile(missingFile, [&] { ++second; });
        QTRY_COMPARE_WITH_TIMEOUT(second, 1, 3000);
        QTest::qWait(200);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    // What the chime does: the failure handler starts the fallback sound, or even another file.
    void failureHandlerMayPlayAgain() {
        QtSoundOutput out;
        int failures = 0, fallbacks = 0;
        out.playFile(textFile, [&] {
            ++failures;
            // Runs while the outer handler is still on the stack, so the output must cope with
            // being handed a new handler in the middle of a report.
            out.playFile(missingFile, [&] {
                ++fallbacks;
                out.playWav(Chime::defaultData());
            });
        });
        QTRY_COMPARE_WITH_TIMEOUT(fallbacks, 1, 3000);
        QTest::qWait(200);
        QCOMPARE(failures, 1);
        QCOMPARE(fallbacks, 1);
    }

    void destroyedOutputReportsNothing() {
        int failures = 0;
        auto out = std::make_unique<QtSoundOutput>();
        out->playFile(textFile, [&] { ++failures; });
        // Destroyed before the event loop runs again, so a failure still pending must be dropped
        // with it.
        out.reset();
        QTest::qWait(300);
        QCOMPARE(failures, 0);
    }
};

QTEST_MAIN(QtSoundOutputTest)
#include "tst_qtsoundoutput.moc"
