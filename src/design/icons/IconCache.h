#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSvgRenderer;

// The parsed icon documents of the process, one per icon, stroke width and fill (the size is
// not part of the key: a renderer draws at any size). Entries are added on first use and kept
// until exit. Main thread only.
class IconCache {
public:
    IconCache() = delete;

    // The renderer stored under `key`, parsing `document()` the first time the key is asked
    // for. A document that does not parse still gets its entry (an invalid renderer, which
    // draws nothing), so it is not parsed again.
    static QSvgRenderer* renderer(const QString& key, const std::function<QByteArray()>& document);

    static bool contains(const QString& key);
    static qsizetype size();
    // How many documents have been parsed so far.
    static int parses();
};
