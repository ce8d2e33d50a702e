#pragma once

#include <QString>

// A note's text as a QTextDocument holds it. A document turns "\r", U+2029 and its two frame
// marks (U+FDD0, U+FDD1) into paragraph breaks, and reads every break back as U+2029, so a
// note holding them would come back changed. The document keeps each of them as a stand-in
// from the unassigned, invisible U+FFF0 block instead, one character for one, so positions
// agree; its paragraph breaks are exactly the note's "\n"s.
namespace DocumentText {

// The text to put into a document for `note`. Both change the characters in place: hand over
// a string nothing else holds and no copy is made.
QString fromNote(QString note);
// The note a document's raw text (QTextDocument::toRawText, or one block's text) stands for.
QString toNote(QString raw);

} // namespace DocumentText
