#pragma once

#include <Qt>

class QLineEdit;

// What a line edit tells assistive technology as the keyboard focus comes, kept to what a
// screen reader can follow. Qt tells a field's caret from inside its focus handler, before it
// tells of the focus itself, and a screen reader then takes the field as met without speaking
// it. An editor's focus handler calls this around Qt's own.
namespace FieldFocusNews {

// The reason to hand Qt's focus-in handler for a focus that came for `reason`. Reached by
// Tab, Qt selects the whole text; an empty field has nothing to select but tells of its caret
// (the first time it has one to tell), so the focus comes in as any other would.
Qt::FocusReason entering(const QLineEdit& edit, Qt::FocusReason reason);

} // namespace FieldFocusNews
