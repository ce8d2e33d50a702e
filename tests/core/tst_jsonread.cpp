#include <core/JsonRead.h>

#include <QJsonDocument>
#include <QTest>

namespace {

// The member "m" of a one-member object written as JSON text (or no member for "").
QJsonObject withMember(const QByteArray& value) {
    if (value.isEmpty())
        return {};
    return QJsonDocument::fromJson("{\"m\":" + value + "}").object();
}

const QLatin1String m("m");

} // namespace

class JsonReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A whole number is a JSON number without a fraction that fits 64 signed bits.
    void wholeNumbers_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        QTest::newRow("negative") << QByteArray("-7") << true << qint64(-7);
        QTest::newRow("written with an exponent") << QByteArray("2e3") << true << qint64(2000);
        QTest::newRow("the least")
            << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
        QTest::newRow("2^63 is past the end")
            << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("a fraction") << QByteArray("1.5") << false << qint64(0);
        QTest::newRow("a numeric text") << QByteArray("\"3\"") << false << qint64(0);
        QTest::newRow("a boolean") << QByteArray("true") << false << qint64(0);
    }
    void wholeNumbers() {
        QFETCH(QByteArray, value);
        QFETCH(bool, reads);
        QFETCH(qint64, expected);
        qint64 out = 0;
        QCOMPARE(JsonRead::required(withMember(value), m, out), reads);
        QCOMPARE(out, expected);
    }

    // Missing and null are the same to a reader: a required member fails, an optional one is
    // left unset. Of another type, both fail.
    void requiredAndOptional_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<bool>("set");
        QTest::newRow("missing") << QByteArray() << false << true << false;
        QTest::newRow("null") << QByteArray("null") << false << true << false;
        QTest::newRow("a string") << QByteArray("\"x\"") << true << true << true;
        QTest::newRow("the empty string") << QByteArray("\"\"") << true << true << true;
        QTest::newRow("a number") << QByteArray("1") << false << false << false;
        QTest::newRow("an array of strings") << QByteArray("[\"x\"]") << false << false << false;
    }
    void requiredAndOptional() {
        QFETCH(QByteArray, value);
        QFETCH(bool, required);
        QFETCH(bool, optional);
        QFETCH(bool, set);
        const QJsonObject object = withMember(value);
        QString text;
        QCOMPARE(JsonRead::required(object, m, text), required);
        std::optional<QString> maybe;
        QCOMPARE(JsonRead::optional(object, m, maybe), optional);
        QCOMPARE(maybe.has_value(), set);
    }

    // One record that does not read fails the whole list; so does one string list item.
    void listsFailWhole() {
        const auto decode = [](const QJsonValue& v) -> std::optional<double> {
            if (!v.isDouble())
                return std::nullopt;
            return v.toDouble();
        };
        const QJsonArray good{1, 2};
        QCOMPARE(JsonRead::list<double>(good, decode), (std::optional<QList<double>>({1, 2})));
        QCOMPARE(JsonRead::list<double>(QJsonArray{1, QStringLiteral("2")}, decode), std::nullopt);
        QCOMPARE(JsonRead::list<double>(QJsonObject{}, decode), std::nullopt);
        QStringList strings{QStringLiteral("kept")};
        QVERIFY(!JsonRead::value(QJsonArray{QStringLiteral("a"), 1}, strings));
        QCOMPARE(strings, QStringList{QStringLiteral("kept")});
    }
};

QTEST_GUILESS_MAIN(JsonReadTest)
#include "tst_jsonread.moc"
