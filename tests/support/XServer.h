#pragma once

#include <QDataStream>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <functional>

// An X server of a test's own: Xvfb on a display number it picks itself (-displayfd), so
// tests running at the same time never meet, with openbox as window manager when asked
// (which needs xlogo, to see the window manager at work).
// DISPLAY names it for as long as the object lives; both are stopped on destruction.
class XServer {
public:
    explicit XServer(QSize screen, bool windowManager = false) {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // A busy machine may take its time; only a server that never comes is a failure.
        if (!m_xvfb.waitForStarted() || !m_xvfb.waitForReadyRead(60'000)) {
            qWarning("Xvfb did not start: %s", qPrintable(m_xvfb.errorString()));
            return;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine()).trimmed();
        qputenv("DISPLAY", m_display.toUtf8());
        if (!windowManager) {
            m_ok = true;
            return;
        }
        m_wm.setProcessChannelMode(QProcess::MergedChannels);
        // Now and then, on a busy machine, an openbox never takes the screen; one that has not
        // in half a minute is started afresh, twice at most.
        for (int attempt = 0; attempt < 3 && !m_ok; ++attempt) {
            if (attempt > 0) {
                qWarning("openbox did not manage a window, starting it again: %s",
                         m_wm.readAll().constData());
                m_wm.kill();
                m_wm.waitForFinished(5000);
            }
            m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!m_wm.waitForStarted()) {
                qWarning("openbox did not start: %s", qPrintable(m_wm.errorString()));
                return;
            }
            waitForManager(QDeadlineTimer(30'000));
        }
        if (!m_ok)
            qWarning("openbox did not manage a window: %s", m_wm.readAll().constData());
    }

private:
    // The window manager is in charge once it manages a window: a small one shown for the
    // purpose and closed again. Shown before openbox has taken the screen (it names itself on
    // the root window then), one is at times never managed; one that is not managed in a few
    // seconds is shown afresh.
    void waitForManager(const QDeadlineTimer& deadline) {
        while (!deadline.hasExpired() &&
               !run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
            QThread::msleep(20);
        while (!m_ok && !deadline.hasExpired()) {
            QProcess probe;
            probe.start(QStringLiteral("xlogo"),
                        {QStringLiteral("-geometry"), QStringLiteral("8x8+0+0"),
                         QStringLiteral("-name"), probeName()});
            if (!probe.waitForStarted())
                break;
            const QDeadlineTimer patience(5000);
            while (!m_ok && !patience.hasExpired() && !deadline.hasExpired()) {
                const QString id = visibleWindows(probeName()).value(0);
                m_ok = !id.isEmpty() && run(QStringLiteral("xprop"),
                                            {QStringLiteral("-id"), id, QStringLiteral("WM_STATE")})
                                            .contains(QLatin1String("Normal"));
                if (!m_ok)
                    QThread::msleep(20);
            }
            probe.kill();
            probe.waitForFinished(5000);
        }
    }

public:
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Ends the X server and its window manager now, as the end of a session or a crash of
    // the server does: every client's connection breaks.
    void stop() {
        for (QProcess* p : {&m_wm, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    // Started, and with its window manager in charge when one was asked for.
    bool ok() const { return m_ok; }
    QString display() const { return m_display; }

    // The first of `tools` that is not installed, or nothing when all are.
    static QString missing(const QStringList& tools) {
        for (const QString& tool : tools)
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return tool;
        return {};
    }

    // Runs an X client to its end; its standard output, trimmed.
    static QString run(const QString& program, const QStringList& args, int timeoutMs = 15'000) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs))
            p.kill();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // Presses the left button at `from` and sets off the way a hand does, a point at a time
    // to the right (`step` 1) or left (-1), until `frame` shows the window following: a
    // program that hands a drag to the window manager once the pointer has come past its
    // drag distance sees every step. Returns how far the pointer crept, or 0 when the window
    // never followed; the button stays down.
    static int pressAndCreep(QPoint from, int step, const std::function<QRect()>& frame) {
        const QRect start = frame();
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
        int crept = 0;
        const bool followed = QTest::qWaitFor(
            [&] {
                if (frame() != start)
                    return true;
                if (std::abs(crept) < 60) {
                    crept += step;
                    run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(from.x() + crept),
                         QString::number(from.y())});
                }
                return false;
            },
            20'000);
        return followed ? std::abs(crept) : 0;
    }

    // The visible windows named exactly `name`, newest last.
    static QStringList visibleWindows(const QString& name) {
        return run(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A client window's place on screen and size, without the window manager's frame.
    static QRect geometry(const QString& id) {
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto field = [&](const char* name) {
            const auto m = QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"))
                               .match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height")};
    }

    // A window's contents as the X server holds them (xwd), or the part of them in `area`; a
    // null image when they cannot be read. Only the 32-bit pixels of a 24-bit screen are
    // understood.
    static QImage grab(const QString& id, QRect area = {}) {
        QProcess p;
        p.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), id});
        if (!p.waitForFinished(15'000))
            return {};
        const QByteArray dump = p.readAllStandardOutput();
        // The header is 25 big-endian 32-bit fields, the window's name, then the colour map.
        QDataStream in(dump);
        quint32 h[25];
        for (quint32& field : h)
            in >> field;
        const quint32 headerSize = h[0], width = h[4], height = h[5], byteOrder = h[7],
                      bitsPerPixel = h[11], bytesPerLine = h[12], colours = h[19];
        const qsizetype offset = qsizetype(headerSize) + qsizetype(colours) * 12;
        if (in.status() != QDataStream::Ok || bitsPerPixel != 32 ||
            dump.size() < offset + qsizetype(bytesPerLine) * height)
            return {};
        const QRect whole(0, 0, int(width), int(height));
        area = area.isNull() ? whole : area.intersected(whole);
        QImage image(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            const auto* row = reinterpret_cast<const uchar*>(
                dump.constData() + offset + qsizetype(bytesPerLine) * (area.y() + y));
            for (int x = 0; x < area.width(); ++x) {
                const uchar* px = row + 4 * (area.x() + x);
                // Least significant byte first (byte order 0): blue, green, red.
                image.setPixel(
                    x, y, byteOrder == 0 ? qRgb(px[2], px[1], px[0]) : qRgb(px[1], px[2], px[3]));
            }
        }
        return image;
    }

private:
    static QString probeName() { return QStringLiteral("xserver-wm-probe"); }

    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
    bool m_ok = false;
};

// The main of an X test: runs the test class `Test` in an application of type `App` on an X
// server of its own (with openbox when `windowManager`), or skips when a tool is missing.
template <typename App, typename Test>
int runUnderX(int argc, char* argv[], QSize screen, bool windowManager, const QStringList& tools) {
    const QString missing = XServer::missing(tools);
    if (!missing.isEmpty()) {
        qInfo("SKIP: needs %s", qPrintable(missing));
        return 0;
    }
    XServer x(screen, windowManager);
    if (!x.ok())
        return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    App app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
