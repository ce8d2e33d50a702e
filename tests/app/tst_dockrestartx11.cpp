#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <platform/X11WindowSystem.h>
#include <support/StartedProgram.h>
#include <support/XFrames.h>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;

using XFrames::frameOf;
using XFrames::maximized;
// The first visible window named `name`; empty when there is none.
QString findWindow(const QString& name) {
    return XServer::visibleWindows(name).value(0);
}

// A frame as the program saves it: "x y w h".
QString frameText(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The real program docked to an edge, ended the hard way or quit while docked, then started
// again: other programs' windows and its own frame must come back as they were.
class DockRestartX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    const QString display = qEnvironmentVariable("DISPLAY");
    std::vector<std::unique_ptr<QProcess>> clients;

    QString dataDir() const { return home.path() + QStringLiteral("/data/Larkspan"); }
    QString defaultsPath() const {
        return home.path() + QStringLiteral("/config/Larkspan/defaults.json");
    }

    QJsonObject defaults() const {
        QFile f(defaultsPath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    }
    void setDefaults(const QJsonObject& changes) const {
        QJsonObject all = defaults();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            all.insert(it.key(), it.value());
        QDir().mkpath(QFileInfo(defaultsPath()).path());
        QFile f(defaultsPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(all).toJson());
    }

    void startApp(QProcess& app) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!findWindow(QStringLiteral("Larkspan")).isEmpty(), 15'000);
        QVERIFY(waitUntilStarted());
    }

    static bool stop(QProcess& app, int signal) {
        ::kill(pid_t(app.processId()), signal);
        return app.waitForFinished(10'000);
    }

    QString startClient(const QString& geometry, const QString& name) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("xlogo"),
                 {QStringLiteral("-geometry"), geometry, QStringLiteral("-name"), name});
        clients.push_back(std::move(p));
        return XFrames::placedWindow(name);
    }

private Q_SLOTS:
    void cleanupTestCase() {
        for (auto& p : clients) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    // Killed while docked to the right: the next start, undocked, puts the squeezed
    // windows back where they were (a maximised one maximised again) before anything else.
    void crashWhileDockedLeavesNothingDisplaced() {
        const QString a = startClient(QStringLiteral("300x300+850+100"), QStringLiteral("crashA"));
        const QString b = startClient(QStringLiteral("200x200+300+300"), QStringLiteral("crashB"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // Asked again until the window manager, busy with the new window, carries it out.
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        auto system = std::make_unique<X11WindowSystem>(connection, 1);
        const auto disconnect = qScopeGuard([&] {
            system.reset();
            xcb_disconnect(connection);
        });
        QTRY_VERIFY_WITH_TIMEOUT((system->setMaximized(b.toULongLong(), true), maximized(b)),
                                 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(b), QRect(0, 0, screenWidth, screenHeight), 10'000);
        const QRect beforeA = frameOf(a);
        const QRect beforeB = frameOf(b);

        setDefaults({{QStringLiteral("mac.dockMode"), QStringLiteral("right")}});
        QProcess app;
        startApp(app);
        const int limit = screenWidth - 408;
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(a).right() + 1 <= limit, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(b).right() + 1 <= limit, 10'000);
        QVERIFY(QFile::exists(dataDir() + QStringLiteral("/pushed-windows.json")));

        QVERIFY(stop(app, SIGKILL));
        QVERIFY(frameOf(a).right() + 1 <= limit); // still squeezed: nobody put it back

        setDefaults({{QStringLiteral("mac.dockMode"), QStringLiteral("none")}});
        QProcess next;
        startApp(next);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(a), beforeA, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(b), beforeB, 10'000);
        QVERIFY(maximized(b));
        QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/pushed-windows.json")));
        QVERIFY(stop(next, SIGTERM));
    }

    // Quit while docked for a session: the saved frame is the one from before docking, so
    // the next start (no session running: not docked) opens as it was, not as a strip.
    void quitWhileDockedKeepsTheUndockedFrame() {
        QFile::remove(dataDir() + QStringLiteral("/state.json"));
        const QRect undocked(160, 120, 420, 560);
        setDefaults({{QStringLiteral("mac.dockMode"), QStringLiteral("top")},
                     {QStringLiteral("mac.dockOnlyDuringSessions"), true},
                     {QStringLiteral("LarkspanMainWindow"), frameText(undocked)}});
        QProcess app;
        startApp(app);
        const QString window = findWindow(QStringLiteral("Larkspan"));
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(window), undocked, 10'000);

        XServer::run(QStringLiteral("xdotool"),
                     {QStringLiteral("key"), QStringLiteral("ctrl+alt+super+p")});
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(window), QRect(0, 0, screenWidth, 48), 10'000);
        QVERIFY(stop(app, SIGTERM));
        QCOMPARE(app.exitCode(), 0);
        const QString saved = defaults().value(QStringLiteral("LarkspanMainWindow")).toString();
        QCOMPARE(saved, frameText(undocked));

        // The session ended while the program was closed.
        QFile::remove(dataDir() + QStringLiteral("/state.json"));
        QProcess next;
        startApp(next);
        const QString reopened = findWindow(QStringLiteral("Larkspan"));
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(reopened), undocked, 10'000);
        QVERIFY(stop(next, SIGTERM));
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QCoreApplication, DockRestartX11Test>(
        argc, argv, {screenWidth, screenHeight}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xlogo"), QStringLiteral("xwininfo"), QStringLiteral("xprop")});
}

#include "tst_dockrestartx11.moc"
