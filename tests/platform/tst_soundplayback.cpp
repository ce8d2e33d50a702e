#include <core/Chime.h>
#include <platform/QtSoundOutput.h>

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

#include <csignal>
#include <sys/prctl.h>

// Proves that sounds really reach the speakers: a private PulseAudio server with a null sink
// stands in for the sound card, and parec records what arrives at it.
class SoundPlaybackTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QProcess server, recorder;
    QByteArray recorded; // signed 16-bit mono samples at 44.1 kHz
    std::unique_ptr<QtSoundOutput> out;

    static void startChild(QProcess& process, const QString& program, const QStringList& args,
                           const QProcessEnvironment& env) {
        process.setProgram(program);
        process.setArguments(args);
        process.setProcessEnvironment(env);
        // Should this test die, its helpers go with it.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start();
    }

    // Loudest sample recorded from byte `from` on.
    int peakFrom(qsizetype from) const {
        int peak = 0;
        for (qsizetype i = from & ~qsizetype(1); i + 1 < recorded.size(); i += 2)
            peak =
                std::max(peak, std::abs(int(qFromLittleEndian<qint16>(recorded.constData() + i))));
        return peak;
    }
    // Silence, replaced sound in place: the last 0.1 s recorded stays quiet.
    bool quietNow() const {
        return recorded.size() >= 8820 && peakFrom(recorded.size() - 8820) < 100;
    }

    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(1000);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (pulseaudio.isEmpty() || parec.isEmpty())
            QSKIP("pulseaudio or parec is not installed");
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = dir.filePath(QStringLiteral("native"));

        // A bare environment: the server must not find the desktop's bus or sound server.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        startChild(
            server, pulseaudio,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
             QStringLiteral("--log-target=stderr"),
             // Gone soon after its last client, should the cleanup never run.
             QStringLiteral("--exit-idle-time=10"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=test_sink rate=44100 channels=1"),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket},
            env);
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket) && server.state() != QProcess::NotRunning &&
               waited.elapsed() < 5000)
            server.waitForFinished(50);
        if (!QFileInfo::exists(socket)) {
            stop(server);
            qWarning().noquote() << server.readAllStandardError();
            QSKIP("pulseaudio did not start");
        }

        const QString address = QStringLiteral("unix:") + socket;
        // Read by the sound library at its first use, which comes below.
        qputenv("PULSE_SERVER", address.toUtf8());
        connect(&recorder, &QProcess::readyReadStandardOutput, this,
                [this] { recorded += recorder.readAllStandardOutput(); });
        startChild(recorder, parec,
                   {QStringLiteral("--server=") + address,
                    QStringLiteral("--device=test_sink.monitor"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                    QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")},
                   env);
        QVERIFY(recorder.waitForStarted(3000));
        // The monitor streams silence from the start: the first bytes mean it records.
        QTRY_VERIFY_WITH_TIMEOUT(!recorded.isEmpty(), 5000);

        QCOMPARE(QMediaDevices::defaultAudioOutput().id(), QByteArray("test_sink"));
        out = std::make_unique<QtSoundOutput>();
    }

    void cleanupTestCase() {
        out.reset();
        stop(recorder);
        stop(server);
    }

    void builtInChimePlays() {
        QTRY_VERIFY_WITH_TIMEOUT(quietNow(), 3000);
        const qsizetype start = recorded.size();
        out->playWav(Chime::defaultData());
        // The chime peaks near 9000 in its first strike.
        QTRY_VERIFY_WITH_TIMEOUT(peakFrom(start) > 3000, 5000);

        // A newer sound (here one that cannot play) silences it at once.
        out->playWav(QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(quietNow(), 1500);
    }

    void soundFilePlays() {
        const QString path = dir.filePath(QStringLiteral("focus-sound"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Chime::defaultData());
        file.close();

        QTRY_VERIFY_WITH_TIMEOUT(quietNow(), 3000);
        const qsizetype start = recorded.size();
        int failures = 0;
        out->playFile(path, [&] { ++failures; });
        QTRY_VERIFY_WITH_TIMEOUT(peakFrom(start) > 3000, 5000);
        QCOMPARE(failures, 0);

        out->playWav(QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(quietNow(), 1500);
        QCOMPARE(failures, 0);
    }
};

QTEST_MAIN(SoundPlaybackTest)
#include "tst_soundplayback.moc"
