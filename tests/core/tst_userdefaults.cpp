/*
 * Checks a typed key-value store kept in a JSON file: which types survive a save, when it writes
 * and signals, and what it does with files it cannot read or cannot save. Tests write through one
 * store and usually open a second on the same path, so the answer comes from disk and not from
 * memory. Some put raw bytes in place before the first store opens. The tests share one temporary
 * folder, which is emptied before each of them. A store built with an empty path keeps its values
 * in memory only.
 */
#include "SameDefaultsValue.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FullDisk.h"

#include <core/SaveNotice.h>
#include <core/Time.h>
#include <core/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using Value = UserDefaults::Value;
// Lets the value type be a column in a QTest table; the optional form below does the same for rows
// that expect nothing to be read.
Q_DECLARE_METATYPE(Value)
using MaybeValue = std::optional<Value>;
Q_DECLARE_METATYPE(MaybeValue)

namespace {

// How many of the typed getters answer for the key: exactly one when types are kept apart.
int typedAnswers(const UserDefaults& d, const QString& key) {
    // Each getter that answers adds one, so an integer 1 that also passed as a bool would give 2,
    // and a missing key gives 0.
    return int(d.boolValue(key).has_value()) + int(d.integer(key).has_value()) +
           int(d.doubleValue(key).has_value()) + int(d.string(key).has_value()) +
           int(d.stringArray(key).has_value());
}

// A file that cannot be opened reads the same as an empty one, so tests that care about the
// difference check for existence as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, and the file is closed on return, so a store opened afterwards sees
// all the bytes. The folder must exist already.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class UserDefaultsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.path() + QStringLiteral("/Larkspan/defaults.json"); }

private Q_SLOTS:
    // Removes and recreates the folder under the same name, so every test and data row starts
    // without a settings file or its parent folder.
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void roundTripKeepsTypes_data() {
        QTest::addColumn<Value>("value");
        // Stored as a double, 9007199254740993 would come back as 9007199254740992.
        const qint64 big = (qint64(1) << 53) + 1; // no double holds it
        QTest::newRow("true") << Value(true);
        QTest::newRow("false") << Value(false);
        QTest::newRow("integer 0") << Value(qint64(0));
        QTest::newRow("integer 1") << Value(qint64(1));
        QTest::newRow("integer 900") << Value(qint64(900));
        QTest::newRow("integer 2^53+1") << Value(big);
        QTest::newRow("integer max") << Value(std::numeric_limits<qint64>::max());
        QTest::newRow("integer min") << Value(std::numeric_limits<qint64>::min());
        // As plain JSON numbers, 900.0 and the integer 900 could look alike, so the file has to
        // record which type was set.
        QTest::newRow("whole double") << Value(900.0);
        QTest::newRow("double 0") << Value(0.0);
        QTest::newRow("double -0") << Value(-0.0);
        QTest::newRow("double 1") << Value(1.0);
        QTest::newRow("fraction") << Value(0.1);
        QTest::newRow("huge double") << Value(1e300);
        QTest::newRow("tiny double") << Value(5e-324);
        // JSON has no literal for NaN or the infinities, so these need some other form in the
        // file.
        QTest::newRow("nan") << Value(std::nan(""));
        QTest::newRow("inf") << Value(HUGE_VAL);
        QTest::newRow("-inf") << Value(-HUGE_VAL);
        QTest::newRow("text") << Value(QStringLiteral("topLeft"));
        QTest::newRow("numeric text") << Value(QStringLiteral("900"));
        QTest::newRow("empty text") << Value(QString());
        QTest::newRow("unicode text") << Value(QStringLiteral("Ünïcödé \"quoted\" 🍅"));
        // Half of a surrogate pair has no valid UTF-8 encoding, so writing it out as ordinary text
        // would change it.
        QTest::newRow("lone surrogate") << Value(QStringLiteral("a") + QChar(0xD800));
        QTest::newRow("empty list") << Value(QStringList());
        QTest::newRow("list") << Value(
            QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")});
    }
    void roundTripKeepsTypes() {
        QFETCH(Value, value);
        const QString key = QStringLiteral("k");
        {
            // The first store goes out of scope before the file is read again, so nothing it holds
            // in memory can help the second one.
            UserDefaults d(path());
            d.set(key, value);
            QVERIFY(sameValue(*d.object(key), value));
        }
        const UserDefaults again(path());
        const auto read = again.object(key);
        QVERIFY(read.has_value());
        QCOMPARE(read->index(), value.index());
        // NaN is not equal to itself and -0.0 equals 0.0, so a plain == would fail the first row
        // and miss a lost sign in the other.
        QVERIFY(sameValue(*read, value));
        QCOMPARE(typedAnswers(again, key), 1);
    }

    void typedGettersAreStrict() {
        UserDefaults d(QString{});
        d.set(QStringLiteral("b"), true);
        d.set(QStringLiteral("i"), 1);
        d.set(QStringLiteral("d"), 1.0);
        // A string literal converts to bool by the language's built-in rules before it converts to
        // a class type, so this also shows that it is stored as text.
        d.set(QStringLiteral("s"), "1");
        QCOMPARE(d.boolValue(QStringLiteral("b")), std::optional<bool>(true));
        QVERIFY(!d.integer(QStringLiteral("b")));
        QCOMPARE(d.integer(QStringLiteral("i")), std::optional<qint64>(1));
        // No getter converts: the integer 1 is neither true nor 1.0, and the text "1" is not a
        // number.
        QVERIFY(!d.boolValue(QStringLiteral("i")));
        QVERIFY(!d.doubleValue(QStringLiteral("i")));
        QCOMPARE(d.doubleValue(QStringLiteral("d")), std::optional<double>(1.0));
        QVERIFY(!d.integer(QStringLiteral("d")));
        QCOMPARE(d.string(QStringLiteral("s")), std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!d.integer(QStringLiteral("s")));
        QVERIFY(!d.object(QStringLiteral("missing")));
        QCOMPARE(typedAnswers(d, QStringLiteral("missing")), 0);
    }

    // Entries a person or a newer version wrote: sensible numbers are read, anything else
    // reads as nothing and survives the next write untouched.
    void handEditedEntries_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<MaybeValue>("expected");
        // A bare number takes its type from its form, 1.5 a double and 900 an integer. The tag
        // makes 900 a double.
        QTest::newRow("bare fraction") << QByteArray("1.5") << MaybeValue(1.5);
        QTest::newRow("bare integer") << QByteArray("900") << MaybeValue(qint64(900));
        QTest::newRow("tagged fraction") << QByteArray("{\"double\": 0.25}") << MaybeValue(0.25);
        QTest::newRow("tagged integer") << QByteArray("{\"double\": 900}") << MaybeValue(900.0);
        QTest::newRow("null") << QByteArray("null") << MaybeValue();
        QTest::newRow("bad tag") << QByteArray("{\"double\": \"x\"}") << MaybeValue();
        // A tagged number must have the tag as its only key; one key more and the entry reads as
        // nothing.
        QTest::newRow("extra tag key") << QByteArray("{\"double\": 1, \"u\": 2}") << MaybeValue();
        QTest::newRow("object") << QByteArray("{\"w\": 1}") << MaybeValue();
        QTest::newRow("mixed list") << QByteArray("[\"a\", 1]") << MaybeValue();
    }
    void handEditedEntries() {
        QFETCH(QByteArray, json);
        QFETCH(MaybeValue, expected);
        QDir().mkpath(dir.path() + QStringLiteral("/Larkspan"));
        writeAll(path(), "{\"k\": " + json + "}");
        UserDefaults d(path());
        const auto read = d.object(QStringLiteral("k"));
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(read->index(), expected->index());
            QVERIFY(sameValue(*read, *expected));
        }
        // Setting another key rewrites the file, which is the moment when an entry the store could
        // not understand might be lost.
        d.set(QStringLiteral("other"), true);
        const UserDefaults again(path());
        QCOMPARE(again.object(QStringLiteral("k")).has_value(), expected.has_value());
        // Such an entry reads as nothing whether it was kept or dropped, so only the raw bytes can
        // show that it is still there.
        if (!expected) // unknown shapes are written back as they were
            QVERIFY(readAll(path()).contains(QByteArray("\"k\"")));
    }

    void folderCreatedOnFirstWrite() {
        UserDefaults d(path());
        QVERIFY(!d.object(QStringLiteral("k")));
        // Neither reading nor removing a key that does not exist touches the disk, so the folder
        // is still absent afterwards.
        d.remove(QStringLiteral("k"));
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/Larkspan")));
        d.set(QStringLiteral("k"), 2);
        QVERIFY(QFileInfo::exists(path()));
        QCOMPARE(UserDefaults(path()).integer(QStringLiteral("k")), std::optional<qint64>(2));
    }

    void everySetWritesButSignalsOnlyChanges() {
        UserDefaults d(path());
        QSignalSpy spy(&d, &UserDefaults::changed);
        d.set(QStringLiteral("k"), true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("k"));
        // With the file deleted, its return after the next set proves that the unchanged value was
        // written again.
        QVERIFY(QFile::remove(path()));
        d.set(QStringLiteral("k"), true); // same value: written again, no signal
        QCOMPARE(spy.count(), 1);
        QCOMPARE(UserDefaults(path()).boolValue(QStringLiteral("k")), std::optional<bool>(true));
        d.set(QStringLiteral("k"), 1); // same JSON-ish value, different type: a change
        QCOMPARE(spy.count(), 2);
        d.remove(QStringLiteral("k"));
        QCOMPARE(spy.count(), 3);
        QVERIFY(!UserDefaults(path()).object(QStringLiteral("k")));
        // Removing a key that is already gone is not a change, so the signal count stays at 3.
        d.remove(QStringLiteral("k"));
        QCOMPARE(spy.count(), 3);
    }

    void unreadableFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("not json at all");
        QTest::newRow("truncated") << QByteArray("{\"mac.hotkey\": fal");
        // A file with no bytes is not valid JSON either, so it is set aside like the others. The
        // array below is valid JSON but has no keys at its root.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[true]");
        // The length is given because the first byte is zero, and without it the data would end
        // there.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }
    void unreadableFileIsKeptAside() {
        QFETCH(QByteArray, bytes);
        // Fixes the time that goes into the backup's name, so the test can look for the exact
        // suffix 1700000000123.
        ManualClock clock(1'700'000'000'123.0);
        QDir().mkpath(dir.path() + QStringLiteral("/Larkspan"));
        writeAll(path(), bytes);
        {
            UserDefaults d(path());
            QVERIFY(!d.object(QStringLiteral("mac.hotkey")));
            QCOMPARE(readAll(path()), bytes); // reading never rewrites
            // The backup is made at the first write, not when the file is opened. The second set
            // finds a good file and has nothing to set aside.
            d.set(QStringLiteral("mac.hotkey"), false);
            d.set(QStringLiteral("mac.menuBar"), true); // backs up only once
        }
        const QString backup = path() + QStringLiteral(".unreadable-1700000000123");
        QVERIFY(QFileInfo::exists(backup));
        QCOMPARE(readAll(backup), bytes);
        // Exactly the new settings file and the backup, so no temporary file is left over.
        QCOMPARE(QDir(dir.path() + QStringLiteral("/Larkspan")).entryList(QDir::Files).size(), 2);
        const UserDefaults again(path());
        QCOMPARE(again.boolValue(QStringLiteral("mac.hotkey")), std::optional<bool>(false));
        QCOMPARE(again.boolValue(QStringLiteral("mac.menuBar")), std::optional<bool>(true));
    }

    void linkIsNeverFollowed() {
        ManualClock clock(1'700'000'000'123.0);
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        // The target is valid JSON with a readable key, so getting nothing back can only come from
        // the path being a link.
        writeAll(victim, "{\"mac.hotkey\": false}");
        QDir().mkpath(dir.path() + QStringLiteral("/Larkspan"));
        QVERIFY(QFile::link(victim, path()));
        UserDefaults d(path());
        QVERIFY(!d.object(QStringLiteral("mac.hotkey")));
        // The write moves the link itself aside and puts a regular file in its place. The file it
        // pointed to keeps its bytes, and the backup still points there.
        d.set(QStringLiteral("mac.menuBar"), false);
        QCOMPARE(readAll(victim), QByteArray("{\"mac.hotkey\": false}"));
        QVERIFY(!QFileInfo(path()).isSymLink());
        QCOMPARE(QFileInfo(path() + QStringLiteral(".unreadable-1700000000123")).symLinkTarget(),
                 victim);
        QCOMPARE(UserDefaults(path()).boolValue(QStringLiteral("mac.menuBar")),
                 std::optional<bool>(false));
    }

    void staleTemporaryFileIsRemovedAtStart() {
        QDir().mkpath(dir.path() + QStringLiteral("/Larkspan"));
        writeAll(path(), "{\"k\": 1}");
        const QString stale = path() + QStringLiteral(".tmp-x1Y2z3");
        // Holds a different value from the real file, so reading 1 shows that the leftover was not
        // picked up. Opening the store is enough to delete it.
        writeAll(stale, "{\"k\": 2}");
        const UserDefaults d(path());
        QCOMPARE(d.integer(QStringLiteral("k")), std::optional<qint64>(1));
        QVERIFY(!QFileInfo::exists(stale));
    }

    void fullDiskKeepsTheLastSave() {
        const QString folder = dir.path() + QStringLiteral("/Larkspan");
        QDir().mkpath(folder);
        // The first callback saves one value, and the second tries two more and reports what went
        // wrong as text, empty when all is well. QVERIFY cannot be used in a callback that returns
        // a value.
        const QString verdict = FullDisk::run(
            folder, [&] { UserDefaults(path()).set(QStringLiteral("mac.hotkey"), false); },
            [&]() -> QString {
                const QByteArray before = readAll(path());
                FakeNotifier notifier;
                UserDefaults d(path());
                d.setNotifier(&notifier);
                d.set(QStringLiteral("mac.dockMode"), QStringLiteral("left"));
                d.set(QStringLiteral("mac.menuBar"), false);
                // The second condition matters: if the first save had never happened, both reads
                // would be empty and compare as equal.
                if (readAll(path()) != before || !before.contains("mac.hotkey"))
                    return QStringLiteral("defaults.json changed: ") +
                           QString::fromUtf8(readAll(path()));
                // Hidden files are listed too, so a half-written temporary file would be found
                // under any name. The filler file is expected here.
                for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                    if (name != QLatin1String("defaults.json") && name != QLatin1String("filler"))
                        return QStringLiteral("left behind: ") + name;
                // Two saves fail, but only one notice may be shown.
                if (notifier.titles.size() != 1 ||
                    !notifier.titles.first().startsWith(SaveNotice::text(QString())))
                    return QStringLiteral("notices: ") + notifier.titles.join(QLatin1Char('|'));
                // The values stay in memory for the rest of the run.
                if (d.string(QStringLiteral("mac.dockMode")) != QStringLiteral("left"))
                    return QStringLiteral("the value was lost from memory");
                return {};
            });
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void withoutPathNothingIsWritten() {
        const QString before = QDir::currentPath();
        // Makes the empty temporary folder the current one, so a file written under a relative
        // name would land where the last check looks, hidden files included.
        QDir::setCurrent(dir.path());
        UserDefaults d{QString()};
        d.set(QStringLiteral("k"), 5);
        QCOMPARE(d.integer(QStringLiteral("k")), std::optional<qint64>(5));
        QDir::setCurrent(before);
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void standardPath_data() {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("xdgConfig");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home") << QByteArray("/home/u") << QByteArray()
                              << QStringLiteral("/home/u/.config/Larkspan/defaults.json");
        // The configuration folder wins over the home folder when both are set, and its trailing
        // slash does not end up doubled in the result.
        QTest::newRow("xdg") << QByteArray("/home/u") << QByteArray("/cfg/")
                             << QStringLiteral("/cfg/Larkspan/defaults.json");
        QTest::newRow("xdg without home")
            << QByteArray() << QByteArray("/cfg") << QStringLiteral("/cfg/Larkspan/defaults.json");
        // Without a usable folder the path is empty, which a store takes as memory only. The file
        // system root and relative folders count as unusable.
        QTest::newRow("no home") << QByteArray() << QByteArray() << QString();
        QTest::newRow("root as home") << QByteArray("/") << QByteArray() << QString();
        QTest::newRow("relative home") << QByteArray("home") << QByteArray() << QString();
        QTest::newRow("relative xdg, no home") << QByteArray() << QByteArray("cfg") << QString();
    }
    void standardPath() {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, xdgConfig);
        QFETCH(QString, expected);
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home);
        if (xdgConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdgConfig);
        // The result is kept and the environment put back before the comparison, because a failed
        // QCOMPARE returns at once and would leave the changed variables to later tests.
        const QString path = UserDefaults::standardPath();
        qputenv("HOME", oldHome);
        // A null value means the variable was not set at all, so it is removed again instead of
        // being left behind empty.
        if (oldXdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldXdg);
        QCOMPARE(path, expected);
    }
};

// These tests need only a core application, so they run without a display.
QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "tst_userdefaults.moc"
