/*
 * True when the focused widget is one of three Qt text editors or derives from one; false without
 * focus.
 */
#include <window/TextFocus.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool textHasFocus() {
    QWidget* focus = QApplication::focusWidget();
    return focus && (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                     qobject_cast<QLineEdit*>(focus));
}
