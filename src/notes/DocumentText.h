#pragma once

#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// A note's text in a QTextDocument. A document turns "\r", U+2029 and its two frame marks
// (U+FDD0, U+FDD1) into paragraph breaks, and reads every break back as U+2029, so a note
// holding them would come back changed. The document keeps each of them as a stand-in from
// the unassigned, invisible U+FFF0 block instead, one character for one, so positions agree;
// its paragraph breaks are exactly the note's "\n"s.
//
// A note may hold those unassigned characters itself. So a stand-in is a stand-in only where
// the document marks it as one, in its character format: a mark that typing never copies
// onto the next character (Qt drops a character's object type from the format it types
// with), which undo and redo bring back with the character, and which only insert() sets.
namespace DocumentText {

// Puts `note` in at the cursor, replacing its selection, in `format`.
void insert(QTextCursor& cursor, const QString& note, const QTextCharFormat& format);
// The note the whole document holds.
QString read(const QTextDocument& document);
// The note held between two positions of the document.
QString read(const QTextDocument& document, int from, int to);
// The line of the note that one block of the document holds.
QString read(const QTextBlock& block);

} // namespace DocumentText
