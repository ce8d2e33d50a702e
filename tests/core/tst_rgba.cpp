/*
 * Pins down how colours are parsed from hex text, mixed, faded and built from integers, and how
 * Settings turns its accent strings into colours. The parsing, mixing and accent tests are driven
 * by tables, where a _data slot fills the rows and the slot of the same name runs once per row.
 * Parsed colours must match exactly, while mixed ones go through a small tolerance because they
 * come out of a division by alpha.
 */
#include <core/RGBA.h>
#include <core/Settings.h>

#include <QTest>

#include <cmath>
#include <limits>

// Lets RGBA be stored in the columns of the test tables and fetched back by QFETCH.
Q_DECLARE_METATYPE(RGBA)

namespace {

// The same colour as #FF7361: 0x73 is 115 and 0x61 is 97. It is also the focus colour expected
// when the accent cannot be parsed.
const RGBA coral{1.0, 115.0 / 255.0, 97.0 / 255.0, 1};

QString describe(const RGBA& c) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.r).arg(c.g).arg(c.b).arg(c.a);
}

// Compares channel by channel. A NaN in one of them makes its comparison false, so a NaN result
// never passes as near.
bool near(const RGBA& x, const RGBA& y) {
    const double e = 1e-12;
    return std::abs(x.r - y.r) < e && std::abs(x.g - y.g) < e && std::abs(x.b - y.b) < e &&
           std::abs(x.a - y.a) < e;
}

} // namespace

