#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// What lies along the sidebar's leading edge, over its content and passing the pointer
// through: a hairline while the sidebar floats over the window; while it lies beneath the
// main area, the shade the main area casts on it and the phase colour's glow.
class SidebarEdge : public QWidget {
    Q_OBJECT
public:
    explicit SidebarEdge(bool beneath, double glow, QWidget* parent = nullptr);

    bool beneath() const { return m_beneath; }
    void setBeneath(bool beneath);
    // Target strength of the glow, 0 to 1; it eases there over 1.2 s.
    double glow() const { return m_glow.target(); }
    void setGlow(double glow);

    static constexpr double glowWidth = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_beneath;
    Animated<double> m_glow;
};
