#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <desktop/Compositor.h>
#include <desktop/SessionAlert.h>
#include <desktop/TrayContent.h>
#include <desktop/TrayInk.h>
#include <desktop/TrayItem.h>
#include <desktop/TrayLabel.h>
#include <platform/X11TrayHost.h>
#include <window/chrome/WindowPreset.h>

#include <support/XServer.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

bool isRed(const QColor& c) {
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}

// Whether any pixel of `image` passes `test`.
template <typename Test> bool anyPixel(const QImage& image, Test test) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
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
        // The program's window has children of its own (timers among them).
        QTimer ownTimer(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        WindowPreset::setWindow(&main);

        PomodoroStore store{QString()};
        store.updateSettings([](Settings& s) { s.sessionEndAlert = QStringLiteral("off"); });
        SessionAlert alert;

        xcb_connection_t* c =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_window_t win = xcb_window_t(main.winId());
        const xcb_atom_t demands = atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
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
        const auto urgent = [&] {
            const QList<quint32> hints = property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
            return !hints.isEmpty() && (hints.first() & (1u << 8)); // WM_HINTS bit 8
        };
        // A session end while another window is active marks the window; activating it takes
        // the urgency back.
        alert.focusEnded(store, false);
        QTRY_VERIFY(property(atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM).contains(demands));
        QTRY_VERIFY(urgent());
        main.activateWindow();
        QTRY_VERIFY(main.isActiveWindow());
        QTRY_VERIFY(!urgent());
        WindowPreset::setWindow(nullptr);
    }

    // The program comes first (launched at login), the tray host three seconds later: the
    // icon appears in it, draws in the colour the host announces (else light or dark by the
    // tray's own background), comes back when the host is replaced, and its menu works.
    void trayIconAppearsAndItsMenuStarts() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        LocalPrefs prefs(defaults);
        PomodoroStore store{QString()};
        SessionAlert alert;
        TrayItem item(store, prefs, alert, {});
        xcb_connection_t* c =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        X11TrayHost host(c);
        const QColor desktopInk(0x20, 0x20, 0x20);
        item.followHost(host, desktopInk);
        QCOMPARE(item.label()->current().ink, toRGBA(desktopInk));

        QTest::qWait(3000);
        // Trayer names no colours; its background is a light grey, or the tint asked for.
        auto startTrayer = [](QProcess& trayer, const QStringList& background) {
            trayer.start(QStringLiteral("trayer"),
                         QStringList{QStringLiteral("--edge"), QStringLiteral("bottom"),
                                     QStringLiteral("--align"), QStringLiteral("center"),
                                     QStringLiteral("--height"), QStringLiteral("32"),
                                     QStringLiteral("--widthtype"), QStringLiteral("request")} +
                             background);
            return trayer.waitForStarted();
        };
        QProcess trayer;
        QVERIFY(startTrayer(trayer, {QStringLiteral("--transparent"), QStringLiteral("false")}));
        QTRY_VERIFY_WITH_TIMEOUT(item.trayIcon()->geometry().top() > 500,
                                 10'000); // embedded in the bottom bar
        // The host names no colour: the ink is dark on its light background.
        QTRY_VERIFY(item.trayBackground());
        QVERIFY2(item.trayBackground()->lightness() > 180,
                 qPrintable(item.trayBackground()->name()));
        QCOMPARE(item.label()->current().ink, toRGBA(TrayInk::dark));
        const auto trayShot = [&] {
            return grabScreen().copy(item.trayIcon()->geometry().adjusted(-40, -6, 40, 6));
        };
        const auto dark = [](const QColor& c) {
            return c.red() < 0x40 && c.green() < 0x40 && c.blue() < 0x40;
        };
        QTRY_VERIFY(anyPixel(trayShot(), dark)); // drawn in the tray
        QDir().mkpath(QStringLiteral("screenshots"));
        trayShot().save(QStringLiteral("screenshots/x11-tray-light-background.png"));

        // The host announces its colours: the normal one is the ink.
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, atom(c, "_NET_SYSTEM_TRAY_S0")), nullptr);
        QVERIFY(owner && owner->owner);
        const uint32_t colours[12] = {0xffff, 0x2000, 0x2000, 0xffff, 0,      0,
                                      0xffff, 0xffff, 0,      0,      0xffff, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner->owner,
                            atom(c, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32, 12, colours);
        std::free(owner);
        xcb_flush(c);
        const QColor red = QColor::fromRgba64(0xffff, 0x2000, 0x2000);
        QTRY_COMPARE(item.label()->current().ink, toRGBA(red));
        const QRect icon = item.trayIcon()->geometry();
        const auto inRed = [](const QColor& c) { return c.red() > 200 && c.green() < 90; };
        QTRY_VERIFY(anyPixel(trayShot(), inRed));
        trayShot().save(QStringLiteral("screenshots/x11-tray-host-colour.png"));
        QCOMPARE(item.trayIcon()->toolTip(), QStringLiteral("Larkspan"));

        clickAt(icon.center(), 3);
        TrayContent* menu = item.menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect start = menu->actionGeometry(menu->item(QStringLiteral("Start")));
        clickAt(menu->mapToGlobal(start.center()));
        QTRY_COMPARE(store.timer().status, TimerStatus::Running);
        QTRY_COMPARE(item.trayIcon()->toolTip(), QStringLiteral("20:00"));

        // The host is replaced by a dark one (which names no colour either): the icon moves
        // over and draws light.
        trayer.terminate();
        QVERIFY(trayer.waitForFinished(5000));
        QTRY_COMPARE(item.label()->current().ink, toRGBA(desktopInk));
        QProcess again;
        QVERIFY(startTrayer(again, {QStringLiteral("--transparent"), QStringLiteral("true"),
                                    QStringLiteral("--alpha"), QStringLiteral("0"),
                                    QStringLiteral("--tint"), QStringLiteral("0x202020")}));
        QTRY_VERIFY_WITH_TIMEOUT(item.trayIcon()->geometry().top() > 500, 10'000);
        QTRY_VERIFY(item.trayBackground());
        QVERIFY2(item.trayBackground()->lightness() < 60,
                 qPrintable(item.trayBackground()->name()));
        QCOMPARE(item.label()->current().ink, toRGBA(TrayInk::light));
        const auto light = [](const QColor& c) { return c.lightness() > 200; };
        QTRY_VERIFY(anyPixel(trayShot(), light));
        trayShot().save(QStringLiteral("screenshots/x11-tray-dark-background.png"));

        // Switching the preference off takes the icon away.
        prefs.setTrayEnabled(false);
        QVERIFY(!item.trayIcon()->isVisible());

        again.terminate();
        again.waitForFinished(5000);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, AlertX11Test>(
        argc, argv, {1024, 768}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox"),
         QStringLiteral("trayer"), QStringLiteral("xlogo")});
}

#include "tst_alertx11.moc"
