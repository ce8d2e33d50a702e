#pragma once

#include <platform/WindowSystem.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// Keeps the windows of other programs out of the strip or column of the docked main window:
// fits them into the remaining rectangle, remembers where each was before its first move,
// puts them all back on request and, after undocking, lets the windows it had moved that
// hugged the old boundary grow back over the freed band. Never moves this program's windows
// or the sibling program's.
//
// With a record file, what it moved is also kept on disk from the moment of each push until
// everything is back, so that windows squeezed by a run that crashed can be put back by the
// next one.
class DockManager {
public:
    struct Saved {
        WindowSystem::WindowId window = 0;
        qint64 pid = 0;
        QRectF frame;
        bool maximized = false;
    };

    // `system` must outlive the manager. `recordPath` names the file that keeps the moved
    // windows across a crash; empty keeps nothing.
    explicit DockManager(WindowSystem& system, const QString& recordPath = {});

    // The sibling program's process, when it runs; its windows are never moved.
    std::function<std::optional<qint64>()> siblingPid;
    // This program's process; its windows are never moved.
    qint64 ownPid;
    // The frames of all screens. A window is put back only within them, whether from the
    // record or after a push; without this hook, saved frames are taken as they stand.
    std::function<QList<QRectF>()> screenFrames;

    // Records the remaining rectangle and visible frame, then fits every eligible window
    // into `remaining`.
    void push(const QRectF& remaining, const QRectF& visibleFrame);
    // Forgets the last push and puts every moved window back, last moved first.
    void restoreAll();
    // Stretches windows that hug an inner edge of `previousRemaining` back to the matching
    // edge of `visibleFrame`. Only windows the last restoreAll() put back are considered: a
    // window this process never moved (one left against the boundary by a crashed run, or
    // placed there by its user) is not its to stretch.
    void reclaim(const QRectF& previousRemaining, const QRectF& visibleFrame);
    // Pushes again with the last remaining rectangle, when there is one.
    void reapply();
    // At start: puts back the windows a previous run moved and never gave back (it ended
    // without restoring them), each only while it still exists and belongs to the same
    // process, then forgets the record. True when that run ended docked to an edge.
    bool recover();

    const QList<Saved>& saved() const { return m_saved; }
    std::optional<QRectF> lastRemaining() const { return m_lastRemaining; }
    std::optional<QRectF> lastVisibleFrame() const { return m_lastVisibleFrame; }
    WindowSystem& windowSystem() { return m_system; }

private:
    QList<WindowSystem::Window> eligible(const QRectF& visibleFrame);
    // Puts one saved window back, onto the screens there are now; where it went, or nothing
    // when it is gone or no longer its owner's.
    std::optional<QRectF> putBack(const Saved& saved);
    // `frame` kept within the screens; nothing when there is no screen.
    std::optional<QRectF> onScreens(const QRectF& frame) const;
    void writeRecord();
    void removeRecord();

    WindowSystem& m_system;
    QList<Saved> m_saved;
    std::optional<QRectF> m_lastRemaining;
    std::optional<QRectF> m_lastVisibleFrame;
    // The frames restoreAll() just asked for. A window manager applies moves later, so a
    // reclaim right after a restore would still read the pushed frames and undo the restore.
    QHash<WindowSystem::WindowId, QRectF> m_restored;
    QString m_recordPath;
    // What the record file holds now; empty while there is none.
    QByteArray m_recorded;
};
