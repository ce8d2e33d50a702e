#pragma once

#include <design/kit/PanelMenuItem.h>
#include <design/kit/Pressable.h>

class PanelMenu;

// One row of a PanelMenu: the item's icon and title across the menu's width.
class PanelMenuRow : public Pressable {
    Q_OBJECT
public:
    PanelMenuRow(const PanelMenuItem& item, PanelMenu* menu);

    const PanelMenuItem& item() const { return m_item; }
    // Whether the row shows red: a danger item under the pointer or armed.
    bool isRed() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelMenuItem m_item;
    PanelMenu* m_menu;
};
