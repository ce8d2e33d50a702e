#pragma once

#include <window/dial/Dial.h>

#include <core/Settings.h>
#include <core/TimerState.h>

#include <QWidget>

#include <optional>

class PomodoroStore;
class ReduceMotion;
class Ticker;

// Feeds the dial from the store: the timer, the countdown texts at every tick, the status
// label, the ring setting and the cycle of sessions.
class DialHost : public QWidget {
    Q_OBJECT
public:
    // The dial stays calm while `motion` asks for less motion.
    DialHost(PomodoroStore& store, Ticker* ticker, ReduceMotion& motion, double size,
             bool hideCycle, QWidget* parent = nullptr);

    void setDialSize(double size);
    void setHideCycle(bool hide);
    Dial* dial() const { return m_dial; }

    // "Ready to focus", "Focus", "Paused", … for the timer's status and phase.
    static QString label(const TimerState& timer);
    // The cycle the dial shows: none while long breaks are off or the cycle is hidden.
    static std::optional<DialCycle> cycle(const Settings& settings, const TimerState& timer,
                                          bool hideCycle);

    QSize sizeHint() const override;

private:
    void refresh();

    PomodoroStore& m_store;
    bool m_hideCycle;
    Dial* m_dial;
};
