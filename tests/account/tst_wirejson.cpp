/*
 * Checks that the account decoders refuse malformed bodies, read the right values from good ones,
 * and get back what the encoders wrote. Input usually starts as JSON text, goes through
 * ModelJson::read to a QJsonValue and then to one WireJson decoder, which answers with an optional
 * that is empty on refusal. Output goes the other way, from WireJson::encode to ModelJson::write,
 * though a few checks decode the encoded object directly. The test slots share no state beyond the
 * constant pull body, so they can run in any order.
 */
#include "core/AwkwardText.h"

#include <account/WireJson.h>
#include <core/ModelJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Several checks rest on what this body leaves out: the log entry has no noteId and the settings
// hold only focusMin. Adding either member here would change what readValues() proves.
const char* const kPull =
    R"({"notes":[{"id":"n1","createdAt":1,"updatedAt":2,"text":"hi"}],"deletedNoteIds":["n0"],)"
    R"("tasks":[{"id":"t1","title":"T"}],"deletedTaskIds":[],)"
    R"("log":[{"id":"l1","endedAt":5,"durationMs":60000}],"settings":{"focusMin":30},)"
    R"("settingsUpdatedAt":7,"aiTasks":[{"id":"t2","title":"X","position":0,"deleted":false,"aiUpdatedAt":9}],)"
    R"("hasAssistant":true,"serverNow":11})";

// The pull body with one member replaced (or removed when `value` is empty).
QByteArray pullWith(const QString& key, const QByteArray& value) {
    // The value is wrapped in brackets because a QJsonDocument holds an object or array at its
    // top. "null" thus becomes [null], and the member stays with a null value, unlike removal. The
    // value must be valid JSON: a malformed one yields Undefined, and inserting that removes the
    // key.
    QJsonObject o = QJsonDocument::fromJson(kPull).object();
    if (value.isEmpty())
        o.remove(key);
    else
        o.insert(key, QJsonDocument::fromJson("[" + value + "]").array().at(0));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Empty when the text cannot be read. Callers that dereference the result at once must pass text
// known to be readable.
std::optional<QJsonValue> parse(const QByteArray& text) {
    return ModelJson::read(text);
}

// Tells only whether the decoder chosen by `kind` accepted the text, not what it read;
// readValues() looks at the values.
bool reads(const QString& kind, const QByteArray& text) {
    const auto value = parse(text);
    if (!value)
        return false;
    if (kind == QLatin1String("pull"))
        return WireJson::decodeSyncPull(*value).has_value();
    if (kind == QLatin1String("ai"))
        return WireJson::decodeAiChanges(*value).has_value();
    if (kind == QLatin1String("push"))
        return WireJson::decodeSyncPush(*value).has_value();
    if (kind == QLatin1String("envelope"))
        return WireJson::decodeSessionEnvelope(*value).has_value();
    if (kind == QLatin1String("assistants"))
        return WireJson::decodeAssistants(*value).has_value();
    if (kind == QLatin1String("ok"))
        return WireJson::decodeOk(*value).has_value();
    // A misspelt kind ends here too, so a row that expects false would pass without any decoder
    // having run.
    return false;
}

} // namespace

class WireJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs strictReading() once for each row. Column names and types must match its QFETCH
    // lines. In a row that expects false, keep everything but the named defect valid, or the
    // refusal proves nothing about it.
    void strictReading_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        // The QByteArray is spelt out because Qt Test stores a bare literal as a QString. That
        // suits the "kind" column but not "text".
        QTest::newRow("pull: complete") << "pull" << QByteArray(kPull) << true;
        // Empty braces make an empty value, so pullWith() removes the member. Settings may be
        // absent or null, while serverNow may be neither.
        QTest::newRow("pull: without settings") << "pull" << pullWith("settings", {}) << true;
        QTest::newRow("pull: settings null") << "pull" << pullWith("settings", "null") << true;
        QTest::newRow("pull: settings not an object")
            << "pull" << pullWith("settings", "5") << false;
        QTest::newRow("pull: without serverNow") << "pull" << pullWith("serverNow", {}) << false;
        QTest::newRow("pull: serverNow null") << "pull" << pullWith("serverNow", "null") << false;
        QTest::newRow("pull: unknown keys") << "pull" << pullWith("extra", R"({"a":1})") << true;
        QTest::newRow("pull: a note without updatedAt")
            << "pull" << pullWith("notes", R"([{"id":"n","createdAt":1,"text":""}])") << false;
        QTest::newRow("pull: deleted id not a string")
            << "pull" << pullWith("deletedTaskIds", "[1]") << false;
        QTest::newRow("pull: position a string")
            << "pull"
            << pullWith(
                   "aiTasks",
                   R"([{"id":"t","title":"T","position":"0","deleted":false,"aiUpdatedAt":1}])")
            << false;
        // A position is a JSON number but must also be whole, so 1.5 is refused rather than
        // rounded.
        QTest::newRow("pull: position fractional")
            << "pull"
            << pullWith(
                   "aiTasks",
                   R"([{"id":"t","title":"T","position":1.5,"deleted":false,"aiUpdatedAt":1}])")
            << false;
        QTest::newRow("pull: deleted a number")
            << "pull"
            << pullWith("aiTasks",
                        R"([{"id":"t","title":"T","position":0,"deleted":0,"aiUpdatedAt":1}])")
            << false;
        // The inner quotes belong to the value, making it the JSON string "true" and not the
        // boolean.
        QTest::newRow("pull: hasAssistant a string")
            << "pull" << pullWith("hasAssistant", R"("true")") << false;
        QTest::newRow("pull: not an object") << "pull" << QByteArray("[]") << false;
        QTest::newRow("ai: only the required keys")
            << "ai" << QByteArray(R"({"tasks":[],"settingsUpdatedAt":0,"hasAssistant":false})")
            << true;
        QTest::newRow("ai: optionals null")
            << "ai"
            << QByteArray(
                   R"({"tasks":[],"notes":null,"serverNow":null,"settings":null,"settingsUpdatedAt":0,"hasAssistant":false})")
            << true;
        QTest::newRow("ai: without hasAssistant")
            << "ai" << QByteArray(R"({"tasks":[],"settingsUpdatedAt":0})") << false;
        // A changed note must say whether it is deleted; the notes of a pull, as in kPull, carry
        // no such member.
        QTest::newRow("ai: a note change without deleted")
            << "ai"
            << QByteArray(
                   R"({"tasks":[],"notes":[{"id":"n","text":"","createdAt":1,"updatedAt":1}],"settingsUpdatedAt":0,"hasAssistant":true})")
            << false;
        // An optional member may be absent or null, but one of the wrong type fails the whole body
        // instead of being dropped.
        QTest::newRow("ai: serverNow a string")
            << "ai"
            << QByteArray(
                   R"({"tasks":[],"serverNow":"1","settingsUpdatedAt":0,"hasAssistant":true})")
            << false;
        QTest::newRow("envelope: empty object") << "envelope" << QByteArray("{}") << true;
        QTest::newRow("envelope: user null")
            << "envelope" << QByteArray(R"({"user":null})") << true;
        // No user at all is accepted, but a user that is present must be complete. The envelope is
        // refused rather than read as having no user.
        QTest::newRow("envelope: user without email")
            << "envelope" << QByteArray(R"({"user":{"id":"u","name":"N"}})") << false;
        QTest::newRow("assistants: empty") << "assistants" << QByteArray("[]") << true;
        // One incomplete entry refuses the whole list, even though the entry before it is good.
        QTest::newRow("assistants: one without connectedAt")
            << "assistants"
            << QByteArray(
                   R"([{"clientId":"a","name":"A","connectedAt":1},{"clientId":"b","name":"B"}])")
            << false;
        QTest::newRow("assistants: an object") << "assistants" << QByteArray("{}") << false;
        // The answer false is a value that was read, so decoding succeeds; only a missing member
        // gives an empty optional.
        QTest::newRow("ok: false still reads") << "ok" << QByteArray(R"({"ok":false})") << true;
        QTest::newRow("ok: missing") << "ok" << QByteArray("{}") << false;
        QTest::newRow("push: timezone a number")
            << "push"
            << QByteArray(
                   R"({"notes":[],"deletedNoteIds":[],"tasks":[],"deletedTaskIds":[],"log":[],"settingsUpdatedAt":0,"aiSeenAt":0,"timezone":3})")
            << false;
    }
    void strictReading() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QCOMPARE(reads(kind, text), ok);
    }

    void readValues() {
        const auto pull = WireJson::decodeSyncPull(*parse(kPull));
        QVERIFY(pull);
        // The fields are positional: id, createdAt, updatedAt, text. The two times differ, so
        // swapping them would show.
        QCOMPARE(pull->notes, (QList<Note>{{"n1", 1, 2, "hi"}}));
        QCOMPARE(pull->deletedNoteIds, QStringList{"n0"});
        QCOMPARE(pull->log.first().noteId, std::nullopt);
        // QVERIFY leaves the function on failure, which keeps the dereferences below from touching
        // an empty optional.
        QVERIFY(pull->settings);
        QCOMPARE(pull->settings->focusMin, 30);
        // The body gives no breakMin, so the default must fill it. Its focusMin of 30 differs from
        // the default 20, which proves that one was read.
        QCOMPARE(pull->settings->breakMin, Settings::defaults().breakMin);
        QCOMPARE(pull->aiTasks, (QList<AiTaskChange>{{"t2", "X", 0, false, 9}}));
        QVERIFY(pull->hasAssistant);
        QCOMPARE(pull->serverNow, 11.0);

        // Null must give no settings at all, not a set of defaults.
        QVERIFY(!WireJson::decodeSyncPull(*parse(pullWith("settings", "null")))->settings);

        const auto ai = WireJson::decodeAiChanges(
            *parse(R"({"tasks":[],"settingsUpdatedAt":3,"hasAssistant":true})"));
        QVERIFY(ai);
        QVERIFY(!ai->notes && !ai->serverNow && !ai->settings);
        QCOMPARE(ai->settingsUpdatedAt, 3.0);

        QVERIFY(!WireJson::decodeSessionEnvelope(*parse("{}"))->user);
        // The image and session members have no place in the result and must not stop the
        // decoding.
        const auto env = WireJson::decodeSessionEnvelope(
            *parse(R"({"user":{"id":"u","name":"N","email":"e@x","image":null},"session":{}})"));
        QCOMPARE(env->user, (AccountUser{"u", "N", "e@x"}));

        const auto assistants = WireJson::decodeAssistants(
            *parse(R"([{"clientId":"c-1","name":"Claude","connectedAt":5}])"));
        QCOMPARE(assistants->first().id(), QStringLiteral("c-1"));
    }

    void pushWritesOnlyPresentOptionals() {
        SyncPush push;
        // No text in this push holds a blank, so a blank found in the output below can only come
        // from the layout.
        push.log = {SessionLogEntry{"l1", 5, 60000, std::nullopt}};
        const QByteArray text = *ModelJson::write(WireJson::encode(push));
        const QJsonObject o = QJsonDocument::fromJson(text).object();
        QVERIFY(!o.contains("timezone"));
        QVERIFY(!o.contains("settings"));
        QVERIFY(!o.value("log").toArray().at(0).toObject().contains("noteId"));
        // An empty list is written as [], not left out: a missing member would compare as
        // Undefined and fail.
        QCOMPARE(o.value("deletedNoteIds"), QJsonValue(QJsonArray()));
        // Compact: no blanks or line breaks anywhere.
        QVERIFY(!text.contains(' ') && !text.contains('\n'));

        push.settings = Settings::defaults();
        push.timezone = QStringLiteral("Europe/Berlin");
        const QJsonObject full = WireJson::encode(push);
        QCOMPARE(full.value("timezone").toString(), QStringLiteral("Europe/Berlin"));
        QCOMPARE(full.value("settings").toObject().value("focusMin").toInt(), 20);
    }

    void roundTrips() {
        Settings settings;
        settings.focusMin = 25;
        // A key without a field of its own travels in `extra` and must come back, so settings from
        // elsewhere are not lost.
        settings.extra.emplace(QStringLiteral("future"), JSONValue(true));
        // Neighbouring values differ, such as 5 and 6 or d1 and d2, so a decoder that crosses two
        // fields is caught.
        const SyncPush push{{{"n", 1, 2, "x"}},
                            {"d1"},
                            {{"t", "T"}},
                            {"d2"},
                            {{"l", 3, 4, QStringLiteral("n")}},
                            settings,
                            5,
                            6,
                            QStringLiteral("UTC")};
        const auto back =
            WireJson::decodeSyncPush(*parse(*ModelJson::write(WireJson::encode(push))));
        QVERIFY(back);
        QCOMPARE(back->log, push.log);
        QCOMPARE(*back, push);

        // This one skips the text and decodes the encoded object itself. The position of -2 shows
        // that negative whole numbers are accepted.
        const SyncPull pull{{{"n", 1, 2, "x"}},        {},    {}, {"t"}, {}, std::nullopt, 5,
                            {{"a", "A", -2, true, 8}}, false, 9};
        QCOMPARE(WireJson::decodeSyncPull(WireJson::encode(pull)), pull);

        const AiChanges changes{{},  QList<NoteChange>{{"n", "t", 1, 2, true}}, 3.0, settings, 4,
                                true};
        QCOMPARE(WireJson::decodeAiChanges(WireJson::encode(changes)), changes);

        // The two times are easy to swap at a call: the first goes out as since, the second as
        // notesSince.
        const QJsonObject body = WireJson::pullAiBody(12, 34);
        QCOMPARE(body.value("op").toString(), QStringLiteral("pullAi"));
        QCOMPARE(body.value("since").toDouble(), 12.0);
        QCOMPARE(body.value("notesSince").toDouble(), 34.0);
        QCOMPARE(WireJson::pushBody(push).value("payload").toObject(), WireJson::encode(push));
    }

    void nonFiniteNumberCannotBeWritten() {
        SyncPush push;
        // JSON has no form for NaN, and Qt's own writer would put null in its place.
        // ModelJson::write must return nothing instead, even with the number nested inside the
        // payload.
        push.aiSeenAt = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!ModelJson::write(WireJson::pushBody(push)));
    }

    // Every text survives the trip to the service and back unchanged.
    void awkwardTextRoundTrips_data() { addAwkwardTextRows(); }
    void awkwardTextRoundTrips() {
        QFETCH(QString, text);
        SyncPush push;
        // The suffix gives the two notes different ids while their text stays the same.
        push.notes = {Note{text, 1, 2, text}, Note{text + QStringLiteral("?"), 1, 2, text}};
        push.tasks = {PriorityTask{text, text}};
        push.log = {SessionLogEntry{text, 3, 4, text}};
        push.deletedNoteIds = {text};
        push.deletedTaskIds = {text};
        Settings settings;
        // Here the text is an object key as well as a value, so the escaping of keys is tested
        // too.
        settings.extra[text] = JSONValue(text);
        push.settings = settings;
        push.timezone = text;
        const auto body = ModelJson::write(WireJson::encode(push));
        QVERIFY(body);
        const auto read = ModelJson::read(*body);
        QVERIFY(read);
        // The expected push is wrapped in an optional so that both sides of the comparison have
        // the same type.
        QCOMPARE(WireJson::decodeSyncPush(*read), std::optional<SyncPush>(push));

        AiChanges changes;
        changes.tasks = {AiTaskChange{text, text, 0, false, 5}};
        changes.notes = QList<NoteChange>{NoteChange{text, text, 1, 2, false}};
        const auto answer = ModelJson::write(WireJson::encode(changes));
        QVERIFY(answer);
        QCOMPARE(WireJson::decodeAiChanges(*ModelJson::read(*answer)),
                 std::optional<AiChanges>(changes));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file must be included after the
// class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(WireJsonTest)
#include "tst_wirejson.moc"
