/*
 * Moves the keyboard focus among a set of choices and keeps one place for Tab to stop. The group
 * filters its choices' events: target turns an arrow press into an index, and that choice gets the
 * focus and, in choose mode, a click. When a choice reports a changed on state, the Tab stop is
 * worked out again. Choices are held weakly, so a deleted one leaves a null slot and the others
 * keep their indices.
 */
#include <design/kit/ChoiceGroup.h>

#include <design/kit/Pressable.h>

#include <QKeyEvent>

#include <algorithm>

ChoiceGroup::ChoiceGroup(const QList<Pressable*>& choices, int columns, Arrows arrows,
                         QObject* parent)
    : QObject(parent), m_columns(std::max(columns, 1)), m_arrows(arrows) {
    for (Pressable* choice : choices) {
        m_choices.append(choice);
        choice->installEventFilter(this);
        connect(choice, &Pressable::accessibleOnChanged, this, &ChoiceGroup::updateTabStop);
    }
    updateTabStop();
}

int ChoiceGroup::target(int index, int count, int columns, int key) {
    if (index < 0 || index >= count)
        return -1;
    if (columns >= count || columns <= 1) {
        // One row or one column: every arrow walks the line, round from the end to the start.
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Adding count first keeps the result in range: from the first of 4 choices, (0 + 3) %
            // 4 = 3, the last.
            return (index + count - 1) % count;
        case Qt::Key_Right:
        case Qt::Key_Down:
            return (index + 1) % count;
        default:
            return -1;
        }
    }
    const int row = index / columns;
    const int column = index % columns;
    const int rows = (count + columns - 1) / columns;
    int to = -1;
    switch (key) {
    case Qt::Key_Left:
        to = column > 0 ? index - 1 : -1;
        break;
    case Qt::Key_Right:
        to = column < columns - 1 ? index + 1 : -1;
        break;
    case Qt::Key_Up:
        to = row > 0 ? index - columns : -1;
        break;
    case Qt::Key_Down:
        to = row < rows - 1 ? index + columns : -1;
        break;
    default:
        break;
    }
    // The last row may be short: with 7 choices in 3 columns, Down from index 4 gives 7, which is
    // no choice.
    return to < count ? to : -1;
}

int ChoiceGroup::chosen() const {
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i] && m_choices[i]->accessibleOn())
            return int(i);
    return -1;
}

void ChoiceGroup::updateTabStop() {
    // With none chosen, -1 becomes 0, the first choice. NoFocus bars only Tab and clicks, so
    // setFocus in the filter still reaches the others.
    const int stop = std::max(chosen(), 0);
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i])
            m_choices[i]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
}

bool ChoiceGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys can carry the keypad modifier, so it is let through; with Shift or Ctrl the key
    // is left to the choice.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    int index = -1;
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i] == watched)
            index = i;
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                       key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (index < 0 || !arrow)
        return QObject::eventFilter(watched, event);
    const int to = target(index, int(m_choices.size()), m_columns, key->key());
    // At a grid's edge the key stays in the group rather than scrolling the panel.
    if (to < 0 || !m_choices[to])
        return true;
    QPointer<Pressable> next = m_choices[to];
    next->setFocus(Qt::TabFocusReason);
    if (m_arrows == Arrows::choose)
        next->click(); // last: choosing may rebuild what holds the group
    return true;
}
