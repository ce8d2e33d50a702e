/*
 * Writes a file and tells the user about failures. write() ends in saved() or failed(), and a
 * failure met without a notifier waits in m_reason until setNotifier() calls tell().
 */
#include <core/SaveNotice.h>

#include <core/AtomicFile.h>
#include <core/Notifier.h>

void SaveNotice::setNotifier(Notifier* notifier) {
    m_notifier = notifier;
    tell();
}

bool SaveNotice::write(const QString& path, const QByteArray& bytes, bool& setAsideFirst) {
    QString error;
    if (setAsideFirst) {
        if (!AtomicFile::setAsideIfThere(path, &error)) {
            failed(error);
            return false;
        }
        // Cleared only after the move worked, so a failed move is tried again at the next write.
        setAsideFirst = false;
    }
    if (!AtomicFile::write(path, bytes, AtomicFile::privateMode, &error)) {
        failed(error);
        return false;
    }
    saved();
    return true;
}

void SaveNotice::saved() {
    m_reason.clear();
    m_told = false;
}

void SaveNotice::failed(const QString& reason) {
    // The first reason of a streak stays; an empty one gets a text, as an empty m_reason means no
    // failure.
    if (m_reason.isEmpty())
        m_reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    tell();
}

void SaveNotice::tell() {
    if (m_told || m_reason.isEmpty() || !m_notifier)
        return;
    m_notifier->post(text(m_reason));
    m_told = true;
}

QString SaveNotice::text(const QString& reason) {
    return QStringLiteral("Larkspan could not save your data: ") + reason;
}
