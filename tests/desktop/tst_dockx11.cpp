#include <DockController.h>
#include <DockManager.h>
#include <MacPrefs.h>
#include <UserDefaults.h>
#include <X11WindowSystem.h>

#include <support/XServer.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10'000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int field(const QString& text, const QString& name) {
    const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(":\\s+(-?\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The outer frame of a client window as xwininfo and its frame extents tell it.
QRect frameOf(const QString& id) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QString extents = run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    int left = 0, right = 0, top = 0, bottom = 0;
    const auto m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (m.hasMatch()) {
        left = m.captured(1).toInt();
        right = m.captured(2).toInt();
        top = m.captured(3).toInt();
        bottom = m.captured(4).toInt();
    }
    return {field(info, QStringLiteral("Absolute upper-left X")) - left,
            field(info, QStringLiteral("Absolute upper-left Y")) - top,
            field(info, QStringLiteral("Width")) + left + right,
            field(info, QStringLiteral("Height")) + top + bottom};
}

bool maximized(const QString& id) {
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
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
    std::unique_ptr<MacPrefs> prefs;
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
            for (int i = 0; i < 50; ++i) {
                const QString id = run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), name})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .value(0);
                if (!id.isEmpty())
                    return id;
                QTest::qWait(100);
            }
            qWarning("%s did not show: %s", qPrintable(name),
                     process->readAllStandardError().constData());
            process->kill();
            process->waitForFinished(3000);
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        DockController::pushDelayMs = 50;
        DockController::activationDelayMs = 50;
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
        system->setMaximized(ids[3].toULongLong(), true);
        QTRY_VERIFY(maximized(ids[3]));
        QTRY_COMPARE(frameOf(ids[3]).size(), QSize(screenWidth, screenHeight));
        for (const QString& id : ids)
            QVERIFY2(!id.isEmpty(), qPrintable(ids.join(QLatin1Char(','))));
        QTest::qWait(300);
        for (const QString& id : ids)
            before << frameOf(id);

        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<UserDefaults>(dir->filePath(QStringLiteral("d.json")));
        prefs = std::make_unique<MacPrefs>(*defaults);
        manager = std::make_unique<DockManager>(*system);
        dock = std::make_unique<DockController>(*prefs, *manager);
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->setGeometry(100, 100, 500, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        dock->mainWindow = [this] { return window.get(); };
        dock->visibleFrame = [](QWidget*) {
            return std::optional<QRectF>(QGuiApplication::primaryScreen()->availableGeometry());
        };
        system->onActivation = [this] { dock->applicationActivated(); };
        prefs->onDockSettingsChanged = [this] { dock->apply(true); };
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
        // A maximised window gives up being maximised to make room.
        QTRY_COMPARE(frameOf(ids[3]), QRect(0, 0, limit, screenHeight));
        QVERIFY(!maximized(ids[3]));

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
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, DockX11Test>(
        argc, argv, {screenWidth, screenHeight}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xlogo"), QStringLiteral("xterm"), QStringLiteral("xwininfo"),
         QStringLiteral("xprop")});
}

#include "tst_dockx11.moc"
