/*
 * Runs a docked window through the loss of the monitor it is docked on, on a private X server
 * whose single 2048x768 screen is split into two RandR monitors. main() sets up the server and
 * both monitors before the QApplication exists, then hands over to QTest. The test drives docking
 * through the preference alone: a change of mode reaches the dock by a signal, and results are
 * read back from the window's geometry and from the X client's frame. The monitor layout, the
 * client and the preference outlive a data row, so each row first restores its starting positions.
 */
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <desktop/DockController.h>
#include <desktop/DockManager.h>
#include <desktop/ScreenFrames.h>
#include <platform/X11WindowSystem.h>

#include <support/XFrames.h>
#include <support/XServer.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// One X screen shown on two monitors side by side, as RandR describes them.
const QRect left(0, 0, 1024, 768);
const QRect right(1024, 0, 1024, 768);
// Both rectangles lie wholly on the right monitor and only touch: this one covers x 1200 to 1699,
// the next starts at 1700.
const QRect start(1200, 100, 500, 400);
const QRect other(1700, 100, 300, 300);

// Builds a spec such as "1024/270x768/200+1024+0", pixels and millimetres per axis, then the
// offset. execute() blocks and gives a negative value when xrandr can't start or crashes, so that
// counts as failure too.
bool setMonitor(const char* name, const QRect& r, const char* output) {
    return QProcess::execute(QStringLiteral("xrandr"),
                             {QStringLiteral("--setmonitor"), QString::fromLatin1(name),
                              QStringLiteral("%1/270x%2/200+%3+%4")
                                  .arg(r.width())
                                  .arg(r.height())
                                  .arg(r.x())
                                  .arg(r.y()),
                              QString::fromLatin1(output)}) == 0;
}

// Made with no output, since "L" is given the output "screen".
bool addRightMonitor() {
    return setMonitor("R", right, "none");
}

