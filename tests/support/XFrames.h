#pragma once

#include "XServer.h"

#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTest>

// Where the window manager has put other programs' windows, as their users see them.
namespace XFrames {

// The outer frame of a client window: its geometry grown by the frame extents the window
// manager announces.
inline QRect frameOf(const QString& id) {
    const QRect client = XServer::geometry(id);
    const auto m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(XServer::run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (!m.hasMatch())
        return client;
    const int left = m.captured(1).toInt(), right = m.captured(2).toInt();
    const int top = m.captured(3).toInt(), bottom = m.captured(4).toInt();
    return client.adjusted(-left, -top, right, bottom);
}

// Whether the window manager has taken the window on and framed it: its place is then the
// window manager's, not the one the client asked for on its own.
inline bool managed(const QString& id) {
    return XServer::run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), id, QStringLiteral("WM_STATE"),
                         QStringLiteral("_NET_FRAME_EXTENTS")})
               .contains(QStringLiteral("Normal")) &&
           frameOf(id) != XServer::geometry(id);
}

// The window named `name` once it shows and the window manager has placed it; empty when
// that does not happen within `timeoutMs`.
inline QString placedWindow(const QString& name, int timeoutMs = 10'000) {
    QString id;
    const bool placed = QTest::qWaitFor(
        [&] {
            id = XServer::visibleWindows(name).value(0);
            return !id.isEmpty() && managed(id);
        },
        timeoutMs);
    return placed ? id : QString();
}

inline bool maximized(const QString& id) {
    return XServer::run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

} // namespace XFrames
