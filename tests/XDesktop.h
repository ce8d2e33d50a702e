#pragma once

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <initializer_list>

// An X server of the test's own: Xvfb on whatever display is free (it names it through
// -displayfd, so tests running side by side never meet), optionally with openbox. DISPLAY
// and QT_QPA_PLATFORM point the test process at it; both stop when this goes.
class XDesktop {
public:
    // The tools of `tools` that are not installed, as one line for a skip message.
    static QString missing(std::initializer_list<const char*> tools) {
        QStringList names;
        for (const char* tool : tools)
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                names.append(QString::fromLatin1(tool));
        return names.join(QStringLiteral(", "));
    }

    bool start(QSize size, bool windowManager) {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted() || !m_xvfb.waitForReadyRead(10'000))
            return false;
        m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine()).trimmed();
        qputenv("DISPLAY", m_display.toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (windowManager) {
            m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!m_wm.waitForStarted())
                return false;
            QTest::qWait(500);
        }
        return true;
    }

    ~XDesktop() {
        for (QProcess* p : {&m_wm, &m_xvfb})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }

    QString display() const { return m_display; }

private:
    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
};

// X clients and command-line tools the X tests drive and read.
namespace XTools {

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15'000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The outer frame of a client window, as xwininfo and its frame extents tell it.
inline QRect frameOf(const QString& id) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&info](const char* name) {
        const auto m = QRegularExpression(QRegularExpression::escape(QLatin1String(name)) +
                                          QStringLiteral(":\\s+(-?\\d+)"))
                           .match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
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
    return {field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
            field("Width") + left + right, field("Height") + top + bottom};
}

inline bool maximized(const QString& id) {
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

// The first visible window whose name matches `name`; empty when there is none.
inline QString findWindow(const QString& name) {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                name})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .value(0);
}

} // namespace XTools
