#include "measappwatcher.h"

#include "dbusconnector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QTimer>

namespace {
const int statusPollMs = 200;

void announceOwn(QObject *object, QList<QObject *> *held)
{
    const QMetaObject *meta = object->metaObject();
    QSet<int> emitted;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (held && (QMetaType::typeFlags(property.userType()) & QMetaType::PointerToQObject)) {
            if (QObject *child = property.read(object).value<QObject *>())
                held->append(child);
        }
        if (!property.hasNotifySignal())
            continue;
        const QMetaMethod signal = property.notifySignal();
        if (emitted.contains(signal.methodIndex()))
            continue;
        emitted.insert(signal.methodIndex());
        if (signal.parameterCount() == 0) {
            signal.invoke(object, Qt::DirectConnection);
        } else if (signal.parameterCount() == 1 && signal.parameterType(0) == property.userType()) {
            const QVariant value = property.read(object);
            if (value.userType() == property.userType())
                signal.invoke(object, Qt::DirectConnection,
                              QGenericArgument(signal.parameterTypes().constFirst().constData(), value.constData()));
        }
    }
}
} // namespace

MeasAppWatcher::MeasAppWatcher(const QString &appId, QObject *parent)
    : QObject(parent)
    , m_appId(appId)
    , m_service(QStringLiteral("com.norv.wyx.app.") + appId.toLower())
{
    QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_watcher = new QDBusServiceWatcher(m_service, bus,
                                        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &MeasAppWatcher::serviceRegistered);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &MeasAppWatcher::serviceUnregistered);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(statusPollMs);
    connect(m_statusTimer, &QTimer::timeout, this, &MeasAppWatcher::askStatus);
    // The watcher's match rule is in place before the question: a change in between is seen.
    const QDBusReply<bool> present = bus.interface() ? bus.interface()->isServiceRegistered(m_service) : QDBusReply<bool>();
    m_running = present.isValid() && present.value();
}

MeasAppWatcher::~MeasAppWatcher() = default;

bool MeasAppWatcher::onBus() const
{
    QDBusConnectionInterface *bus = DBusConnector::getInstance()->getDBusConnection().interface();
    const QDBusReply<bool> present = bus ? bus->isServiceRegistered(m_service) : QDBusReply<bool>();
    return present.isValid() && present.value();
}

void MeasAppWatcher::addBound(QObject *object)
{
    if (object)
        m_bound.append(object);
}

void MeasAppWatcher::announceProperties(QObject *object)
{
    if (!object)
        return;
    QList<QObject *> held;
    announceOwn(object, &held);
    for (QObject *child : qAsConst(held)) {
        if (child != object)
            announceOwn(child, nullptr);
    }
}

void MeasAppWatcher::serviceUnregistered()
{
    m_statusTimer->stop();
    if (!m_running)
        return;
    qWarning().noquote() << "MeasAppWatcher::serviceUnregistered():" << m_service << "is gone: the measurement application stopped";
    setRunning(false);
}

void MeasAppWatcher::serviceRegistered()
{
    // On the bus is not yet running: the process registers its name first and its objects later.
    if (!m_running && !m_statusTimer->isActive())
        m_statusTimer->start();
}

void MeasAppWatcher::askStatus()
{
    if (m_asking)
        return;
    m_asking = true;
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, QStringLiteral("/MEAS_APPL_OBJ"),
                                                          QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                          QStringLiteral("getMeasApplicationStatus"));
    auto *call = new QDBusPendingCallWatcher(DBusConnector::getInstance()->getDBusConnection().asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        m_asking = false;
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toString() != QLatin1String("Running"))
            return;
        m_statusTimer->stop();
        qInfo().noquote() << "MeasAppWatcher::askStatus():" << m_service << "runs again";
        setRunning(true);
    });
}

void MeasAppWatcher::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    for (const QPointer<QObject> &object : qAsConst(m_bound))
        announceProperties(object);
    emit runningChanged(running);
}
