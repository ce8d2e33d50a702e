#pragma once

#include <Qt>

class QLineEdit;

// What a line edit tells assistive technology as the keyboard focus comes and goes, kept to
// what a screen reader can follow. Qt tells a field's caret and selection from inside its
// focus handlers, before it tells of the focus itself (or after the focus has moved on), and
// a screen reader then takes a field as met without speaking it, or says "Text unselected."
// over the next control. An editor's focus handlers call these around Qt's own.
namespace FieldFocusNews {

// The reason to hand Qt's focus-in handler for a focus that came for `reason`. Reached by
// Tab, Qt selects the whole text; an empty field has nothing to select but tells of its caret
// (the first time it has one to tell), so the focus comes in as any other would.
Qt::FocusReason entering(const QLineEdit& edit, Qt::FocusReason reason);

// Clears the selection that Qt's focus-out handler would clear for `reason`, without news of
// it: nothing a sighted user sees changes, as the field is repainted whole as it loses focus.
void leaving(QLineEdit& edit, Qt::FocusReason reason);

} // namespace FieldFocusNews
