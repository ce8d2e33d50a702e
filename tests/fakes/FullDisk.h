#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs part of a test against a full disk, in a child process so that nothing of it reaches
// the test itself or the machine. In the child, `prepare` writes the files a user already has
// into `dir`; then the disk is made full and `check` runs the save under test and answers
// an empty text when everything held, else what went wrong (QVERIFY cannot be used there).
//
// As root the folder is a 256 KiB tmpfs of its own, in a private mount namespace, filled to
// the last block: writes fail with "No space left on device". Elsewhere a file size limit
// of zero bytes (with SIGXFSZ ignored) stands in for it: writes fail with "File too large".
namespace FullDisk {

namespace detail {

inline bool mountTinyDisk(const QByteArray& dir) {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return false;
    // Mounts made here must never show outside the child.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("larkspan-full", dir.constData(), "tmpfs", 0, "size=256k,mode=0700") == 0;
}

inline void fill(const QByteArray& dir) {
    const QByteArray filler = dir + "/filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    // A short write may leave part of a block; tmpfs then has none left at all.
    while (fd >= 0 && ::write(fd, block, 1) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace detail

inline QString run(const QString& dir, const std::function<void()>& prepare,
                   const std::function<QString()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("no fork");
    if (pid == 0) {
        ::close(pipeFds[0]);
        const QByteArray path = QFile::encodeName(dir);
        const bool tmpfs = detail::mountTinyDisk(path);
        prepare();
        if (tmpfs) {
            detail::fill(path);
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        }
        const QByteArray verdict = check().toUtf8();
        qsizetype sent = 0;
        while (sent < verdict.size()) {
            const ssize_t n =
                ::write(pipeFds[1], verdict.constData() + sent, verdict.size() - sent);
            if (n <= 0)
                break;
            sent += n;
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray verdict;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n > 0)
            verdict.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process failed (status %1)").arg(status);
    return QString::fromUtf8(verdict);
}

} // namespace FullDisk
