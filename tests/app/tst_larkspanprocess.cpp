#include "fakes/FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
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

    static bool terminate(QProcess& p, int signal = SIGTERM) {
        ::kill(pid_t(p.processId()), signal);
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

    // Serves notifications from this process on a connection of its own, as the desktop's
    // server would; gone again at the end of the test.
    struct NotificationServer {
        FakeNotificationServer fake;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("notifications"));
        bool start() {
            return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots) &&
                   bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        }
        ~NotificationServer() {
            QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
        }
    };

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

    // A state file that cannot be read is kept aside, and the user hears where at start.
    void unreadableStateIsToldAtStart() {
        NotificationServer server;
        QVERIFY(server.start());
        const QString folder = home.path() + QStringLiteral("/data/Larkspan");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"settings\": ");
        file.close();

        QProcess app;
        start(app, environment(QStringLiteral("offscreen")));
        QVERIFY(waitForName());
        const QString told = QStringLiteral("Larkspan could not read your saved data and started "
                                            "empty. The file was kept as ") +
                             folder + QStringLiteral("/state.json.unreadable-");
        QTRY_COMPARE_WITH_TIMEOUT(server.fake.calls.size(), 1, 10'000);
        QVERIFY2(server.fake.calls.first().summary.startsWith(told),
                 qPrintable(server.fake.calls.first().summary));
        QVERIFY(terminate(app));
        QTest::qWait(100);
        QCOMPARE(server.fake.calls.size(), 1);
        QVERIFY(QFile::remove(folder + QStringLiteral("/state.json")));
    }

    // The last save, as the program quits, fails: the user still hears it.
    void failedSaveAtQuitIsTold() {
        NotificationServer server;
        QVERIFY(server.start());
        const QString state = home.path() + QStringLiteral("/data/Larkspan/state.json");
        QFile::remove(state);
        QProcess app;
        start(app, environment(QStringLiteral("offscreen")));
        QVERIFY(waitForName());
        // A folder where the file belongs, made after the start: every save of it fails.
        QVERIFY(QDir().mkpath(state));
        QVERIFY(terminate(app));
        QTRY_COMPARE_WITH_TIMEOUT(
            server.fake.summaries(),
            QStringList{QStringLiteral("Larkspan could not save your data: Is a directory")},
            10'000);
        QVERIFY(QDir().rmdir(state));
    }

    // Start or Pause pressed in the window, or the global hot key pressed while the window
    // has no focus (each press toggles the timer); then a stop signal before the debounced
    // save would run: the quit path writes the change.
    void terminateSavesAChangeMadeJustBefore_data() {
        QTest::addColumn<int>("hotkeyPresses");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("status");
        QTest::newRow("window shortcut, TERM") << 0 << SIGTERM << "running";
        QTest::newRow("global hot key, INT") << 1 << SIGINT << "running";
        QTest::newRow("global hot key twice, HUP") << 2 << SIGHUP << "paused";
    }
    void terminateSavesAChangeMadeJustBefore() {
        QFETCH(int, hotkeyPresses);
        QFETCH(int, signal);
        QFETCH(QString, status);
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
        QVERIFY(timerStatusInFile() != status);
        for (int i = 0; i < hotkeyPresses; ++i)
            run(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("ctrl+alt+super+p")});
        if (hotkeyPresses == 0) {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        }
        QTest::qWait(100);
        QVERIFY(terminate(app, signal));
        QCOMPARE(timerStatusInFile(), status);

        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }

    // Under a window manager: dragging the background moves the window, dragging the right
    // edge resizes it, "Pin on Top" makes it float, the close button hides it, a second start
    // shows it again, and the frame is remembered.
    void frameBehaviourUnderAWindowManager() {
        for (const char* tool : {"Xvfb", "xdotool", "openbox", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("needs Xvfb, xdotool, openbox, xwininfo and xprop");
        QFile::remove(home.path() + QStringLiteral("/config/Larkspan/defaults.json"));
        QProcess xvfb;
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(xvfb.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 10'000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
        qputenv("DISPLAY", display.toUtf8());
        QProcess wm;
        wm.setProcessChannelMode(QProcess::MergedChannels);
        wm.start(QStringLiteral("openbox"), {});
        QVERIFY(wm.waitForStarted());
        QTest::qWait(500);

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), display));
        QVERIFY(app.waitForStarted());
        QString window =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                            QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("^Larkspan$")})
                .section(QLatin1Char('\n'), 0, 0);
        QVERIFY(!window.isEmpty());
        QTest::qWait(300);
        auto frame = [&] {
            const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
            auto number = [&](const char* label) {
                const int at = info.indexOf(QLatin1String(label));
                return at < 0 ? -1
                              : info.mid(at + int(qstrlen(label)))
                                    .section(QLatin1Char('\n'), 0, 0)
                                    .trimmed()
                                    .toInt();
            };
            return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                         number("Width:"), number("Height:"));
        };
        auto drag = [&](QPoint from, QPoint to) {
            const QPoint mid = (from + to) / 2;
            run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("mousemove"), QString::number(mid.x()),
                 QString::number(mid.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                 QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
            QTest::qWait(300);
        };

        const QRect start0 = frame();
        QCOMPARE(start0.size(), QSize(1080, 720));
        drag(start0.topLeft() + QPoint(400, 400), start0.topLeft() + QPoint(500, 460));
        const QRect moved = frame();
        QCOMPARE(moved.topLeft(), start0.topLeft() + QPoint(100, 60));
        QCOMPARE(moved.size(), start0.size());

        const QPoint edge(moved.x() + moved.width() - 2, moved.y() + 300);
        drag(edge, edge - QPoint(100, 0));
        const QRect resized = frame();
        QCOMPARE(resized.topLeft(), moved.topLeft());
        QCOMPARE(resized.size(), QSize(980, 720));

        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+p")});
        QTRY_VERIFY(run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
                        .contains(QLatin1String("_NET_WM_STATE_ABOVE")));

        // The close button, the first of the three at the top left.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(resized.x() + 29),
             QString::number(resized.y() + 36), QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(!run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
                         .contains(QLatin1String("IsViewable")));
        QCOMPARE(app.state(), QProcess::Running);

        // Starting the program again only brings the hidden window back, in its place, and
        // leaves. Closing gave the window up on the X server, so it comes back under a new id.
        QProcess second;
        start(second, environment(QStringLiteral("xcb"), display));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        auto visible = [&] {
            return run(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^Larkspan$")});
        };
        QTRY_VERIFY(!visible().isEmpty());
        window = visible();
        QVERIFY2(!window.contains(QLatin1Char('\n')), "one window only");
        QTRY_COMPARE(frame(), resized);
        QCOMPARE(app.state(), QProcess::Running);

        QVERIFY(terminate(app));
        QFile defaults(home.path() + QStringLiteral("/config/Larkspan/defaults.json"));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(defaults.readAll()).object();
        QCOMPARE(saved[QStringLiteral("LarkspanMainWindow")].toString(),
                 QStringLiteral("%1 %2 980 720").arg(resized.x()).arg(resized.y()));
        QCOMPARE(saved[QStringLiteral("mac.alwaysOnTop")].toBool(), true);

        wm.terminate();
        wm.waitForFinished(5000);
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(LarkspanProcessTest)
#include "tst_larkspanprocess.moc"
