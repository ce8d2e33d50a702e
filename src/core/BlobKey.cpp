#include <core/BlobKey.h>

#include <core/AtomicFile.h>
#include <core/PomodoroStore.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString blobRawValue(BlobKey key) {
    switch (key) {
    case BlobKey::BgImage:
        return QStringLiteral("bg-image");
    case BlobKey::FocusSound:
        return QStringLiteral("focus-sound");
    case BlobKey::BreakSound:
        return QStringLiteral("break-sound");
    }
    return {};
}

QString blobUrl(BlobKey key) {
    const QString dir = PomodoroStore::supportDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + blobRawValue(key);
}

std::optional<QByteArray> blobData(BlobKey key) {
    const QString path = blobUrl(key);
    if (path.isEmpty())
        return std::nullopt;
    return AtomicFile::read(path, nullptr, blobMaxBytes);
}

bool blobPlayable(BlobKey key) {
    const QString path = blobUrl(key);
    if (path.isEmpty())
        return false;
    // Opened as the player would open it, but without following a link, and neither a FIFO
    // (the open cannot block) nor anything over the limit.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= blobMaxBytes;
    ::close(fd);
    return regular;
}

bool blobPut(BlobKey key, const QString& sourcePath) {
    const QString target = blobUrl(key);
    if (target.isEmpty())
        return false;
    // A FIFO or a device would block the read or never end.
    const QFileInfo info(sourcePath);
    if (!info.isFile() || info.size() > blobMaxBytes)
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Bounded: a file that grew since it was looked at is refused, not read on and on.
    const QByteArray bytes = source.read(blobMaxBytes + 1);
    if (source.error() != QFile::NoError || bytes.size() > blobMaxBytes)
        return false;
    return AtomicFile::write(target, bytes);
}

void blobRemoveLeftovers() {
    for (BlobKey key : {BlobKey::BgImage, BlobKey::FocusSound, BlobKey::BreakSound})
        if (const QString path = blobUrl(key); !path.isEmpty())
            AtomicFile::removeLeftovers(path);
}

void blobDelete(BlobKey key) {
    const QString path = blobUrl(key);
    if (!path.isEmpty())
        QFile::remove(path);
}
