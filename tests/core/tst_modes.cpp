/*
 * Checks that dock modes and session end alert styles turn into their raw strings and back, and
 * that malformed strings are refused. The dock mode test walks the expected names by index, so the
 * order of allDockModes is under test as well. One table of bad strings is fed to both parsers.
 */
#include <core/DockMode.h>
#include <core/SessionEndAlertStyle.h>

#include <QTest>

class ModesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dockModes() {
        const QStringList raws{"none",    "top",      "bottom",     "left",       "right",
                               "topLeft", "topRight", "bottomLeft", "bottomRight"};
        // A wrong size ends the test here, before the loop indexes allDockModes by positions of
        // raws.
        QCOMPARE(qsizetype(allDockModes.size()), raws.size());
        for (qsizetype i = 0; i < raws.size(); ++i) {
            const DockMode m = allDockModes[size_t(i)];
            QCOMPARE(rawValue(m), raws[i]);
            QCOMPARE(dockModeFromRaw(raws[i]), std::optional<DockMode>(m));
            // Edges hold places 1 to 4 and corners 5 to 8; "none", at 0, is neither.
            QCOMPARE(isEdge(m), i >= 1 && i <= 4);
            QCOMPARE(isCorner(m), i >= 5);
        }
    }

    void unknownRawValues_data() {
        QTest::addColumn<QString>("raw");
        QTest::newRow("empty") << QString();
        QTest::newRow("case") << QStringLiteral("TopLeft");
        QTest::newRow("upper") << QStringLiteral("BANNER");
        QTest::newRow("blank") << QStringLiteral(" top");
        QTest::newRow("number") << QStringLiteral("3");
        QTest::newRow("spaced") << QStringLiteral("full screen");
        QTest::newRow("snake") << QStringLiteral("top_left");
    }
    void unknownRawValues() {
        QFETCH(QString, raw);
        QVERIFY(!dockModeFromRaw(raw));
        QVERIFY(!sessionEndAlertStyleFromRaw(raw));
    }

    void alertStyles() {
        for (auto s : {SessionEndAlertStyle::Off, SessionEndAlertStyle::Banner,
                       SessionEndAlertStyle::Fullscreen})
            QCOMPARE(sessionEndAlertStyleFromRaw(rawValue(s)),
                     std::optional<SessionEndAlertStyle>(s));
        // The literals pin the spelling; the round trip above would still pass if both directions
        // changed together.
        QCOMPARE(rawValue(SessionEndAlertStyle::Off), QStringLiteral("off"));
        QCOMPARE(rawValue(SessionEndAlertStyle::Banner), QStringLiteral("banner"));
        QCOMPARE(rawValue(SessionEndAlertStyle::Fullscreen), QStringLiteral("fullscreen"));
    }
};

QTEST_GUILESS_MAIN(ModesTest)
#include "tst_modes.moc"
