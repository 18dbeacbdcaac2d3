#pragma once
// Records the accessibility events the program sends, with what an
// assistive tool would read from the object at that moment. Qt delivers
// events only while its platform says a tool listens, so the recorder
// switches that on, as Qt's own accessibility tests do (private API).

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QList>
#include <QVariant>

struct RecordedEvent {
    QAccessible::Event type;
    QObject *object;
    QString name;        // the object's name when the event came
    QString description; // likewise its description
    QString removed;     // text events: the text taken out
    QString inserted;    // and the text put in
    QVariant value;      // value events: the number sent
    double ms;           // since the recorder started
};

class AccessibleEvents {
public:
    AccessibleEvents()
    {
        current() = this;
        m_clock.start();
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        QAccessible::installUpdateHandler(&AccessibleEvents::record);
    }
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(false);
        current() = nullptr;
    }
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    QList<RecordedEvent> of(QObject *object, QAccessible::Event type) const
    {
        QList<RecordedEvent> found;
        for (const RecordedEvent &e : m_events)
            if (e.object == object && e.type == type)
                found << e;
        return found;
    }
    void clear() { m_events.clear(); }

private:
    static AccessibleEvents *&current()
    {
        static AccessibleEvents *recorder = nullptr;
        return recorder;
    }

    static void record(QAccessibleEvent *event)
    {
        AccessibleEvents *self = current();
        QAccessibleInterface *iface = event->accessibleInterface();
        if (!self || !iface)
            return;
        RecordedEvent e{event->type(), event->object(), iface->text(QAccessible::Name),
                        iface->text(QAccessible::Description), {}, {}, {}, self->m_clock.nsecsElapsed() / 1e6};
        switch (event->type()) {
        case QAccessible::TextInserted:
            e.inserted = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            e.removed = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            e.removed = static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved();
            e.inserted = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
            break;
        case QAccessible::ValueChanged:
            e.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
            break;
        default:
            break;
        }
        self->m_events << e;
    }

    QList<RecordedEvent> m_events;
    QElapsedTimer m_clock;
};
