/*
 * Starts the real program on an X server and reads back the icon pictures its window publishes.
 * The program is a separate process that makes its window and sets the property in its own time,
 * so the test polls first for a visible window and then for a non-empty set of pictures. Each of
 * those reads opens an X connection of its own and closes it again.
 */
#include <support/XServer.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// _NET_WM_ICON of `window`: its pictures by width (ARGB, one 32-bit value a pixel).
std::map<int, QImage> windowIcons(xcb_window_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const char name[] = "_NET_WM_ICON";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    // The length counts 32-bit units, so 1u << 24 asks for up to 64 MiB and the pictures arrive in
    // one reply.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1u << 24), nullptr);
    std::map<int, QImage> icons;
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        const uint32_t n = uint32_t(xcb_get_property_value_length(reply)) / 4;
        for (uint32_t i = 0; i + 2 <= n;) {
            const uint32_t w = v[i], h = v[i + 1];
            // A picture is its width, its height and then its pixels: one of 16x16 takes 2 + 256 =
            // 258 values, so the next starts 258 further on. The product is widened to 64 bits
            // because a wrapped one could pass the bound and let the copy run past the reply.
            if (w == 0 || h == 0 || i + 2 + uint64_t(w) * h > n)
                break;
            QImage image(int(w), int(h), QImage::Format_ARGB32);
            // Rows of four-byte pixels need no padding in a QImage, so one copy fills the picture.
            std::memcpy(image.bits(), v + i + 2, size_t(w) * h * 4);
            icons[int(w)] = image;
            i += 2 + w * h;
        }
    }
    std::free(reply);
    std::free(atom);
    xcb_disconnect(c);
    return icons;
}

} // namespace

// The real program's windows carry its icon for taskbars and window switchers, at every size
// they ask for, also where no icon is installed.
class WindowIconX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconAtEverySize() {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // No icon theme holds the program's icon: the built-in picture stands in.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("nothing")));
        // An inherited platform such as offscreen would leave no X window to find.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(app.waitForStarted());
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(id = XServer::visibleWindows(QStringLiteral("Larkspan")).value(0)).isEmpty(), 15'000);

        std::map<int, QImage> icons;
        QTRY_VERIFY_WITH_TIMEOUT(!(icons = windowIcons(xcb_window_t(id.toULong()))).empty(),
                                 10'000);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(icons.count(size), qPrintable(QStringLiteral("no %1 px icon").arg(size)));
            const QImage& icon = icons[size];
            QCOMPARE(icon.height(), size);
            // The dark rounded square of the picture, opaque in the middle, clear outside it.
            const QColor middle = icon.pixelColor(size / 2, size / 2);
            QCOMPARE(middle.alpha(), 255);
            QVERIFY2(middle.lightness() < 40, qPrintable(middle.name()));
            QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        }

        ::kill(pid_t(app.processId()), SIGTERM);
        // This checks only that the process ends within ten seconds of SIGTERM, not its exit code.
        QVERIFY(app.waitForFinished(10'000));
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QCoreApplication, WindowIconX11Test>(
        argc, argv, {800, 600}, false, {QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
}

#include "tst_windowiconx11.moc"
