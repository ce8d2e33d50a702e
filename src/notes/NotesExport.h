#pragma once

#include <QString>

#include <functional>

class QWidget;

// Saving the exported notes: a save dialog proposes "larkspan-notes.md" in the folder of the
// last export (in the home folder at first), and the chosen file
// receives the text in UTF-8 in one atomic step, replacing what was there. The text is
// built before the dialog opens, since the program keeps running (and the notes may change)
// while it is up. Cancelling writes nothing; a failed write leaves the old file and is not
// reported.
namespace NotesExport {

inline constexpr char16_t proposedName[] = u"larkspan-notes.md";

// Asks where the file goes: gets the parent and returns the chosen path, or an empty text
// for a cancelled choice.
using Chooser = std::function<QString(QWidget*)>;

// The save dialog.
QString askForPath(QWidget* parent);

// Returns whether the file was written. `chooser` stands in for the dialog (tests).
bool save(QWidget* parent, const QString& text, const Chooser& chooser = askForPath);

} // namespace NotesExport
