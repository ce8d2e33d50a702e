#pragma once

#include <QAccessible>

class QWidget;

// Gives a plain widget the role assistive technology should read it as: a painted text as a
// label (QAccessible::StaticText), a row of tabs as a tab list, a set of choices as a group.
// Its name stays its accessible name. Set it before anything asks for the widget's interface,
// in its constructor: an interface once made keeps its role.
namespace AccessibleRole {

void set(QWidget* widget, QAccessible::Role role);

} // namespace AccessibleRole
