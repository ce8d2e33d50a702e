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

// Returns whether the file was written.
bool save(QWidget* parent, const QString& text);

// Replaces the dialog (tests): it gets the parent and returns the chosen path, or an empty
// text for a cancelled dialog. An empty function restores the dialog.
void setChooser(std::function<QString(QWidget*)> chooser);

} // namespace NotesExport
