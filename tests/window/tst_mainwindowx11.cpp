#include "ViewModel.h"

#include <window/ContentView.h>
#include <window/MainWindow.h>

#include <support/XServer.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

QString xdotool(const QStringList& args) {
    return XServer::run(QStringLiteral("xdotool"), args);
}

QStringList at(QPoint p) {
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// Remembers where the pointer last moved over the application's windows, and counts the
// button releases they had. A window manager that holds the pointer for a move or a resize
// keeps those moves from the application.
class PointerWatch : public QObject {
public:
    QPoint last{-1, -1};
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        else if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
};

} // namespace

// The frameless main window under a real window manager (openbox on Xvfb).
class MainWindowX11Test : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewModel> model;
    std::unique_ptr<MainWindow> window;
    PointerWatch pointer;

    QString id() const { return QString::number(window->winId()); }

private Q_SLOTS:
    void initTestCase() { qApp->installEventFilter(&pointer); }

    void init() {
        model = std::make_unique<ViewModel>();
        ViewModel& m = *model;
        window = std::make_unique<MainWindow>(m.defaults);
        window->setContent(new ContentView(m.store, m.account, m.panelState, m.prefs, m.defaults,
                                           m.menus, m.motion));
        window->setGeometry(100, 100, 800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(XServer::geometry(id()), QRect(100, 100, 800, 600));
    }
    void cleanup() {
        window.reset();
        model.reset();
    }

    // A quick click (press and release at once, as taps and synthetic input make) on the
    // background or on a grip stays a click: moving the pointer afterwards moves nothing.
    void quickClickStartsNoDrag_data() {
        QTest::addColumn<QPoint>("point"); // in the window
        QTest::newRow("background") << QPoint(120, 300);
        QTest::newRow("right edge") << QPoint(798, 300);
        QTest::newRow("bottom right corner") << QPoint(797, 597);
        QTest::newRow("top edge") << QPoint(400, 1);
    }
    void quickClickStartsNoDrag() {
        QFETCH(QPoint, point);
        const QRect before = XServer::geometry(id());
        const int releases = pointer.releases;
        xdotool(at(before.topLeft() + point) << QStringLiteral("click") << QStringLiteral("1"));
        // The window has had the whole click, and handed on whatever it made of it, before the
        // pointer goes on: events wait in the queue while xdotool runs.
        QTRY_VERIFY(pointer.releases > releases);
        // Then the pointer travels over the window a step at a time. Each step reaches the
        // window, so nothing holds the pointer, and the frame stays.
        for (int step = 1; step <= 10; ++step) {
            const QPoint to = before.topLeft() + QPoint(400 + 8 * step, 320);
            xdotool(at(to));
            QTRY_VERIFY(pointer.last == to || XServer::geometry(id()) != before);
            QCOMPARE(XServer::geometry(id()), before);
        }
        QCOMPARE(window->geometry(), QRect(100, 100, 800, 600));
    }

    // A drag is still a drag: the background moves the window and a grip resizes it with
    // the pointer, from where the pointer had come past the drag distance. The button is held
    // until the frame follows, so a run slower than the pointer does not let go first.
    void dragsMoveAndResize() {
        auto frame = [this] { return XServer::geometry(id()); };
        const QRect start = frame();
        const QPoint from = start.topLeft() + QPoint(120, 300);
        const int crept = XServer::pressAndCreep(from, 1, frame);
        QVERIFY(crept > 0);
        xdotool(at(from + QPoint(100, 60)));
        // Moved with the pointer, less the way it had come when the drag began.
        auto movedBy = [&] { return frame().topLeft() - start.topLeft(); };
        QTRY_VERIFY(movedBy().y() == 60 && movedBy().x() >= 100 - crept && movedBy().x() < 100);
        QCOMPARE(frame().size(), start.size());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

        const QRect moved = frame();
        const QPoint edge = moved.topLeft() + QPoint(moved.width() - 2, 300);
        const int creptIn = XServer::pressAndCreep(edge, -1, frame);
        QVERIFY(creptIn > 0);
        xdotool(at(edge - QPoint(100, 0)));
        auto narrowedBy = [&] { return moved.width() - frame().width(); };
        QTRY_VERIFY(narrowedBy() >= 100 - creptIn && narrowedBy() < 100);
        QCOMPARE(frame().topLeft(), moved.topLeft());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

        // Let go, the frame stays where the drag left it.
        const QRect resized = frame();
        const QPoint away = moved.topLeft() + QPoint(300, 300);
        xdotool(at(away));
        QTRY_COMPARE(pointer.last, away);
        QCOMPARE(frame(), resized);
    }

    // From the first start on, the window manager knows the smallest the window may be, and
    // a corner dragged far inward stops there.
    void minimumSizeReachesTheWindowManager() {
        QTRY_VERIFY(XServer::run(QStringLiteral("xprop"),
                                 {QStringLiteral("-id"), id(), QStringLiteral("WM_NORMAL_HINTS")})
                        .contains(QLatin1String("program specified minimum size: 90 by 40")));
        auto frame = [this] { return XServer::geometry(id()); };
        const QRect before = frame();
        const QPoint corner = before.topLeft() + QPoint(797, 597);
        QVERIFY(XServer::pressAndCreep(corner, -1, frame) > 0);
        xdotool(at(corner - QPoint(790, 590)));
        QTRY_COMPARE(frame(), QRect(before.topLeft(), QSize(90, 40)));
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, MainWindowX11Test>(
        argc, argv, {1024, 768}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xwininfo"), QStringLiteral("xprop"), QStringLiteral("xlogo")});
}

#include "tst_mainwindowx11.moc"
