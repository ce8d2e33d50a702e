#include <account/WireJson.h>

#include <core/ModelJson.h>

#include <QJsonArray>

#include <cmath>

namespace WireJson {

namespace {

// A member as the strict rules see it: present (with a usable value), absent (missing or
// null), or present with the wrong type.
enum class Read { Ok, Absent, Invalid };

Read member(const QJsonObject& o, const QString& key, QJsonValue& out) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return Read::Absent;
    out = v;
    return Read::Ok;
}

bool requireString(const QJsonObject& o, const QString& key, QString& out) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok || !v.isString())
        return false;
    out = v.toString();
    return true;
}

bool requireNumber(const QJsonObject& o, const QString& key, double& out) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok || !v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

bool requireBool(const QJsonObject& o, const QString& key, bool& out) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok || !v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// A JSON integer: a number with no fractional part that fits 64 signed bits.
bool requireInteger(const QJsonObject& o, const QString& key, qint64& out) {
    double d = 0;
    if (!requireNumber(o, key, d))
        return false;
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0)
        return false;
    out = qint64(d);
    return true;
}

bool requireStrings(const QJsonObject& o, const QString& key, QStringList& out) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok || !v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    out.clear();
    out.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isString())
            return false;
        out.append(item.toString());
    }
    return true;
}

// A required list of records read by `decode`.
template <typename T, typename Decode>
bool requireList(const QJsonObject& o, const QString& key, QList<T>& out, Decode decode) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok || !v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    out.clear();
    out.reserve(array.size());
    for (const QJsonValue& item : array) {
        auto record = decode(item);
        if (!record)
            return false;
        out.append(std::move(*record));
    }
    return true;
}

template <typename Decode>
bool requireModelList(const QJsonObject& o, const QString& key, Decode decode, auto& out) {
    QJsonValue v;
    if (member(o, key, v) != Read::Ok)
        return false;
    auto list = decode(v);
    if (!list)
        return false;
    out = std::move(*list);
    return true;
}

// Optional settings: absent when missing or null; any other non-object fails.
bool optionalSettings(const QJsonObject& o, std::optional<Settings>& out) {
    QJsonValue v;
    const Read r = member(o, QStringLiteral("settings"), v);
    if (r == Read::Absent)
        return true;
    out = ModelJson::decodeSettings(v);
    return out.has_value();
}

bool optionalNumber(const QJsonObject& o, const QString& key, std::optional<double>& out) {
    QJsonValue v;
    const Read r = member(o, key, v);
    if (r == Read::Absent)
        return true;
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

template <typename T, typename Encode> QJsonArray list(const QList<T>& items, Encode encodeOne) {
    QJsonArray array;
    for (const T& item : items)
        array.append(encodeOne(item));
    return array;
}

QJsonArray strings(const QStringList& items) {
    return QJsonArray::fromStringList(items);
}

} // namespace

std::optional<AccountUser> decodeUser(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    AccountUser u;
    if (!requireString(o, QStringLiteral("id"), u.id) ||
        !requireString(o, QStringLiteral("name"), u.name) ||
        !requireString(o, QStringLiteral("email"), u.email))
        return std::nullopt;
    return u;
}

QJsonObject encode(const AccountUser& u) {
    return {{QStringLiteral("id"), u.id},
            {QStringLiteral("name"), u.name},
            {QStringLiteral("email"), u.email}};
}

std::optional<AiTaskChange> decodeAiTaskChange(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    AiTaskChange c;
    if (!requireString(o, QStringLiteral("id"), c.id) ||
        !requireString(o, QStringLiteral("title"), c.title) ||
        !requireInteger(o, QStringLiteral("position"), c.position) ||
        !requireBool(o, QStringLiteral("deleted"), c.deleted) ||
        !requireNumber(o, QStringLiteral("aiUpdatedAt"), c.aiUpdatedAt))
        return std::nullopt;
    return c;
}

QJsonObject encode(const AiTaskChange& c) {
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("position"), c.position},
            {QStringLiteral("deleted"), c.deleted},
            {QStringLiteral("aiUpdatedAt"), c.aiUpdatedAt}};
}

