#pragma once

#include <QObject>

// The display heartbeat: `tick` rises by one four times a second while a phase runs, so
// countdown views redraw without the store itself changing.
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

Q_SIGNALS:
    void tickChanged(int tick);

private:
    int m_tick = 0;
};
