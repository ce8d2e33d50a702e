// A running timer's window that no one can see, under a real window manager (openbox on Xvfb):
// unmapped, on another workspace, or covered whole by another window. It paints nothing and
// runs no frames while time goes on, the countdown's heartbeat slows to the tray's once a
// second, and coming back the window shows what it would show drawn afresh.
#include "ViewModel.h"

#include <core/Ticker.h>
#include <core/Time.h>
#include <design/motion/FrameClock.h>
#include <platform/X11OcclusionSource.h>
#include <platform/X11WindowSystem.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>

#include <design/FakeTime.h>
#include <support/ImageDifference.h>
#include <support/XServer.h>

#include <QApplication>
#include <QDateTime>
#include <QPaintEvent>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

QString xdotool(const QStringList& args) {
    return XServer::run(QStringLiteral("xdotool"), args);
}

// Counts the paints of a widget tree and the update requests its window gets.
class PaintCount : public QObject {
public:
    int paints = 0;
    void watchTree(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

enum class Away { Unmapped, OtherWorkspace, Covered, CoveredAfterNewFlags };

// Whether this program hears the server's reports of the window's visibility. A change of
// the window's flags sets what it hears afresh, without them, until the view asks again.
bool hearsVisibility(QWindow* window) {
    xcb_connection_t* c = X11WindowSystem::applicationConnection();
    xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(window->winId())), nullptr);
    const bool hears = attrs && (attrs->your_event_mask & XCB_EVENT_MASK_VISIBILITY_CHANGE);
    std::free(attrs);
    return hears;
}

// Whether the window manager keeps the window above others.
bool stateAbove(const QString& id) {
    return XServer::run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
        .contains(QLatin1String("_NET_WM_STATE_ABOVE"));
}

} // namespace

Q_DECLARE_METATYPE(Away)

class UnseenX11Test : public QObject {
    Q_OBJECT
    X11OcclusionSource occlusion;

private Q_SLOTS:
    // As the application does at start: the X server says when a window is covered.
    void initTestCase() { FrameClock::setOcclusionSource(&occlusion); }
    void cleanupTestCase() { FrameClock::setOcclusionSource(nullptr); }

    void unseenWindowCostsNothing_data() {
        QTest::addColumn<Away>("away");
        QTest::newRow("unmapped") << Away::Unmapped;
        QTest::newRow("another workspace") << Away::OtherWorkspace;
        QTest::newRow("covered whole") << Away::Covered;
        // Qt sets a window's event mask afresh when its flags change.
        QTest::newRow("covered whole, flags changed") << Away::CoveredAfterNewFlags;
    }
    void unseenWindowCostsNothing() {
        QFETCH(Away, away);
        ViewModel m;
        MainWindow window(m.defaults);
        window.setContent(new ContentView(m.store, m.account, m.panelState, m.prefs, m.defaults,
                                          m.menus, m.motion));
        window.setGeometry(100, 100, 800, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString id = QString::number(window.winId());
        m.store.start();
        FrameClock* clock = FrameClock::of(&window);
        QTRY_VERIFY(clock->isTicking());
        QVERIFY(clock->isSeen());

        // Another window over the whole of this one, placed by no window manager.
        QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setGeometry(50, 50, 900, 700);
        switch (away) {
        case Away::Unmapped:
            xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
            break;
        case Away::OtherWorkspace:
            xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")});
            break;
        case Away::CoveredAfterNewFlags:
            // On top and back: each change done once the window manager shows it in the
            // window's state and the window listens for its visibility again.
            for (bool above : {true, false}) {
                window.windowHandle()->setFlags(window.windowHandle()->flags() ^
                                                Qt::WindowStaysOnTopHint);
                QTRY_VERIFY_WITH_TIMEOUT(
                    stateAbove(id) == above && hearsVisibility(window.windowHandle()), 10'000);
            }
            [[fallthrough]];
        case Away::Covered:
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
            break;
        }
        QTRY_VERIFY(!clock->isSeen());
        QCoreApplication::processEvents();

        // Ten seconds go by on both clocks, from where they stand now.
        {
            FakeTime time(FrameClock::now());
            ManualClock wall(double(QDateTime::currentMSecsSinceEpoch()));
            PaintCount count;
            count.watchTree(&window);
            int ticking = 0;
            for (int i = 0; i < 1000; ++i) {
                time.advance(0.01);
                wall.advance(10);
                QCoreApplication::processEvents();
                ticking += clock->isTicking();
            }
            QCOMPARE(count.paints, 0);
            QCOMPARE(ticking, 0);
            QVERIFY(!m.store.ticker()->watched());
        }

        switch (away) {
        case Away::Unmapped:
            xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
            break;
        case Away::OtherWorkspace:
            xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
            break;
        case Away::Covered:
        case Away::CoveredAfterNewFlags:
            cover.hide();
            break;
        }
        QTRY_VERIFY(clock->isSeen());
        QVERIFY(m.store.ticker()->watched());
        QTRY_VERIFY(clock->isTicking());
        // What the X server shows is what the window draws afresh now: nothing stale is left
        // from before it went out of sight. The clocks stand still meanwhile, so the frames
        // that come on change nothing.
        FakeTime still(FrameClock::now());
        ManualClock wall(double(QDateTime::currentMSecsSinceEpoch()));
        // The window manager's own pictures of the switch may take a moment to go; the fresh
        // drawing is made anew each time, as a view may yet change (quiet mode fading in).
        const auto difference = [&] {
            const QImage shown = XServer::grab(id);
            const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shown.size() == fresh.size() ? largestDifference(shown, fresh) : 256;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(difference() <= 1, qPrintable(QString::number(difference())),
                                  10'000);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, UnseenX11Test>(
        argc, argv, QSize(1280, 800), true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xwd"), QStringLiteral("xlogo"), QStringLiteral("xprop")});
}

#include "tst_unseenx11.moc"
