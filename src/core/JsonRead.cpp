/*
 * Reads one QJsonValue into a C++ value of exactly the matching type, without converting between
 * types. The overload is chosen by the type of `out`, which is how the `required` and `optional`
 * templates reach the right check.
 */
#include <core/JsonRead.h>

#include <cmath>

namespace JsonRead {

bool value(const QJsonValue& value, QString& out) {
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool value(const QJsonValue& value, double& out) {
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

bool value(const QJsonValue& value, bool& out) {
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

bool value(const QJsonValue& value, qint64& out) {
    constexpr double twoTo63 = 9223372036854775808.0;
    if (!value.isDouble())
        return false;
    // A fractional or out-of-range count is not a whole number.
    const double d = value.toDouble();
    // The upper bound is exclusive because 2^63 is a double but does not fit qint64; -2^63 does
    // fit. So 3.0 reads as 3, and 3.5 fails.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -twoTo63 || d >= twoTo63)
        return false;
    out = qint64(d);
    return true;
}

bool value(const QJsonValue& value, QStringList& out) {
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    // Collected aside, so a non-string item halfway leaves `out` untouched.
    QStringList strings;
    strings.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isString())
            return false;
        strings.append(item.toString());
    }
    out = std::move(strings);
    return true;
}

} // namespace JsonRead
