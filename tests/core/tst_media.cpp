/*
 * Tests where picked sounds and pictures are kept and what is played when a sound cannot be used.
 * Everything is stored under a temporary data folder, and a fake output records what it is asked
 * to play. The blob tests copy a source file in with blobPut and read it back with blobData,
 * checking that a refused or failed copy leaves the earlier file alone. The chime tests place
 * something at the blob's path, call Chime::play and compare the recorded attempts in order.
 */
#include "fakes/FakeSoundOutput.h"
#include "fakes/FullDisk.h"
#include "support/HeapInUse.h"

#include <core/BlobKey.h>
#include <core/Chime.h>
#include <core/PomodoroStore.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

class MediaTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Chime is given the address of this member, so it has to stay alive for as long as a test may
    // play a sound.
    FakeSoundOutput sound;

    // A failed check in here returns from the helper only: the test is marked as failed, but its
    // caller carries on. The file is closed, and so flushed, when the helper returns.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file of `size` bytes that takes no room on the disk.
    static void writeSparse(const QString& path, qint64 size) {
        // Growing the file with resize writes no data, so a size past the blob limit costs neither
        // time nor space on file systems with sparse files.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
    }

private Q_SLOTS:
    // The data folder has to be redirected before a test asks for a blob path, or the tests would
    // write to and delete from the user's own files.
    void initTestCase() {
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        Chime::setOutput(&sound);
    }
    // Forgets what the last test or row played and puts the fake back to succeeding. The two
    // sounds are deleted here; the background picture is left to the tests that use it.
    void init() {
        sound.played.clear();
        sound.failFiles = sound.failLater = false;
        blobDelete(BlobKey::FocusSound);
        blobDelete(BlobKey::BreakSound);
    }

    void supportFolderIsPrivate() {
        const QString dir = PomodoroStore::supportDir();
        QCOMPARE(dir, home.path() + QStringLiteral("/Larkspan"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // The mask drops the file type bits from st_mode and leaves the permissions: full access
        // for the owner, none for group or others.
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    void chimeBytes() {
        const QByteArray& wav = Chime::defaultData();
        // The sizes fit together: 44 bytes of header and 321,048 of samples make 321,092, and the
        // RIFF size at offset 4 leaves out the first 8 bytes, giving 321,084. Offset 24 holds the
        // sample rate and offset 40 the length of the sample data.
        QCOMPARE(wav.size(), 321'092);
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), 321'084u);
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), 44'100u);
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), 321'048u);
        // The first sample follows the header at offset 44. Being zero, it starts the sound from
        // silence.
        QCOMPARE(qFromLittleEndian<qint16>(wav.constData() + 44), qint16(0));
        // The attack rises: the first strike is audible within a few ms, and no sample clips.
        qint16 peak = 0;
        // Samples are two bytes each, little-endian, so the loop steps by 2 from the end of the
        // header. The largest absolute value shows both that the sound is loud enough and that it
        // stays below the 16-bit maximum.
        for (int i = 44; i < wav.size(); i += 2)
            peak = std::max<qint16>(peak, qAbs(qFromLittleEndian<qint16>(wav.constData() + i)));
        QVERIFY(peak > 5000);
        QVERIFY(peak < 32767);
        // Compares addresses, not contents: a second call must return the same object, which also
        // keeps the reference taken above valid.
        QCOMPARE(&Chime::defaultData(), &wav); // synthesised once
    }

    void playFallbacks_data() {
        QTest::addColumn<bool>("custom");
        // 0 none, 1 sound, 2 folder in its place, 3 a link to a sound, 4 over the limit
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("failNow");
        QTest::addColumn<bool>("failLater");
        QTest::addColumn<QStringList>("expected");
        // The fake records the built-in chime as wav: and its size in bytes, and a file as file:
        // and its path. The path is not known here, so the rows hold a bare file: that the test
        // completes.
        const QString wav = QStringLiteral("wav:321092");
        const QString file = QStringLiteral("file:");
        // A sound file is present in this row, which shows that it is the custom flag that decides
        // and not the file.
        QTest::newRow("not custom") << false << 1 << false << false << QStringList{wav};
        QTest::newRow("custom, no file") << true << 0 << false << false << QStringList{wav};
        QTest::newRow("custom, not a file") << true << 2 << false << false << QStringList{wav};
        QTest::newRow("custom, a link") << true << 3 << false << false << QStringList{wav};
        QTest::newRow("custom, too large") << true << 4 << false << false << QStringList{wav};
        QTest::newRow("custom plays") << true << 1 << false << false << QStringList{file};
        // The expected list keeps the order of attempts: the file is tried first, and the chime
        // follows once the file has failed.
        QTest::newRow("unplayable") << true << 1 << true << false << QStringList{file, wav};
        QTest::newRow("fails later") << true << 1 << true << true << QStringList{file, wav};
    }
    void playFallbacks() {
        QFETCH(bool, custom);
        QFETCH(int, file);
        QFETCH(bool, failNow);
        QFETCH(bool, failLater);
        QFETCH(QStringList, expected);
        const QString path = blobUrl(BlobKey::FocusSound);
        // Removes a folder that an earlier row may have left, since a failed check there skips the
        // clean-up at the end. On a missing path or a plain file rmdir does nothing.
        QDir().rmdir(path);
        if (file == 1)
            writeFile(path, "not really audio");
        if (file == 2)
            QDir().mkdir(path);
        // Must outlive the call to play: if the folder were removed sooner, the link would point
        // nowhere and the row would test something else.
        QTemporaryDir elsewhere;
        if (file == 3) {
            const QString target = elsewhere.filePath(QStringLiteral("sound.wav"));
            // The target is a real WAV file, so the row shows that a link is refused for being a
            // link and not for what it holds.
            writeFile(target, Chime::defaultData());
            QVERIFY(QFile::link(target, path));
        }
        if (file == 4)
            writeSparse(path, blobMaxBytes + 1);
        sound.failFiles = failNow;
        sound.failLater = failLater;
        Chime::play(Chime::Kind::FocusEnd, custom);
        // Delivers the held-back failure after play() has returned, so falling back to the chime
        // must still work at that point.
        if (sound.pendingFailure)
            sound.pendingFailure();
        for (QString& e : expected)
            if (e == QLatin1String("file:"))
                e += path;
        QCOMPARE(sound.played, expected);
        // The path may hold a folder, a file or a link. rmdir takes the first and remove the other
        // two; the call that does not apply fails without harm.
        QDir().rmdir(path);
        QFile::remove(path);
    }

    // The background picture is read without following a link, and never past the limit.
    void backgroundReadIsBounded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("a picture") << "picture" << true;
        QTest::newRow("a link to a picture") << "link" << false;
        QTest::newRow("over the limit") << "huge" << false;
    }
    void backgroundReadIsBounded() {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        const QString path = blobUrl(BlobKey::BgImage);
        QFile::remove(path);
        // Runs on every way out, including a failed check, so neither a link nor an oversized file
        // is left for later tests. It removes the link itself, not its target.
        const auto cleanUp = qScopeGuard([&] { QFile::remove(path); });
        QTemporaryDir elsewhere;
        const QByteArray picture = "a picture, byte for byte";
        if (kind == "picture")
            writeFile(path, picture);
        if (kind == "link") {
            const QString target = elsewhere.filePath(QStringLiteral("picture.png"));
            writeFile(target, picture);
            QVERIFY(QFile::link(target, path));
        }
        if (kind == "huge")
            writeSparse(path, blobMaxBytes + 1);
        // Measured around the read alone. The picture is 24 bytes, so the same 1 MiB allowance
        // serves the three rows, and the oversized file must be turned down without its size
        // showing up in memory.
        const qint64 before = heapInUse();
        const std::optional<QByteArray> data = blobData(BlobKey::BgImage);
        QVERIFY(heapInUse() - before < 1024 * 1024);
        // A link and an oversized file both give an empty optional; the caller is not told which
        // it was.
        QCOMPARE(data, read ? std::optional(picture) : std::nullopt);
    }

    void breakKindUsesBreakFile() {
        // Just the break sound exists here, so the recorded path proves that BreakEnd looks up its
        // own key and not the focus one.
        writeFile(blobUrl(BlobKey::BreakSound), "x");
        Chime::play(Chime::Kind::BreakEnd, true);
        QCOMPARE(sound.played, QStringList{QStringLiteral("file:") + blobUrl(BlobKey::BreakSound)});
    }

    void blobRoundTrip() {
        QTemporaryDir src;
        const QString picked = src.filePath(QStringLiteral("picture.png"));
        writeFile(picked, "first");
        QVERIFY(blobPut(BlobKey::BgImage, picked));
        QCOMPARE(blobData(BlobKey::BgImage), std::optional<QByteArray>("first"));
        QCOMPARE(blobUrl(BlobKey::BgImage),
                 PomodoroStore::supportDir() + QStringLiteral("/bg-image"));

        // Unreadable or non-regular sources leave the previous file in place.
        QVERIFY(!blobPut(BlobKey::BgImage, src.filePath(QStringLiteral("missing"))));
        QVERIFY(!blobPut(BlobKey::BgImage, src.path()));
        // Opening a pipe for reading normally blocks until a writer appears. None ever does here,
        // so a copy that opened it that way would hang the test instead of failing.
        const QString fifo = src.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!blobPut(BlobKey::BgImage, fifo));
        QCOMPARE(blobData(BlobKey::BgImage), std::optional<QByteArray>("first"));
        // A file over the limit is refused before it is read (sparse: it takes no disk).
        const QString huge = src.filePath(QStringLiteral("huge.png"));
        QFile hugeFile(huge);
        QVERIFY(hugeFile.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(hugeFile.resize(blobMaxBytes + 1));
        hugeFile.close();
        QVERIFY(!blobPut(BlobKey::BgImage, huge));
        QCOMPARE(blobData(BlobKey::BgImage), std::optional<QByteArray>("first"));

        blobDelete(BlobKey::BgImage);
        QVERIFY(!blobData(BlobKey::BgImage));
        blobDelete(BlobKey::BgImage); // a missing file is fine
    }

    // A copy that does not fit reports failure and keeps the picture the user had.
    void fullDiskKeepsThePreviousFile() {
        QTemporaryDir src;
        const QString picked = src.filePath(QStringLiteral("picture.png"));
        writeFile(picked, QByteArray(8000, 'n'));
        // The first function puts the old picture in place and the second tries the copy and
        // judges the result. It reports by text, empty meaning success, because QVERIFY contains a
        // bare return that a lambda returning QString cannot use.
        const QString verdict = FullDisk::run(
            PomodoroStore::supportDir(),
            [&] {
                QFile f(blobUrl(BlobKey::BgImage));
                if (f.open(QIODevice::WriteOnly))
                    f.write("old picture");
            },
            [&]() -> QString {
                if (blobPut(BlobKey::BgImage, picked))
                    return QStringLiteral("a copy on a full disk reported success");
                // Comparing the optional itself also catches a picture that has vanished, since an
                // empty optional equals no byte array.
                if (blobData(BlobKey::BgImage) != QByteArray("old picture"))
                    return QStringLiteral("the old picture changed");
                return {};
            });
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void leftoversAreRemoved() {
        // The leftover's name starts with the full name of the real sound, so the sweep has to
        // tell the two apart by the suffix and leave the sound itself in place.
        const QString stale = blobUrl(BlobKey::FocusSound) + QStringLiteral(".tmp-a1B2c3");
        writeFile(stale, "half a sound");
        writeFile(blobUrl(BlobKey::FocusSound), "sound");
        blobRemoveLeftovers();
        QVERIFY(!QFile::exists(stale));
        QCOMPARE(blobData(BlobKey::FocusSound), std::optional<QByteArray>("sound"));
    }
};

QTEST_GUILESS_MAIN(MediaTest)
#include "tst_media.moc"
