#include <Compositor.h>
#include <MacPrefs.h>
#include <MenuBarContent.h>
#include <MenuBarItem.h>
#include <PomodoroStore.h>
#include <SessionAlert.h>
#include <UserDefaults.h>
#include <WindowPreset.h>

#include <support/XServer.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

void xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10'000);
}

void clickAt(QPoint global, int button = 1) {
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QString::number(button)});
}

// A full-screen window of one colour that counts the presses it gets.
class Backdrop : public QWidget {
public:
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

bool isRed(const QColor& c) {
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}

} // namespace

// The alert and the tray item on a real X server (Xvfb with openbox, no compositor).
class AlertX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bannerAboveAFullScreenWindowWithoutCompositor() {
        QVERIFY(!compositorRunning());
        Backdrop backdrop;
        backdrop.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
        QTRY_VERIFY(isRed(grabScreen().pixelColor(512, 400)));

        PomodoroStore store{QString()};
        SessionAlert alert;
        alert.requestAttention = {};
        alert.preview(SessionEndAlertStyle::Banner, store);
        QCOMPARE(alert.panels().size(), 2);
        for (QWidget* panel : alert.panels())
            QVERIFY(QTest::qWaitForWindowExposed(panel));

        // The banner stands over the full-screen window, and the screen around it stays
        // visible: no black translucent window.
        const QPoint bannerCentre(512, 12 + 25);
        QTRY_VERIFY(grabScreen().pixelColor(bannerCentre).green() > 150);
        const QImage shot = grabScreen();
        QDir().mkpath(QStringLiteral("screenshots"));
        shot.save(QStringLiteral("screenshots/x11-banner-over-fullscreen.png"));
        QVERIFY(isRed(shot.pixelColor(512, 400)));
        QVERIFY(isRed(shot.pixelColor(512, 140))); // inside the banner panel, outside the banner
        QVERIFY(!isRed(shot.pixelColor(bannerCentre)));

        // Clicks beside the banner reach the window below; a click on the banner closes it.
        clickAt({512, 400});
        QTRY_COMPARE(backdrop.presses, 1);
        QCOMPARE(alert.panels().size(), 2);
        clickAt(bannerCentre);
        QTRY_VERIFY(alert.panels().isEmpty());
        QCOMPARE(backdrop.presses, 1);
        QTRY_VERIFY(isRed(grabScreen().pixelColor(bannerCentre)));

        // The takeover covers the full-screen window too.
        alert.preview(SessionEndAlertStyle::Fullscreen, store);
        QVERIFY(QTest::qWaitForWindowExposed(alert.panels().first()));
        QTRY_VERIFY(!isRed(grabScreen().pixelColor(512, 400)));
        grabScreen().save(QStringLiteral("screenshots/x11-takeover.png"));
        clickAt({100, 100});
        QTRY_VERIFY(alert.panels().isEmpty());
        QCOMPARE(backdrop.presses, 1);
    }

    void attentionMarksTheMainWindow() {
        QWidget other;
        other.setGeometry(600, 100, 200, 200);
        QWidget main;
        main.setGeometry(100, 100, 300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        WindowPreset::setWindow(&main);

        PomodoroStore store{QString()};
        store.updateSettings([](Settings& s) { s.sessionEndAlert = QStringLiteral("off"); });
        SessionAlert alert;
        alert.focusEnded(store, false);

        xcb_connection_t* c =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_window_t win = xcb_window_t(main.winId());
        auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(r);
            return a;
        };
        const xcb_atom_t demands = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        auto property = [&](xcb_atom_t name, xcb_atom_t type) {
            QList<quint32> values;
            xcb_get_property_reply_t* r =
                xcb_get_property_reply(c, xcb_get_property(c, 0, win, name, type, 0, 64), nullptr);
            if (r) {
                const auto* data = static_cast<const quint32*>(xcb_get_property_value(r));
                for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                    values.append(data[i]);
                std::free(r);
            }
            return values;
        };
        QTRY_VERIFY(property(atom("_NET_WM_STATE"), XCB_ATOM_ATOM).contains(demands));
        // WM_HINTS flags: the urgency hint is bit 8.
        QTRY_VERIFY(!property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS).isEmpty() &&
                    (property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS).first() & (1u << 8)));
        // Activating the window takes the urgency back.
        main.activateWindow();
        QTRY_VERIFY(main.isActiveWindow());
        QTRY_VERIFY(!(property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS).first() & (1u << 8)));
        WindowPreset::setWindow(nullptr);
    }

    void trayIconAppearsAndItsMenuStarts() {
        QProcess trayer;
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                      QStringLiteral("center"), QStringLiteral("--height"), QStringLiteral("32"),
                      QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--transparent"), QStringLiteral("false")});
        QVERIFY(trayer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10'000);

        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        MacPrefs prefs(defaults);
        PomodoroStore store{QString()};
        SessionAlert alert;
        MenuBarItem item(store, prefs, alert, {});
        QVERIFY(item.trayIcon()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(item.trayIcon()->geometry().top() > 500,
                                 10'000); // embedded in the bottom bar
        const QRect icon = item.trayIcon()->geometry();
        QCOMPARE(item.trayIcon()->toolTip(), QStringLiteral("Larkspan"));

        clickAt(icon.center(), 3);
        MenuBarContent* menu = item.menu();
        QTRY_VERIFY(menu->isVisible());
        QTest::qWait(200);
        const QRect start = menu->actionGeometry(menu->item(QStringLiteral("Start")));
        clickAt(menu->mapToGlobal(start.center()));
        QTRY_COMPARE(store.timer().status, TimerStatus::Running);
        QTRY_COMPARE(item.trayIcon()->toolTip(), QStringLiteral("20:00"));

        // Switching the preference off takes the icon away.
        prefs.setMenuBarEnabled(false);
        QVERIFY(!item.trayIcon()->isVisible());

        trayer.terminate();
        trayer.waitForFinished(5000);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, AlertX11Test>(
        argc, argv, {1024, 768}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox"),
         QStringLiteral("trayer"), QStringLiteral("xlogo")});
}

#include "tst_alertx11.moc"
