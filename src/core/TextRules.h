#pragma once

#include <QString>

// Small rules about text typed by people or sent by the service.

// The text without spaces and tabs at either end; line breaks and other white space stay.
QString trimBlanks(const QString& text);

// The number of characters as a reader counts them (grapheme clusters): an emoji made of
// several code points, or a letter with a combining accent, counts once.
qsizetype graphemeCount(const QString& text);

// The first character as a reader sees it (one grapheme cluster); empty for empty text.
QString firstGrapheme(const QString& text);
