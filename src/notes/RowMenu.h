#pragma once

#include <design/kit/PanelMenu.h>

#include <QObject>
#include <QPointer>

#include <functional>

class MenuState;
class QWidget;

// The pop-up menu of one list row. While the menu state names its id, a PanelMenu floats over the
// row's window: its trailing edge `inset` in from the row's, its top `drop` below the row's
// top, or, opening upward, its bottom `rise` above the row's bottom. It follows the row as
// the list scrolls or reflows, and fades out when the menu closes. The row's button that
// opens it counts as part of the menu for clicks (registered under the id and "-button").
class RowMenu : public QObject {
    Q_OBJECT
public:
    struct Placement {
        double inset = 10;
        double drop = 38;
        bool up = false;
        double rise = 40;
    };

    // `items` is asked for the entries each time the menu opens and on refresh().
    // `menus` must outlive the row.
    RowMenu(MenuState& menus, QWidget* row, const QString& id, QWidget* button,
            std::function<QList<PanelMenuItem>()> items);
    ~RowMenu() override;

    QString id() const { return m_id; }
    bool isOpen() const;
    // Opens this menu, or closes it when it is the one open.
    void toggle();
    void setPlacement(const Placement& placement);
    // Rebuilds the entries of the open menu (an entry that changed its look).
    void refresh();
    // The menu on screen while open.
    PanelMenu* menu() const { return m_menu; }
    // Puts the keyboard focus on the first entry of the menu, now or as soon as it shows, and,
    // when the menu closes with the focus still inside, hands it back to `returnTo`.
    void focusWhenOpen(QWidget* returnTo);

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();
    void follow(bool on);

    MenuState& m_menus;
    QWidget* m_row;
    QString m_id;
    std::function<QList<PanelMenuItem>()> m_items;
    Placement m_placement;
    bool m_open = false;
    bool m_focusOnOpen = false;
    QPointer<QWidget> m_returnTo;
    QPointer<PanelMenu> m_menu;
    QList<QPointer<QWidget>> m_watched;
};
