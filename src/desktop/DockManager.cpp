#include <desktop/DockManager.h>

#include <desktop/DockGeometry.h>
#include <desktop/ScreenFrames.h>

#include <core/AtomicFile.h>
#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <platform/X11WindowSystem.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

DockManager::DockManager(WindowSystem& system, const QString& recordPath)
    : ownPid(QCoreApplication::applicationPid()), m_system(system), m_recordPath(recordPath) {}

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

// A record file is a few hundred bytes per window; anything far larger is not one.
constexpr qint64 recordLimit = 1024 * 1024;

QJsonArray rectJson(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

std::optional<QRectF> rectFrom(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return std::nullopt;
    for (const QJsonValue& v : a)
        if (!v.isDouble())
            return std::nullopt;
    const QRectF r(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    return usable(r) ? std::optional(r) : std::nullopt;
}

// A whole number in [0, limit] stored as a JSON number.
std::optional<qint64> countFrom(const QJsonValue& value, double limit) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!(d >= 0 && d <= limit) || d != std::floor(d))
        return std::nullopt;
    return qint64(d);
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
    writeRecord();
}

void DockManager::restoreAll() {
    m_lastRemaining.reset();
    m_lastVisibleFrame.reset();
    m_restored.clear();
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it)
        if (const std::optional<QRectF> frame = putBack(*it))
            m_restored.insert(it->window, *frame);
    m_saved.clear();
    removeRecord();
}

std::optional<QRectF> DockManager::putBack(const Saved& saved) {
    // Window ids are reused: one that now belongs to another program is not ours to move.
    const std::optional<qint64> owner = m_system.ownerOf(saved.window);
    if (!owner || *owner != saved.pid)
        return std::nullopt;
    // The screen it stood on may have gone meanwhile: it comes back onto the screens there
    // are now rather than out of sight.
    const QRectF frame = onScreens(saved.frame).value_or(saved.frame);
    m_system.setFrame(saved.window, frame);
    if (saved.maximized)
        m_system.setMaximized(saved.window, true);
    return frame;
}

std::optional<QRectF> DockManager::onScreens(const QRectF& frame) const {
    if (!screenFrames)
        return frame;
    return DockGeometry::withinScreens(frame, screenFrames());
}

void DockManager::reclaim(const QRectF& previousRemaining, const QRectF& visibleFrame) {
    const QHash<WindowSystem::WindowId, QRectF> restored = std::exchange(m_restored, {});
    if (!m_system.trusted())
        return;
    for (const WindowSystem::Window& w : eligible(visibleFrame)) {
        const auto it = restored.constFind(w.id);
        if (it == restored.constEnd())
            continue;
        const QRectF f = *it;
        const QRectF r = DockGeometry::reclaimed(f, previousRemaining, visibleFrame);
        if (r != f)
            m_system.setFrame(w.id, r);
    }
}

void DockManager::reapply() {
    if (m_lastRemaining && m_lastVisibleFrame)
        push(*m_lastRemaining, *m_lastVisibleFrame);
}

// The record: the last remaining rectangle and visible frame, and every moved window with
// its owner, its frame from before the first move and whether it was maximised.
void DockManager::writeRecord() {
    if (m_recordPath.isEmpty() || !m_lastRemaining || !m_lastVisibleFrame)
        return;
    QJsonArray windows;
    for (const Saved& s : std::as_const(m_saved))
        windows.append(QJsonObject{{QStringLiteral("window"), double(s.window)},
                                   {QStringLiteral("pid"), double(s.pid)},
                                   {QStringLiteral("frame"), rectJson(s.frame)},
                                   {QStringLiteral("maximized"), s.maximized}});
    const std::optional<QByteArray> bytes =
        ModelJson::write({{QStringLiteral("remaining"), rectJson(*m_lastRemaining)},
                          {QStringLiteral("visibleFrame"), rectJson(*m_lastVisibleFrame)},
                          {QStringLiteral("windows"), windows}});
    // Every activation of another window pushes again; most pushes move nothing new.
    if (!bytes || *bytes == m_recorded)
        return;
    if (AtomicFile::write(m_recordPath, *bytes))
        m_recorded = *bytes;
}

void DockManager::removeRecord() {
    if (m_recordPath.isEmpty() || m_recorded.isEmpty())
        return;
    if (QFile::remove(m_recordPath) || !QFile::exists(m_recordPath))
        m_recorded.clear();
}

bool DockManager::recover() {
    if (m_recordPath.isEmpty())
        return false;
    // A write cut short by the crash may have left its temporary file.
    AtomicFile::removeLeftovers(m_recordPath);
    // Never read through a link planted at its place.
    const std::optional<QByteArray> bytes = AtomicFile::read(m_recordPath);
    if (!bytes)
        return false;
    // Whatever it held, the record has done its work after this one attempt.
    QFile::remove(m_recordPath);
    m_recorded.clear();

    const std::optional<QJsonValue> root =
        bytes->size() <= recordLimit ? ModelJson::read(*bytes) : std::nullopt;
    if (!root || !root->isObject())
        return false;
    const QJsonObject record = root->toObject();
    QList<Saved> saved;
    for (const QJsonValue& v : record.value(QStringLiteral("windows")).toArray()) {
        const QJsonObject o = v.toObject();
        const auto window = countFrom(o.value(QStringLiteral("window")), 0xFFFFFFFF);
        const auto pid = countFrom(o.value(QStringLiteral("pid")), 0x7FFFFFFF);
        const auto frame = rectFrom(o.value(QStringLiteral("frame")));
        const QJsonValue maximized = o.value(QStringLiteral("maximized"));
        if (!window || *window == 0 || !pid || !frame || !maximized.isBool())
            continue;
        // The file is outside input: a frame far beyond the screens would make the window
        // unreachable (or overflow the window system's coordinates), so it comes back onto them.
        const std::optional<QRectF> within = onScreens(*frame);
        if (!within)
            continue;
        saved.append({WindowSystem::WindowId(*window), *pid, *within, maximized.toBool()});
    }
    // Last moved first, as restoreAll() does.
    for (auto it = saved.crbegin(); it != saved.crend(); ++it)
        putBack(*it);
    return rectFrom(record.value(QStringLiteral("remaining"))).has_value();
}
