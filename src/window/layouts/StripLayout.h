#pragma once

#include <QWidget>

class LocalPrefs;
class MiniControls;
class PillReadout;
class PomodoroStore;
class QLabel;

// The one-line bar of a window docked along the top or bottom screen edge: the countdown
// pill, the top priority in a wide enough bar, and the mini controls, always shown.
class StripLayout : public QWidget {
    Q_OBJECT
public:
    StripLayout(PomodoroStore& store, LocalPrefs& prefs, QWidget* parent = nullptr);

    // The priority row shows only in a bar wider than this, and only with priorities.
    static constexpr double priorityMinWidth = 520;

    QLabel* priorityTitle() const { return m_title; }
    QLabel* priorityMore() const { return m_more; }
    PillReadout* readout() const { return m_readout; }
    MiniControls* controls() const { return m_controls; }
    bool showsPriority() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildReadout();
    void place();

    PomodoroStore& m_store;
    PillReadout* m_readout = nullptr;
    MiniControls* m_controls = nullptr;
    QLabel* m_title;
    QLabel* m_more;
    bool m_showRing = true;
};
