#include "DockManager.h"

#include "DockGeometry.h"

#include <X11WindowSystem.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

DockManager& DockManager::shared() {
    static X11WindowSystem* system = new X11WindowSystem(X11WindowSystem::applicationConnection());
    static DockManager* instance = new DockManager(*system);
    return *instance;
}

DockManager::DockManager(WindowSystem& system)
    : ownPid(QCoreApplication::applicationPid()), m_system(system) {}

QList<WindowSystem::Window> DockManager::eligible(const QRectF& visibleFrame) {
    const std::optional<qint64> sibling = siblingPid ? siblingPid() : std::nullopt;
    QList<WindowSystem::Window> result;
    for (const WindowSystem::Window& w : m_system.windows()) {
        if (w.pid != 0 && (w.pid == ownPid || (sibling && w.pid == *sibling)))
            continue;
        if (!w.frame.intersects(visibleFrame))
            continue;
        result.append(w);
    }
    return result;
}

namespace {

bool usable(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

} // namespace

void DockManager::push(const QRectF& remaining, const QRectF& visibleFrame) {
    m_lastRemaining = remaining;
    m_lastVisibleFrame = visibleFrame;
    m_restored.clear();
    // Fitting into nothing would shrink every window to nothing.
    if (!usable(remaining) || !m_system.trusted())
        return;
    for (const WindowSystem::Window& w : eligible(visibleFrame)) {
        const QRectF target = DockGeometry::fit(w.frame, remaining);
        if (target == w.frame)
            continue;
        const bool known = std::any_of(m_saved.cbegin(), m_saved.cend(),
                                       [&](const Saved& s) { return s.window == w.id; });
        if (!known)
            m_saved.append({w.id, w.pid, w.frame, w.maximized});
        // A maximised window ignores a new frame until it is no longer maximised.
        if (w.maximized)
            m_system.setMaximized(w.id, false);
        m_system.setFrame(w.id, target);
    }
}

void DockManager::restoreAll() {
    m_lastRemaining.reset();
    m_lastVisibleFrame.reset();
    m_restored.clear();
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        // Window ids are reused: one that now belongs to another program is not ours to move.
        const std::optional<qint64> owner = m_system.ownerOf(it->window);
        if (!owner || *owner != it->pid)
            continue;
        m_system.setFrame(it->window, it->frame);
        m_restored.insert(it->window, it->frame);
        if (it->maximized)
            m_system.setMaximized(it->window, true);
    }
    m_saved.clear();
}

void DockManager::reclaim(const QRectF& previousRemaining, const QRectF& visibleFrame) {
    const QHash<WindowSystem::WindowId, QRectF> restored = std::exchange(m_restored, {});
    if (!m_system.trusted())
        return;
    for (const WindowSystem::Window& w : eligible(visibleFrame)) {
        const QRectF f = restored.value(w.id, w.frame);
        const QRectF r = DockGeometry::reclaimed(f, previousRemaining, visibleFrame);
        if (r != f)
            m_system.setFrame(w.id, r);
    }
}

void DockManager::reapply() {
    if (m_lastRemaining && m_lastVisibleFrame)
        push(*m_lastRemaining, *m_lastVisibleFrame);
}
