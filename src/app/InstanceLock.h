#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock file that keeps a second program off one data folder, whatever session bus (or
// none) each start sees: two programs saving over each other's notes would lose what the
// first one typed. A lock counts only while a live process of this host holds it. Whatever
// else stands at its place (an empty or garbled file a power cut left, a link, a lock whose
// process is gone) is removed, never followed. A lock of another host is left alone: from
// here nobody can tell whether that program still runs.
class InstanceLock {
public:
    enum class Outcome {
        // This start holds the lock.
        Taken,
        // A live program of this host holds it.
        Busy,
        // A program on another host holds it (see holderHost()).
        OtherHost,
        // No lock can be made here (no such folder, a read-only one): nobody is kept out.
        Unavailable,
    };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock, held until this object goes.
    Outcome acquire();

    QString path() const { return m_path; }
    // Who holds the lock when acquire() did not take it; 0 and empty when unknown.
    qint64 holderPid() const { return m_holderPid; }
    QString holderHost() const { return m_holderHost; }

private:
    // Removes what stands at the lock's place without being a live lock of this host; false
    // when a lock of another host stands there.
    bool clearStale();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_holderPid = 0;
    QString m_holderHost;
};
