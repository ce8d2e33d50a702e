#pragma once

#include <account/AccountUser.h>
#include <account/AiChanges.h>
#include <account/AiTaskChange.h>
#include <account/ConnectedAssistant.h>
#include <account/NoteChange.h>
#include <account/Ok.h>
#include <account/SessionEnvelope.h>
#include <account/SyncPull.h>
#include <account/SyncPush.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// JSON forms of what crosses the wire to the service. Reading is strict: a required member
// that is missing, null or of the wrong type fails the record, and a failing record fails
// the list and the body that hold it. An optional member may be missing or null. Unknown
// members are ignored. The model records inside the sync bodies use the state file's form.
namespace WireJson {

std::optional<AccountUser> decodeUser(const QJsonValue& value);
QJsonObject encode(const AccountUser& user);

std::optional<AiTaskChange> decodeAiTaskChange(const QJsonValue& value);
QJsonObject encode(const AiTaskChange& change);

std::optional<NoteChange> decodeNoteChange(const QJsonValue& value);
QJsonObject encode(const NoteChange& change);

std::optional<SyncPull> decodeSyncPull(const QJsonValue& value);
QJsonObject encode(const SyncPull& pull);

std::optional<AiChanges> decodeAiChanges(const QJsonValue& value);
QJsonObject encode(const AiChanges& changes);

std::optional<SyncPush> decodeSyncPush(const QJsonValue& value);
QJsonObject encode(const SyncPush& push);

std::optional<ConnectedAssistant> decodeAssistant(const QJsonValue& value);
QJsonObject encode(const ConnectedAssistant& assistant);
std::optional<QList<ConnectedAssistant>> decodeAssistants(const QJsonValue& value);

std::optional<SessionEnvelope> decodeSessionEnvelope(const QJsonValue& value);
std::optional<Ok> decodeOk(const QJsonValue& value);

// Request bodies of the sync endpoint.
QJsonObject pullBody();
QJsonObject pullAiBody(double since, double notesSince);
QJsonObject pushBody(const SyncPush& payload);

} // namespace WireJson
