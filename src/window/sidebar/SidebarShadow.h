#pragma once

#include <design/motion/Animated.h>

#include <QPointer>
#include <QWidget>

// The drop shadow a floating sidebar casts to its left onto the window's content. A widget
// cannot draw outside itself, so the shadow is a sibling under the sidebar that follows its
// geometry and passes the pointer through.
class SidebarShadow : public QWidget {
    Q_OBJECT
public:
    explicit SidebarShadow(QWidget* sidebar);

    static constexpr double radius = 35;
    static constexpr double offsetX = -24;

    // 0 to 1: how dark the shadow is now, eased by the caller's curve.
    void setStrength(double strength, const Animation& animation);
    double strength() const { return m_strength.value(); }
    // Follows the sidebar: same parent, just under it, grown by the shadow's reach.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double margin() const;

    QPointer<QWidget> m_sidebar;
    Animated<double> m_strength;
    bool m_following = false;
};
