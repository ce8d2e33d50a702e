#pragma once

#include <design/kit/PanelMenuItem.h>
#include <design/motion/Animated.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class MenuState;
class PanelMenuRow;
class PanelMenuShadow;

// A pop-up menu of the panels: a rounded surface with one row per item. It lives inside the
// window as an overlay child, not as a pop-up window, so the click outside it that closes it
// still reaches whatever it lands on. Its owner decides from `menus` whether it is shown; a
// chosen row that closes the menu and Escape close it there.
// Opened from the keyboard, its rows keep the focus among themselves: Up and Down (Tab and
// Shift+Tab) move round them, Home and End go to the ends, Space or Return chooses, and Escape
// closes the menu.
class PanelMenu : public QWidget {
    Q_OBJECT
public:
    // `menus` must outlive the menu.
    PanelMenu(MenuState& menus, QList<PanelMenuItem> items, double width = 176,
              QWidget* parent = nullptr);
    ~PanelMenu() override;

    MenuState& menus() const { return m_menus; }
    const QList<PanelMenuItem>& items() const { return m_items; }
    // Rebuilds the rows. Safe from inside an item's action: the old rows go at the next turn.
    void setItems(QList<PanelMenuItem> items);
    QList<PanelMenuRow*> rows() const;
    // Gives the keyboard focus to the row at `index` (the last from the end when negative).
    void focusRow(int index);

    // Shows the menu over `anchor`'s window with its top-right corner `gap` points below the
    // anchor's bottom-right corner, fading and scaling in.
    void popUp(QWidget* anchor, double gap = 4);
    // Fades and scales out, then deletes itself.
    void dismiss();

    // The appearing transition, which rows share: opacity and a scale from 0.96 about the
    // top-right corner (in the menu's coordinates).
    double appearOpacity() const { return m_appear.value(); }
    QTransform appearTransform() const;

    static constexpr double padding = 6;
    static constexpr double radius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void syncShadow();
    // While the menu comes or goes, its rows and shadow repaint with it on each frame.
    void followFrames();
    void frame(double now);
    // The row with the keyboard focus, or -1.
    int focusedRow() const;

    MenuState& m_menus;
    QList<PanelMenuItem> m_items;
    Animated<double> m_appear{1.0, this};
    QPointer<PanelMenuShadow> m_shadow;
};
