#pragma once

#include <desktop/AlertView.h>

#include <design/motion/Animated.h>

class PomodoroStore;
class Ticker;

// The full-screen page: "SESSION COMPLETE", the break's title, a large countdown and how to
// carry on, over a dark radial wash of the break colour. It fades in while the text rises.
class AlertTakeover : public AlertView {
    Q_OBJECT
public:
    AlertTakeover(PomodoroStore& store, Ticker& ticker, bool longBreak, QWidget* parent = nullptr);

    QString title() const;
    QString countdown() const;
    QString spokenTitle() const override { return title(); }
    // "Session complete. 5 minutes left. The next session starts by itself. …"
    QString spokenText() const override;

    static constexpr double rise = 14;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PomodoroStore& m_store;
    bool m_long;
    Animated<double> m_shown;
    bool m_started = false;
};
