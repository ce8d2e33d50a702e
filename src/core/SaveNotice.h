#pragma once

#include <QString>

class Notifier;

// Tells the user that one of their files is not being saved, so a full disk or a read-only
// folder is never silent: the first failed save of a streak posts "Larkspan could not save
// your data: <reason>"; later failures stay quiet until a save of the same file has
// succeeded in between. A failure while no notifier is installed is told by the next one.
class SaveNotice {
public:
    void setNotifier(Notifier* notifier) { m_notifier = notifier; }

    // Records the outcome of one save.
    void saved() { m_told = false; }
    void failed(const QString& reason);

    static QString text(const QString& reason);

private:
    Notifier* m_notifier = nullptr;
    bool m_told = false;
};
