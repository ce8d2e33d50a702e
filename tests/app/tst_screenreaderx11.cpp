#include <support/XServer.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real program read and operated through the real accessibility bus, the way a screen
// reader reaches it: an X server with a window manager, the AT-SPI bus on this test's own
// session bus, and a client written against pyatspi that reads the countdown and the status,
// hears where Tab puts the keyboard, presses Start and Add 5 minutes, and hears the new status
// and the new minute announced.
class ScreenReaderTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    static bool waitForName(const QString& name) {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        return QTest::qWaitFor([&] { return bus->isServiceRegistered(name).value(); }, 60'000);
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

    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(20'000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

private Q_SLOTS:
    void readsTheCountdownAndPressesStart() {
        const QString missing = XServer::missing(
            {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xlogo"),
             QStringLiteral("xprop"), QStringLiteral("xdotool"), QStringLiteral("/usr/bin/python3"),
             QStringLiteral("/usr/libexec/at-spi-bus-launcher")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        XServer x(QSize(1280, 800), true);
        QVERIFY(x.ok());

        QProcess bus;
        bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                  {QStringLiteral("--launch-immediately")});
        QVERIFY(bus.waitForStarted());
        QVERIFY(waitForName(QStringLiteral("org.a11y.Bus")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(app.waitForStarted());
        const auto stopAll = qScopeGuard([&] {
            stop(app);
            stop(bus);
        });
        QVERIFY(waitForName(QStringLiteral("co.ruvek.larkspan")));

        // The client gives up on its own after its deadline; this one only guards a hang.
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SCREENREADER_SCRIPT), QStringLiteral("120")});
        QVERIFY(client.waitForStarted());
        QVERIFY(client.waitForFinished(180'000));
        const QString out = QString::fromUtf8(client.readAllStandardOutput());
        qInfo("%s", qPrintable(out));
        QCOMPARE(client.exitCode(), 0);
        const QStringList read{
            QStringLiteral("countdown 20:00 20:00 20"), // name, text and value
            QStringLiteral("status Ready to focus"),
            QStringLiteral("frame Larkspan active"),
            QStringLiteral("heard the focus on Sign up"), // Tab from nowhere: the header first
            QStringLiteral("actions Press"),
            QStringLiteral("heard the status Focus"),
            QStringLiteral("heard a new minute past 20"),
        };
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), read);
        // The press reached the timer, which saved it.
        QVERIFY(QTest::qWaitFor([&] { return timerStatusInFile() == QLatin1String("running"); },
                                60'000));
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreaderx11.moc"
