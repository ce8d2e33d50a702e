/*
 * Takes Qt's folder for a location and returns it cleaned, or empty when it is relative or rests
 * on the root.
 */
#include <core/UserLocation.h>

#include <QDir>

QString userLocation(QStandardPaths::StandardLocation location) {
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QString();
    const QString clean = QDir::cleanPath(base);
    if (clean == QLatin1String("/"))
        return QString();
    const char* variable =
        location == QStandardPaths::GenericConfigLocation ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
    // "//.config" cleans to "/.config" and passes the root check above, so the home itself is
    // tested.
    if (!QDir::isAbsolutePath(qEnvironmentVariable(variable)) &&
        QDir::cleanPath(QDir::homePath()) == QLatin1String("/"))
        return QString();
    return clean;
}
