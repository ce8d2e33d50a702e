#pragma once

#include "HoverLayout.h"

#include <QImage>

class DialHost;
class PomodoroStore;

// A small window: the dial, over the user's picture and the glow, with the mini controls
// fading in over its lower part while the pointer is over the window.
class CompactLayout : public HoverLayout {
    Q_OBJECT
public:
    CompactLayout(PomodoroStore& store, bool hovering, QWidget* parent = nullptr);

    void setBackground(const QImage& background);
    DialHost* dialHost() const { return m_dial; }
    QWidget* controls() const { return m_controls; }
    double dialSize() const { return m_dialSize; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void applyHover(double t) override;

private:
    void place();

    PomodoroStore& m_store;
    QImage m_background;
    QImage m_scaled; // the picture filled to the layout's size, made once per size
    QWidget* m_aura = nullptr;
    DialHost* m_dial;
    QWidget* m_controls = nullptr;
    double m_dialSize = 0;
    bool m_windowButtons = false;
};
