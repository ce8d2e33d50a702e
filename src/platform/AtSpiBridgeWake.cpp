#include <platform/AtSpiBridgeWake.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <set>

QT_BEGIN_NAMESPACE
// Qt's hooks for debugging tools (GammaRay and the like): a version, the table's size, the Qt
// version, then callbacks run as each object is made and destroyed.
extern Q_CORE_EXPORT quintptr qtHookData[];
QT_END_NAMESPACE

namespace {

enum Hook { HookVersion = 0, HookCount = 1, HookQtVersion = 2, AddObject = 3, RemoveObject = 4 };
using ObjectHook = void (*)(QObject*);

ObjectHook previousAdd = nullptr;
ObjectHook previousRemove = nullptr;
QThread* mainThread = nullptr;
// Objects made on the main thread while the bridge is being made; gone ones are dropped.
std::set<QObject*>* made = nullptr;
QPointer<QObject> bridgeConnection;

void added(QObject* object) {
    if (made && QThread::currentThread() == mainThread)
        made->insert(object);
    if (previousAdd)
        previousAdd(object);
}

void removed(QObject* object) {
    if (made && QThread::currentThread() == mainThread)
        made->erase(object);
    if (previousRemove)
        previousRemove(object);
}

// The layout this code knows: Qt 6.4, hook table version 3 with the two object hooks.
bool hooksAsKnown() {
    return qtHookData[HookVersion] == 3 && qtHookData[HookCount] > RemoveObject &&
           (qtHookData[HookQtVersion] >> 8) == (QT_VERSION >> 8) &&
           (QT_VERSION >> 8) == (QT_VERSION_CHECK(6, 4, 0) >> 8);
}

} // namespace

void AtSpiBridgeWake::findBridge() {
    if (!hooksAsKnown()) {
        QAccessible::isActive();
        return;
    }
    std::set<QObject*> objects;
    mainThread = QThread::currentThread();
    made = &objects;
    previousAdd = reinterpret_cast<ObjectHook>(qtHookData[AddObject]);
    previousRemove = reinterpret_cast<ObjectHook>(qtHookData[RemoveObject]);
    qtHookData[AddObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[RemoveObject] = reinterpret_cast<quintptr>(&removed);
    // The first question about accessibility makes the platform's bridge.
    QAccessible::isActive();
    qtHookData[AddObject] = reinterpret_cast<quintptr>(previousAdd);
    qtHookData[RemoveObject] = reinterpret_cast<quintptr>(previousRemove);
    made = nullptr;
    // Every object left was made on this thread and has finished being made.
    for (QObject* object : objects) {
        const QMetaObject* meta = object->metaObject();
        if (qstrcmp(meta->className(), "DBusConnection") == 0 &&
            meta->indexOfSlot("connectA11yBus(QString)") >= 0 &&
            meta->indexOfSignal("enabledChanged(bool)") >= 0) {
            bridgeConnection = object;
            break;
        }
    }
}

bool AtSpiBridgeWake::wake() {
    if (!bridgeConnection)
        return false;
    // The bridge's own re-check heeds ScreenReaderEnabled only, while Orca switches on
    // IsEnabled: take the steps it takes once it decides to go on. Ask the launcher for the
    // accessibility bus's address, connect the bridge to it, and tell the bridge it is on.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call),
                                                bridgeConnection);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QString> reply = *w;
            if (reply.isError() || reply.value().isEmpty() || !bridgeConnection ||
                QAccessible::isActive())
                return;
            QMetaObject::invokeMethod(bridgeConnection, "connectA11yBus",
                                      Q_ARG(QString, reply.value()));
            QMetaObject::invokeMethod(bridgeConnection, "enabledChanged", Q_ARG(bool, true));
        });
    return true;
}
