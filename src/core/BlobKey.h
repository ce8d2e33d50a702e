#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The user's media files in the support folder, named without extension.
enum class BlobKey { BgImage, FocusSound, BreakSound };

QString blobRawValue(BlobKey key);
// The file's path in the support folder; empty when there is no support folder.
QString blobUrl(BlobKey key);
// The largest media file taken: every one is read whole into memory before it is written.
inline constexpr qint64 blobMaxBytes = 64 * 1024 * 1024;
// The whole file, or nothing when it cannot be read, is a link (never followed) or is larger
// than blobMaxBytes.
std::optional<QByteArray> blobData(BlobKey key);
// Whether the file is there to be played: a regular file of at most blobMaxBytes, not a link.
bool blobPlayable(BlobKey key);

// Copies a file the user picked, byte for byte, replacing the old one as a whole. Only a
// regular file of at most blobMaxBytes is taken; anything else leaves the old media file in
// place.
bool blobPut(BlobKey key, const QString& sourcePath);
// Removes the file; errors (also a missing file) are ignored.
void blobDelete(BlobKey key);
// Removes what copies cut short by a crash left beside the media files; call it at start.
void blobRemoveLeftovers();
