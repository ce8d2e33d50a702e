/*
 * Filters accessibility events so that text typed into a hiding line edit goes onward only in
 * masked form. install() adds pass() to the update chain; pass() asks hidingEdit() whether an
 * event matters, and either forwards it untouched or builds a masked event of the same type in its
 * place.
 */
#include <design/access/PasswordTextEvents.h>

#include <design/access/AccessUpdateChain.h>

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace {

// The line edit behind a text event, when it hides what it holds.
QLineEdit* hidingEdit(QAccessibleEvent* event) {
    // The casts in pass() rely on this switch: only these three types get through, each with its
    // own event class.
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        break;
    default:
        return nullptr;
    }
    auto* edit = qobject_cast<QLineEdit*>(event->object());
    return edit && edit->echoMode() != QLineEdit::Normal ? edit : nullptr;
}

// One mask per character keeps lengths and offsets true to the field: "abc" becomes three masks.
QString masked(const QLineEdit* edit, const QString& text) {
    if (text.isEmpty() || edit->echoMode() == QLineEdit::NoEcho)
        return {};
    const QChar mask(
        char16_t(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit)));
    return QString(text.size(), mask);
}

} // namespace

void PasswordTextEvents::pass(QAccessibleEvent* event,
                              const std::function<void(QAccessibleEvent*)>& onward) {
    // The replacement events live on the stack, so `onward` must be done with one before it
    // returns.
    QLineEdit* edit = hidingEdit(event);
    if (!edit) {
        onward(event);
        return;
    }
    if (event->type() == QAccessible::TextInserted) {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent safe(edit, e->changePosition(), masked(edit, e->textInserted()));
        // The constructor sets a caret position of its own, so the reported one is copied over it.
        safe.setCursorPosition(e->cursorPosition());
        onward(&safe);
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent safe(edit, e->changePosition(), masked(edit, e->textRemoved()));
        safe.setCursorPosition(e->cursorPosition());
        onward(&safe);
    } else {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent safe(edit, e->changePosition(), masked(edit, e->textRemoved()),
                                        masked(edit, e->textInserted()));
        safe.setCursorPosition(e->cursorPosition());
        onward(&safe);
    }
}

void PasswordTextEvents::install() {
    AccessUpdateChain::add(&PasswordTextEvents::pass);
}
