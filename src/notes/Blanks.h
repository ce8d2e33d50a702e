#pragma once

#include <QString>

// Blanks are spaces, tabs and the other space separators; line breaks are not blanks. Drafts
// and search queries are trimmed of blanks only, so a typed line break still counts.
bool isBlank(QChar c);
QString trimBlanks(const QString& text);
