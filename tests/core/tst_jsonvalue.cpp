/*
 * Checks which texts read as numbers, and how JSONValue's typed accessors and its equality treat
 * values of different kinds. The text cases are tables of rows, each run separately through
 * parseNumericText; infinities and NaN have a table of their own, since their expected values are
 * given as a sign. The locale test changes a setting of the whole process and puts the old one
 * back at its end.
 */
#include <core/JSONValue.h>

#include <QTest>

#include <clocale>
#include <cmath>

class JSONValueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numericText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // The text doubles as the row's name. The value of a rejected text is never compared, so
        // it may stay 0.
        auto row = [](const char* t, bool ok, double v = 0) {
            QTest::newRow(t) << QString::fromUtf8(t) << ok << v;
        };
        row("12.5", true, 12.5);
        row("-3", true, -3);
        row("+7", true, 7);
        row("1e3", true, 1000);
        row("1E-2", true, 0.01);
        row("5.", true, 5);
        row(".5", true, 0.5);
        // Hexadecimal with a binary exponent: 1 * 2^4 = 16. In the next row 0x1.8 is 1 + 8/16 =
        // 1.5, and doubled it gives 3.
        row("0x1p4", true, 16);
        row("0X1.8P1", true, 3);
        row("0xff", true, 255);
        row("0", true, 0);
        // Zero stays zero whatever its exponent, so this is not out of range as 1e999 is.
        row("0e999999", true, 0);
        row("5e-324", true, 5e-324);
        row("12,5", false);
        // The whole text has to be the number: space on either side is refused, though strtod
        // would skip it in front.
        row("12.5 ", false);
        row(" 12.5", false);
        row("\t1", false);
        row("", false);
        row(".", false);
        row("e5", false);
        row("1e", false);
        row("1e+", false);
        row("0x", false);
        row("0x1p", false);
        row("1e999", false);
        row("-1e999", false);
        // Not zero, but too small for a double: it is refused rather than rounded to 0. The least
        // positive double, 5e-324, still reads.
        row("1e-999", false);
        row("abc", false);
        row("1_000", false);
        row("nan(1)", false);
        row("１２", false);
    }
    void numericText() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto parsed = parseNumericText(text);
        QCOMPARE(parsed.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*parsed, value);
    }

    void numericWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign"); // 0 = NaN
        QTest::newRow("inf") << QStringLiteral("inf") << 1;
        QTest::newRow("-Infinity") << QStringLiteral("-Infinity") << -1;
        QTest::newRow("INF") << QStringLiteral("INF") << 1;
        QTest::newRow("nan") << QStringLiteral("nan") << 0;
        QTest::newRow("+NaN") << QStringLiteral("+NaN") << 0;
    }
    void numericWords() {
        QFETCH(QString, text);
        QFETCH(int, sign);
        const auto parsed = parseNumericText(text);
        QVERIFY(parsed);
        // Zero times infinity is itself NaN, so this case cannot go through the product below.
        if (sign == 0)
            QVERIFY(std::isnan(*parsed));
        else
            QCOMPARE(*parsed, sign * std::numeric_limits<double>::infinity());
    }

    void numericTextIgnoresLocale() {
        // A German locale uses a decimal comma; reading stored text must not follow it.
        const char* old = std::setlocale(LC_ALL, nullptr);
        // A copy, because a later setlocale call may overwrite the string that `old` points to.
        const std::string saved = old ? old : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_NUMERIC, "de_DE");
        QCOMPARE(parseNumericText(QStringLiteral("12.5")), std::optional<double>(12.5));
        QVERIFY(!parseNumericText(QStringLiteral("12,5")));
        std::setlocale(LC_ALL, saved.c_str());
    }

    void accessors() {
        // Text is read as a number here, but a boolean is not, nor is a number read as a boolean.
        QCOMPARE(JSONValue(QStringLiteral("12.5")).toDouble(), std::optional<double>(12.5));
        QVERIFY(!JSONValue(QStringLiteral(" 12.5")).toDouble());
        QCOMPARE(JSONValue(3.0).toDouble(), std::optional<double>(3));
        QVERIFY(!JSONValue(true).toDouble());
        QCOMPARE(JSONValue(true).toBool(), std::optional<bool>(true));
        QVERIFY(!JSONValue(1.0).toBool());
        QCOMPARE(JSONValue("x").toString(), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!JSONValue(nullptr).toString());
    }

    void equality() {
        QVERIFY(JSONValue(nullptr) == JSONValue());
        QVERIFY(!(JSONValue(nullptr) == JSONValue(false)));
        QVERIFY(!(JSONValue(std::nan("")) == JSONValue(std::nan(""))));
        QVERIFY(JSONValue(JSONValue::Array{1, "a"}) == JSONValue(JSONValue::Array{1, "a"}));
        QVERIFY(!(JSONValue(JSONValue::Array{1, "a"}) == JSONValue(JSONValue::Array{"a", 1})));
        // An integer and a double of the same value are equal, also inside an object.
        QVERIFY(JSONValue(JSONValue::Object{{QStringLiteral("a"), 1}}) ==
                JSONValue(JSONValue::Object{{QStringLiteral("a"), 1.0}}));
        QVERIFY(!(JSONValue("1") == JSONValue(1)));
    }
};

QTEST_GUILESS_MAIN(JSONValueTest)
#include "tst_jsonvalue.moc"
