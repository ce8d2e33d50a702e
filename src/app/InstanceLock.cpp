#include <app/InstanceLock.h>

#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most of a lock file looked at: a real one holds a process id and two names.
constexpr qsizetype lockInfoBytes = 4096;

// What a lock file says about its holder: the process id, the program's name and the host
// name, a line each (as QLockFile writes them). Nothing for anything else.
struct LockInfo {
    qint64 pid = 0;
    QString host;
};

std::optional<LockInfo> parseLockInfo(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = lines.at(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return LockInfo{pid, QString::fromUtf8(lines.at(2))};
}

std::optional<QByteArray> readSome(int fd) {
    QByteArray bytes(lockInfoBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace

InstanceLock::InstanceLock(const QString& path) : m_path(path) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::clearStale() {
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return true;
    // A link is never a lock this program made: removed, never followed.
    if (S_ISLNK(st.st_mode)) {
        ::unlink(name.constData());
        return true;
    }
    if (!S_ISREG(st.st_mode))
        return true;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    const std::optional<QByteArray> bytes = readSome(fd);
    const std::optional<LockInfo> info = bytes ? parseLockInfo(*bytes) : std::nullopt;
    if (info && !info->host.isEmpty() && info->host != QSysInfo::machineHostName()) {
        ::close(fd);
        m_holderPid = info->pid;
        m_holderHost = info->host;
        return false;
    }
    // The holder of a lock keeps the file locked for as long as it lives: a file nobody has
    // locked is stale, whatever it says (an empty one included). Removed only when it is
    // still the file looked at, so a lock another start has just made stays.
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(name.constData(), &st) == 0 && st.st_dev == opened.st_dev &&
        st.st_ino == opened.st_ino)
        ::unlink(name.constData());
    ::close(fd);
    return true;
}

InstanceLock::Outcome InstanceLock::acquire() {
    m_holderPid = 0;
    m_holderHost.clear();
    if (m_path.isEmpty())
        return Outcome::Unavailable;
    if (!clearStale())
        return Outcome::OtherHost;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Held for as long as the program runs; only a holder that is gone frees it early.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::Taken;
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_lock.reset();
        return Outcome::Unavailable;
    }
    qint64 pid = 0;
    QString host, app;
    if (m_lock->getLockInfo(&pid, &host, &app)) {
        m_holderPid = pid;
        m_holderHost = host;
    }
    m_lock.reset();
    if (!m_holderHost.isEmpty() && m_holderHost != QSysInfo::machineHostName())
        return Outcome::OtherHost;
    return Outcome::Busy;
}
