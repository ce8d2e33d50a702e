/*
 * Replaces, reads and moves whole files with plain POSIX calls, because the guarantees rest on
 * open flags, fsync and rename. write() fills a new sibling and renames it over the target, so a
 * reader finds the old content or the new, not a mixture. A sibling left by a killed write() is
 * recognised by removeLeftovers() through the same infix and suffix length. setAside() renames
 * too, but looks for a free name first. The functions keep no state between calls.
 */
#include <core/AtomicFile.h>

#include <core/Time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Qt's permission flags have other values than the mode bits, so each is translated by itself;
// privateMode becomes 0600.
mode_t modeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    if (p & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        mode |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

// removeLeftovers() tests for this same set of characters; one added here alone would leave its
// files unswept.
const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Temporary siblings are "<name>.tmp-" and six letters or digits: a name no user gives a
// backup copy, so leftovers can be swept without touching anything else.
const QLatin1String tempInfix(".tmp-");
constexpr int tempLetters = 6;

QByteArray randomSuffix() {
    QByteArray s(tempLetters, Qt::Uninitialized);
    // sizeof counts the closing NUL, 63 in all, so bounded(62) gives 0 to 61 and the NUL is not
    // picked.
    for (char& c : s)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return s;
}

// Returns false so that a caller can report and leave in one statement.
bool fail(QString* error, int code) {
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
           QString* error) {
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return fail(error, ENOENT);
    const mode_t mode = modeOf(permissions);

    QByteArray temp;
    int fd = -1;
    // Only a name already taken leads to another try; any other error would come back the same
    // each time.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + tempInfix.latin1() + randomSuffix();
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return fail(error, errno);
    }
    if (fd < 0)
        return fail(error, EEXIST);

    // For failures while fd is open. The code is passed by value, since close and unlink may
    // change errno.
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(error, code);
    };
    // The umask may have narrowed the mode; the file gets exactly what was asked.
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take less than asked: if 4096 of 10000 bytes go out, the next round sends
        // the remaining 5904.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        data += n;
        left -= n;
    }
    // A full disk can show only here, when the data reaches the device.
    if (::fsync(fd) != 0)
        return abandon(errno);
    // The descriptor is given up even when close fails, so abandon(), which would close it again,
    // is not used from here on.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(error, code);
    }
    // The sibling is in the target's own folder, so the rename stays within one folder and
    // replaces the target in one step. Coming after the fsync, it cannot put a name on data that
    // has not reached the disk.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(error, code);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<QByteArray> read(const QString& path, bool* missing, qint64 maxBytes) {
    if (missing)
        *missing = false;
    const QByteArray name = QFile::encodeName(path);
    // No link is followed, and a FIFO planted here cannot block the open.
    const int fd = name.isEmpty()
                       ? -1
                       : ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // An empty name never reached open, so errno says nothing about it. A link fails with
        // ELOOP and does not count as missing.
        if (missing)
            *missing = name.isEmpty() || errno == ENOENT;
        return std::nullopt;
    }
    struct stat st {};
    const bool capped = maxBytes >= 0;
    // The open descriptor is checked, not the path, so the file examined is the one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (capped && st.st_size > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    // The size is only a hint for the allocation; the loop reads until the end of the file.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        // A file that grows while it is read is refused once it passes the limit.
        if (capped && bytes.size() + n > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
    ::close(fd);
    return bytes;
}

std::optional<QString> setAside(const QString& path, QString* error) {
    const QString base = path + QStringLiteral(".unreadable-") + QString::number(qint64(nowMs()));
    const QByteArray from = QFile::encodeName(path);
    // Never over an earlier copy that was kept in the same millisecond.
    for (int n = 0; n < 100; ++n) {
        // The first try has the bare time, the next ones end in "-1", "-2" and so on up to "-99".
        const QString aside = n == 0 ? base : base + QLatin1Char('-') + QString::number(n);
        const QByteArray to = QFile::encodeName(aside);
        struct stat st {};
        // rename would silently replace a file of that name. lstat also sees a dangling link as
        // taken.
        if (::lstat(to.constData(), &st) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) != 0) {
            fail(error, errno);
            return std::nullopt;
        }
        return aside;
    }
    fail(error, EEXIST);
    return std::nullopt;
}

bool setAsideIfThere(const QString& path, QString* error) {
    struct stat st {};
    // Any other lstat error goes on to setAside(), whose rename then reports the reason.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return true;
    return setAside(path, error).has_value();
}

void removeLeftovers(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + tempInfix;
    const QDir dir = info.absoluteDir();
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        // For "notes.json" the prefix is "notes.json.tmp-", 15 characters, so only names of
        // exactly 21 pass. The temporary file of a write() still under way would match too and be
        // unlinked before its rename.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + tempLetters)
            continue;
        const bool ours = std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        });
        if (ours)
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

} // namespace AtomicFile
