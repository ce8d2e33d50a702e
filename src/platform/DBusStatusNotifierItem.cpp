/*
 * Offers a tray icon over D-Bus as a StatusNotifierItem. Two inputs decide whether it is on the
 * bus, m_shown and m_available; update() brings m_registered in line with them and is run again
 * whenever setShown(), a change of watcher or a final refusal alters one. Pictures and texts are
 * handed to the adaptor, and the setters signal a change only while the item is registered. The
 * watcher's verdict comes later, so tellWatcher() may still retry or withdraw an item that
 * update() has put up.
 */
#include <platform/DBusStatusNotifierItem.h>

#include <platform/StatusNotifierItemAdaptor.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace {

Q_LOGGING_CATEGORY(lcTray, "larkspan.tray")

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");

} // namespace

DBusStatusNotifierItem::DBusStatusNotifierItem(const QDBusConnection& bus, QObject* parent)
    : DBusStatusNotifierItem(bus, Timing(), parent) {}

DBusStatusNotifierItem::DBusStatusNotifierItem(const QDBusConnection& bus, const Timing& timing,
                                               QObject* parent)
    : StatusNotifierItem(parent), m_bus(bus), m_timing(timing),
      m_adaptor(new StatusNotifierItemAdaptor(this)) {
    static int items = 0;
    // The process id and a running number keep the names apart: the second item of process 4321 is
    // org.kde.StatusNotifierItem-4321-2.
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(++items);
    SniPixmap::registerTypes();
    if (!m_bus.isConnected())
        return;
    // Watch first, then ask: a watcher that starts in between is still heard of.
    auto* watcher = new QDBusServiceWatcher(watcherService, m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(
        watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& owner) { watcherChanged(owner); });
    m_available = m_bus.interface()->isServiceRegistered(watcherService);
}

DBusStatusNotifierItem::~DBusStatusNotifierItem() {
    if (m_registered) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(itemPath);
    }
}

void DBusStatusNotifierItem::setShown(bool shown) {
    m_shown = shown;
    update();
}

void DBusStatusNotifierItem::setIcon(const QIcon& icon) {
    m_icon = icon;
    // Hosts read the pictures again only when they really changed.
    if (m_registered && m_adaptor->setIconPixmap(SniPixmap::fromIcon(m_icon)))
        Q_EMIT m_adaptor->NewIcon();
}

void DBusStatusNotifierItem::setToolTip(const QString& text) {
    // The adaptor comes first in the test so that it gets the text even while unregistered; only
    // the signal waits for registration.
    if (m_adaptor->setToolTip(text) && m_registered)
        Q_EMIT m_adaptor->NewToolTip();
}

void DBusStatusNotifierItem::setLabel(const QString& text, const QString& guide) {
    if (!m_adaptor->setLabel(text, guide) || !m_registered)
        return;
    // Hosts of the Ayatana indicators listen for their own signal; others (GNOME's extension)
    // follow the properties instead.
    Q_EMIT m_adaptor->XAyatanaNewLabel(text, guide);
    QDBusMessage changed =
        QDBusMessage::createSignal(itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.kde.StatusNotifierItem")
            << QVariantMap{{QStringLiteral("XAyatanaLabel"), text},
                           {QStringLiteral("XAyatanaLabelGuide"), guide}}
            << QStringList();
    m_bus.send(changed);
}

void DBusStatusNotifierItem::watcherChanged(const QString& newOwner) {
    const bool was = m_available;
    m_available = !newOwner.isEmpty();
    // Replies and retries meant for the previous watcher carry the old number and are ignored from
    // here on.
    ++m_watcherGeneration;
    // A restarted watcher knows nothing of the items it had.
    if (m_registered && m_available)
        tellWatcher();
    update();
    // If update() could not register, it has set m_available back to false and emitted the signal
    // itself; after a start from false the two are equal here and no second signal follows.
    if (was != m_available)
        Q_EMIT availableChanged();
}

void DBusStatusNotifierItem::update() {
    const bool wanted = m_shown && m_available;
    if (wanted == m_registered)
        return;
    if (!wanted) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(itemPath);
        m_registered = false;
        return;
    }
    m_adaptor->setIconPixmap(SniPixmap::fromIcon(m_icon));
    if (!m_bus.registerObject(itemPath, this, QDBusConnection::ExportAdaptors) ||
        !m_bus.registerService(m_service)) {
        qCWarning(lcTray)
            << "could not offer the tray item on D-Bus, so it shows in an XEmbed tray:"
            << m_bus.lastError().message();
        // The object may already be exported when only the name was refused. With m_available
        // false, setShown() does not try again until the watcher's owner changes.
        m_bus.unregisterObject(itemPath);
        m_available = false;
        Q_EMIT availableChanged();
        return;
    }
    m_registered = true;
    tellWatcher();
}

void DBusStatusNotifierItem::tellWatcher(int attempt) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    call.setArguments({m_service});
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const int generation = m_watcherGeneration;
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, pending, attempt, generation] {
                pending->deleteLater();
                // A reply counts only while the item is registered and the watcher is the one that
                // was asked. This is tested again when the retry timer fires, since either may
                // change during the wait.
                const auto current = [this, generation] {
                    return m_registered && generation == m_watcherGeneration;
                };
                if (!pending->isError() || !current())
                    return;
                if (attempt + 1 < m_timing.registerAttempts) {
                    // The wait doubles with each attempt, counted from 0: with a delay of 100 ms
                    // and 3 attempts, the retries come after 100 and 200 ms, and the third refusal
                    // gives up.
                    QTimer::singleShot(m_timing.retryDelayMs << attempt, this,
                                       [this, attempt, current] {
                                           if (current())
                                               tellWatcher(attempt + 1);
                                       });
                    return;
                }
                qCWarning(lcTray) << "the tray refused the item, so it shows in an XEmbed tray:"
                                  << pending->error().name() << pending->error().message();
                // Cleared before update(), which then sees the item as unwanted and takes its name
                // and object off the bus before listeners are told.
                m_available = false;
                update();
                Q_EMIT availableChanged();
            });
}
