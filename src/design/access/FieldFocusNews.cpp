#include <design/access/FieldFocusNews.h>

#include <QLineEdit>

Qt::FocusReason FieldFocusNews::entering(const QLineEdit& edit, Qt::FocusReason reason) {
    const bool selectsAll = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    if (selectsAll && edit.text().isEmpty() && edit.inputMask().isEmpty())
        return Qt::OtherFocusReason;
    return reason;
}
