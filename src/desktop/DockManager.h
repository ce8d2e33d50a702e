#pragma once

#include <WindowSystem.h>

#include <QHash>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

// Keeps the windows of other programs out of the strip or column of the docked main window:
// fits them into the remaining rectangle, remembers where each was before its first move,
// puts them all back on request and, after undocking, lets windows that hugged the old
// boundary grow back over the freed band. Never moves this program's windows or the
// sibling program's.
class DockManager {
public:
    struct Saved {
        WindowSystem::WindowId window = 0;
        qint64 pid = 0;
        QRectF frame;
        bool maximized = false;
    };

    static DockManager& shared();
    // `system` must outlive the manager.
    explicit DockManager(WindowSystem& system);

    // The sibling program's process, when it runs; its windows are never moved.
    std::function<std::optional<qint64>()> siblingPid;
    // This program's process; its windows are never moved.
    qint64 ownPid;

    // Records the remaining rectangle and visible frame, then fits every eligible window
    // into `remaining`.
    void push(const QRectF& remaining, const QRectF& visibleFrame);
    // Forgets the last push and puts every moved window back, last moved first.
    void restoreAll();
    // Stretches windows that hug an inner edge of `previousRemaining` back to the matching
    // edge of `visibleFrame`.
    void reclaim(const QRectF& previousRemaining, const QRectF& visibleFrame);
    // Pushes again with the last remaining rectangle, when there is one.
    void reapply();

    const QList<Saved>& saved() const { return m_saved; }
    std::optional<QRectF> lastRemaining() const { return m_lastRemaining; }
    std::optional<QRectF> lastVisibleFrame() const { return m_lastVisibleFrame; }
    WindowSystem& windowSystem() { return m_system; }

private:
    QList<WindowSystem::Window> eligible(const QRectF& visibleFrame);

    WindowSystem& m_system;
    QList<Saved> m_saved;
    std::optional<QRectF> m_lastRemaining;
    std::optional<QRectF> m_lastVisibleFrame;
    // The frames restoreAll() just asked for. A window manager applies moves later, so a
    // reclaim right after a restore would still read the pushed frames and undo the restore.
    QHash<WindowSystem::WindowId, QRectF> m_restored;
};
