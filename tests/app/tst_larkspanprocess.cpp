#include "fakes/FakeNotificationServer.h"

#include <window/controls/TimerControls.h>
#include <window/layouts/LayoutMetrics.h>

#include <support/StartedProgram.h>
#include <support/XServer.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

// A session bus of its own beside the test's, as a second login of the same user has.
struct OtherBus {
    QTemporaryDir dir;
    QProcess daemon;
    QString address;
    bool start() {
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                "busconfig.dtd\"><busconfig><type>session</type><listen>unix:tmpdir=" +
                QFile::encodeName(dir.path()) +
                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
                "send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow "
                "own=\"*\"/></policy></busconfig>");
        f.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted())
            return false;
        if (!QTest::qWaitFor([&] { return daemon.canReadLine(); }, 10'000))
            return false;
        address = QString::fromUtf8(daemon.readLine().trimmed());
        return !address.isEmpty();
    }
    ~OtherBus() {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
};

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
        return XServer::run(program, args);
    }

    // The middle of the play button, where its play or pause sign is drawn, in a window of
    // `size` showing the regular layout.
    static QRect playSign(QSize size) {
        const double w = size.width(), h = size.height();
        const double dialBottom = h / 2 + LayoutMetrics::regularDialSize(w, h) / 2;
        const double rowTop = std::round(dialBottom + LayoutMetrics::controlsGap(h));
        const QPoint centre(int(w / 2), int(rowTop + TimerControls::rowSize.height() / 2.0));
        return {centre - QPoint(12, 12), QSize(24, 24)};
    }

    // The pixels of `area` of the window `id`, read from the X server in one round trip
    // (xwd takes a whole dump, often longer than a save waits); empty when unreadable.
    static QByteArray pixels(xcb_connection_t* c, const QString& id, QRect area) {
        const xcb_get_image_cookie_t cookie = xcb_get_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(id.toULong()), qint16(area.x()),
            qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
        if (!reply)
            return {};
        const QByteArray bytes(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                               xcb_get_image_data_length(reply));
        std::free(reply);
        return bytes;
    }

    // A grabbed part of a window is drawn once it is no longer one plain colour.
    static bool drawn(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return true;
        return false;
    }

    // The program's one shown main window; it also makes hidden helper windows of that name.
    static QString shownWindow() {
        QString id;
        const bool shown = QTest::qWaitFor(
            [&] {
                id = XServer::visibleWindows(QStringLiteral("Larkspan")).value(0);
                return !id.isEmpty();
            },
            10'000);
        return shown ? id : QString();
    }

    // A panel along the bottom of the screen, as a desktop's taskbar is: a dock window that
    // reserves its height. It stays while its connection lasts.
    struct BottomPanel {
        xcb_connection_t* c = nullptr;
        explicit BottomPanel(const QString& display) {
            c = xcb_connect(display.toLatin1().constData(), nullptr);
        }
        ~BottomPanel() { xcb_disconnect(c); }
        xcb_atom_t atom(const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return a;
        }
        bool show(QSize screen, int height) {
            if (xcb_connection_has_error(c))
                return false;
            xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root->root, 0,
                              int16_t(screen.height() - height), uint16_t(screen.width()),
                              uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual,
                              0, nullptr);
            const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"),
                                XCB_ATOM_ATOM, 32, 1, &dock);
            const uint32_t strut[] = {0, 0, 0, uint32_t(height)};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT"),
                                XCB_ATOM_CARDINAL, 32, 4, strut);
            const uint32_t partial[] = {
                0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(screen.width() - 1)};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT_PARTIAL"),
                                XCB_ATOM_CARDINAL, 32, 12, partial);
            xcb_map_window(c, w);
            return xcb_flush(c) > 0;
        }
    };

    // The work area the window manager announces, or an empty rectangle before it does.
    static QRect workArea() {
        const QString text = run(QStringLiteral("xprop"),
                                 {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        const QStringList values =
            text.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (values.size() < 4)
            return {};
        return {values[0].trimmed().toInt(), values[1].trimmed().toInt(),
                values[2].trimmed().toInt(), values[3].trimmed().toInt()};
    }

private Q_SLOTS:
    void secondStartHandsOverAndLeaves() {
        QProcess first;
        start(first, environment(QStringLiteral("offscreen")));
        QVERIFY(first.waitForStarted());
        QVERIFY(waitUntilStarted());

        QProcess second;
        start(second, environment(QStringLiteral("offscreen")));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(terminate(first));
    }

    // Asked for its version or its usage, the program prints it and leaves, beside a running
    // instance and with no display to reach: it touches neither.
    void toldAlone_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("version") << "--version" << QByteArray("Larkspan " LARKSPAN_VERSION "\n");
        QTest::newRow("help") << "--help" << QByteArray("Usage: larkspan [--help] [--version]\n");
        QTest::newRow("short help") << "-h" << QByteArray("Usage: larkspan ");
    }
    void toldAlone() {
        QFETCH(QString, option);
        QFETCH(QByteArray, begins);
        QProcess app;
        start(app, environment(QStringLiteral("offscreen")));
        QVERIFY(waitUntilStarted());

        QProcessEnvironment env = environment(QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess told;
        told.setProcessEnvironment(env);
        told.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        told.start(QStringLiteral(LARKSPAN_BINARY), {option});
        QVERIFY(told.waitForFinished(10'000));
        QCOMPARE(told.exitStatus(), QProcess::NormalExit);
        QCOMPARE(told.exitCode(), 0);
        const QByteArray out = told.readAllStandardOutput();
        if (option == QLatin1String("--version")) {
            QCOMPARE(out, begins);
        } else {
            QVERIFY2(out.startsWith(begins), out.constData());
            QVERIFY(out.contains("--version"));
        }
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY(terminate(app));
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
        QVERIFY(waitUntilStarted());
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
        QVERIFY(waitUntilStarted());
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
        const QString missing =
            XServer::missing({QStringLiteral("Xvfb"), QStringLiteral("xdotool"),
                              QStringLiteral("xwininfo"), QStringLiteral("xwd")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        QFile::remove(home.path() + QStringLiteral("/data/Larkspan/state.json"));
        XServer x({1280, 800});
        QVERIFY(x.ok());

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), x.display()));
        QVERIFY(app.waitForStarted());
        const QString window = shownWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(waitUntilStarted());
        QVERIFY(timerStatusInFile() != status);

        // The play button shows what the program made of each press: pause while running,
        // play once paused. Waiting for it, rather than for a while, keeps the stop signal
        // after the change however slowly the program runs.
        const QRect sign = playSign(XServer::geometry(window).size());
        auto shown = [&] { return XServer::grab(window, sign); };
        QImage idle;
        QTRY_VERIFY_WITH_TIMEOUT(drawn(idle = shown()), 10'000);
        if (hotkeyPresses == 0) {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Return")});
            QTRY_VERIFY_WITH_TIMEOUT(shown() != idle, 10'000);
        }
        for (int i = 0; i < hotkeyPresses; ++i) {
            run(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("ctrl+alt+super+p")});
            if (i % 2 == 0)
                QTRY_VERIFY_WITH_TIMEOUT(shown() != idle, 10'000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(shown() == idle, 10'000);
        }
        QVERIFY(terminate(app, signal));
        QCOMPARE(timerStatusInFile(), status);
    }

    // The X connection breaks while a change waits for its save: the X server ends, or the
    // window is killed through X. The window system then ends the program on the spot,
    // without the normal quit; the change is saved all the same.
    void brokenXConnectionKeepsTheLastChange_data() {
        QTest::addColumn<bool>("throughX");
        QTest::addColumn<bool>("brokenPipe");
        QTest::newRow("X server ends") << false << false;
        QTest::newRow("killed through X") << true << false;
        // What a frame sent just as the server drops the connection meets.
        QTest::newRow("broken pipe, then killed through X") << true << true;
    }
    void brokenXConnectionKeepsTheLastChange() {
        QFETCH(bool, throughX);
        QFETCH(bool, brokenPipe);
        const QString missing = XServer::missing({QStringLiteral("Xvfb"), QStringLiteral("xdotool"),
                                                  QStringLiteral("xwininfo"), QStringLiteral("xwd"),
                                                  QStringLiteral("xkill")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        QFile::remove(home.path() + QStringLiteral("/data/Larkspan/state.json"));
        XServer x({1280, 800});
        QVERIFY(x.ok());

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), x.display()));
        QVERIFY(app.waitForStarted());
        const QString window = shownWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(waitUntilStarted());
        const QRect sign = playSign(XServer::geometry(window).size());
        QTRY_VERIFY_WITH_TIMEOUT(drawn(XServer::grab(window, sign)), 10'000);
        xcb_connection_t* c = xcb_connect(x.display().toLatin1().constData(), nullptr);
        const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
        const QByteArray idle = pixels(c, window, sign);
        QVERIFY(!idle.isEmpty());
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        // The play button turned to pause: the timer runs, and its save waits.
        QVERIFY(QTest::qWaitFor([&] { return pixels(c, window, sign) != idle; }, 10'000));
        if (brokenPipe)
            ::kill(pid_t(app.processId()), SIGPIPE);
        if (throughX)
            run(QStringLiteral("xkill"), {QStringLiteral("-id"), window});
        else
            x.stop();
        QVERIFY(app.waitForFinished(10'000));
        QVERIFY2(app.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal %1").arg(app.exitCode())));
        QCOMPARE(timerStatusInFile(), QStringLiteral("running"));
    }

    // Without a session bus the first start holds a lock in the data folder; a second start
    // says why it cannot run and leaves. A start after the first is gone, even killed, runs.
    void secondStartWithoutABusIsRefused() {
        QProcessEnvironment env = environment(QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
        const QString lock = home.path() + QStringLiteral("/data/Larkspan/instance.lock");
        auto holder = [&] {
            QFile f(lock);
            return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
        };
        QProcess first;
        start(first, env);
        QVERIFY(first.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(holder(), first.processId(), 10'000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString told = QString::fromLocal8Bit(second.readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("Larkspan is already running (process %1) with "
                                              "the data in %2/data/Larkspan.")
                                   .arg(first.processId())
                                   .arg(home.path())),
                 qPrintable(told));
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(10'000));
        QProcess third;
        start(third, env);
        QVERIFY(third.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(holder(), third.processId(), 10'000);
        QVERIFY(terminate(third));
    }

    // With a panel along the bottom, the window opens inside what the panel leaves free:
    // centred on a first start, pulled out from under the panel when it was left there.
    void frameOpensInsideTheWorkArea_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QRect>("frame");
        // A 1280 x 720 screen with a 100-pixel panel: 1280 x 620 are free.
        QTest::newRow("first start") << QString() << QRect(100, 0, 1080, 620);
        QTest::newRow("left under the panel") << "50 200 800 600" << QRect(50, 20, 800, 600);
    }
    void frameOpensInsideTheWorkArea() {
        QFETCH(QString, remembered);
        QFETCH(QRect, frame);
        const QString missing = XServer::missing(
            {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox"),
             QStringLiteral("xwininfo"), QStringLiteral("xprop"), QStringLiteral("xlogo")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        const QString config = home.path() + QStringLiteral("/config/Larkspan");
        QFile::remove(config + QStringLiteral("/defaults.json"));
        if (!remembered.isEmpty()) {
            QVERIFY(QDir().mkpath(config));
            QFile defaults(config + QStringLiteral("/defaults.json"));
            QVERIFY(defaults.open(QIODevice::WriteOnly));
            defaults.write(
                QJsonDocument(QJsonObject{{QStringLiteral("LarkspanMainWindow"), remembered}})
                    .toJson());
        }
        const QSize screen(1280, 720);
        XServer x(screen, true);
        QVERIFY(x.ok());
        BottomPanel panel(x.display());
        QVERIFY(panel.show(screen, 100));
        QTRY_COMPARE_WITH_TIMEOUT(workArea(), QRect(0, 0, 1280, 620), 10'000);

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), x.display()));
        QVERIFY(app.waitForStarted());
        const QString window = shownWindow();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(XServer::geometry(window), frame, 10'000);
        QVERIFY(terminate(app));
    }

    // One data folder, two starts that do not share a bus: one without any, or each on a
    // session bus of its own. The first runs, the second says so and leaves: both running
    // would save over each other's notes.
    void startOnAnotherBusIsRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("bus, then none") << "bus"
                                        << "none";
        QTest::newRow("none, then bus") << "none"
                                        << "bus";
        QTest::newRow("two buses") << "bus"
                                   << "other";
    }
    void startOnAnotherBusIsRefused() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        OtherBus other;
        QVERIFY(other.start());
        auto on = [&](const QString& bus) {
            QProcessEnvironment env = environment(QStringLiteral("offscreen"));
            if (bus == QLatin1String("none"))
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
            else if (bus == QLatin1String("other"))
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), other.address);
            return env;
        };
        const QString lock = home.path() + QStringLiteral("/data/Larkspan/instance.lock");
        auto holder = [&] {
            QFile f(lock);
            return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
        };
        QProcess running;
        start(running, on(first));
        QVERIFY(running.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(holder(), running.processId(), 10'000);

        QProcess refused;
        refused.setProcessEnvironment(on(second));
        refused.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(refused.waitForFinished(10'000));
        QCOMPARE(refused.exitStatus(), QProcess::NormalExit);
        QCOMPARE(refused.exitCode(), 1);
        const QString told = QString::fromLocal8Bit(refused.readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("Larkspan is already running (process %1) with "
                                              "the data in %2/data/Larkspan.")
                                   .arg(running.processId())
                                   .arg(home.path())),
                 qPrintable(told));
        QCOMPARE(running.state(), QProcess::Running);
        QCOMPARE(holder(), running.processId());
        QVERIFY(terminate(running));
    }

    // Under a window manager: dragging the background moves the window, dragging the right
    // edge resizes it, "Pin on Top" makes it float, the close button hides it, a second start
    // shows it again, and the frame is remembered.
    void frameBehaviourUnderAWindowManager() {
        const QString missing = XServer::missing(
            {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox"),
             QStringLiteral("xwininfo"), QStringLiteral("xprop"), QStringLiteral("xlogo")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        QFile::remove(home.path() + QStringLiteral("/config/Larkspan/defaults.json"));
        XServer x({1600, 1000}, true);
        QVERIFY(x.ok());

        QProcess app;
        start(app, environment(QStringLiteral("xcb"), x.display()));
        QVERIFY(app.waitForStarted());
        QString window = shownWindow();
        QVERIFY(!window.isEmpty());
        auto frame = [&] { return XServer::geometry(window); };
        auto at = [](QPoint p) {
            return QStringList{QStringLiteral("mousemove"), QString::number(p.x()),
                               QString::number(p.y())};
        };
        QTRY_COMPARE(frame().size(), QSize(1080, 720));

        // The window follows the pointer from where it had come past the drag distance; the
        // button is held until the frame has followed.
        const QRect start0 = frame();
        const QPoint from = start0.topLeft() + QPoint(400, 400);
        const int crept = XServer::pressAndCreep(from, 1, frame);
        QVERIFY(crept > 0);
        run(QStringLiteral("xdotool"), at(from + QPoint(100, 60)));
        auto movedBy = [&] { return frame().topLeft() - start0.topLeft(); };
        QTRY_VERIFY(movedBy().y() == 60 && movedBy().x() >= 100 - crept && movedBy().x() < 100);
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        const QRect moved = frame();
        QCOMPARE(moved.size(), start0.size());

        const QPoint edge(moved.x() + moved.width() - 2, moved.y() + 300);
        const int creptIn = XServer::pressAndCreep(edge, -1, frame);
        QVERIFY(creptIn > 0);
        run(QStringLiteral("xdotool"), at(edge - QPoint(100, 0)));
        auto narrowedBy = [&] { return moved.width() - frame().width(); };
        QTRY_VERIFY(narrowedBy() >= 100 - creptIn && narrowedBy() < 100);
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        const QRect resized = frame();
        QCOMPARE(resized.topLeft(), moved.topLeft());
        QCOMPARE(resized.height(), 720);

        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+p")});
        QTRY_VERIFY(run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
                        .contains(QLatin1String("_NET_WM_STATE_ABOVE")));

        // The close button, the first of the three at the top left.
        run(QStringLiteral("xdotool"), at(resized.topLeft() + QPoint(29, 36))
                                           << QStringLiteral("click") << QStringLiteral("1"));
        QTRY_VERIFY(!run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
                         .contains(QLatin1String("IsViewable")));
        QCOMPARE(app.state(), QProcess::Running);

        // Starting the program again only brings the hidden window back, in its place, and
        // leaves. Closing gave the window up on the X server, so it comes back under a new id.
        QProcess second;
        start(second, environment(QStringLiteral("xcb"), x.display()));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        window = shownWindow();
        QVERIFY(!window.isEmpty());
        QCOMPARE(XServer::visibleWindows(QStringLiteral("Larkspan")).size(), 1);
        QTRY_COMPARE(frame(), resized);
        QCOMPARE(app.state(), QProcess::Running);

        QVERIFY(terminate(app));
        QFile defaults(home.path() + QStringLiteral("/config/Larkspan/defaults.json"));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(defaults.readAll()).object();
        QCOMPARE(saved[QStringLiteral("LarkspanMainWindow")].toString(),
                 QStringLiteral("%1 %2 %3 %4")
                     .arg(resized.x())
                     .arg(resized.y())
                     .arg(resized.width())
                     .arg(resized.height()));
        QCOMPARE(saved[QStringLiteral("mac.alwaysOnTop")].toBool(), true);
    }
};

QTEST_GUILESS_MAIN(LarkspanProcessTest)
#include "tst_larkspanprocess.moc"
