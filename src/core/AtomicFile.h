#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Whole-file reads and writes of the program's own files that never leave a short or empty
// file behind and never follow a link planted at the file's place.
namespace AtomicFile {

// The mode of files that hold notes or secrets.
inline constexpr QFileDevice::Permissions privateMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes `bytes` to a new temporary sibling of `path` ("<name>.tmp-XXXXXX", created with
// `permissions`, never through a link), flushes it to disk and renames it over `path`. On
// any failure (a full disk, a size limit, a read-only folder) the temporary file is removed
// and `path` keeps what it held; `error`, when given, receives the system's reason. A link
// at `path` is replaced by the file, never followed.
bool write(const QString& path, const QByteArray& bytes,
           QFileDevice::Permissions permissions = privateMode, QString* error = nullptr);

// The whole regular file at `path`, read without following a link; nothing when there is no
// such file or it cannot be read. `missing`, when given, tells whether nothing at all is
// there (as opposed to a link, a folder or a file that failed to read). A file of more than
// `maxBytes` (when not negative) is refused without being read whole.
std::optional<QByteArray> read(const QString& path, bool* missing = nullptr, qint64 maxBytes = -1);

// Moves whatever is at `path` (a file or a link, never what a link points to) to
// "<path>.unreadable-<ms since 1970>", so a file that could not be used is kept for a look
// or a repair instead of being replaced. The new path, or nothing when it could not be
// moved (`error` then receives why).
std::optional<QString> setAside(const QString& path, QString* error = nullptr);
// As setAside, for a file that may be gone meanwhile: true when it was moved or nothing (not
// even a dangling link) is at `path`.
bool setAsideIfThere(const QString& path, QString* error = nullptr);

// Removes the temporary siblings of `path` that writes cut short by a crash or a kill left
// behind. Only the names `write` makes are touched; call it before the first write.
void removeLeftovers(const QString& path);

} // namespace AtomicFile
