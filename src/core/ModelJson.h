#pragma once

#include <core/JSONValue.h>
#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>
#include <core/TimerState.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// The JSON forms of the model, shared by the state file and the sync service. Settings are
// read tolerantly (a bad member keeps its default, unknown members go to `extra`); the other
// records strictly (a missing, null or mistyped required member fails the record, and one
// failing record fails its list).
namespace ModelJson {

JSONValue fromJson(const QJsonValue& value);
QJsonValue toJson(const JSONValue& value);

// The fourteen settings keys this version knows; every other member belongs to `extra`.
const QStringList& knownSettingsKeys();

std::optional<Settings> decodeSettings(const QJsonValue& value);
QJsonObject encode(const Settings& settings);

std::optional<TimerState> decodeTimer(const QJsonValue& value);
QJsonObject encode(const TimerState& timer);

std::optional<Note> decodeNote(const QJsonValue& value);
QJsonObject encode(const Note& note);

std::optional<SessionLogEntry> decodeLogEntry(const QJsonValue& value);
QJsonObject encode(const SessionLogEntry& entry);

std::optional<PriorityTask> decodeTask(const QJsonValue& value);
QJsonObject encode(const PriorityTask& task);

std::optional<QList<Note>> decodeNotes(const QJsonValue& value);
std::optional<QList<PriorityTask>> decodeTasks(const QJsonValue& value);
std::optional<QList<SessionLogEntry>> decodeLog(const QJsonValue& value);

template <typename T> QJsonArray encodeList(const QList<T>& items) {
    QJsonArray array;
    for (const T& item : items)
        array.append(encode(item));
    return array;
}

// Compact JSON text, or nothing when a number is not finite: Qt would silently write it as
// null, and the file or body would then not read back.
std::optional<QByteArray> write(const QJsonObject& object);

// The whole content of the state file.
struct Saved {
    Settings settings;
    TimerState timer;
    QList<Note> notes;
    QList<PriorityTask> tasks;
    QList<SessionLogEntry> log;

    bool operator==(const Saved&) const = default;
};

// Reads the state file's text: nothing when it is not a JSON object, or when one of the five
// members is missing or unreadable. Other members are ignored.
std::optional<Saved> readState(const QByteArray& text);

// The whole state file in one pass, written straight to text: building a QJsonObject for
// tens of thousands of records first costs several times the write itself. Nothing when a
// number is not finite.
std::optional<QByteArray> writeState(const Settings& settings, const TimerState& timer,
                                     const QList<Note>& notes, const QList<PriorityTask>& tasks,
                                     const QList<SessionLogEntry>& log);

// Parses a whole JSON document; nothing when it is not valid JSON.
std::optional<QJsonValue> read(const QByteArray& text);

} // namespace ModelJson
