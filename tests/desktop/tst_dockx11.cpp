#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <desktop/DockController.h>
#include <desktop/DockManager.h>
#include <platform/X11WindowSystem.h>

#include <support/XServer.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <support/XFrames.h>

#include <memory>

namespace {

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
// The docked window's colour.
const QColor colour(0xff, 0x73, 0x61);

using XFrames::frameOf;
using XFrames::maximized;
// Output of an X client, as the helpers here read it.
QString run(const QString& program, const QStringList& args) {
    return XServer::run(program, args);
}

// A window's _NET_WM_STRUT_PARTIAL (twelve numbers) or, by `property`, another cardinal list;
// none when the property is not set.
QList<int> strut(WId id, const char* property = "_NET_WM_STRUT_PARTIAL") {
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                       QString::fromLatin1(property)});
    QList<int> values;
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return values;
    for (const QString& part : text.mid(eq + 1).split(QLatin1Char(',')))
        values.append(part.trimmed().toInt());
    return values;
}

} // namespace

// Docking under a real window manager (openbox on Xvfb) with real X clients.
class DockX11Test : public QObject {
    Q_OBJECT
    std::vector<std::unique_ptr<QProcess>> clients;
    QStringList ids;
    QList<QRect> before;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<X11WindowSystem> system;
    std::unique_ptr<DockManager> manager;
    std::unique_ptr<DockController> dock;
    std::unique_ptr<QWidget> window;

    QString startClient(const QString& program, const QStringList& args, const QString& name) {
        // A client started while the window manager is still settling in now and then never
        // shows; start it again rather than fail.
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto p = std::make_unique<QProcess>();
            p->start(program, args);
            QProcess* process = p.get();
            clients.push_back(std::move(p));
            if (const QString id = XFrames::placedWindow(name); !id.isEmpty())
                return id;
            qWarning("%s did not show: %s", qPrintable(name),
                     process->readAllStandardError().constData());
            process->kill();
            process->waitForFinished(3000);
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        system = std::make_unique<X11WindowSystem>(X11WindowSystem::applicationConnection());
        QTRY_VERIFY_WITH_TIMEOUT(system->trusted(), 10'000);

        ids << startClient(QStringLiteral("xlogo"),
                           {QStringLiteral("-geometry"), QStringLiteral("300x300+650+100"),
                            QStringLiteral("-name"), QStringLiteral("dockA")},
                           QStringLiteral("dockA"));
        ids << startClient(QStringLiteral("xterm"),
                           {QStringLiteral("-geometry"), QStringLiteral("60x20+450+350"),
                            QStringLiteral("-T"), QStringLiteral("dockB")},
                           QStringLiteral("dockB"));
        ids << startClient(QStringLiteral("xlogo"),
                           {QStringLiteral("-geometry"), QStringLiteral("200x200+20+20"),
                            QStringLiteral("-name"), QStringLiteral("dockC")},
                           QStringLiteral("dockC"));
        ids << startClient(QStringLiteral("xlogo"),
                           {QStringLiteral("-geometry"), QStringLiteral("200x200+300+300"),
                            QStringLiteral("-name"), QStringLiteral("dockD")},
                           QStringLiteral("dockD"));
        for (const QString& id : ids)
            QVERIFY2(!id.isEmpty(), qPrintable(ids.join(QLatin1Char(','))));
        system->setMaximized(ids[3].toULongLong(), true);
        QTRY_VERIFY(maximized(ids[3]));
        QTRY_COMPARE(frameOf(ids[3]).size(), QSize(screenWidth, screenHeight));
        for (const QString& id : ids)
            before << frameOf(id);

        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<UserDefaults>(dir->filePath(QStringLiteral("d.json")));
        prefs = std::make_unique<LocalPrefs>(*defaults);
        manager = std::make_unique<DockManager>(*system);
        dock = std::make_unique<DockController>(
            *prefs, *manager, DockController::Timing{.pushDelayMs = 50, .activationDelayMs = 50});
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        // A colour of its own, to tell it apart in the screenshots.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, colour);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        window->setGeometry(100, 100, 500, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dock->mainWindow = [this] { return window.get(); };
        dock->visibleFrame = [](QWidget*) {
            return std::optional<QRectF>(QGuiApplication::primaryScreen()->availableGeometry());
        };
        system->onActivation = [this] { dock->applicationActivated(); };
        QObject::connect(prefs.get(), &LocalPrefs::dockSettingsChanged, dock.get(),
                         [this] { dock->apply(true); });
    }

    void cleanupTestCase() {
        dock.reset();
        window.reset();
        manager.reset();
        system.reset();
        for (auto& p : clients) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    void dockRightMakesRoomAndUndockGivesItBack() {
        prefs->setDockModeRaw(QStringLiteral("right"));
        QTRY_COMPARE(window->geometry(), QRect(screenWidth - 408, 0, 408, screenHeight));
        const int limit = screenWidth - 408;
        QTRY_VERIFY(frameOf(ids[0]).right() + 1 <= limit);
        QTRY_VERIFY(frameOf(ids[1]).right() + 1 <= limit);
        // Moved the shortest way: against the column, same size, same height on screen.
        QCOMPARE(frameOf(ids[0]).right() + 1, limit);
        QCOMPARE(frameOf(ids[0]).size(), before[0].size());
        QCOMPARE(frameOf(ids[0]).top(), before[0].top());
        QCOMPARE(frameOf(ids[2]), before[2]);
        // A maximised window makes room: the window manager fits it to the reserved strip,
        // or the push takes it out of its maximised state, whichever comes first.
        QTRY_COMPARE(frameOf(ids[3]), QRect(0, 0, limit, screenHeight));

        // Its owner drags one back under the column and activates it: pushed out again.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), ids[0], QStringLiteral("700"), QStringLiteral("100")});
        QTRY_VERIFY(frameOf(ids[0]).right() + 1 > limit);
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), ids[0]});
        QTRY_COMPARE(frameOf(ids[0]).right() + 1, limit);

