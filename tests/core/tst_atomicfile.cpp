/*
 * Checks AtomicFile on real files: replacing content, reading plain files, setting a file aside
 * under a new name and removing stray temporaries. Each test works in a temporary folder of its
 * own, and several compare the folder's listing, so a file left behind fails them as wrong content
 * would. Written content is read back through a plain QFile helper, which keeps the checks of
 * writing independent of AtomicFile::read.
 */
#include "fakes/FullDisk.h"

#include <core/AtomicFile.h>
#include <core/Time.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class AtomicFileTest : public QObject {
    Q_OBJECT

    static QByteArray read(const QString& path) {
        // A file that cannot be opened gives the same empty array as an empty file, so a test that
        // expects no content needs another sign that the file exists.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Owner, group and others; Qt's "user" bits repeat the owner's for the current user.
    static QFile::Permissions mode(const QString& path) {
        return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    static QStringList entries(const QString& dir) {
        // QDir::System brings in dangling links and FIFOs, and QDir::Hidden brings in dot files.
        // Folders are not listed.
        return QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

private Q_SLOTS:
    void writesAndReplacesWithTheModeAsked() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("state.json"));
        QVERIFY(AtomicFile::write(path, "first"));
        QCOMPARE(read(path), QByteArray("first"));
        QCOMPARE(mode(path), QFile::ReadOwner | QFile::WriteOwner);
        // The mode comes from the call and not from the file being replaced: it goes from 0600 to
        // 0644 here. Empty data is a valid write that leaves an empty file.
        QVERIFY(AtomicFile::write(
            path, "", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(read(path), QByteArray());
        QCOMPARE(mode(path),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("state.json")});
    }

    void replacesALinkInsteadOfWritingThroughIt() {
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QVERIFY(AtomicFile::write(victim, "keep me", AtomicFile::privateMode));
        const QString path = dir.filePath(QStringLiteral("session.json"));
        QVERIFY(QFile::link(victim, path));
        // Written through the link, these bytes would land in `victim`. The link itself has to
        // give way to a regular file.
        QVERIFY(AtomicFile::write(path, "cookies"));
        QCOMPARE(read(victim), QByteArray("keep me"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(read(path), QByteArray("cookies"));
    }

    void failureKeepsTheOldFileAndLeavesNoTemporary() {
        QTemporaryDir dir;
        QString error;
        // The parent folder does not exist, so there is nowhere to put the data.
        QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("missing/state.json")), "x",
                                   AtomicFile::privateMode, &error));
        QVERIFY(!error.isEmpty());

        // A directory in the way: the rename fails after the data was written.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        // A file inside means the folder cannot be removed as an empty one to make room for the
        // new file.
        QFile inside(dir.filePath(QStringLiteral("taken/old")));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        QVERIFY(!AtomicFile::write(path, "new", AtomicFile::privateMode, &error));
        QVERIFY(QFileInfo(path).isDir());
        // The folder `taken` is not a file and does not show, so an empty list means that no
        // temporary stayed behind.
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void fullDiskKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bg-image"));
        // The first function writes the old file, the second tries to replace it and returns what
        // went wrong, with an empty string for success. It reports by text because the bare return
        // in QVERIFY does not fit a function that returns a QString.
        const QString verdict = FullDisk::run(
            dir.path(), [&] { AtomicFile::write(path, QByteArray(5000, 'a')); },
            [&]() -> QString {
                QString error;
                // The 100 new bytes would fit into the space the old 5000 take up, so the failure
                // expected here is that of finding room for a second file beside the old one.
                if (AtomicFile::write(path, QByteArray(100, 'b'), AtomicFile::privateMode, &error))
                    return QStringLiteral("a write on a full disk reported success");
                if (error.isEmpty())
                    return QStringLiteral("no reason given");
                if (read(path) != QByteArray(5000, 'a'))
                    return QStringLiteral("the old file changed");
                // The list is sorted by name, so `bg-image` comes first. A `filler` beside it is
                // accepted; any other name counts as left behind.
                const QStringList left = entries(dir.path());
                if (left != QStringList{QStringLiteral("bg-image")} &&
                    left != (QStringList{QStringLiteral("bg-image"), QStringLiteral("filler")}))
                    return QStringLiteral("left behind: ") + left.join(QLatin1Char(' '));
                return {};
            });
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void readsOnlyPlainFiles() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("state.json"));
        QVERIFY(AtomicFile::write(file, "{}"));
        // The flag starts at the opposite of what is expected, which shows that a successful read
        // clears it. The failed read below then has to set it again.
        bool missing = true;
        QCOMPARE(AtomicFile::read(file, &missing), std::optional<QByteArray>("{}"));
        QVERIFY(!missing);

        QVERIFY(!AtomicFile::read(dir.filePath(QStringLiteral("none")), &missing));
        QVERIFY(missing);

        // A link is not followed, a folder or a FIFO is not a file; none counts as missing.
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(file, link));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& path : {link, fifo, dir.path()}) {
            QVERIFY(!AtomicFile::read(path, &missing));
            QVERIFY(!missing);
        }
    }

    void setAsideMovesTheLinkNotItsTarget() {
        QTemporaryDir dir;
        // The clock stands at 1234, the number that ends the names below, so they can be written
        // out exactly.
        ManualClock clock(1234);
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QVERIFY(AtomicFile::write(victim, "keep me"));
        const QString path = dir.filePath(QStringLiteral("session.json"));
        QVERIFY(QFile::link(victim, path));
        QCOMPARE(AtomicFile::setAside(path), std::optional<QString>(path + ".unreadable-1234"));
        QCOMPARE(QFileInfo(path + ".unreadable-1234").symLinkTarget(), victim);
        // exists() follows links and is false for a dangling one too; isSymLink() rules out that
        // the link is still there.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        QCOMPARE(read(victim), QByteArray("keep me"));

        // A second file kept in the same millisecond never replaces the first.
        QVERIFY(AtomicFile::write(path, "second"));
        // The name ending in 1234 is taken, so a counter follows it: -1 here, and -2 for the third
        // one below.
        QCOMPARE(AtomicFile::setAside(path), std::optional<QString>(path + ".unreadable-1234-1"));
        QCOMPARE(read(path + ".unreadable-1234-1"), QByteArray("second"));
        QCOMPARE(QFileInfo(path + ".unreadable-1234").symLinkTarget(), victim);

        QString error;
        // Nothing is at `path` any more. That is an error with a reason for setAside, but a
        // success for setAsideIfThere.
        QVERIFY(!AtomicFile::setAside(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(AtomicFile::setAsideIfThere(path));
        // A dangling link is something there.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
        // The result would also be true with nothing at `path`, so the two checks after it show
        // that the link really moved.
        QVERIFY(AtomicFile::setAsideIfThere(path));
        QVERIFY(QFileInfo(path + ".unreadable-1234-2").isSymLink());
        QVERIFY(!QFileInfo(path).isSymLink());
    }

    void removesOnlyItsOwnLeftovers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("state.json"));
        // A leftover is the file's own name, ".tmp-" and six letters or digits. Of the names kept
        // here, "abc" is too short, "abcdefg" too long, "ab-def" has a hyphen among its six, and
        // the last belongs to another file.
        const QStringList kept{QStringLiteral("state.json"),
                               QStringLiteral("state.json.backup"),
                               QStringLiteral("state.json.unreadable-1234"),
                               QStringLiteral("state.json.tmp-abc"),
                               QStringLiteral("state.json.tmp-abcdefg"),
                               QStringLiteral("state.json.tmp-ab-def"),
                               QStringLiteral("defaults.json.tmp-aB3dE9")};
        for (const QString& name : kept)
            QVERIFY(AtomicFile::write(dir.filePath(name), "x"));
        QVERIFY(AtomicFile::write(dir.filePath(QStringLiteral("state.json.tmp-aB3dE9")), "x"));
        QVERIFY(AtomicFile::write(dir.filePath(QStringLiteral("state.json.tmp-ZZZ000")), "x"));
        AtomicFile::removeLeftovers(path);
        QStringList expected = kept;
        // The folder is listed by name, so the expected names must be in that order too.
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomicfile.moc"
