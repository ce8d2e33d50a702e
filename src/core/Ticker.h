#pragma once

#include <QObject>

// The display heartbeat: `tick` rises by one four times a second while a phase runs, so
// countdown views redraw without the store itself changing. While no window shows the
// countdown (the main window hidden or minimised) it comes once a second instead, just as the
// countdown's seconds change, for what shows them elsewhere (the tray).
class Ticker : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tick READ tick NOTIFY tickChanged)
public:
    using QObject::QObject;
    int tick() const { return m_tick; }
    void bump() {
        ++m_tick;
        Q_EMIT tickChanged(m_tick);
    }

    // Whether a window shows the countdown; on until told otherwise.
    bool watched() const { return m_watched; }
    void setWatched(bool watched) {
        if (watched == m_watched)
            return;
        m_watched = watched;
        Q_EMIT watchedChanged(watched);
    }

Q_SIGNALS:
    void tickChanged(int tick);
    void watchedChanged(bool watched);

private:
    int m_tick = 0;
    bool m_watched = true;
};
