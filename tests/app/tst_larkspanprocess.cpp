#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real program, started as a user would start it, in a temporary home on the test's own
// session bus.
class LarkspanProcessTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    QProcessEnvironment environment(const QString& platform, const QString& display = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    static void start(QProcess& p, const QProcessEnvironment& env) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(LARKSPAN_BINARY), {});
    }

    static bool waitForName() {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired()) {
            if (bus->isServiceRegistered(QStringLiteral("co.ruvek.larkspan")))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    static bool terminate(QProcess& p) {
        ::kill(pid_t(p.processId()), SIGTERM);
        return p.waitForFinished(10'000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QString timerStatusInFile() const {
        QFile f(home.path() + QStringLiteral("/data/Larkspan/state.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll())
            .object()[QStringLiteral("timer")]
            .toObject()[QStringLiteral("status")]
            .toString();
    }

    static QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(15'000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void secondStartHandsOverAndLeaves() {
        QProcess first;
        start(first, environment(QStringLiteral("offscreen")));
        QVERIFY(first.waitForStarted());
        QVERIFY(waitForName());

        QProcess second;
        start(second, environment(QStringLiteral("offscreen")));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(terminate(first));
    }

    // Start or Pause pressed in the window, or the global hot key pressed while the window
    // has no focus; then SIGTERM before the debounced save would run: the quit path writes
    // the change.
    void terminateSavesAChangeMadeJustBefore_data() {
        QTest::addColumn<bool>("hotkey");
        QTest::newRow("window shortcut") << false;
        QTest::newRow("global hot key") << true;
    }
    void terminateSavesAChangeMadeJustBefore() {
        QFETCH(bool, hotkey);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs Xvfb and xdotool");
        QFile::remove(home.path() + QStringLiteral("/data/Larkspan/state.json"));
        QProcess xvfb;
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
        QVERIFY(xvfb.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 10'000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
        qputenv("DISPLAY", display.toUtf8());

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), display));
        QVERIFY(app.waitForStarted());
        const QString window =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                            QStringLiteral("--name"), QStringLiteral("^Larkspan$")})
                .section(QLatin1Char('\n'), 0, 0);
        QVERIFY(!window.isEmpty());
        QVERIFY(waitForName()); // started up completely, the hot key included
        QVERIFY(timerStatusInFile() != QStringLiteral("running"));
        if (hotkey) {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("ctrl+alt+super+p")});
        } else {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        }
        QTest::qWait(100);
        QVERIFY(terminate(app));
        QCOMPARE(timerStatusInFile(), QStringLiteral("running"));

        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(LarkspanProcessTest)
#include "tst_larkspanprocess.moc"
