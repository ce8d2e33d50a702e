#pragma once

#include <core/SessionLogEntry.h>

#include <QDateTime>

// A local time of the test's zone, written "yyyy-MM-dd HH:mm", in ms.
inline double at(const char* local) {
    const QDateTime t =
        QDateTime::fromString(QString::fromLatin1(local), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!t.isValid())
        qFatal("bad time in the test: %s", local);
    return double(t.toMSecsSinceEpoch());
}

// A focus session of `minutes` that ended at the local time `endedAt`.
inline SessionLogEntry session(const char* endedAt, double minutes = 25) {
    static int n = 0;
    return {QStringLiteral("s%1").arg(++n), at(endedAt), minutes * 60'000, std::nullopt};
}
