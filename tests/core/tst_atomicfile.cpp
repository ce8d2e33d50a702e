#include <AtomicFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class AtomicFileTest : public QObject {
    Q_OBJECT

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Owner, group and others; Qt's "user" bits repeat the owner's for the current user.
    static QFile::Permissions mode(const QString& path) {
        return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    static QStringList entries(const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

private Q_SLOTS:
    void writesAndReplacesWithTheModeAsked() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("state.json"));
        QVERIFY(AtomicFile::write(path, "first"));
        QCOMPARE(read(path), QByteArray("first"));
        QCOMPARE(mode(path), QFile::ReadOwner | QFile::WriteOwner);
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
        QVERIFY(AtomicFile::write(path, "cookies"));
        QCOMPARE(read(victim), QByteArray("keep me"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(read(path), QByteArray("cookies"));
    }

    void failureKeepsTheOldFileAndLeavesNoTemporary() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("missing/state.json")), "x",
                                   AtomicFile::privateMode, &error));
        QVERIFY(!error.isEmpty());

        // A directory in the way: the rename fails after the data was written.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        QFile inside(dir.filePath(QStringLiteral("taken/old")));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        QVERIFY(!AtomicFile::write(path, "new", AtomicFile::privateMode, &error));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(entries(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomicfile.moc"
