#pragma once

#include <QPointer>
#include <QWidget>

class PanelMenu;

// The drop shadow of a PanelMenu, a sibling just below it in the stacking order. It is larger
// than the menu and takes no clicks, so the shadow never swallows a click meant for the views
// under it.
class PanelMenuShadow : public QWidget {
    Q_OBJECT
public:
    explicit PanelMenuShadow(PanelMenu* menu);

    // Follows the menu's geometry.
    void follow();

    static constexpr int reach = 38; // blur room on every side
    static constexpr int drop = 18;  // offset down

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PanelMenu> m_menu;
};
