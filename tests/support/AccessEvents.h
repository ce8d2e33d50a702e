#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Qt passes accessibility events on only while a screen reader is said to listen, which the
// offscreen platform never says; its platform-accessibility object (Qt's own, shared by every
// platform without a bridge of its own) is switched on here. The two declarations stand for
// Qt's private ones: the build has no private headers.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};

// What assistive technology hears while one of these lives: every accessibility event, in
// order, as "<type> <name of its object>" (the type a short word, see kind()). Only one at a
// time; it takes the place of the platform's bridge.
class AccessEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString name;
        QAccessible::State changed; // for a state change
    };

    // What the bridge would be handed after `filter`, given, had its say.
    using Filter = void (*)(QAccessibleEvent*, const std::function<void(QAccessibleEvent*)>&);
    explicit AccessEvents(Filter filter = nullptr) : m_filter(filter) {
        current() = this;
        m_previous = QAccessible::installUpdateHandler(&AccessEvents::handle);
        m_activated = !QAccessible::isActive();
        if (m_activated)
            platform()->setActive(true);
    }
    ~AccessEvents() {
        if (m_activated)
            platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        current() = nullptr;
    }
    AccessEvents(const AccessEvents&) = delete;
    AccessEvents& operator=(const AccessEvents&) = delete;

    void clear() { events.clear(); }

    // The events about `object`, as short words ("focus", "caret", "selection", "value",
    // "state", "name", "description", "show", "hide", "text").
    QStringList of(const QObject* object) const {
        QStringList out;
        for (const Event& e : events)
            if (e.object == object)
                out << kind(e.type);
        return out;
    }

    static QString kind(QAccessible::Event type) {
        switch (type) {
        case QAccessible::Focus:
            return QStringLiteral("focus");
        case QAccessible::TextCaretMoved:
            return QStringLiteral("caret");
        case QAccessible::TextSelectionChanged:
            return QStringLiteral("selection");
        case QAccessible::ValueChanged:
            return QStringLiteral("value");
        case QAccessible::StateChanged:
            return QStringLiteral("state");
        case QAccessible::NameChanged:
            return QStringLiteral("name");
        case QAccessible::DescriptionChanged:
            return QStringLiteral("description");
        case QAccessible::ObjectShow:
            return QStringLiteral("show");
        case QAccessible::ObjectHide:
            return QStringLiteral("hide");
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
            return QStringLiteral("text");
        default:
            return QStringLiteral("event %1").arg(int(type), 0, 16);
        }
    }

    QList<Event> events;

private:
    static QPlatformAccessibility* platform() {
        // The shared object stands apart from any integration instance.
        static const char integration = 0;
        return reinterpret_cast<const QPlatformIntegration*>(&integration)->accessibility();
    }
    static AccessEvents*& current() {
        static AccessEvents* events = nullptr;
        return events;
    }
    static void handle(QAccessibleEvent* event) {
        AccessEvents* self = current();
        if (!self)
            return;
        if (self->m_filter)
            self->m_filter(event, &AccessEvents::record);
        else
            record(event);
    }
    static void record(QAccessibleEvent* event) {
        AccessEvents* self = current();
        Event e{event->type(), event->object(), {}, {}};
        if (QAccessibleInterface* iface = event->accessibleInterface())
            e.name = iface->text(QAccessible::Name);
        if (event->type() == QAccessible::StateChanged)
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        self->events.append(e);
    }

    Filter m_filter = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_activated = false;
};
