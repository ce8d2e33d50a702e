#include <core/UserDefaults.h>

#include <core/AtomicFile.h>
#include <core/UserLocation.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QVariant>

#include <cmath>

// File format: one JSON object, one entry per key.
//   bool          JSON true / false
//   integer       a bare JSON integer
//   double        {"double": <number>}, or {"double": "nan" | "inf" | "-inf" | "-0"}
//   text          a JSON string
//   list of texts a JSON array of strings
// Doubles need the tag: a JSON number carries no type, and Qt reads 900 and 900.0 alike as
// an integer. A bare number with a fraction (a hand edit) still reads as a double. Entries
// of any other shape read as nothing and are written back untouched.

namespace {

const QLatin1String doubleTag("double");

QJsonValue encode(const UserDefaults::Value& value) {
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity (QJsonValue writes them as null), and
                // QJsonValue turns -0 into the integer 0.
                QJsonValue number(v);
                if (std::isnan(v))
                    number = QStringLiteral("nan");
                else if (std::isinf(v))
                    number = v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
                else if (v == 0 && std::signbit(v))
                    number = QStringLiteral("-0");
                return QJsonObject{{doubleTag, number}};
            } else if constexpr (std::is_same_v<T, QStringList>) {
                return QJsonArray::fromStringList(v);
            } else {
                return QJsonValue(v);
            }
        },
        value);
}

std::optional<UserDefaults::Value> decode(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Double: {
        const QVariant number = json.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return number.toLongLong();
        return number.toDouble();
    }
    case QJsonValue::Array: {
        QStringList list;
        for (const QJsonValue& item : json.toArray()) {
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        if (object.size() != 1 || !object.contains(doubleTag))
            return std::nullopt;
        const QJsonValue number = object.value(doubleTag);
        if (number.isDouble())
            return number.toDouble();
        const QString word = number.toString();
        if (word == QLatin1String("nan"))
            return std::nan("");
        if (word == QLatin1String("inf"))
            return HUGE_VAL;
        if (word == QLatin1String("-inf"))
            return -HUGE_VAL;
        if (word == QLatin1String("-0"))
            return -0.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

template <typename T> std::optional<T> typed(const std::optional<UserDefaults::Value>& value) {
    if (value)
        if (const T* v = std::get_if<T>(&*value))
            return *v;
    return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_path(filePath) {
    load();
}

QString UserDefaults::standardPath() {
    const QString base = userLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Larkspan/defaults.json");
}

std::optional<UserDefaults::Value> UserDefaults::object(const QString& key) const {
    const auto it = m_root.constFind(key);
    if (it == m_root.constEnd())
        return std::nullopt;
    return decode(*it);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    return typed<bool>(object(key));
}
std::optional<qint64> UserDefaults::integer(const QString& key) const {
    return typed<qint64>(object(key));
}
std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    return typed<double>(object(key));
}
std::optional<QString> UserDefaults::string(const QString& key) const {
    return typed<QString>(object(key));
}
std::optional<QStringList> UserDefaults::stringArray(const QString& key) const {
    return typed<QStringList>(object(key));
}

void UserDefaults::set(const QString& key, const Value& value) {
    const QJsonValue json = encode(value);
    const bool changedValue = m_root.value(key) != json;
    m_root.insert(key, json);
    save();
    if (changedValue)
        Q_EMIT changed(key);
}

void UserDefaults::remove(const QString& key) {
    if (!m_root.contains(key))
        return;
    m_root.remove(key);
    save();
    Q_EMIT changed(key);
}

void UserDefaults::load() {
    if (m_path.isEmpty())
        return;
    // A write cut short by a crash leaves its temporary file behind; nothing will finish it.
    AtomicFile::removeLeftovers(m_path);
    bool missing = false;
    const auto bytes = AtomicFile::read(m_path, &missing);
    if (missing)
        return;
    QJsonParseError error{};
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !doc.isObject()) {
        m_unreadable = true;
        return;
    }
    m_root = doc.object();
}

void UserDefaults::save() {
    if (m_path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // If the old file (or a link in its place) cannot be moved aside it is not replaced
    // either; the values stay in memory and the next set tries again.
    m_saveNotice.write(m_path, QJsonDocument(m_root).toJson(QJsonDocument::Indented), m_unreadable);
}
