/*
 * Tries the first word of the name, then the first piece of the e-mail; with neither, the result
 * is empty.
 */
#include <window/chrome/DisplayName.h>

#include <core/TextRules.h>

#include <QStringList>

namespace {
QString firstPiece(const QString& text, QChar separator) {
    // Empty parts are skipped, so text made of separators alone gives an empty list.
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