        prefs->setDockModeRaw(QStringLiteral("none"));
        QTRY_COMPARE(window->geometry(), QRect(100, 100, 500, 400));
        for (int i = 0; i < ids.size(); ++i)
            QTRY_COMPARE(frameOf(ids[i]), before[i]);
        QTRY_VERIFY(maximized(ids[3]));
    }

    // Every edge: the window becomes the strip or column, reserves it, and the windows in
    // its way move out (the maximised one leaves its maximised state); a corner moves nobody
    // and reserves nothing. Undocking gives everything back.
    void dockModes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRect>("docked");
        QTest::addColumn<QRect>("room"); // where the others must fit
        QTest::addColumn<QList<int>>("strut");
        const int w = screenWidth, h = screenHeight;
        QTest::newRow("top") << QStringLiteral("top") << QRect(0, 0, w, 48)
                             << QRect(0, 48, w, h - 48)
                             << QList<int>{0, 0, 48, 0, 0, 0, 0, 0, 0, w - 1, 0, 0};
        QTest::newRow("bottom") << QStringLiteral("bottom") << QRect(0, h - 48, w, 48)
                                << QRect(0, 0, w, h - 48)
                                << QList<int>{0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, w - 1};
        QTest::newRow("left") << QStringLiteral("left") << QRect(0, 0, 408, h)
                              << QRect(408, 0, w - 408, h)
                              << QList<int>{408, 0, 0, 0, 0, h - 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("corner") << QStringLiteral("bottomRight")
                                << QRect(w - 12 - 220, h - 12 - 64, 220, 64) << QRect(0, 0, w, h)
                                << QList<int>{};
    }
    void dockModes() {
        QFETCH(QString, mode);
        QFETCH(QRect, docked);
        QFETCH(QRect, room);
        QFETCH(QList<int>, strut);
        prefs->setDockModeRaw(mode);
        QTRY_COMPARE(window->geometry(), docked);
        for (int i = 0; i < ids.size(); ++i)
            QTRY_VERIFY2(room.contains(frameOf(ids[i])), qPrintable(QStringLiteral("%1 at %2,%3")
                                                                        .arg(i)
                                                                        .arg(frameOf(ids[i]).x())
                                                                        .arg(frameOf(ids[i]).y())));
        QTRY_COMPARE(::strut(window->winId()), strut);
        // The plain strut, for window managers that read only that one: the four thicknesses.
        QTRY_COMPARE(::strut(window->winId(), "_NET_WM_STRUT"), strut.mid(0, 4));
        // Photographed once it is painted out to its far corner in its new shape.
        const auto screen = [] {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        };
        QTRY_COMPARE(screen().pixelColor(docked.bottomRight()), colour);
        QDir().mkpath(QStringLiteral("screenshots"));
        screen().save(QStringLiteral("screenshots/x11-dock-%1.png").arg(mode));
        if (strut.isEmpty())
            for (int i = 0; i < ids.size(); ++i)
                QCOMPARE(frameOf(ids[i]), before[i]);

        prefs->setDockModeRaw(QStringLiteral("none"));
        QTRY_COMPARE(window->geometry(), QRect(100, 100, 500, 400));
        for (int i = 0; i < ids.size(); ++i)
            QTRY_COMPARE(frameOf(ids[i]), before[i]);
        QTRY_VERIFY(maximized(ids[3]));
        QTRY_VERIFY(::strut(window->winId()).isEmpty());
        QTRY_VERIFY(::strut(window->winId(), "_NET_WM_STRUT").isEmpty());
    }

    // Undocking sets both struts to nothing before they go: a window manager that ignores a
    // deleted strut (fluxbox) would otherwise keep the strip reserved.
    void undockZeroesTheStrutsFirst() {
        const X11WindowSystem::Timing timing = system->timing();
        system->setTiming({.stripDeleteDelayMs = 3'600'000});
        const auto restore = qScopeGuard([this, timing] { system->setTiming(timing); });
        prefs->setDockModeRaw(QStringLiteral("left"));
        QTRY_COMPARE(::strut(window->winId(), "_NET_WM_STRUT"), (QList<int>{408, 0, 0, 0}));
        prefs->setDockModeRaw(QStringLiteral("none"));
        QTRY_COMPARE(::strut(window->winId()), QList<int>(12, 0));
        QTRY_COMPARE(::strut(window->winId(), "_NET_WM_STRUT"), QList<int>(4, 0));
        for (int i = 0; i < ids.size(); ++i)
            QTRY_COMPARE(frameOf(ids[i]), before[i]);
    }

    // While docked, a window maximised afterwards stays out of the strip, and gets the whole
    // screen back once the strip is gone.
    void maximisedWhileDockedStaysOutOfTheStrip() {
        prefs->setDockModeRaw(QStringLiteral("right"));
        QTRY_COMPARE(window->geometry(), QRect(screenWidth - 408, 0, 408, screenHeight));
        QTRY_VERIFY(!::strut(window->winId()).isEmpty());
        const auto c = ids[2].toULongLong();
        system->setMaximized(c, true);
        QTRY_COMPARE(frameOf(ids[2]), QRect(0, 0, screenWidth - 408, screenHeight));
        prefs->setDockModeRaw(QStringLiteral("none"));
        QTRY_COMPARE(frameOf(ids[2]), QRect(0, 0, screenWidth, screenHeight));
        system->setMaximized(c, false);
        QTRY_COMPARE(frameOf(ids[2]), before[2]);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, DockX11Test>(
        argc, argv, {screenWidth, screenHeight}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xlogo"), QStringLiteral("xterm"), QStringLiteral("xwininfo"),
         QStringLiteral("xprop")});
}

#include "tst_dockx11.moc"
