#include <platform/XdgAutostart.h>

#include <core/AtomicFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

XdgAutostart::XdgAutostart(const QString& appId, const QString& program)
    : m_appId(appId.isEmpty() ? QGuiApplication::desktopFileName() : appId),
      m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : program) {}

QString XdgAutostart::path() const {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An id that could leave the folder names no file of ours.
    if (config.isEmpty() || !QDir::isAbsolutePath(config) || m_appId.isEmpty() ||
        m_appId.contains(QLatin1Char('/')) || m_appId.startsWith(QLatin1Char('.')))
        return {};
    return config + QStringLiteral("/autostart/") + m_appId + QStringLiteral(".desktop");
}

QString XdgAutostart::execValue(const QString& program) {
    // Inside double quotes the quoting rules reserve ", `, $ and \ (each escaped with a
    // backslash); a literal % is written %% because field codes start with it.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // Then the whole value is a string value, whose own escapes come first when read back:
    // backslashes double, and control characters that would end the line are escaped.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString XdgAutostart::entry() const {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Larkspan\n"
                          "Comment=Count down focus sessions and breaks\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n")
        .arg(execValue(m_program), m_appId);
}

bool XdgAutostart::registerItem() {
    const QString file = path();
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    return AtomicFile::write(file, entry().toUtf8(),
                             AtomicFile::privateMode | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
}

bool XdgAutostart::unregisterItem() {
    const QString file = path();
    if (file.isEmpty())
        return false;
    // A link is removed itself, never its target.
    QFile::remove(file);
    const QFileInfo gone(file);
    return !gone.exists() && !gone.isSymLink();
}
