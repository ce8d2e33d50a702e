/*
 * Splits a length into minutes and remaining seconds and leaves out a part that is zero: 120 gives
 * "2 minutes".
 */
#include <core/SpokenDuration.h>

#include <QStringList>

#include <algorithm>

QString spokenDuration(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    QStringList parts;
    if (minutes > 0)
        parts << (minutes == 1 ? QStringLiteral("1 minute")
                               : QStringLiteral("%1 minutes").arg(minutes));
    // Without minutes the seconds are said even when zero, so 0 or less gives "0 seconds".
    if (rest > 0 || minutes == 0)
        parts << (rest == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(rest));
    return parts.join(QLatin1Char(' '));
}
