/*
 * Gives every id a distinct row key in one pass over the list.
 */
#include <notes/RowKeys.h>

#include <QSet>

QStringList rowKeys(const QStringList& ids) {
    QStringList keys;
    keys.reserve(ids.size());
    QSet<QString> used;
    used.reserve(ids.size());
    for (const QString& id : ids) {
        QString key = id;
        // Ids a, a, a#1 become a, a#1, a#1#1.
        for (int n = 1; used.contains(key); ++n)
            key = id + QLatin1Char('#') + QString::number(n);
        used.insert(key);
        keys.append(key);
    }
    return keys;
}
