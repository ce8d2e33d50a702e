#include <design/icons/IconCache.h>

#include <QHash>
#include <QSvgRenderer>

namespace {

struct Store {
    QHash<QString, QSvgRenderer*> renderers;
    int parses = 0;
};

Store& store() {
    // Never destroyed: renderers are QObjects and must not outlive the application object in
    // a static destructor.
    static Store* s = new Store;
    return *s;
}

} // namespace

QSvgRenderer* IconCache::renderer(const QString& key, const std::function<QByteArray()>& document) {
    Store& s = store();
    if (QSvgRenderer* r = s.renderers.value(key))
        return r;
    ++s.parses;
    auto* r = new QSvgRenderer(document());
    s.renderers.insert(key, r);
    return r;
}

bool IconCache::contains(const QString& key) {
    return store().renderers.contains(key);
}

qsizetype IconCache::size() {
    return store().renderers.size();
}

int IconCache::parses() {
    return store().parses;
}
