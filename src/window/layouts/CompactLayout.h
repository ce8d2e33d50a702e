#pragma once

#include <window/layouts/HoverLayout.h>

#include <QImage>

class Aura;
class DialHost;
class LocalPrefs;
class MiniControls;
class PomodoroStore;
class ReduceMotion;

// A small window: the dial, over the user's picture and the glow (both in the aura's image),
// with the mini controls fading in over its lower part while the pointer is over the window.
class CompactLayout : public HoverLayout {
    Q_OBJECT
public:
    CompactLayout(PomodoroStore& store, LocalPrefs& prefs, ReduceMotion& motion, bool hovering,
                  QWidget* parent = nullptr);

    void setBackground(const QImage& background);
    DialHost* dialHost() const { return m_dial; }
    MiniControls* controls() const { return m_controls; }
    Aura* aura() const { return m_aura; }
    double dialSize() const { return m_dialSize; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void applyHover(double t) override;

private:
    void place();

    PomodoroStore& m_store;
    LocalPrefs& m_prefs;
    Aura* m_aura;
    DialHost* m_dial;
    MiniControls* m_controls = nullptr;
    double m_dialSize = 0;
    bool m_windowButtons = false;
};
