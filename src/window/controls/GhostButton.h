#pragma once

#include <window/controls/ControlLabel.h>

#include <design/kit/Pressable.h>
#include <design/motion/Animated.h>

// A quiet capsule button of the timer row (stop, skip, add five minutes). A hidden ghost
// button keeps its place in the row but cannot be seen, clicked, hovered or tipped; it fades
// and shrinks away at once and comes back a moment later.
class GhostButton : public Pressable {
    Q_OBJECT
public:
    GhostButton(const QString& name, bool visible, std::function<void()> action, ControlLabel label,
                QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool isShownButton() const { return m_visible; }
    void setShownButton(bool visible);

    // The eased visibility, 0 hidden to 1 shown: the opacity; the scale runs 0.8 to 1.
    double shownLevel() const { return m_shown.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_visible;
    ControlLabel m_label;
    Animated<double> m_shown;
};