std::optional<NoteChange> decodeNoteChange(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    NoteChange c;
    if (!requireString(o, QStringLiteral("id"), c.id) ||
        !requireString(o, QStringLiteral("text"), c.text) ||
        !requireNumber(o, QStringLiteral("createdAt"), c.createdAt) ||
        !requireNumber(o, QStringLiteral("updatedAt"), c.updatedAt) ||
        !requireBool(o, QStringLiteral("deleted"), c.deleted))
        return std::nullopt;
    return c;
}

QJsonObject encode(const NoteChange& c) {
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("createdAt"), c.createdAt},
            {QStringLiteral("updatedAt"), c.updatedAt},
            {QStringLiteral("deleted"), c.deleted}};
}

std::optional<SyncPull> decodeSyncPull(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    SyncPull p;
    if (!requireModelList(o, QStringLiteral("notes"), ModelJson::decodeNotes, p.notes) ||
        !requireStrings(o, QStringLiteral("deletedNoteIds"), p.deletedNoteIds) ||
        !requireModelList(o, QStringLiteral("tasks"), ModelJson::decodeTasks, p.tasks) ||
        !requireStrings(o, QStringLiteral("deletedTaskIds"), p.deletedTaskIds) ||
        !requireModelList(o, QStringLiteral("log"), ModelJson::decodeLog, p.log) ||
        !optionalSettings(o, p.settings) ||
        !requireNumber(o, QStringLiteral("settingsUpdatedAt"), p.settingsUpdatedAt) ||
        !requireList(o, QStringLiteral("aiTasks"), p.aiTasks, decodeAiTaskChange) ||
        !requireBool(o, QStringLiteral("hasAssistant"), p.hasAssistant) ||
        !requireNumber(o, QStringLiteral("serverNow"), p.serverNow))
        return std::nullopt;
    return p;
}

QJsonObject encode(const SyncPull& p) {
    QJsonObject o{{QStringLiteral("notes"), ModelJson::encodeList(p.notes)},
                  {QStringLiteral("deletedNoteIds"), strings(p.deletedNoteIds)},
                  {QStringLiteral("tasks"), ModelJson::encodeList(p.tasks)},
                  {QStringLiteral("deletedTaskIds"), strings(p.deletedTaskIds)},
                  {QStringLiteral("log"), ModelJson::encodeList(p.log)}};
    if (p.settings)
        o.insert(QStringLiteral("settings"), ModelJson::encode(*p.settings));
    o.insert(QStringLiteral("settingsUpdatedAt"), p.settingsUpdatedAt);
    o.insert(QStringLiteral("aiTasks"),
             list(p.aiTasks, [](const AiTaskChange& c) { return encode(c); }));
    o.insert(QStringLiteral("hasAssistant"), p.hasAssistant);
    o.insert(QStringLiteral("serverNow"), p.serverNow);
    return o;
}

std::optional<AiChanges> decodeAiChanges(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    AiChanges c;
    if (!requireList(o, QStringLiteral("tasks"), c.tasks, decodeAiTaskChange))
        return std::nullopt;
    QJsonValue notes;
    if (member(o, QStringLiteral("notes"), notes) == Read::Ok) {
        QList<NoteChange> list;
        if (!requireList(o, QStringLiteral("notes"), list, decodeNoteChange))
            return std::nullopt;
        c.notes = std::move(list);
    }
    if (!optionalNumber(o, QStringLiteral("serverNow"), c.serverNow) ||
        !optionalSettings(o, c.settings) ||
        !requireNumber(o, QStringLiteral("settingsUpdatedAt"), c.settingsUpdatedAt) ||
        !requireBool(o, QStringLiteral("hasAssistant"), c.hasAssistant))
        return std::nullopt;
    return c;
}

QJsonObject encode(const AiChanges& c) {
    QJsonObject o{
        {QStringLiteral("tasks"), list(c.tasks, [](const AiTaskChange& t) { return encode(t); })}};
    if (c.notes)
        o.insert(QStringLiteral("notes"),
                 list(*c.notes, [](const NoteChange& n) { return encode(n); }));
    if (c.serverNow)
        o.insert(QStringLiteral("serverNow"), *c.serverNow);
    if (c.settings)
        o.insert(QStringLiteral("settings"), ModelJson::encode(*c.settings));
    o.insert(QStringLiteral("settingsUpdatedAt"), c.settingsUpdatedAt);
    o.insert(QStringLiteral("hasAssistant"), c.hasAssistant);
    return o;
}

