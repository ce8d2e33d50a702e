/*
 * Exercises a typed preference object layered over a key-value defaults file, both kept inside a
 * temporary folder. The read tests store a value, reopen the file and compare what the property
 * returns, so a value passes through the disk before it is judged. The write tests go the other
 * way: they set a property, then open a second UserDefaults on the same path to see what was
 * stored and with which type. The remaining tests count change signals and look at the file from
 * inside a slot. Isolation rests on the file being removed before each test function and data row.
 */
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using Value = UserDefaults::Value;
// Value has to be a metatype before it can be a QTest column: addColumn, the stream into newRow
// and QFETCH pass it through the meta-type system.
Q_DECLARE_METATYPE(Value)

namespace {

// Walked to show that reading stores nothing and that setting one preference leaves the others
// unstored. A new preference has to be added here too, or those two checks pass over it.
const QStringList allKeys{
    QStringLiteral("mac.menuBar"),
    QStringLiteral("mac.hotkey"),
    QStringLiteral("mac.launchAtLogin"),
    QStringLiteral("mac.alwaysOnTop"),
    QStringLiteral("mac.sidebarPinned"),
    QStringLiteral("mac.expandedW"),
    QStringLiteral("mac.expandedH"),
    QStringLiteral("mac.compactW"),
    QStringLiteral("mac.compactH"),
    QStringLiteral("mac.dockMode"),
    QStringLiteral("mac.dockOnlyDuringSessions"),
};

QByteArray readAll(const QString& path) {
    // A file that cannot be opened gives an empty array, so a caller cannot tell a missing file
    // from an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class LocalPrefsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Nothing in this class creates the prefs folder, so the first write has to make it as well as
    // the file.
    QString path() const { return dir.path() + QStringLiteral("/prefs/defaults.json"); }

private Q_SLOTS:
    // Runs once before the tests. The variable must be set before standardPath() is asked for, or
    // that test would work in the real config folder of whoever runs it.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/xdg")).toUtf8());
    }
    // QTest calls this before each test function and again before each data row, so no row sees a
    // value stored by another. Removing a file that is not there just returns false, which is
    // ignored.
    void init() { QFile::remove(path()); }

    void defaultsWithNothingStored() {
        UserDefaults defaults(path());
        const LocalPrefs prefs(defaults);
        QCOMPARE(prefs.trayEnabled(), true);
        QCOMPARE(prefs.hotkeyEnabled(), true);
        QCOMPARE(prefs.launchAtLogin(), false);
        QCOMPARE(prefs.alwaysOnTop(), false);
        QCOMPARE(prefs.sidebarPinned(), false);
        QCOMPARE(prefs.expandedPresetWidth(), 1080.0);
        QCOMPARE(prefs.expandedPresetHeight(), 720.0);
        QCOMPARE(prefs.compactPresetWidth(), 220.0);
        QCOMPARE(prefs.compactPresetHeight(), 64.0);
        QCOMPARE(prefs.dockModeRaw(), QStringLiteral("none"));
        QCOMPARE(prefs.dockOnlyDuringSessions(), false);
        // The constants are compared with literals and not with the getters, so changing a default
        // has to be done knowingly in both places.
        QCOMPARE(LocalPrefs::defaultExpanded, QSizeF(1080, 720));
        QCOMPARE(LocalPrefs::defaultCompact, QSizeF(220, 64));
        // The defaults above come from the getters alone: no key has been filled in, and below,
        // not even the file exists.
        for (const QString& key : allKeys)
            QVERIFY2(!defaults.object(key), qPrintable(key));
        QVERIFY(!QFileInfo::exists(path()));
    }

