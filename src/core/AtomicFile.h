#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Whole-file writes that never leave a short or empty file behind.
namespace AtomicFile {

// The mode of files that hold notes or secrets.
inline constexpr QFileDevice::Permissions privateMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes `bytes` to a new temporary sibling of `path` ("<name>.XXXXXX", created with
// `permissions`, never through a link), flushes it to disk and renames it over `path`. On
// any failure (a full disk, a size limit, a read-only folder) the temporary file is removed
// and `path` keeps what it held; `error`, when given, receives the system's reason. A link
// at `path` is replaced by the file, never followed.
bool write(const QString& path, const QByteArray& bytes,
           QFileDevice::Permissions permissions = privateMode, QString* error = nullptr);

} // namespace AtomicFile