class RGBATest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexParses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RGBA>("expected");
        QTest::newRow("with hash") << QStringLiteral("#FF7361") << coral;
        QTest::newRow("without hash") << QStringLiteral("FF7361") << coral;
        QTest::newRow("lower case") << QStringLiteral("ff7361") << coral;
        QTest::newRow("mixed case") << QStringLiteral("#fF7361") << coral;
        QTest::newRow("spaces around") << QStringLiteral("  #FF7361 ") << coral;
        QTest::newRow("tabs around") << QStringLiteral("\t#FF7361\t\t") << coral;
        QTest::newRow("no-break space") << QStringLiteral("\u00A0FF7361\u2003") << coral;
        QTest::newRow("blank before hash only") << QStringLiteral(" \tff7361") << coral;
        // A sign takes one of the six places, leaving five digits: 0F736 is read as 0x00F736, so
        // red is 0, green 0xF7 and blue 0x36.
        QTest::newRow("plus sign") << QStringLiteral("+0F736") << RGBA::fromRgb(0x00F736);
        QTest::newRow("plus sign after hash")
            << QStringLiteral("#+0F736") << RGBA::fromRgb(0x00F736);
        // Minus is accepted only because the value is zero; "-00001" is among the rejected rows.
        QTest::newRow("minus zero") << QStringLiteral("-00000") << RGBA::black();
        QTest::newRow("black") << QStringLiteral("#000000") << RGBA::black();
        QTest::newRow("white") << QStringLiteral("#FFFFFF") << RGBA::white();
        QTest::newRow("break accent")
            << QStringLiteral("#59CCA6") << RGBA(89 / 255.0, 204 / 255.0, 166 / 255.0, 1);
    }
    void hexParses() {
        QFETCH(QString, text);
        QFETCH(RGBA, expected);
        const auto parsed = RGBA::fromHex(text);
        QVERIFY2(parsed.has_value(), qPrintable(text));
        QVERIFY2(*parsed == expected, qPrintable(describe(*parsed)));
    }

    void hexRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("only hash") << QStringLiteral("#");
        // Line breaks are not trimmed, unlike the spaces, tabs and no-break space of the accepted
        // rows.
        QTest::newRow("line feed after") << QStringLiteral("#FF7361\n");
        QTest::newRow("line feed before") << QStringLiteral("\nFF7361");
        QTest::newRow("carriage return") << QStringLiteral("FF7361\r");
        QTest::newRow("two hashes") << QStringLiteral("##FF7361");
        QTest::newRow("three digits") << QStringLiteral("#FFF");
        QTest::newRow("seven digits") << QStringLiteral("#FF73612");
        QTest::newRow("eight digits") << QStringLiteral("FF7361FF");
        QTest::newRow("minus nonzero") << QStringLiteral("-00001");
        QTest::newRow("0x prefix") << QStringLiteral("0xFF73");
        QTest::newRow("G") << QStringLiteral("#FF73G1");
        QTest::newRow("accented letter") << QStringLiteral("#FF73\u00E91");
        QTest::newRow("fullwidth digit") << QStringLiteral("FF736\uFF11");
        QTest::newRow("blank in the middle") << QStringLiteral("FF 361");
        QTest::newRow("sign in second place") << QStringLiteral("F+7361");
        QTest::newRow("two signs") << QStringLiteral("+-0000");
        // The hash has to come before the sign: "#+0F736" parses, this does not.
        QTest::newRow("hash after sign") << QStringLiteral("+#F736");
    }
    void hexRejects() {
        QFETCH(QString, text);
        const auto parsed = RGBA::fromHex(text);
        // The message may be built even when the check passes, and parsed is empty then, so
        // value_or supplies a colour to describe.
        QVERIFY2(!parsed.has_value(), qPrintable(describe(parsed.value_or(RGBA()))));
    }

    void mix_data() {
        QTest::addColumn<RGBA>("x");
        QTest::addColumn<RGBA>("y");
        QTest::addColumn<double>("t");
        QTest::addColumn<RGBA>("expected");
        // The weight t belongs to x, the colour mix is called on, and 1 - t to y. Colours are
        // weighted by their alpha, so a clear partner lowers the alpha without darkening the other
        // colour.
        QTest::newRow("white and black")
            << RGBA::white() << RGBA::black() << 0.5 << RGBA(0.5, 0.5, 0.5, 1);
        QTest::newRow("red and clear")
            << RGBA(1, 0, 0, 1) << RGBA::clear() << 0.5 << RGBA(1, 0, 0, 0.5);
        QTest::newRow("clear and red")
            << RGBA::clear() << RGBA(1, 0, 0, 1) << 0.25 << RGBA(1, 0, 0, 0.75);
        QTest::newRow("all self") << coral << RGBA::white() << 1.0 << coral;
        QTest::newRow("all other") << coral << RGBA::black() << 0.0 << RGBA::black();
        // Alpha is 0.5 * 0.5 + 1 * 0.5 = 0.75. Red is 0.25 / 0.75 = 1/3 and blue 0.5 / 0.75 = 2/3.
        QTest::newRow("half-transparent partners")
            << RGBA(1, 0, 0, 0.5) << RGBA(0, 0, 1, 1) << 0.5 << RGBA(1 / 3.0, 0, 2 / 3.0, 0.75);
        // t outside 0...1 extrapolates rather than clamping.
        QTest::newRow("extrapolates")
            << RGBA(0.5, 0.5, 0.5, 1) << RGBA::black() << 1.5 << RGBA(0.75, 0.75, 0.75, 1);
        // The mixed alpha is 0 at every weight, so there is nothing to divide by; the result must
        // be clear rather than NaN.
        for (double t : {-1.0, 0.0, 0.3, 1.0, 2.0})
            QTest::addRow("clear and clear at %g", t)
                << RGBA::clear() << RGBA::clear() << t << RGBA::clear();
        QTest::newRow("alpha cancels out")
            << RGBA(1, 1, 1, 1) << RGBA(1, 1, 1, 1) << 2.0 << RGBA(1, 1, 1, 1);
        // Alpha would be 0.2 * 2 - 1 * 1 = -0.6, and a mix with no positive alpha comes out as
        // clear.
        QTest::newRow("negative alpha")
            << RGBA(1, 1, 1, 0.2) << RGBA(1, 1, 1, 1) << 2.0 << RGBA::clear();
        QTest::newRow("nan weight") << RGBA::white() << RGBA::black()
                                    << std::numeric_limits<double>::quiet_NaN() << RGBA::clear();
    }
    void mix() {
        QFETCH(RGBA, x);
        QFETCH(RGBA, y);
        QFETCH(double, t);
        QFETCH(RGBA, expected);
        const RGBA got = x.mix(y, t);
        QVERIFY2(near(got, expected), qPrintable(describe(got)));
    }

    void opacity() {
        const RGBA c(0.2, 0.4, 0.6, 0.8);
        QCOMPARE(c.opacity(0), RGBA(0.2, 0.4, 0.6, 0));
        // The factor multiplies the alpha the colour already has: 0.8 * 2 = 1.6.
        QCOMPARE(c.opacity(2).a, 1.6); // nothing clamps
        QCOMPARE(c.opacity(0.5), RGBA(0.2, 0.4, 0.6, 0.4));
        QCOMPARE(RGBA::white(0.3), RGBA(1, 1, 1, 0.3));
        QCOMPARE(RGBA::clear(), RGBA(0, 0, 0, 0));
    }

    void fromRgb() {
        QCOMPARE(RGBA::fromRgb(0x202022), RGBA(32 / 255.0, 32 / 255.0, 34 / 255.0, 1));
        // The top byte is ignored, whether 0xFF or 0x01; the result is opaque either way.
        QCOMPARE(RGBA::fromRgb(0xFF202022), RGBA::fromRgb(0x202022));
        QCOMPARE(RGBA::fromRgb(0x01FFA39A), RGBA::fromRgb(0xFFA39A));
        QCOMPARE(RGBA::fromRgb(0xFF7361), *RGBA::fromHex(QStringLiteral("#FF7361")));
    }

    void accentsOfSettings_data() {
        QTest::addColumn<QString>("focusAccent");
        QTest::addColumn<QString>("breakAccent");
        QTest::addColumn<RGBA>("focus");
        QTest::addColumn<RGBA>("rest");
        const RGBA mint = RGBA::fromRgb(0x59CCA6);
        QTest::newRow("defaults") << QStringLiteral("#FF7361") << QStringLiteral("#59CCA6") << coral
                                  << mint;
        QTest::newRow("green focus")
            << QStringLiteral("#00FF00") << QStringLiteral("#59CCA6") << RGBA(0, 1, 0, 1) << mint;
        // Colour names are not looked up: "green" falls back to the default focus colour, while
        // the valid break accent beside it is still used.
        QTest::newRow("named colour")
            << QStringLiteral("green") << QStringLiteral("#0000ff") << coral << RGBA(0, 0, 1, 1);
        // "#12345" is one digit short, so both accents fall back, each to its own default.
        QTest::newRow("both unparsable") << QString() << QStringLiteral("#12345") << coral << mint;
    }
    void accentsOfSettings() {
        QFETCH(QString, focusAccent);
        QFETCH(QString, breakAccent);
        QFETCH(RGBA, focus);
        QFETCH(RGBA, rest);
        Settings s;
        s.focusAccent = focusAccent;
        s.breakAccent = breakAccent;
        QCOMPARE(s.focusColor(), focus);
        QCOMPARE(s.breakColor(), rest);
    }
};

QTEST_GUILESS_MAIN(RGBATest)
#include "tst_rgba.moc"
