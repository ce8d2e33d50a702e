#pragma once

#include <design/kit/PanelMenuItem.h>

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class MenuState;
class PanelAct;
class QWidget;
class RowMenu;

// The options button of a note in the history list and the menu it opens, made only for the
// notes that show them now: the one under the pointer and the one whose menu is open. A list
// of ten thousand notes so holds two buttons at most, not ten thousand.
//
// Each note's button stands at the top right of its row, over the time it hides; the menu is
// placed against an invisible stand-in of the row, which moves with it. The button is no Tab
// stop: the keyboard opens the menu from the list (the Menu key).
class HistoryRowChrome {
public:
    // The entries of a note's menu, asked for each time it opens.
    using MenuItems = std::function<QList<PanelMenuItem>(const QString& key)>;
    // Where a note's row lies in the view.
    using FrameOf = std::function<QRectF(const QString& key)>;

    HistoryRowChrome(QWidget* view, MenuState& menus, MenuItems items);
    ~HistoryRowChrome();
    HistoryRowChrome(const HistoryRowChrome&) = delete;
    HistoryRowChrome& operator=(const HistoryRowChrome&) = delete;

    // The id under which MenuState knows a note's menu, and the note of an open menu's id.
    static QString menuId(const QString& key);
    static std::optional<QString> keyOfMenu(const std::optional<QString>& id);

    // Keeps a button for exactly the notes `keys`, the one of the open menu `open` shown
    // pressed, each on its row.
    void sync(const QSet<QString>& keys, const std::optional<QString>& open,
              const FrameOf& frameOf);
    // Puts every button back on its row, after the rows moved.
    void place(const FrameOf& frameOf);

    PanelAct* button(const QString& key) const;
    RowMenu* menu(const QString& key) const;

private:
    struct Chrome {
        QPointer<QWidget> anchor; // the row's stand-in that the menu is placed against
        QPointer<PanelAct> button;
        RowMenu* menu = nullptr;
    };
    Chrome make(const QString& key);
    static void place(const Chrome& chrome, const QRectF& frame);

    QWidget* m_view;
    MenuState& m_menus;
    MenuItems m_items;
    QHash<QString, Chrome> m_chrome;
};
