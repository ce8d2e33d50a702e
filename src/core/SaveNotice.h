#pragma once

#include <QByteArray>
#include <QString>

class Notifier;

// Tells the user that one of their files is not being saved, so a full disk or a read-only
// folder is never silent: the first failed save of a streak posts "Larkspan could not save
// your data: <reason>"; later failures stay quiet until a save of the same file has
// succeeded in between. A failure before any notifier is installed is told on installing.
class SaveNotice {
public:
    void setNotifier(Notifier* notifier);

    // Writes `bytes` whole over `path` (AtomicFile::write, readable by the user only) and
    // records the outcome. When `setAsideFirst` is set, whatever stands at `path` (a file that
    // could not be read, a link) is first moved aside and the flag cleared; when it cannot be
    // moved, it is not replaced either. True when the file was written.
    bool write(const QString& path, const QByteArray& bytes, bool& setAsideFirst);

    // Records the outcome of one save.
    void saved();
    void failed(const QString& reason);

    static QString text(const QString& reason);

private:
    void tell();

    Notifier* m_notifier = nullptr;
    // The reason of the streak of failures under way, empty while saves succeed.
    QString m_reason;
    bool m_told = false;
};
