/*
 * Converts settings, the timer, notes, tasks and the session log to and from JSON, one record at a
 * time or as one saved text. Reading goes from `read`, which parses, through `readState` to one
 * decoder per member. Settings are decoded leniently, with defaults for unusable members, while
 * the other records are refused whole on any mismatch. Writing builds settings and timer as Qt
 * JSON objects, but `writeState` appends the three lists directly as text through Writer. Both
 * write paths give nothing when a number is not finite.
 */
#include <core/ModelJson.h>

#include <core/JsonRead.h>
#include <core/RGBA.h>

#include <QJsonDocument>
#include <QJsonParseError>

#include <charconv>
#include <cmath>

namespace ModelJson {

namespace {

// These names are shared by decodeSettings, the settings encoder and knownSettingsKeys. A new
// setting has to go into all three: if it is missing from the known list, its member is also
// copied into `extra`.
const QString kFocusMin = QStringLiteral("focusMin");
const QString kBreakMin = QStringLiteral("breakMin");
const QString kLongBreaksEnabled = QStringLiteral("longBreaksEnabled");
const QString kLongBreakMin = QStringLiteral("longBreakMin");
const QString kSessionsPerCycle = QStringLiteral("sessionsPerCycle");
const QString kFocusAccent = QStringLiteral("focusAccent");
const QString kBreakAccent = QStringLiteral("breakAccent");
const QString kShowRing = QStringLiteral("showRing");
const QString kFocusMode = QStringLiteral("focusMode");
const QString kNotificationsEnabled = QStringLiteral("notificationsEnabled");
const QString kSessionEndAlert = QStringLiteral("sessionEndAlert");
const QString kHasBgImage = QStringLiteral("hasBgImage");
const QString kHasFocusSound = QStringLiteral("hasFocusSound");
const QString kHasBreakSound = QStringLiteral("hasBreakSound");

// Exactly representable as a double, unlike the largest qint64, so range checks use it as an
// exclusive upper bound.
constexpr double twoTo63 = 9223372036854775808.0;

// Rounds halves away from zero and keeps the result inside the 64-bit range.
std::optional<qint64> wholeNumber(double x) {
    // Must come before the cast below: converting NaN, an infinity or an out-of-range double to
    // qint64 is undefined.
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = std::round(x);
    if (r < -twoTo63 || r >= twoTo63)
        return std::nullopt;
    return qint64(r);
}

// Settings integers: a number or a numeric text, rounded; the caller raises it to at least 1.
void readMinimumOne(const JSONValue::Object& map, const QString& key, qint64& field) {
    // Every early return leaves `field` as it was, which in decodeSettings is the default.
    const auto it = map.find(key);
    if (it == map.end())
        return;
    const auto kind = it->second.kind();
    if (kind != JSONValue::Kind::Number && kind != JSONValue::Kind::String)
        return;
    const auto x = it->second.toDouble();
    if (!x)
        return;
    // Rounding comes before the lower limit: 0.4 becomes 0 and then 1, "24.5" becomes 25, and -3
    // becomes 1. The text "inf" parses as a number but is not whole, so the field keeps its value.
    if (const auto n = wholeNumber(*x))
        field = std::max<qint64>(*n, 1);
}

// Only a real JSON boolean counts; 1, "true" and null leave the field unchanged.
void readBool(const JSONValue::Object& map, const QString& key, bool& field) {
    const auto it = map.find(key);
    if (it != map.end())
        if (const auto b = it->second.toBool())
            field = *b;
}

// A text that RGBA::fromHex does not read, or a value that is not text, leaves the field
// unchanged.
void readColour(const JSONValue::Object& map, const QString& key, QString& field) {
    const auto it = map.find(key);
    if (it == map.end())
        return;
    // Kept exactly as received: the colour is parsed again wherever it is used.
    if (const auto s = it->second.toString(); s && RGBA::fromHex(*s))
        field = *s;
}

// Exact, case-sensitive match against the three styles; "Banner" leaves the field unchanged.
void readAlertStyle(const JSONValue::Object& map, QString& field) {
    const auto it = map.find(kSessionEndAlert);
    if (it == map.end())
        return;
    if (const auto s = it->second.toString();
        s && (*s == QLatin1String("off") || *s == QLatin1String("banner") ||
              *s == QLatin1String("fullscreen")))
        field = *s;
}

// Walks arrays and objects recursively and stops at the first NaN or infinity. Types without
// numbers pass.
bool allFinite(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Double:
        return std::isfinite(v.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& item : v.toArray())
            if (!allFinite(item))
                return false;
        return true;
    case QJsonValue::Object: {
        // A named copy, so that begin and end belong to the same object.
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allFinite(it.value()))
                return false;
        return true;
    }
    default:
        return true;
    }
}

} // namespace