    // What each stored value reads as; the defaults file is left exactly as it was.
    void typeTable_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        // The expected value travels as a QVariant and keeps the C++ type of its literal, which
        // typeTable compares. A size must therefore be written 900.0; a plain 900 would be an int
        // and fail the row.
        auto row = [](const char* name, const char* key, const Value& stored, const char* property,
                      const QVariant& expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << QByteArray(property)
                                << expected;
        };
        // 2^53 is 9007199254740992. Up to there a double holds every whole number; 2^53+1 lies
        // between two doubles, so it counts as not exact and the default 220 is read.
        const qint64 exact = qint64(1) << 53;
        // Bools: a bool, or a number that is exactly 0 or 1.
        row("text NO", "mac.hotkey", QStringLiteral("NO"), "hotkeyEnabled", true);
        // launchAtLogin is false by default, so a lenient reading of YES as true would show. The
        // NO row does the same with a preference that is true by default.
        row("text YES", "mac.launchAtLogin", QStringLiteral("YES"), "launchAtLogin", false);
        row("integer 0", "mac.hotkey", qint64(0), "hotkeyEnabled", false);
        row("integer 1", "mac.alwaysOnTop", qint64(1), "alwaysOnTop", true);
        row("integer 2", "mac.hotkey", qint64(2), "hotkeyEnabled", true);
        // Treating any non-zero number as true would give true here; -1 is neither 0 nor 1, so the
        // default false stands.
        row("integer -1", "mac.sidebarPinned", qint64(-1), "sidebarPinned", false);
        row("double 0", "mac.menuBar", 0.0, "trayEnabled", false);
        row("double 1", "mac.dockOnlyDuringSessions", 1.0, "dockOnlyDuringSessions", true);
        row("double 0.5", "mac.launchAtLogin", 0.5, "launchAtLogin", false);
        row("bool false", "mac.menuBar", false, "trayEnabled", false);
        row("list", "mac.hotkey", QStringList{QStringLiteral("0")}, "hotkeyEnabled", true);
        // Sizes: any number a double holds exactly.
        row("integer 900", "mac.expandedW", qint64(900), "expandedPresetWidth", 900.0);
        // Text that looks like a number is not converted for a size, so the default 1080 is read
        // and not 900.
        row("text 900", "mac.expandedW", QStringLiteral("900"), "expandedPresetWidth", 1080.0);
        row("double", "mac.expandedH", 612.5, "expandedPresetHeight", 612.5);
        row("negative", "mac.compactW", -3.0, "compactPresetWidth", -3.0);
        row("zero", "mac.compactH", qint64(0), "compactPresetHeight", 0.0);
        // A bool does not count as a number here: true reads as the default 64, not as 1.
        row("bool size", "mac.compactH", true, "compactPresetHeight", 64.0);
        row("2^53", "mac.compactW", exact, "compactPresetWidth", double(exact));
        row("2^53+1", "mac.compactW", exact + 1, "compactPresetWidth", 220.0);
        // The largest qint64 is 2^63-1, which a double would round up to 2^63, so the default is
        // used. The smallest is -2^63, a power of two that a double holds exactly, so the next row
        // reads it unchanged, negative or not.
        row("integer max", "mac.expandedW", std::numeric_limits<qint64>::max(),
            "expandedPresetWidth", 1080.0);
        row("integer min", "mac.expandedW", std::numeric_limits<qint64>::min(),
            "expandedPresetWidth", -9223372036854775808.0);
        // Dock mode: a text unchanged, a number as its decimal text, anything else "none".
        row("number 3", "mac.dockMode", qint64(3), "dockModeRaw", QStringLiteral("3"));
        row("negative number", "mac.dockMode", qint64(-12), "dockModeRaw", QStringLiteral("-12"));
        // A whole double loses its decimal point, so 3.0 and the integer 3 read as the same text.
        row("whole double", "mac.dockMode", 3.0, "dockModeRaw", QStringLiteral("3"));
        row("fraction", "mac.dockMode", 3.5, "dockModeRaw", QStringLiteral("3.5"));
        row("mode", "mac.dockMode", QStringLiteral("topLeft"), "dockModeRaw",
            QStringLiteral("topLeft"));
        // The capital and the trailing space survive: the raw mode is neither trimmed nor checked
        // against known modes at this level.
        row("unknown text", "mac.dockMode", QStringLiteral("Top "), "dockModeRaw",
            QStringLiteral("Top "));
        row("empty text", "mac.dockMode", QString(), "dockModeRaw", QString());
        row("bool mode", "mac.dockMode", true, "dockModeRaw", QStringLiteral("none"));
        row("list mode", "mac.dockMode", QStringList{QStringLiteral("top")}, "dockModeRaw",
            QStringLiteral("none"));
    }
    // Each row is stored through one UserDefaults and read through another, so what is tested is
    // the value as it comes back from the file, not one held in memory.
    void typeTable() {
        QFETCH(QString, key);
        QFETCH(Value, stored);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        UserDefaults(path()).set(key, stored);
        // Taken after the store has written the value and before any preference is read, so a
        // later difference can only come from reading.
        const QByteArray before = readAll(path());
        UserDefaults defaults(path());
        const LocalPrefs prefs(defaults);
        // The property is looked up by name. A misspelt name gives an invalid QVariant, which the
        // type check below catches.
        const QVariant read = prefs.property(property.constData());
        // The type is compared first because QVariant treats numbers of different types as equal,
        // so 900 and 900.0 would pass on value alone.
        QCOMPARE(read.metaType(), expected.metaType());
        QCOMPARE(read, expected);
        // Reading a value of the wrong type must not replace it with the default or tidy it up in
        // the file.
        QCOMPARE(readAll(path()), before);
    }

    // The value column is what the property is given; the written column is the exact alternative
    // of Value that must be found under the key.
    void setWritesAtOnceWithItsType_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("written");
        QTest::newRow("alwaysOnTop") << QByteArray("alwaysOnTop") << QVariant(true)
                                     << QStringLiteral("mac.alwaysOnTop") << Value(true);
        QTest::newRow("menu bar off") << QByteArray("trayEnabled") << QVariant(false)
                                      << QStringLiteral("mac.menuBar") << Value(false);
        QTest::newRow("width 0") << QByteArray("expandedPresetWidth") << QVariant(0.0)
                                 << QStringLiteral("mac.expandedW") << Value(0.0);
        // 80.0 has no fraction, yet it must come back from the file as a double and not as an
        // integer. The index check in the test tells the two apart.
        QTest::newRow("whole height") << QByteArray("compactPresetHeight") << QVariant(80.0)
                                      << QStringLiteral("mac.compactH") << Value(80.0);
        QTest::newRow("negative width") << QByteArray("compactPresetWidth") << QVariant(-5.5)
                                        << QStringLiteral("mac.compactW") << Value(-5.5);
        QTest::newRow("dock mode")
            << QByteArray("dockModeRaw") << QVariant(QStringLiteral("bottomRight"))
            << QStringLiteral("mac.dockMode") << Value(QStringLiteral("bottomRight"));
        // The text 3 must stay text on disk. Stored as a number it would still read back as 3, so
        // the property alone could not show the mistake.
        QTest::newRow("numeric dock text")
            << QByteArray("dockModeRaw") << QVariant(QStringLiteral("3"))
            << QStringLiteral("mac.dockMode") << Value(QStringLiteral("3"));
    }
    void setWritesAtOnceWithItsType() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(Value, written);
        {
            // This pair lives in its own scope, so it is gone before the next start is imitated
            // below.
            UserDefaults defaults(path());
            LocalPrefs prefs(defaults);
            // setProperty returns false for an unknown name or a value it cannot convert, so a
            // wrong row fails here and not at a later comparison.
            QVERIFY(prefs.setProperty(property.constData(), value));
            QCOMPARE(prefs.property(property.constData()), value);
            // On disk before the setter returned, with its own type.
            const auto onDisk = UserDefaults(path()).object(key);
            QVERIFY(onDisk.has_value());
            // Compared before the value so that a wrong type is reported as two differing indexes.
            QCOMPARE(onDisk->index(), written.index());
            QVERIFY(*onDisk == written);
            // Setting one preference must not write out the defaults of the rest, which would pin
            // them in the file.
            for (const QString& other : allKeys)
                if (other != key)
                    QVERIFY2(!defaults.object(other), qPrintable(other));
        }
        // A new store and a new preference object stand for the next run of the program, with
        // nothing but the file carried over.
        UserDefaults defaults(path());
        const LocalPrefs nextStart(defaults);
        QCOMPARE(nextStart.property(property.constData()), value);
    }

    void signalsOnlyRealChanges() {
        UserDefaults defaults(path());
        LocalPrefs prefs(defaults);
        QSignalSpy pinned(&prefs, &LocalPrefs::alwaysOnTopChanged);
        QSignalSpy width(&prefs, &LocalPrefs::expandedPresetWidthChanged);
        prefs.setAlwaysOnTop(false); // the default: no change, but written
        QCOMPARE(pinned.count(), 0);
        QCOMPARE(defaults.boolValue(QStringLiteral("mac.alwaysOnTop")), std::optional<bool>(false));
        // The first call changes false to true and signals; the second finds true already there.
        // Together they give a count of 1.
        prefs.setAlwaysOnTop(true);
        prefs.setAlwaysOnTop(true);
        QCOMPARE(pinned.count(), 1);
        QCOMPARE(pinned.at(0).at(0).toBool(), true);
        // 1080 is the default width, so although nothing was stored before, the value as read does
        // not change and no signal follows. 900 does differ.
        prefs.setExpandedPresetWidth(1080);
        QCOMPARE(width.count(), 0);
        prefs.setExpandedPresetWidth(900);
        QCOMPARE(width.count(), 1);
    }

    // A slot that sets the preference again leaves its own value in the file.
    void nestedSetWins() {
        UserDefaults defaults(path());
        LocalPrefs prefs(defaults);
        // Setting top emits the signal, and the slot sets left while the outer setter is still
        // running. The inner signal carries left, so the condition stops the recursion. If the
        // outer setter wrote its value after signalling, top would overwrite left.
        connect(&prefs, &LocalPrefs::dockModeRawChanged, &prefs, [&](const QString& v) {
            if (v == QLatin1String("top"))
                prefs.setDockModeRaw(QStringLiteral("left"));
        });
        prefs.setDockModeRaw(QStringLiteral("top"));
        QCOMPARE(prefs.dockModeRaw(), QStringLiteral("left"));
        QCOMPARE(UserDefaults(path()).string(QStringLiteral("mac.dockMode")),
                 std::optional<QString>(QStringLiteral("left")));
    }

    // Unlike alwaysOnTopChanged, this signal counts sets and not changes: setting the dock mode to
    // its default none still gives one call, and setting the same bool twice gives two.
    void dockSettingsSignal_data() {
        QTest::addColumn<QByteArrayList>("properties");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("calls");
        QTest::newRow("same dock mode")
            << QByteArrayList{"dockModeRaw"} << QVariantList{QStringLiteral("none")} << 1;
        QTest::newRow("new dock mode")
            << QByteArrayList{"dockModeRaw"} << QVariantList{QStringLiteral("left")} << 1;
        QTest::newRow("only during sessions twice")
            << QByteArrayList{"dockOnlyDuringSessions", "dockOnlyDuringSessions"}
            << QVariantList{true, true} << 2;
        // The nine values all differ from their defaults, so the zero calls cannot be explained by
        // nothing having changed.
        QTest::newRow("every other preference")
            << QByteArrayList{"trayEnabled",          "hotkeyEnabled",      "launchAtLogin",
                              "alwaysOnTop",          "sidebarPinned",      "expandedPresetWidth",
                              "expandedPresetHeight", "compactPresetWidth", "compactPresetHeight"}
            << QVariantList{false, false, true, true, true, 1.0, 2.0, 3.0, 4.0} << 0;
    }
    void dockSettingsSignal() {
        QFETCH(QByteArrayList, properties);
        QFETCH(QVariantList, values);
        QFETCH(int, calls);
        UserDefaults defaults(path());
        LocalPrefs prefs(defaults);
        int count = 0;
        // Mismatches are counted and compared after the loop, because a failed check inside the
        // lambda would leave the lambda and not the test.
        int stale = 0;
        connect(&prefs, &LocalPrefs::dockSettingsChanged, &prefs, [&] {
            ++count;
            // Called only once the new value is on disk.
            const UserDefaults disk(path());
            // The fallbacks repeat the defaults none and false, so a key not yet stored does not
            // count as a mismatch.
            if (disk.string(QStringLiteral("mac.dockMode")).value_or(QStringLiteral("none")) !=
                    prefs.dockModeRaw() ||
                disk.boolValue(QStringLiteral("mac.dockOnlyDuringSessions")).value_or(false) !=
                    prefs.dockOnlyDuringSessions())
                ++stale;
        });
        for (qsizetype i = 0; i < properties.size(); ++i)
            QVERIFY(prefs.setProperty(properties[i].constData(), values[i]));
        QCOMPARE(count, calls);
        QCOMPARE(stale, 0);
    }

    // Docking and anyone else who listens each hear of every change; nobody listening is fine.
    void dockSettingsReachEveryListener() {
        UserDefaults defaults(path());
        LocalPrefs prefs(defaults);
        prefs.setDockOnlyDuringSessions(true); // nobody listens: written, nothing called
        QCOMPARE(defaults.boolValue(QStringLiteral("mac.dockOnlyDuringSessions")),
                 std::optional<bool>(true));
        int first = 0, second = 0;
        // Both slots are connected after the set above, so that earlier call cannot be in their
        // counts.
        connect(&prefs, &LocalPrefs::dockSettingsChanged, &prefs, [&] { ++first; });
        connect(&prefs, &LocalPrefs::dockSettingsChanged, &prefs, [&] { ++second; });
        prefs.setDockModeRaw(QStringLiteral("top"));
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
    }

    // The preferences the program builds live in the user's config folder.
    void standardPathIsTheConfigFolder() {
        // The xdg part comes from initTestCase. This path is not the one init() removes, so the
        // test relies on no other test writing here.
        const QString file = dir.path() + QStringLiteral("/xdg/Larkspan/defaults.json");
        QCOMPARE(UserDefaults::standardPath(), file);
        UserDefaults defaults(UserDefaults::standardPath());
        LocalPrefs prefs(defaults);
        // Asking for the path and building both objects must leave the disk untouched; the file
        // appears with the first set.
        QVERIFY(!QFileInfo::exists(file));
        prefs.setSidebarPinned(true);
        QCOMPARE(UserDefaults(file).boolValue(QStringLiteral("mac.sidebarPinned")),
                 std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(LocalPrefsTest)
#include "tst_localprefs.moc"
