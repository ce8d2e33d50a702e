#include "BlobKey.h"

#include "AtomicFile.h"
#include "PomodoroStore.h"

#include <QFile>
#include <QFileInfo>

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
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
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