// Copies the whole tree recursively. Numbers all become doubles, so integers beyond 2^53 may lose
// their last digits.
JSONValue fromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return JSONValue(value.toBool());
    case QJsonValue::Double:
        return JSONValue(value.toDouble());
    case QJsonValue::String:
        return JSONValue(value.toString());
    case QJsonValue::Array: {
        JSONValue::Array out;
        for (const QJsonValue& item : value.toArray())
            out.push_back(fromJson(item));
        return JSONValue(std::move(out));
    }
    case QJsonValue::Object: {
        JSONValue::Object out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.emplace(it.key(), fromJson(it.value()));
        return JSONValue(std::move(out));
    }
    // Null and undefined both end up as null, so a missing value can't be told from an explicit
    // null afterwards.
    default:
        return JSONValue(nullptr);
    }
}

// The inverse of fromJson. Dereferencing the getters without a check relies on the switch: each
// one is called only for the kind it is sure to answer.
QJsonValue toJson(const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::Bool:
        return *value.toBool();
    case JSONValue::Kind::Number:
        return *value.toDouble();
    case JSONValue::Kind::String:
        return *value.toString();
    case JSONValue::Kind::Array: {
        QJsonArray out;
        for (const JSONValue& item : *value.array())
            out.append(toJson(item));
        return out;
    }
    case JSONValue::Kind::Object: {
        QJsonObject out;
        for (const auto& [key, item] : *value.object())
            out.insert(key, toJson(item));
        return out;
    }
    case JSONValue::Kind::Null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

// Built once, on the first call. decodeSettings uses it to decide which members go into `extra`.
const QStringList& knownSettingsKeys() {
    static const QStringList keys{
        kFocusMin,    kBreakMin,      kLongBreaksEnabled, kLongBreakMin,   kSessionsPerCycle,
        kFocusAccent, kBreakAccent,   kShowRing,          kFocusMode,      kNotificationsEnabled,
        kHasBgImage,  kHasFocusSound, kHasBreakSound,     kSessionEndAlert};
    return keys;
}

// Fails only when the value is not an object. Each member is read on its own, so {"focusMin": 30,
// "showRing": "yes"} gives 30 minutes and the default for showRing.
std::optional<Settings> decodeSettings(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const JSONValue decoded = fromJson(value);
    // `value` is an object, so fromJson built an Object and the pointer is not null. The reference
    // points into `decoded`, which must stay alive until the loop below ends.
    const JSONValue::Object& map = *decoded.object();
    Settings s = Settings::defaults();
    readMinimumOne(map, kFocusMin, s.focusMin);
    readMinimumOne(map, kBreakMin, s.breakMin);
    readMinimumOne(map, kLongBreakMin, s.longBreakMin);
    readMinimumOne(map, kSessionsPerCycle, s.sessionsPerCycle);
    readBool(map, kLongBreaksEnabled, s.longBreaksEnabled);
    readBool(map, kShowRing, s.showRing);
    readBool(map, kFocusMode, s.focusMode);
    readBool(map, kNotificationsEnabled, s.notificationsEnabled);
    readBool(map, kHasBgImage, s.hasBgImage);
    readBool(map, kHasFocusSound, s.hasFocusSound);
    readBool(map, kHasBreakSound, s.hasBreakSound);
    readColour(map, kFocusAccent, s.focusAccent);
    readColour(map, kBreakAccent, s.breakAccent);
    readAlertStyle(map, s.sessionEndAlert);
    const QStringList& known = knownSettingsKeys();
    // Members this code doesn't know are carried along, so encoding writes them back. A known key
    // with an unusable value is not kept here: its default replaces it at the next encoding.
    for (const auto& [key, item] : map)
        if (!known.contains(key))
            s.extra.emplace(key, item);
    return s;
}

QJsonObject encode(const Settings& s) {
    QJsonObject o;
    // These go in first because QJsonObject::insert replaces a member that already exists.
    for (const auto& [key, item] : s.extra)
        o.insert(key, toJson(item));
    // The known values always win over an `extra` entry of the same name.
    o.insert(kFocusMin, s.focusMin);
    o.insert(kBreakMin, s.breakMin);
    o.insert(kLongBreaksEnabled, s.longBreaksEnabled);
    o.insert(kLongBreakMin, s.longBreakMin);
    o.insert(kSessionsPerCycle, s.sessionsPerCycle);
    o.insert(kFocusAccent, s.focusAccent);
    o.insert(kBreakAccent, s.breakAccent);
    o.insert(kShowRing, s.showRing);
    o.insert(kFocusMode, s.focusMode);
    o.insert(kNotificationsEnabled, s.notificationsEnabled);
    o.insert(kSessionEndAlert, s.sessionEndAlert);
    o.insert(kHasBgImage, s.hasBgImage);
    o.insert(kHasFocusSound, s.hasFocusSound);
    o.insert(kHasBreakSound, s.hasBreakSound);
    return o;
}

// Refuses the whole timer when a required member is missing or any listed member has the wrong
// type. It does not check that the members fit together, such as `status` with `endAt`.
std::optional<TimerState> decodeTimer(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TimerState t;
    QString phase, status;
    if (!JsonRead::required(o, QLatin1String("phase"), phase) ||
        !JsonRead::required(o, QLatin1String("status"), status))
        return std::nullopt;
    // The texts are read first and then matched to the enums, so a string that names no phase or
    // status also refuses the timer.
    const auto p = phaseFromRaw(phase);
    const auto st = timerStatusFromRaw(status);
    if (!p || !st)
        return std::nullopt;
    t.phase = *p;
    t.status = *st;
    // `endAt` and `noteId` may be missing or null and then stay unset, but one with the wrong type
    // still fails.
    if (!JsonRead::optional(o, QLatin1String("endAt"), t.endAt) ||
        !JsonRead::required(o, QLatin1String("remainingMs"), t.remainingMs) ||
        !JsonRead::required(o, QLatin1String("durationMs"), t.durationMs) ||
        !JsonRead::required(o, QLatin1String("completedInCycle"), t.completedInCycle) ||
        !JsonRead::optional(o, QLatin1String("noteId"), t.noteId))
        return std::nullopt;
    return t;
}

// Unset optional members are left out, not written as null; decodeTimer reads both as unset.
QJsonObject encode(const TimerState& t) {
    QJsonObject o;
    o.insert(QStringLiteral("phase"), rawValue(t.phase));
    o.insert(QStringLiteral("status"), rawValue(t.status));
    if (t.endAt)
        o.insert(QStringLiteral("endAt"), *t.endAt);
    o.insert(QStringLiteral("remainingMs"), t.remainingMs);
    o.insert(QStringLiteral("durationMs"), t.durationMs);
    o.insert(QStringLiteral("completedInCycle"), t.completedInCycle);
    if (t.noteId)
        o.insert(QStringLiteral("noteId"), *t.noteId);
    return o;
}

// All four members are required. An empty `id` or `text` is still a string and passes, and nothing
// here compares ids between notes.
std::optional<Note> decodeNote(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Note n;
    if (!JsonRead::required(o, QLatin1String("id"), n.id) ||
        !JsonRead::required(o, QLatin1String("createdAt"), n.createdAt) ||
        !JsonRead::required(o, QLatin1String("updatedAt"), n.updatedAt) ||
        !JsonRead::required(o, QLatin1String("text"), n.text))
        return std::nullopt;
    return n;
}

// Writer::record(const Note&) spells the same members for the saved text, so a change here belongs
// there and in decodeNote too.
QJsonObject encode(const Note& n) {
    return {{QStringLiteral("id"), n.id},
            {QStringLiteral("createdAt"), n.createdAt},
            {QStringLiteral("updatedAt"), n.updatedAt},
            {QStringLiteral("text"), n.text}};
}

// Only `noteId` may be missing or null; it then stays unset.
std::optional<SessionLogEntry> decodeLogEntry(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    SessionLogEntry e;
    if (!JsonRead::required(o, QLatin1String("id"), e.id) ||
        !JsonRead::required(o, QLatin1String("endedAt"), e.endedAt) ||
        !JsonRead::required(o, QLatin1String("durationMs"), e.durationMs) ||
        !JsonRead::optional(o, QLatin1String("noteId"), e.noteId))
        return std::nullopt;
    return e;
}

QJsonObject encode(const SessionLogEntry& e) {
    QJsonObject o{{QStringLiteral("id"), e.id},
                  {QStringLiteral("endedAt"), e.endedAt},
                  {QStringLiteral("durationMs"), e.durationMs}};
    if (e.noteId)
        o.insert(QStringLiteral("noteId"), *e.noteId);
    return o;
}

// Members other than `id` and `title` are ignored and, unlike those of settings, not kept for
// writing back.
std::optional<PriorityTask> decodeTask(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PriorityTask t;
    if (!JsonRead::required(o, QLatin1String("id"), t.id) ||
        !JsonRead::required(o, QLatin1String("title"), t.title))
        return std::nullopt;
    return t;
}

QJsonObject encode(const PriorityTask& t) {
    return {{QStringLiteral("id"), t.id}, {QStringLiteral("title"), t.title}};
}

// An empty array gives an empty list, but a missing or null value fails, as does a single
// unreadable note among many. The two list readers below behave alike.
std::optional<QList<Note>> decodeNotes(const QJsonValue& value) {
    return JsonRead::list<Note>(value, decodeNote);
}
std::optional<QList<PriorityTask>> decodeTasks(const QJsonValue& value) {
    return JsonRead::list<PriorityTask>(value, decodeTask);
}
std::optional<QList<SessionLogEntry>> decodeLog(const QJsonValue& value) {
    return JsonRead::list<SessionLogEntry>(value, decodeLogEntry);
}

// Checked up front because JSON has no NaN or infinity and Qt would write null instead. A required
// member such as `remainingMs` would then fail to decode on the next read.
std::optional<QByteArray> write(const QJsonObject& object) {
    if (!allFinite(object))
        return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

// Appends JSON text for records straight into one buffer.
class Writer {
public:
    QByteArray out;
    // Cleared by number() and not set again. Once it is false, `out` lacks a value after some key
    // and is not valid JSON, so the caller has to check it before using the text.
    bool finite = true;

    void string(const QString& s) {
        out += '"';
        // A lone surrogate has no UTF-8 form (toUtf8 would write "?" and two ids could become
        // one): such a text is written in runs between them, each one as a \u escape.
        const char16_t* begin = reinterpret_cast<const char16_t*>(s.constData());
        const char16_t* const end = begin + s.size();
        const char16_t* run = begin;
        for (const char16_t* p = begin; p != end; ++p) {
            if (!QChar::isSurrogate(*p))
                continue;
            // A proper pair stays in the run. This step and the loop's own together move past both
            // halves, so the low one is not then taken for a lone surrogate.
            if (QChar::isHighSurrogate(*p) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
                ++p;
                continue;
            }
            utf8(QStringView(run, p));
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(*p));
            out += buf;
            run = p + 1;
        }
        utf8(QStringView(run, end));
        out += '"';
    }
    // Appends text without lone surrogates, escaped for a JSON string.
    void utf8(QStringView text) {
        const QByteArray utf8 = text.toUtf8();
        // Most text needs no escapes and is appended in one go below. The cast matters where char
        // is signed: bytes of multi-byte characters would be negative there and count as control
        // characters.
        const bool plain = std::none_of(utf8.begin(), utf8.end(), [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        });
        if (plain) {
            out += utf8;
            return;
        }
        for (char c : utf8) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                } else {
                    out += c;
                }
            }
        }
    }
    void number(double d) {
        // to_chars would write "nan" or "inf", which JSON does not allow, so the failure is only
        // recorded here and writeState drops the text.
        if (!std::isfinite(d)) {
            finite = false;
            return;
        }
        // Enough for the longest shortest-form double, 24 characters. Without a precision,
        // to_chars writes the fewest digits that read back as the same double: 1500.0 gives 1500
        // and 0.1 gives 0.1. Negative zero takes the integer branch and loses its sign. The range
        // test comes first, so the cast to qint64 can't overflow.
        char buf[32];
        // Whole values in the exact range come out as plain integers.
        const auto end = std::abs(d) < 9007199254740992.0 && d == std::trunc(d)
                             ? std::to_chars(buf, buf + sizeof buf, qint64(d)).ptr
                             : std::to_chars(buf, buf + sizeof buf, d).ptr;
        out.append(buf, end - buf);
    }
    void integer(qint64 v) {
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
    }
    // `k` is written without escaping, so it must be plain text with no quotes or backslashes.
    // Each member but the first puts the comma before itself, so no comma trails before the
    // closing brace.
    void key(const char* k, bool first = false) {
        if (!first)
            out += ',';
        out += '"';
        out += k;
        out += "\":";
    }

    // Member names must match those decodeNote requires, since readState reads this text back
    // through it.
    void record(const Note& n) {
        out += '{';
        key("id", true);
        string(n.id);
        key("createdAt");
        number(n.createdAt);
        key("updatedAt");
        number(n.updatedAt);
        key("text");
        string(n.text);
        out += '}';
    }
    void record(const PriorityTask& t) {
        out += '{';
        key("id", true);
        string(t.id);
        key("title");
        string(t.title);
        out += '}';
    }
    void record(const SessionLogEntry& e) {
        out += '{';
        key("id", true);
        string(e.id);
        key("endedAt");
        number(e.endedAt);
        key("durationMs");
        number(e.durationMs);
        // Left out when unset, as in the object encoder, so the entry reads back without a note.
        if (e.noteId) {
            key("noteId");
            string(*e.noteId);
        }
        out += '}';
    }
    // The type of the items picks the record overload. An empty list gives "[]", which readState
    // accepts.
    template <typename T> void list(const QList<T>& items) {
        out += '[';
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i)
                out += ',';
            record(items[i]);
        }
        out += ']';
    }
};

} // namespace

