/*
 * Picks a short name to show: the first word of the user's name, or the email's part before the @
 * when the name is blank or itself contains an @. With neither, the result is empty.
 */
#include "DisplayName.h"

#include <QStringList>

namespace {
// Blanks and tabs only: a line break is left in place.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString firstPiece(const QString& text, QChar separator) {
    // Text made only of separators leaves no pieces, hence the empty check before first().
    const QStringList pieces = text.split(separator, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}
} // namespace

QString displayName(const AccountUser& user) {
    const QString name = trimBlanks(user.name);
    const QString first = name.contains(u'@') ? QString() : firstPiece(name, u' ');
    if (!first.isEmpty())
        return first;
    return firstPiece(user.email, u'@');
}
