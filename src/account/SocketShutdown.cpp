/*
 * Walks the process's open descriptors, keeps those that are connected TCP sockets whose peer
 * matches the port and host, and shuts each down, counting the successes. A descriptor that fails
 * any check is passed over, so one closed since the listing does not stop the walk.
 */
#include <account/SocketShutdown.h>

#include <QDir>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// The peer of the connected TCP socket `fd`, when it is one.
bool peerOf(int fd, QHostAddress& address, quint16& port) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    int type = 0;
    socklen_t typeLength = sizeof type;
    // SOCK_STREAM alone also admits Unix stream sockets; the address family below rules those out.
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    if (peer.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
        address = QHostAddress(reinterpret_cast<const sockaddr*>(in));
        // The port arrives in network byte order and must be swapped before the caller compares
        // it.
        port = ntohs(in->sin_port);
        return true;
    }
    if (peer.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        address = QHostAddress(reinterpret_cast<const sockaddr*>(in6));
        port = ntohs(in6->sin6_port);
        return true;
    }
    return false;
}

bool sameHost(const QHostAddress& peer, const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return peer.isLoopback();
    const QHostAddress wanted(host);
    if (wanted.isNull())
        return true; // a name: the port alone tells the service's connections apart
    return peer.isEqual(wanted, QHostAddress::TolerantConversion);
}

} // namespace

int shutDownConnectionsTo(const QString& host, quint16 port) {
    int count = 0;
    // QDir::System is needed because sockets are not regular files.
    const QStringList entries =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& entry : entries) {
        bool number = false;
        const int fd = entry.toInt(&number);
        QHostAddress peer;
        quint16 peerPort = 0;
        if (!number || !peerOf(fd, peer, peerPort) || peerPort != port || !sameHost(peer, host))
            continue;
        // Closing instead would free the number for reuse while its owner still holds it.
        if (::shutdown(fd, SHUT_RDWR) == 0)
            ++count;
    }
    return count;
}
