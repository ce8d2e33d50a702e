/*
 * Finds an installed icon by trying fixed hicolor paths under each data folder, without reading
 * any theme index.
 */
#include <platform/InstalledIcon.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList InstalledIcon::dataDirs() {
    QStringList dirs;
    // The program's folder is known only with an application object. A program in /usr/local/bin
    // gives /usr/local/share.
    if (QCoreApplication::instance())
        dirs.append(
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share")));
    dirs.append(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    return dirs;
}

QString InstalledIcon::find(const QString& name, const QStringList& dataDirs) {
    // A name that could leave the icon folders names no icon of ours.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString side = QString::number(preferredSide);
    const QStringList files{
        QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(side, name),
        QStringLiteral("/icons/hicolor/scalable/apps/%1.svg").arg(name),
    };
    for (const QString& dir : dataDirs) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        // Both files are tried before the next folder, so an SVG in an earlier folder wins over a
        // PNG in a later one.
        for (const QString& file : files) {
            const QFileInfo info(dir + file);
            if (info.isFile() && info.isReadable())
                return info.absoluteFilePath();
        }
    }
    return {};
}