// Writes the text that readState reads. The small part goes through Qt's JSON types; the lists,
// which may be long, skip building an object per record.
std::optional<QByteArray> writeState(const Settings& settings, const TimerState& timer,
                                     const QList<Note>& notes, const QList<PriorityTask>& tasks,
                                     const QList<SessionLogEntry>& log) {
    const QJsonObject head{{QStringLiteral("settings"), encode(settings)},
                           {QStringLiteral("timer"), encode(timer)}};
    const auto small = write(head);
    if (!small)
        return std::nullopt;
    Writer w;
    // An estimate that saves reallocations, not a limit: the array grows when the records need
    // more.
    w.out.reserve(small->size() + 64 + notes.size() * 400 + log.size() * 100 + tasks.size() * 64);
    w.out += small->chopped(1); // the settings and timer members, without the closing brace
    // The comma that key() puts first is right here because the head always has two members.
    // {"settings":{...},"timer":{...}} loses its last brace and goes on with ,"notes":[...].
    w.key("notes");
    w.list(notes);
    w.key("tasks");
    w.list(tasks);
    w.key("log");
    w.list(log);
    w.out += '}';
    // Tested once after all lists, as a bad number may sit in any record; the partial text is then
    // thrown away.
    if (!w.finite)
        return std::nullopt;
    return w.out;
}

// All five members have to decode, or nothing is returned. A missing one comes back as undefined,
// which its decoder refuses, but "settings": {} passes and gives the defaults.
std::optional<Saved> readState(const QByteArray& text) {
    const auto doc = read(text);
    if (!doc || !doc->isObject())
        return std::nullopt;
    const QJsonObject o = doc->toObject();
    auto settings = decodeSettings(o.value(QStringLiteral("settings")));
    auto timer = decodeTimer(o.value(QStringLiteral("timer")));
    auto notes = decodeNotes(o.value(QStringLiteral("notes")));
    auto tasks = decodeTasks(o.value(QStringLiteral("tasks")));
    auto log = decodeLog(o.value(QStringLiteral("log")));
    if (!settings || !timer || !notes || !tasks || !log)
        return std::nullopt;
    return Saved{std::move(*settings), std::move(*timer), std::move(*notes), std::move(*tasks),
                 std::move(*log)};
}

// The top level has to be an object or an array. Empty or malformed text is a parse error and
// gives nothing.
std::optional<QJsonValue> read(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return QJsonValue(doc.object());
    if (doc.isArray())
        return QJsonValue(doc.array());
    return std::nullopt;
}

} // namespace ModelJson
