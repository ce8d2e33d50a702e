/*
 * Turns the account records into JSON and back through one generic pair, decodeWith and
 * encodeWith, each driven by a constant table per record. A table entry calls the readValue or
 * writeValue overload for its member's type. For nested wire records those overloads call the
 * public decode and encode functions, which go through tables of their own, while notes, tasks,
 * log and settings go to ModelJson. A failed read travels up as false or an empty optional, so a
 * caller gets a whole record or nothing.
 */
#include <account/WireJson.h>

#include <core/JsonRead.h>
#include <core/ModelJson.h>

#include <QJsonArray>

#include <array>
#include <optional>
#include <utility>

namespace WireJson {

namespace {

// Every wire record is described once, by a table of its members: each entry names the JSON
// member, whether it is required, and which field of the record it fills. The same table
// reads the record and writes it, so the two directions cannot drift apart.
template <typename Record> struct Field {
    // Holds a pointer to the characters, not a copy, so the key must outlive the table; string
    // literals do.
    QLatin1String key;
    // Returns false to fail the whole record. A plain function pointer is enough because the
    // member is a template argument, so the lambdas capture nothing.
    bool (*read)(const QJsonObject& object, QLatin1String key, Record& record);
    void (*write)(QJsonObject& object, QLatin1String key, const Record& record);
};

// The value kinds a wire record holds beyond JSON's own: the model's records and lists (in
// the state file's form), the settings, and the wire records that nest in others.
bool readValue(const QJsonValue& value, QList<Note>& out);
bool readValue(const QJsonValue& value, QList<PriorityTask>& out);
bool readValue(const QJsonValue& value, QList<SessionLogEntry>& out);
bool readValue(const QJsonValue& value, Settings& out);
bool readValue(const QJsonValue& value, AccountUser& out);
bool readValue(const QJsonValue& value, QList<AiTaskChange>& out);
bool readValue(const QJsonValue& value, QList<NoteChange>& out);
// Takes the types with no overload above, since a non-template function wins over a template on an
// equal match. A new overload must be declared up here, ahead of required() and optional(): for
// types outside this namespace those templates would not find a later one and would use this
// template instead.
template <typename T> bool readValue(const QJsonValue& value, T& out) {
    return JsonRead::value(value, out);
}

QJsonValue writeValue(const QList<Note>& notes);
QJsonValue writeValue(const QList<PriorityTask>& tasks);
QJsonValue writeValue(const QList<SessionLogEntry>& log);
QJsonValue writeValue(const Settings& settings);
QJsonValue writeValue(const AccountUser& user);
QJsonValue writeValue(const QList<AiTaskChange>& changes);
QJsonValue writeValue(const QList<NoteChange>& changes);
// QJsonValue has no constructor from a string list, so writing needs this overload; reading one
// goes through the template above.
QJsonValue writeValue(const QStringList& strings);
template <typename T> QJsonValue writeValue(const T& value) {
    return QJsonValue(value);
}

// The record type and field type a pointer to a data member names.
template <auto member> struct MemberOf;
// Takes the pointer's type apart: &SyncPull::notes gives Record = SyncPull and Type = QList<Note>,
// so a table entry needs to name only the member and its key.
template <typename R, typename T, T R::*member> struct MemberOf<member> {
    using Record = R;
    using Type = T;
};

// A member every record has: missing, null or of another type fails the record.
template <auto member> Field<typename MemberOf<member>::Record> required(const char* key) {
    using Record = typename MemberOf<member>::Record;
    return {QLatin1String(key),
            [](const QJsonObject& object, QLatin1String key, Record& record) {
                const QJsonValue value = object.value(key);
                return !JsonRead::absent(value) && readValue(value, record.*member);
            },
            [](QJsonObject& object, QLatin1String key, const Record& record) {
                // Written whatever the value is, zero or an empty list included, because the
                // reading side fails a record that lacks the member.
                object.insert(key, writeValue(record.*member));
            }};
}

// A member that may be missing or null, and is written only when the record has it.
template <auto member> Field<typename MemberOf<member>::Record> optional(const char* key) {
    using Record = typename MemberOf<member>::Record;
    using Value = typename MemberOf<member>::Type::value_type;
    return {QLatin1String(key),
            [](const QJsonObject& object, QLatin1String key, Record& record) {
                const QJsonValue value = object.value(key);
                // Absence counts as success and leaves the member as the new record had it. A
                // value that is present but unreadable still fails the record below.
                if (JsonRead::absent(value))
                    return true;
                // Read into a separate value first, so the member becomes set only once the read
                // has succeeded.
                Value read{};
                if (!readValue(value, read))
                    return false;
                record.*member = std::move(read);
                return true;
            },
            [](QJsonObject& object, QLatin1String key, const Record& record) {
                // Tests whether the optional is set, not what it holds: an empty string that is
                // set is still written, while an unset member leaves no key at all, not a null.
                if (const auto& value = record.*member)
                    object.insert(key, writeValue(*value));
            }};
}

template <typename Record, std::size_t n>
std::optional<Record> decodeWith(const std::array<Field<Record>, n>& fields,
                                 const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Record record;
    // Stops at the first member that fails and drops the partly filled record. If "tasks", third
    // of the ten entries for SyncPull, cannot be read, the other seven are not tried. Keys outside
    // the table are never looked up, which is why unknown members do no harm.
    for (const Field<Record>& field : fields)
        if (!field.read(object, field.key, record))
            return std::nullopt;
    return record;
}

template <typename Record, std::size_t n>
QJsonObject encodeWith(const std::array<Field<Record>, n>& fields, const Record& record) {
    QJsonObject object;
    // Table order does not show in the result, as QJsonObject keeps its keys sorted.
    for (const Field<Record>& field : fields)
        field.write(object, field.key, record);
    return object;
}

// These tables are filled by ordinary function calls during static initialization, so code that
// runs in another file's static initializers must not count on them being ready.
const std::array userFields{
    required<&AccountUser::id>("id"),
    required<&AccountUser::name>("name"),
    required<&AccountUser::email>("email"),
};

// All five are required, so a change with deleted set to true must still carry a title and a
// position; without them it fails, and with it the list and the body around it.
const std::array aiTaskChangeFields{
    required<&AiTaskChange::id>("id"),
    required<&AiTaskChange::title>("title"),
    required<&AiTaskChange::position>("position"),
    required<&AiTaskChange::deleted>("deleted"),
    required<&AiTaskChange::aiUpdatedAt>("aiUpdatedAt"),
};

const std::array noteChangeFields{
    required<&NoteChange::id>("id"),
    required<&NoteChange::text>("text"),
    required<&NoteChange::createdAt>("createdAt"),
    required<&NoteChange::updatedAt>("updatedAt"),
    required<&NoteChange::deleted>("deleted"),
};

// Only settings may be absent. Its time stamp is required even then, so a body without settings
// still needs settingsUpdatedAt.
const std::array syncPullFields{
    required<&SyncPull::notes>("notes"),
    required<&SyncPull::deletedNoteIds>("deletedNoteIds"),
    required<&SyncPull::tasks>("tasks"),
    required<&SyncPull::deletedTaskIds>("deletedTaskIds"),
    required<&SyncPull::log>("log"),
    optional<&SyncPull::settings>("settings"),
    required<&SyncPull::settingsUpdatedAt>("settingsUpdatedAt"),
    required<&SyncPull::aiTasks>("aiTasks"),
    required<&SyncPull::hasAssistant>("hasAssistant"),
    required<&SyncPull::serverNow>("serverNow"),
};

// A body without notes leaves that member unset, which a caller can tell from a list that came
// empty.
const std::array aiChangesFields{
    required<&AiChanges::tasks>("tasks"),
    optional<&AiChanges::notes>("notes"),
    optional<&AiChanges::serverNow>("serverNow"),
    optional<&AiChanges::settings>("settings"),
    required<&AiChanges::settingsUpdatedAt>("settingsUpdatedAt"),
    required<&AiChanges::hasAssistant>("hasAssistant"),
};

const std::array syncPushFields{
    required<&SyncPush::notes>("notes"),
    required<&SyncPush::deletedNoteIds>("deletedNoteIds"),
    required<&SyncPush::tasks>("tasks"),
    required<&SyncPush::deletedTaskIds>("deletedTaskIds"),
    required<&SyncPush::log>("log"),
    optional<&SyncPush::settings>("settings"),
    required<&SyncPush::settingsUpdatedAt>("settingsUpdatedAt"),
    required<&SyncPush::aiSeenAt>("aiSeenAt"),
    optional<&SyncPush::timezone>("timezone"),
};

const std::array assistantFields{
    required<&ConnectedAssistant::clientId>("clientId"),
    required<&ConnectedAssistant::name>("name"),
    required<&ConnectedAssistant::connectedAt>("connectedAt"),
};

// With its one member optional, an empty object decodes to an envelope without a user, whereas a
// value that is not an object fails.
const std::array sessionEnvelopeFields{
    optional<&SessionEnvelope::user>("user"),
};

const std::array okFields{
    required<&Ok::ok>("ok"),
};

// Bridges the decoders, which return an optional, to readValue's bool and out parameter. On
// failure out keeps its old value.
template <typename T> bool take(std::optional<T> read, T& out) {
    if (!read)
        return false;
    out = std::move(*read);
    return true;
}

// The model's own codec does the work here, so a change to the state file's form in ModelJson
// changes the wire form too.
bool readValue(const QJsonValue& value, QList<Note>& out) {
    return take(ModelJson::decodeNotes(value), out);
}
bool readValue(const QJsonValue& value, QList<PriorityTask>& out) {
    return take(ModelJson::decodeTasks(value), out);
}
bool readValue(const QJsonValue& value, QList<SessionLogEntry>& out) {
    return take(ModelJson::decodeLog(value), out);
}
bool readValue(const QJsonValue& value, Settings& out) {
    return take(ModelJson::decodeSettings(value), out);
}
bool readValue(const QJsonValue& value, AccountUser& out) {
    return take(decodeUser(value), out);
}
// Each element goes through the public decoder and so through aiTaskChangeFields, which keeps a
// change inside a list to the same rules as one read alone.
bool readValue(const QJsonValue& value, QList<AiTaskChange>& out) {
    return take(JsonRead::list<AiTaskChange>(value, decodeAiTaskChange), out);
}
bool readValue(const QJsonValue& value, QList<NoteChange>& out) {
    return take(JsonRead::list<NoteChange>(value, decodeNoteChange), out);
}

// Keeps the list's order. The encode overload is chosen by the item type from those declared in
// the header.
template <typename T> QJsonArray array(const QList<T>& items) {
    QJsonArray out;
    for (const T& item : items)
        out.append(encode(item));
    return out;
}

QJsonValue writeValue(const QList<Note>& notes) {
    return ModelJson::encodeList(notes);
}
QJsonValue writeValue(const QList<PriorityTask>& tasks) {
    return ModelJson::encodeList(tasks);
}
QJsonValue writeValue(const QList<SessionLogEntry>& log) {
    return ModelJson::encodeList(log);
}
QJsonValue writeValue(const Settings& settings) {
    return ModelJson::encode(settings);
}
QJsonValue writeValue(const AccountUser& user) {
    return encode(user);
}
QJsonValue writeValue(const QList<AiTaskChange>& changes) {
    return array(changes);
}
QJsonValue writeValue(const QList<NoteChange>& changes) {
    return array(changes);
}
QJsonValue writeValue(const QStringList& strings) {
    return QJsonArray::fromStringList(strings);
}

} // namespace

std::optional<AccountUser> decodeUser(const QJsonValue& value) {
    return decodeWith(userFields, value);
}
QJsonObject encode(const AccountUser& user) {
    return encodeWith(userFields, user);
}

std::optional<AiTaskChange> decodeAiTaskChange(const QJsonValue& value) {
    return decodeWith(aiTaskChangeFields, value);
}
QJsonObject encode(const AiTaskChange& change) {
    return encodeWith(aiTaskChangeFields, change);
}

std::optional<NoteChange> decodeNoteChange(const QJsonValue& value) {
    return decodeWith(noteChangeFields, value);
}
QJsonObject encode(const NoteChange& change) {
    return encodeWith(noteChangeFields, change);
}

std::optional<SyncPull> decodeSyncPull(const QJsonValue& value) {
    return decodeWith(syncPullFields, value);
}
QJsonObject encode(const SyncPull& pull) {
    return encodeWith(syncPullFields, pull);
}

std::optional<AiChanges> decodeAiChanges(const QJsonValue& value) {
    return decodeWith(aiChangesFields, value);
}
QJsonObject encode(const AiChanges& changes) {
    return encodeWith(aiChangesFields, changes);
}

std::optional<SyncPush> decodeSyncPush(const QJsonValue& value) {
    return decodeWith(syncPushFields, value);
}
QJsonObject encode(const SyncPush& push) {
    return encodeWith(syncPushFields, push);
}

std::optional<ConnectedAssistant> decodeAssistant(const QJsonValue& value) {
    return decodeWith(assistantFields, value);
}
QJsonObject encode(const ConnectedAssistant& assistant) {
    return encodeWith(assistantFields, assistant);
}

std::optional<QList<ConnectedAssistant>> decodeAssistants(const QJsonValue& value) {
    return JsonRead::list<ConnectedAssistant>(value, decodeAssistant);
}

std::optional<SessionEnvelope> decodeSessionEnvelope(const QJsonValue& value) {
    return decodeWith(sessionEnvelopeFields, value);
}

std::optional<Ok> decodeOk(const QJsonValue& value) {
    return decodeWith(okFields, value);
}

// The operation's name is the whole request; a pull takes no arguments.
QJsonObject pullBody() {
    return {{QStringLiteral("op"), QStringLiteral("pull")}};
}

// Both marks are sent as given, zero included, and sit beside "op" at the top level.
QJsonObject pullAiBody(double since, double notesSince) {
    return {{QStringLiteral("op"), QStringLiteral("pullAi")},
            {QStringLiteral("since"), since},
            {QStringLiteral("notesSince"), notesSince}};
}

// Unlike pullAi's arguments, the record is nested under "payload", so its keys cannot collide with
// "op".
QJsonObject pushBody(const SyncPush& payload) {
    return {{QStringLiteral("op"), QStringLiteral("push")},
            {QStringLiteral("payload"), encode(payload)}};
}

} // namespace WireJson
