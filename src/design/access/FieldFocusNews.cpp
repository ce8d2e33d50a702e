#include <design/access/FieldFocusNews.h>

#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Qt's editing core behind a line edit: it reports a changed selection through a signal, on
// which the line edit tells assistive technology. None if a later Qt names it otherwise; the
// selection is then cleared as before, with its news.
QObject* editingCore(const QLineEdit& edit) {
    for (QObject* child : edit.children())
        if (!child->isWidgetType() &&
            qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            return child;
    return nullptr;
}

} // namespace

Qt::FocusReason FieldFocusNews::entering(const QLineEdit& edit, Qt::FocusReason reason) {
    const bool selectsAll = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    if (selectsAll && edit.text().isEmpty() && edit.inputMask().isEmpty())
        return Qt::OtherFocusReason;
    return reason;
}

void FieldFocusNews::leaving(QLineEdit& edit, Qt::FocusReason reason) {
    // Qt keeps the selection while the window or a popup takes the focus.
    if (!edit.hasSelectedText() || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    const QSignalBlocker quiet(editingCore(edit));
    edit.deselect();
}
