// A stand-in for the desktop portal's settings, for bench_cpu.py: owns
// org.freedesktop.portal.Desktop on the session bus and answers that the user asked for reduced
// motion (and no animations), so that the program can be measured as such a user runs it.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVariant>

#include <cstdio>

class Settings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit Settings(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key) { return value(group, key); }
    // The old method wraps the value in one more variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        return QDBusVariant(QVariant::fromValue(value(group, key)));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    static QDBusVariant value(const QString& group, const QString& key) {
        if (group == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("reduced-motion"))
            return QDBusVariant(QVariant::fromValue(uint(1)));
        if (group == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations"))
            return QDBusVariant(false);
        return QDBusVariant(QVariant());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QObject root;
    new Settings(&root);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &root) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: cannot take the portal's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fakeportal.moc"