bool removeRightMonitor() {
    return QProcess::execute(QStringLiteral("xrandr"),
                             {QStringLiteral("--delmonitor"), QStringLiteral("R")}) == 0;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// A monitor unplugged under a docked window (RandR monitors on Xvfb, openbox managing).
class DockScreensX11Test : public QObject {
    Q_OBJECT
    std::unique_ptr<QProcess> client;
    QString id;
    // Members are destroyed in reverse order, so the directory outlasts the defaults whose file is
    // in it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<X11WindowSystem> system;
    std::unique_ptr<DockManager> manager;
    std::unique_ptr<DockController> dock;
    std::unique_ptr<QWidget> window;

private Q_SLOTS:
    void initTestCase() {
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        system = std::make_unique<X11WindowSystem>(X11WindowSystem::applicationConnection());
        QTRY_VERIFY_WITH_TIMEOUT(system->trusted(), 10'000);

        client = std::make_unique<QProcess>();
        // Same size and place as `other`; the name is what the lookup below finds it by.
        client->start(QStringLiteral("xlogo"),
                      {QStringLiteral("-geometry"), QStringLiteral("300x300+1700+100"),
                       QStringLiteral("-name"), QStringLiteral("screensA")});
        id = XFrames::placedWindow(QStringLiteral("screensA"));
        QVERIFY(!id.isEmpty());

        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<UserDefaults>(dir->filePath(QStringLiteral("d.json")));
        prefs = std::make_unique<LocalPrefs>(*defaults);
        manager = std::make_unique<DockManager>(*system);
        manager->screenFrames = &ScreenFrames::all;
        dock = std::make_unique<DockController>(
            *prefs, *manager, DockController::Timing{.pushDelayMs = 50, .activationDelayMs = 50});
        dock->followApplicationScreens();
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->setGeometry(start);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dock->mainWindow = [this] { return window.get(); };
        system->onActivation = [this] { dock->applicationActivated(); };
        // Setting the mode only writes the preference; this connection makes the dock act on it.
        // With the dock as context, it ends when the dock is deleted.
        QObject::connect(prefs.get(), &LocalPrefs::dockSettingsChanged, dock.get(),
                         [this] { dock->apply(true); });
    }

    void cleanupTestCase() {
        // The dock goes before the window that its mainWindow callback returns.
        dock.reset();
        window.reset();
        manager.reset();
        system.reset();
        client->kill();
        client->waitForFinished(3000);
    }

    // Docked to the right edge of the right-hand monitor, which is then removed: the window
    // docks again on the monitor that is left, and the pushed window comes back onto it
    // when the docking ends, by undocking or by quitting.
    void removedMonitorUnderADockedWindow_data() {
        QTest::addColumn<bool>("quit");
        QTest::newRow("undock") << false;
        QTest::newRow("quit") << true;
    }
    void removedMonitorUnderADockedWindow() {
        QFETCH(bool, quit);
        // The first row takes the right monitor away, so the second has to put it back.
        if (QGuiApplication::screens().size() < 2)
            QVERIFY(addRightMonitor());
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        XServer::run(QStringLiteral("xdotool"),
                     {QStringLiteral("windowmove"), id, QString::number(other.x()),
                      QString::number(other.y())});
        QTRY_COMPARE(XFrames::frameOf(id).topLeft(), other.topLeft());
        const QRect before = XFrames::frameOf(id);
        window->setGeometry(start);
        QTRY_COMPARE(window->geometry(), start);

        prefs->setDockModeRaw(QStringLiteral("right"));
        // The column is 408 wide, so it starts at 2048 - 408 = 1640. QRect::right() is the last
        // pixel inside, hence the + 1 to compare edges.
        QTRY_COMPARE(window->geometry(), QRect(2048 - 408, 0, 408, 768));
        QTRY_COMPARE(XFrames::frameOf(id).right() + 1, 2048 - 408);

        QVERIFY(removeRightMonitor());
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        // Nothing here tells the dock about the change; it has to notice by itself and move to x =
        // 1024 - 408 = 616.
        QTRY_COMPARE(window->geometry(), QRect(1024 - 408, 0, 408, 768));
        QTRY_VERIFY2(QRect(0, 0, 1024 - 408, 768).contains(XFrames::frameOf(id)),
                     qPrintable(describe(XFrames::frameOf(id))));

        if (quit)
            dock->shutdown();
        else
            prefs->setDockModeRaw(QStringLiteral("none"));
        QTRY_VERIFY2(left.contains(XFrames::frameOf(id)),
                     qPrintable(describe(XFrames::frameOf(id))));
        // Only the size can be compared, as the old position at x = 1700 is no longer on a
        // monitor. The docked window's start at x = 1200 is gone too, so it need only fit on the
        // left one.
        QCOMPARE(XFrames::frameOf(id).size(), before.size());
        QTRY_VERIFY2(left.contains(window->geometry()), qPrintable(describe(window->geometry())));
        // Set after the checks, so that they see the effect of shutdown() alone.
        if (quit)
            prefs->setDockModeRaw(QStringLiteral("none"));
    }
};

int main(int argc, char* argv[]) {
    const QString missing = XServer::missing({QStringLiteral("Xvfb"), QStringLiteral("openbox"),
                                              QStringLiteral("xdotool"), QStringLiteral("xlogo"),
                                              QStringLiteral("xrandr"), QStringLiteral("xwininfo"),
                                              QStringLiteral("xprop")});
    // Exits with 0, so a machine without these tools doesn't fail the run.
    if (!missing.isEmpty()) {
        qInfo("SKIP: needs %s", qPrintable(missing));
        return 0;
    }
    // Declared before the application, so the server is still there when the application is
    // destroyed.
    XServer x({left.width() + right.width(), left.height()}, true);
    // The window manager's connection keeps the server from resetting, which would forget
    // the monitors.
    if (!x.ok() || !setMonitor("L", left, "screen") || !addRightMonitor())
        return 1;
    // Must be set before the QApplication is built, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    DockScreensX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dockscreensx11.moc"
