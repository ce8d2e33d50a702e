#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Strict reading of JSON records, the one reader behind the state file and the service's wire
// format. A required member that is missing, null or of another type fails its record; an
// optional one may be missing or null, but present with another type it fails the record too.
// Unknown members are left alone, and a list fails as soon as one of its records does. A
// reader never guesses: a record that does not read is refused whole, never half taken.
namespace JsonRead {

// A member that counts as not there: missing or null.
inline bool absent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

// One value of the expected type: a string, a number, a boolean, a whole number that fits 64
// signed bits, an array of strings. `out` is written only when the value reads.
bool value(const QJsonValue& value, QString& out);
bool value(const QJsonValue& value, double& out);
bool value(const QJsonValue& value, bool& out);
bool value(const QJsonValue& value, qint64& out);
bool value(const QJsonValue& value, QStringList& out);

template <typename T> bool required(const QJsonObject& object, QLatin1String key, T& out) {
    const QJsonValue member = object.value(key);
    return !absent(member) && JsonRead::value(member, out);
}

template <typename T>
bool optional(const QJsonObject& object, QLatin1String key, std::optional<T>& out) {
    const QJsonValue member = object.value(key);
    if (absent(member))
        return true;
    T read{};
    if (!JsonRead::value(member, read))
        return false;
    out = std::move(read);
    return true;
}

// An array whose every item `decode` reads (into a std::optional of the record).
template <typename T, typename Decode>
std::optional<QList<T>> list(const QJsonValue& value, Decode decode) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue& item : array) {
        auto record = decode(item);
        if (!record)
            return std::nullopt;
        out.append(std::move(*record));
    }
    return out;
}

} // namespace JsonRead
