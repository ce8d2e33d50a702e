/*
 * Makes, places and removes the options button, menu and invisible anchor of the few notes that
 * need them. sync() compares the wanted keys with the m_chrome table, drops the entries no longer
 * wanted, makes the missing ones and puts each on its row, while the public place() just moves
 * what exists. Menu ids are a fixed prefix plus the note's key, so menuId() and keyOfMenu() undo
 * each other.
 */
#include <notes/HistoryRowChrome.h>

#include <notes/HistoryRowPainter.h>
#include <notes/RowMenu.h>

#include <design/icons/Icon.h>
#include <design/kit/PanelAct.h>

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

namespace {
const QString menuPrefix = QStringLiteral("note-");
} // namespace

HistoryRowChrome::HistoryRowChrome(QWidget* view, MenuState& menus, MenuItems items)
    : m_view(view), m_menus(menus), m_items(std::move(items)) {}

// The pointers are QPointers, so a widget that the view has already destroyed reads as null here
// and is not deleted twice.
HistoryRowChrome::~HistoryRowChrome() {
    for (const Chrome& chrome : std::as_const(m_chrome)) {
        delete chrome.anchor;
        delete chrome.button;
    }
}

QString HistoryRowChrome::menuId(const QString& key) {
    return menuPrefix + key;
}

// "note-a1" gives "a1"; no id, or one without the prefix, gives no key, so another kind of menu is
// not taken for a note's.
std::optional<QString> HistoryRowChrome::keyOfMenu(const std::optional<QString>& id) {
    if (id && id->startsWith(menuPrefix))
        return id->mid(menuPrefix.size());
    return std::nullopt;
}

void HistoryRowChrome::sync(const QSet<QString>& keys, const std::optional<QString>& open,
                            const FrameOf& frameOf) {
    for (auto it = m_chrome.begin(); it != m_chrome.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // Later: this may run inside a click on the button or in the menu.
        if (it->anchor)
            it->anchor->deleteLater();
        // Deletion waits for the event loop, so the button is hidden at once and does not linger
        // on a row the pointer has left.
        if (it->button) {
            it->button->hide();
            it->button->deleteLater();
        }
        it = m_chrome.erase(it);
    }
    for (const QString& key : keys) {
        auto it = m_chrome.find(key);
        if (it == m_chrome.end())
            it = m_chrome.insert(key, make(key));
        it->button->setOn(open == key);
        place(*it, frameOf(key));
    }
}

HistoryRowChrome::Chrome HistoryRowChrome::make(const QString& key) {
    Chrome chrome;
    chrome.anchor = new QWidget(m_view);
    // The anchor covers the whole row, so without this it would take the hovering and clicks meant
    // for the list.
    chrome.anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    PanelAct::Fields fields;
    fields.icon = Lucide::moreHorizontal;
    fields.name = QCoreApplication::translate("HistoryRowChrome", "Note options");
    chrome.button = new PanelAct(fields, m_view);
    // The keyboard opens the menu from the list (the Menu key): the button, which comes and
    // goes with the pointer, is no Tab stop of its own.
    chrome.button->setFocusPolicy(Qt::NoFocus);
    chrome.menu = new RowMenu(m_menus, chrome.anchor, menuId(key), chrome.button,
                              [items = m_items, key] { return items(key); });
    RowMenu::Placement placement;
    placement.inset = HistoryRowPainter::buttonTrailing;
    chrome.menu->setPlacement(placement);
    chrome.button->setAction([menu = chrome.menu] { menu->toggle(); });
    chrome.anchor->show();
    chrome.button->show();
    return chrome;
}

void HistoryRowChrome::place(const FrameOf& frameOf) {
    for (auto it = m_chrome.cbegin(); it != m_chrome.cend(); ++it)
        place(*it, frameOf(it.key()));
}

void HistoryRowChrome::place(const Chrome& chrome, const QRectF& frame) {
    // Rounding outward keeps a row with fractional edges fully covered. The button is placed from
    // the right: with the row's right edge at 400, a trailing space of 6 and a width of 28, its x
    // is 366.
    chrome.anchor->setGeometry(frame.toAlignedRect());
    chrome.button->move(int(std::lround(frame.right() - HistoryRowPainter::buttonTrailing -
                                        chrome.button->width())),
                        int(std::lround(frame.top() + HistoryRowPainter::buttonTop)));
}

PanelAct* HistoryRowChrome::button(const QString& key) const {
    const auto it = m_chrome.constFind(key);
    return it == m_chrome.cend() ? nullptr : it->button.data();
}

RowMenu* HistoryRowChrome::menu(const QString& key) const {
    const auto it = m_chrome.constFind(key);
    return it == m_chrome.cend() ? nullptr : it->menu;
}
