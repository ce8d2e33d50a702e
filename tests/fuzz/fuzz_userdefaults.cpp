// Reads any bytes as the user-defaults file, through the real file. Every value it yields
// must be stored again and read back as the same value with the same type, and entries it
// does not understand must survive the write.
#include "core/SameDefaultsValue.h"

#include <core/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& folder() {
    // In memory where possible: every write syncs the file to disk.
    static QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm"))
                                 ? QStringLiteral("/dev/shm/larkspan-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/larkspan-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

QJsonObject readObject(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = folder() + QStringLiteral("/defaults.json");
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QJsonObject root = readObject(path);

    UserDefaults defaults(path);
    // A last write of a key of its own ("marker") must also land; an entry of that name in
    // the input is replaced by it and so left out of the checks.
    const QString marker = QStringLiteral("marker");
    QStringList keys = root.keys();
    keys.removeAll(marker);
    for (const QString& key : keys)
        if (const auto value = defaults.object(key))
            defaults.set(QStringLiteral("copy:") + key, *value);
    defaults.set(marker, true);

    const UserDefaults again(path);
    const QJsonObject written = readObject(path);
    for (const QString& key : keys) {
        const auto before = defaults.object(key);
        const auto after = again.object(key);
        if (before.has_value() != after.has_value() || (before && !sameValue(*before, *after)))
            std::abort();
        if (!before && written.value(key) != root.value(key))
            std::abort(); // an entry of another shape is written back as it was
        if (before && !key.startsWith(QLatin1String("copy:"))) {
            const auto copy = again.object(QStringLiteral("copy:") + key);
            if (!copy || !sameValue(*copy, *before))
                std::abort();
        }
    }
    if (again.boolValue(marker) != true)
        std::abort();
    return 0;
}
