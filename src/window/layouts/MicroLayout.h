#pragma once

#include <window/layouts/HoverLayout.h>

class LocalPrefs;
class MiniControls;
class PillReadout;
class PomodoroStore;

// A tiny window: only the countdown pill, which gives way to the mini controls while the
// pointer is over the window.
class MicroLayout : public HoverLayout {
    Q_OBJECT
public:
    MicroLayout(PomodoroStore& store, LocalPrefs& prefs, bool hovering, QWidget* parent = nullptr);

    PillReadout* readout() const { return m_readout; }
    MiniControls* controls() const { return m_controls; }
    double readoutSize() const { return m_readoutSize; }
    double controlsScale() const { return m_controlsScale; }
    bool windowButtons() const { return m_windowButtons; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void applyHover(double t) override;

private:
    void rebuild();
    void place();

    PomodoroStore& m_store;
    LocalPrefs& m_prefs;
    PillReadout* m_readout = nullptr;
    MiniControls* m_controls = nullptr;
    double m_readoutSize = 0;
    double m_controlsScale = 1;
    bool m_windowButtons = false;
    bool m_showRing = true;
};
