/*
 * Keeps a list of windows in memory and answers the WindowSystem interface from it, so code that
 * moves windows can run without a desktop. A test fills the list with add(), lets the code under
 * test make its calls, then reads the log, the reserved strips and the windows themselves. A new
 * frame goes through a queue first: flush() copies it into the list, either at once or, with
 * deferMoves set, when the test asks for it.
 */
#pragma once

#include <platform/WindowSystem.h>

#include <QList>
#include <QMap>

// Windows held in memory; every change is logged so a test can check what moved, in which
// order.
class FakeWindowSystem : public WindowSystem {
public:
    struct Call {
        // "frame", "maximize", "unmaximize", "allDesktops", "oneDesktop", "reserve", "release"
        QString what;
        WindowId window;
        QRectF frame;
    };

    bool isTrusted = true;
    // Like a window manager, apply moves only later (on flush()).
    bool deferMoves = false;
    QList<QPair<WindowId, QRectF>> pending;
    QList<Window> list;
    QList<Call> calls;

    Window& add(WindowId id, qint64 pid, const QRectF& frame, bool maximized = false) {
        // The reference points into the list, as find()'s pointer does, so a later add() may leave
        // either dangling.
        list.append({id, pid, frame, maximized});
        return list.last();
    }
    Window* find(WindowId id) {
        for (Window& w : list)
            if (w.id == id)
                return &w;
        return nullptr;
    }
    QList<WindowId> moved() const {
        // A window given a frame twice appears twice, and one whose move is still pending appears
        // too.
        QList<WindowId> ids;
        for (const Call& c : calls)
            if (c.what == QLatin1String("frame"))
                ids.append(c.window);
        return ids;
    }

    bool trusted() override { return isTrusted; }
    QList<Window> windows() override { return list; }
    std::optional<qint64> ownerOf(WindowId id) override {
        if (Window* w = find(id))
            return w->pid;
        return std::nullopt;
    }
    void setFrame(WindowId id, const QRectF& frame) override {
        // Logged even when no window has this id; flush() then drops the frame silently.
        calls.append({QStringLiteral("frame"), id, frame});
        pending.append({id, frame});
        if (!deferMoves)
            flush();
    }
    void flush() {
        // In the order asked for, so of two frames for one window the later one stays.
        for (const auto& [id, frame] : std::as_const(pending))
            if (Window* w = find(id))
                w->frame = frame;
        pending.clear();
    }
    void setMaximized(WindowId id, bool maximized) override {
        calls.append(
            {maximized ? QStringLiteral("maximize") : QStringLiteral("unmaximize"), id, {}});
        if (Window* w = find(id))
            w->maximized = maximized;
    }
    void setOnAllDesktops(WindowId id, bool all) override {
        calls.append({all ? QStringLiteral("allDesktops") : QStringLiteral("oneDesktop"), id, {}});
    }
    // The strip each window reserves now.
    QMap<WindowId, QPair<Qt::Edge, QRectF>> strips;
    void reserveStrip(WindowId id, Qt::Edge edge, const QRectF& band) override {
        calls.append({QStringLiteral("reserve"), id, band});
        strips.insert(id, {edge, band});
    }
    void releaseStrip(WindowId id) override {
        calls.append({QStringLiteral("release"), id, {}});
        strips.remove(id);
    }
};