std::optional<SyncPush> decodeSyncPush(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    SyncPush p;
    if (!requireModelList(o, QStringLiteral("notes"), ModelJson::decodeNotes, p.notes) ||
        !requireStrings(o, QStringLiteral("deletedNoteIds"), p.deletedNoteIds) ||
        !requireModelList(o, QStringLiteral("tasks"), ModelJson::decodeTasks, p.tasks) ||
        !requireStrings(o, QStringLiteral("deletedTaskIds"), p.deletedTaskIds) ||
        !requireModelList(o, QStringLiteral("log"), ModelJson::decodeLog, p.log) ||
        !optionalSettings(o, p.settings) ||
        !requireNumber(o, QStringLiteral("settingsUpdatedAt"), p.settingsUpdatedAt) ||
        !requireNumber(o, QStringLiteral("aiSeenAt"), p.aiSeenAt))
        return std::nullopt;
    QJsonValue tz;
    const Read r = member(o, QStringLiteral("timezone"), tz);
    if (r == Read::Ok) {
        if (!tz.isString())
            return std::nullopt;
        p.timezone = tz.toString();
    }
    return p;
}

QJsonObject encode(const SyncPush& p) {
    QJsonObject o{{QStringLiteral("notes"), ModelJson::encodeList(p.notes)},
                  {QStringLiteral("deletedNoteIds"), strings(p.deletedNoteIds)},
                  {QStringLiteral("tasks"), ModelJson::encodeList(p.tasks)},
                  {QStringLiteral("deletedTaskIds"), strings(p.deletedTaskIds)},
                  {QStringLiteral("log"), ModelJson::encodeList(p.log)}};
    if (p.settings)
        o.insert(QStringLiteral("settings"), ModelJson::encode(*p.settings));
    o.insert(QStringLiteral("settingsUpdatedAt"), p.settingsUpdatedAt);
    o.insert(QStringLiteral("aiSeenAt"), p.aiSeenAt);
    if (p.timezone)
        o.insert(QStringLiteral("timezone"), *p.timezone);
    return o;
}

std::optional<ConnectedAssistant> decodeAssistant(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    ConnectedAssistant a;
    if (!requireString(o, QStringLiteral("clientId"), a.clientId) ||
        !requireString(o, QStringLiteral("name"), a.name) ||
        !requireNumber(o, QStringLiteral("connectedAt"), a.connectedAt))
        return std::nullopt;
    return a;
}

QJsonObject encode(const ConnectedAssistant& a) {
    return {{QStringLiteral("clientId"), a.clientId},
            {QStringLiteral("name"), a.name},
            {QStringLiteral("connectedAt"), a.connectedAt}};
}

std::optional<QList<ConnectedAssistant>> decodeAssistants(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<ConnectedAssistant> out;
    for (const QJsonValue& item : value.toArray()) {
        auto a = decodeAssistant(item);
        if (!a)
            return std::nullopt;
        out.append(std::move(*a));
    }
    return out;
}

std::optional<SessionEnvelope> decodeSessionEnvelope(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    SessionEnvelope e;
    QJsonValue user;
    if (member(value.toObject(), QStringLiteral("user"), user) == Read::Ok) {
        e.user = decodeUser(user);
        if (!e.user)
            return std::nullopt;
    }
    return e;
}

std::optional<Ok> decodeOk(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    Ok ok;
    if (!requireBool(value.toObject(), QStringLiteral("ok"), ok.ok))
        return std::nullopt;
    return ok;
}

QJsonObject pullBody() {
    return {{QStringLiteral("op"), QStringLiteral("pull")}};
}

QJsonObject pullAiBody(double since, double notesSince) {
    return {{QStringLiteral("op"), QStringLiteral("pullAi")},
            {QStringLiteral("since"), since},
            {QStringLiteral("notesSince"), notesSince}};
}

QJsonObject pushBody(const SyncPush& payload) {
    return {{QStringLiteral("op"), QStringLiteral("push")},
            {QStringLiteral("payload"), encode(payload)}};
}

} // namespace WireJson
