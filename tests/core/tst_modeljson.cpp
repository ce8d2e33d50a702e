/*
 * Pins down how the program's records turn into JSON and back. Settings are read leniently: an
 * unusable member falls back to its default and unknown keys are carried along, while timers, log
 * entries, notes and tasks are refused whole when a required member is missing or has the wrong
 * type. Most tests decode a small text, encode the result and decode it again. The last one feeds
 * awkward texts to two writers and requires that they describe the same JSON.
 */
#include "AwkwardText.h"

#include <core/ModelJson.h>

#include <QJsonDocument>
#include <QTest>

namespace {
QJsonValue parse(const char* text) {
    // The optional is dereferenced unchecked, so this is for texts known to be valid JSON.
    return *ModelJson::read(QByteArray(text));
}
// The value is pasted in as raw JSON, so a string must bring its own quotes: focusMin with "25" in
// quotes gives {"focusMin":"25"}, without them a number. The joined bytes live until the end of
// the full expression, long enough for parse to read them.
QJsonObject settingsWith(const char* key, const char* jsonValue) {
    return parse(QByteArray("{\"") + key + "\":" + jsonValue + "}").toObject();
}
} // namespace

class ModelJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyObjectIsDefaults() {
        const auto s = ModelJson::decodeSettings(QJsonObject());
        QVERIFY(s);
        QCOMPARE(*s, Settings::defaults());
        const QJsonObject written = ModelJson::encode(*s);
        // The count fails when a setting is added to the encoder, and the sorted comparison below
        // then requires knownSettingsKeys to list it too. A key missing from that list could be
        // taken for an unknown one.
        QCOMPARE(written.size(), 14);
        QStringList keys = written.keys(), known = ModelJson::knownSettingsKeys();
        keys.sort();
        known.sort();
        QCOMPARE(keys, known);
        // Fixes the exact bytes: keys in alphabetical order, no spaces, whole numbers without a
        // fraction. Changing a default changes this text.
        QCOMPARE(*ModelJson::write(written),
                 QByteArray(R"({"breakAccent":"#59CCA6","breakMin":2,"focusAccent":"#FF7361",)"
                            R"("focusMin":20,"focusMode":true,"hasBgImage":false,)"
                            R"("hasBreakSound":false,"hasFocusSound":false,"longBreakMin":15,)"
                            R"("longBreaksEnabled":true,"notificationsEnabled":false,)"
                            R"("sessionEndAlert":"banner","sessionsPerCycle":4,"showRing":true})"));
    }

    // A number, or text holding one, is rounded with halves going away from zero and then raised
    // to at least 1. Thus 2.5 gives 3, while -2.5 rounds to -3 and gives 1. What cannot be read as
    // a number in range gives the default 20.
    void integerRule_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        // The JSON text doubles as the row name, so a failing row shows its own input.
        const auto row = [](const char* json, qint64 v) {
            QTest::newRow(json) << QByteArray(json) << v;
        };
        row("25", 25);
        row("\"25\"", 25);
        row("\"2.5\"", 3);
        row("2.5", 3);
        row("-2.5", 1);
        row("2.4", 2);
        row("0.4", 1);
        row("0", 1);
        row("-3", 1);
        // Spaces around the digits make the text unusable; it is not trimmed first, so the default
        // applies and not 25.
        row("\" 25\"", 20);
        row("\"25 \"", 20);
        row("\"twenty\"", 20);
        row("true", 20);
        row("null", 20);
        row("[25]", 20);
        // Too large for a 64-bit integer. The default is used instead of the nearest limit, unlike
        // small values, which are raised to 1.
        row("1e300", 20);
        row("\"inf\"", 20);
        row("\"nan\"", 20);
        row("9223372036854775807", 20); // rounds to 2^63 as a double: out of range
        // Text may be hexadecimal, which a JSON number cannot be: 0x1e is 30.
        row("\"0x1e\"", 30);
        row("1e3", 1000);
    }
    void integerRule() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        const auto s = ModelJson::decodeSettings(settingsWith("focusMin", json.constData()));
        QVERIFY(s);
        QCOMPARE(s->focusMin, expected);
        // A known key must not land among the unknown ones even when its value was unusable, or
        // the bad value would be kept beside the default.
        QVERIFY(s->extra.empty());
    }

    void tolerantMembers_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field"); // the decoded field as text
        const auto row = [](const char* name, const char* key, const char* json, const char* v) {
            QTest::newRow(name) << QByteArray(key) << QByteArray(json) << QString::fromUtf8(v);
        };
        // showRing is true by default, so reading 0 as false would be noticed. Bools accept JSON
        // true and false, not numbers or text.
        row("bool 0 keeps default", "showRing", "0", "true");
        row("bool text keeps default", "notificationsEnabled", "\"true\"", "false");
        row("bool taken", "showRing", "false", "false");
        // Spaces around the colour and a missing hash are accepted, and the text is kept as it
        // came instead of being normalised. A wrong digit or three digits instead of six gives the
        // default.
        row("colour kept verbatim", "focusAccent", "\" ff7361 \"", " ff7361 ");
        row("colour without hash", "focusAccent", "\"00ff00\"", "00ff00");
        row("colour bad digit", "focusAccent", "\"#GG7361\"", "#FF7361");
        row("colour three digits", "focusAccent", "\"#FFF\"", "#FF7361");
        row("colour as number", "focusAccent", "16777215", "#FF7361");
        row("alert off", "sessionEndAlert", "\"off\"", "off");
        row("alert fullscreen", "sessionEndAlert", "\"fullscreen\"", "fullscreen");
        // The alert names are matched with their exact case, so this one falls back to banner.
        row("alert wrong case", "sessionEndAlert", "\"Fullscreen\"", "banner");
        row("alert none", "sessionEndAlert", "\"none\"", "banner");
        row("alert number", "sessionEndAlert", "1", "banner");
    }
    void tolerantMembers() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        const auto s = ModelJson::decodeSettings(settingsWith(key.constData(), json.constData()));
        QVERIFY(s);
        // The field is read back through the encoder, which lets one table cover bool and text
        // members without naming a struct field per row. The row therefore depends on encode as
        // well as decode.
        const QJsonValue written = ModelJson::encode(*s).value(QString::fromLatin1(key));
        const QString actual =
            written.isBool() ? (written.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                             : written.toString();
        QCOMPARE(actual, field);
    }

    void unknownKeysRoundTrip() {
        // The member named extra is just another unknown key that happens to share its name with
        // the field. It is stored inside s->extra under its own name, next to theme.
        const auto s = ModelJson::decodeSettings(
            parse(R"({"focusMin": 30, "theme": "dark", "extra": {"a": 1}})"));
        QVERIFY(s);
        QCOMPARE(s->focusMin, 30);
        QCOMPARE(s->extra.size(), size_t(2));
        QCOMPARE(s->extra.at(QStringLiteral("theme")), JSONValue("dark"));
        const QJsonObject written = ModelJson::encode(*s);
        // 14 known settings plus the two unknown keys.
        QCOMPARE(written.size(), 16);
        QCOMPARE(
            written.value(QStringLiteral("extra")).toObject().value(QStringLiteral("a")).toDouble(),
            1.0);
        // Compares two optionals, so a failed second decode would be unequal too.
        QCOMPARE(ModelJson::decodeSettings(written), s);
    }

    void knownValuesWinOverExtra() {
        Settings s;
        s.focusMin = 42;
        // Puts a known name among the unknown keys, which decoding does not do. The encoder must
        // let the real field win, writing 42 and not 7.
        s.extra[QStringLiteral("focusMin")] = 7;
        s.extra[QStringLiteral("big")] = 1.0;
        const QByteArray text = *ModelJson::write(ModelJson::encode(s));
        QVERIFY(text.contains("\"focusMin\":42"));
        // 1.0 must be written as 1. The comma or brace after it rules out 1.0 and longer numbers,
        // and allowing both keeps the check free of the key's position.
        QVERIFY(text.contains("\"big\":1,") || text.contains("\"big\":1}"));
    }

    // Leniency stops at the members: a value that is not an object fails as a whole and does not
    // turn into default settings.
    void settingsMustBeObject_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("array") << QJsonValue(QJsonArray());
        QTest::newRow("string") << QJsonValue(QStringLiteral("x"));
        QTest::newRow("number") << QJsonValue(3);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }
    void settingsMustBeObject() {
        QFETCH(QJsonValue, value);
        QVERIFY(!ModelJson::decodeSettings(value));
    }

    void strictRecords_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        // Valid number members shared by the rows that vary something else, so such a row can fail
        // only for its phase, status or endAt.
        const char* timer = R"("remainingMs":1000,"durationMs":1200,"completedInCycle":2)";
        auto row = [](const char* name, const char* kind, QByteArray json, bool ok) {
            QTest::newRow(name) << QByteArray(kind) << json << ok;
        };
        row("timer without endAt", "timer",
            QByteArray(R"({"phase":"focus","status":"idle",)") + timer + "}", true);
        // A null endAt counts as absent. The next row shows that a value of the wrong type does
        // not: it fails the record.
        row("timer endAt null", "timer",
            QByteArray(R"({"phase":"focus","status":"idle","endAt":null,)") + timer + "}", true);
        row("timer endAt string", "timer",
            QByteArray(R"({"phase":"focus","status":"idle","endAt":"5",)") + timer + "}", false);
        row("timer phase break", "timer",
            QByteArray(R"({"phase":"break","status":"paused",)") + timer + "}", true);
        row("timer phase rest", "timer",
            QByteArray(R"({"phase":"rest","status":"idle",)") + timer + "}", false);
        row("timer status Running", "timer",
            QByteArray(R"({"phase":"focus","status":"Running",)") + timer + "}", false);
        row("timer fractional count", "timer",
            R"({"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":1.5})",
            false);
        // 1e19 is a whole number but beyond the 64-bit maximum of about 9.22e18, so the record is
        // refused instead of cut down to fit.
        row("timer huge count", "timer",
            R"({"phase":"focus","status":"idle","remainingMs":1,"durationMs":1,"completedInCycle":1e19})",
            false);
        row("timer remaining as text", "timer",
            R"({"phase":"focus","status":"idle","remainingMs":"1","durationMs":1,"completedInCycle":1})",
            false);
        row("log noteId null", "log", R"({"id":"a","endedAt":1,"durationMs":2,"noteId":null})",
            true);
        row("log without durationMs", "log", R"({"id":"a","endedAt":1})", false);
        row("log id number", "log", R"({"id":1,"endedAt":1,"durationMs":2})", false);
        // Empty text is a valid note; the null in the next row is not, because text is a required
        // member.
        row("note complete", "note", R"({"id":"n","createdAt":1,"updatedAt":2,"text":""})", true);
        row("note text null", "note", R"({"id":"n","createdAt":1,"updatedAt":2,"text":null})",
            false);
        // Unlike settings, a task does not keep members it does not know: the record reads, and
        // the test checks that done is gone when it is written again.
        row("task with extra member", "task", R"({"id":"t","title":"Write","done":true})", true);
        row("task without title", "task", R"({"id":"t"})", false);
    }
    // One body serves four kinds of record. Those that decode are also written again, except
    // notes, which are just read; the outcome is compared with the row at the end.
    void strictRecords() {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        const QJsonValue v = parse(json.constData());
        QJsonObject back;
        bool ok = false;
        if (kind == "timer") {
            const auto t = ModelJson::decodeTimer(v);
            ok = t.has_value();
            if (t) {
                back = ModelJson::encode(*t);
                QCOMPARE(ModelJson::decodeTimer(back), t);
                // endAt may be written only when it has a value, so the row that read a null must
                // not write the member back.
                QVERIFY(!back.contains(QStringLiteral("endAt")) || t->endAt);
            }
        } else if (kind == "log") {
            const auto e = ModelJson::decodeLogEntry(v);
            ok = e.has_value();
            if (e) {
                back = ModelJson::encode(*e);
                // No log row carries a note id, so the member has to be left out and not written
                // as null.
                QVERIFY(!back.contains(QStringLiteral("noteId")));
                QCOMPARE(ModelJson::decodeLogEntry(back), e);
            }
        } else if (kind == "note") {
            ok = ModelJson::decodeNote(v).has_value();
        } else {
            const auto t = ModelJson::decodeTask(v);
            ok = t.has_value();
            // QJsonObject returns its keys sorted, so the order in this list is fixed.
            if (t)
                QCOMPARE(ModelJson::encode(*t).keys(), (QStringList{"id", "title"}));
        }
        QCOMPARE(ok, reads);
    }

    void oneBadRecordFailsTheList() {
        QVERIFY(ModelJson::decodeTasks(parse(R"([{"id":"a","title":"x"}])")));
        // The second record lacks a title. The whole list is refused, not shortened to the one
        // good task, so a caller cannot lose records unnoticed.
        QVERIFY(!ModelJson::decodeTasks(parse(R"([{"id":"a","title":"x"},{"id":"b"}])")));
        QVERIFY(!ModelJson::decodeNotes(QJsonObject()));
    }

    // The counterpart to the strict rows, where the optional members were absent or null: here
    // they hold values, which must survive being written and read.
    void optionalMembersRoundTrip() {
        const SessionLogEntry e{QStringLiteral("l"), 1, 2, QStringLiteral("n1")};
        QCOMPARE(ModelJson::decodeLogEntry(ModelJson::encode(e)), e);
        const TimerState t{Phase::Focus, TimerStatus::Running, 5.0, 1, 2, 3, QStringLiteral("n")};
        QCOMPARE(ModelJson::decodeTimer(ModelJson::encode(t)), t);
    }

    void wholeNumbersWriteAsIntegers() {
        // endAt is a double. Its value is far below 2^53, so it is exact and must appear as plain
        // digits, with no exponent or trailing .0.
        const TimerState t{
            Phase::LongBreak,   TimerStatus::Running, 1'765'432'100'000.0, 900'000, 900'000, 4,
            QStringLiteral("n")};
        const QByteArray text = *ModelJson::write(ModelJson::encode(t));
        QVERIFY(text.contains("\"endAt\":1765432100000"));
        QVERIFY(text.contains("\"phase\":\"longBreak\""));
        QVERIFY(!text.contains(".0"));
    }

    // JSON has no infinity or NaN, and Qt's own writer would put null in their place. The write
    // has to fail instead, since a null would make the record unreadable later.
    void nonFiniteNumbersFailTheWrite() {
        TimerState t;
        t.remainingMs = std::numeric_limits<double>::infinity();
        QVERIFY(!ModelJson::write(ModelJson::encode(t)));
        Settings s;
        // The NaN sits in an array inside an unknown setting, so the check has to reach nested
        // values and not just the known numbers.
        s.extra[QStringLiteral("n")] = JSONValue(JSONValue::Array{std::nan("")});
        QVERIFY(!ModelJson::write(ModelJson::encode(s)));
    }

    void jsonValueKinds() {
        // Covers each JSON type once. The quoted 1 must stay a string although the unquoted one
        // beside it is a number.
        const JSONValue v =
            ModelJson::fromJson(parse(R"({"b":true,"n":1,"s":"1","a":[null],"o":{}})"));
        // object() is dereferenced unchecked, and the reference points into v, which must stay
        // alive while it is used.
        const auto& o = *v.object();
        QCOMPARE(o.at(QStringLiteral("b")).kind(), JSONValue::Kind::Bool);
        QCOMPARE(o.at(QStringLiteral("n")).kind(), JSONValue::Kind::Number);
        QCOMPARE(o.at(QStringLiteral("s")).kind(), JSONValue::Kind::String);
        QCOMPARE(o.at(QStringLiteral("a")).array()->front().kind(), JSONValue::Kind::Null);
        QCOMPARE(ModelJson::fromJson(ModelJson::toJson(v)), v);
    }

    // The state file's own writer and the general one (used for sync bodies) give the same
    // JSON for every text.
    void writersAgree_data() { addAwkwardTextRows(); }
    void writersAgree() {
        QFETCH(QString, text);
        Settings settings;
        // The same text is used as a member name and as a value, and below as ids, titles and a
        // note body, so escaping is tried in each of those places.
        settings.extra[text] = JSONValue(text);
        TimerState timer = TimerState::fresh(settings);
        timer.noteId = text;
        const QList<Note> notes{Note{text, 1, 2, text}};
        const QList<PriorityTask> tasks{PriorityTask{text, text}};
        const QList<SessionLogEntry> log{SessionLogEntry{text, 3, 4, text}};
        const auto own = ModelJson::writeState(settings, timer, notes, tasks, log);
        const auto general =
            ModelJson::write({{QStringLiteral("settings"), ModelJson::encode(settings)},
                              {QStringLiteral("timer"), ModelJson::encode(timer)},
                              {QStringLiteral("notes"), ModelJson::encodeList(notes)},
                              {QStringLiteral("tasks"), ModelJson::encodeList(tasks)},
                              {QStringLiteral("log"), ModelJson::encodeList(log)}});
        QVERIFY(own && general);
        // Both outputs are parsed before they are compared, so the writers may differ in member
        // order or escaping as long as they mean the same.
        const auto a = ModelJson::read(*own);
        const auto b = ModelJson::read(*general);
        QVERIFY(a && b);
        QCOMPARE(*a, *b);
        // Agreement alone would also hold if both writers damaged the text in the same way, so the
        // notes are decoded and compared with the originals.
        QCOMPARE(ModelJson::decodeNotes(a->toObject().value(QStringLiteral("notes"))),
                 std::optional<QList<Note>>(notes));
    }
};

QTEST_GUILESS_MAIN(ModelJsonTest)
#include "tst_modeljson.moc"
