#include <core/Uid.h>

#include <core/Time.h>

#include <QRandomGenerator>

#include <limits>

namespace {
constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// An index below 36 from 64-bit words; words from the incomplete last block of 36 would
// favour the low indices, so they are drawn again.
int unbiasedIndex() {
    constexpr quint64 limit =
        std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % 36;
    for (;;) {
        const quint64 word = QRandomGenerator::system()->generate64();
        if (word < limit)
            return int(word % 36);
    }
}
} // namespace

QString base36(qint64 value) {
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString out;
    while (magnitude > 0) {
        out.prepend(QLatin1Char(digits[magnitude % 36]));
        magnitude /= 36;
    }
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString uid() {
    QString id = base36(qint64(nowMs()));
    for (int i = 0; i < 6; ++i)
        id += QLatin1Char(digits[unbiasedIndex()]);
    return id;
}
