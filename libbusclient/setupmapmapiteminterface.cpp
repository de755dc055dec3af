#include "setupmapmapiteminterface.h"

#include "jsonformatter.h"
#include "proxylog_p.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDebug>

namespace {

// The whole map as it crosses the bus: primary key -> JSON text of its inner map.
SettingsMap toWire(const QMap<QString, QVariantMap> &value)
{
    SettingsMap wire;
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        wire.insert(it.key(), QVariant(JsonFormatter::getJson(it.value())));
    return wire;
}

} // namespace

SetupMapMapItemInterface::SetupMapMapItemInterface(const QString &service, const QString &path,
                                                   const QDBusConnection &connection,
                                                   QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
    qDBusRegisterMetaType<SettingsMap>();
    static const int stringMapType = qRegisterMetaType<SettingsStringMap>("SettingsStringMap");
    Q_UNUSED(stringMapType);
    qDBusRegisterMetaType<SettingsStringMap>();
    // Subscribes to the bus signal now, whether or not anyone listens yet.
    connect(this,
            QOverload<const QString &, const QString &, const QDBusVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &SetupMapMapItemInterface::emitSetupChangedPart);
}

SetupMapMapItemInterface::~SetupMapMapItemInterface() = default;

void SetupMapMapItemInterface::emitSetupChangedPart(const QString &primaryKey,
                                                    const QString &secondKey,
                                                    const QDBusVariant &newValue, bool deleted)
{
    emit setupChangedPart(primaryKey, secondKey, newValue.variant(), deleted);
}

QDBusReply<bool> SetupMapMapItemInterface::setValue(const QMap<QString, QVariantMap> &value)
{
    return call(QDBus::Block, QStringLiteral("setValue"), QVariant(toWire(value)));
}

QDBusReply<bool> SetupMapMapItemInterface::setValue(const QString &primaryKey,
                                                    const QMap<QString, QString> &value)
{
    SettingsMap texts;
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        texts.insert(it.key(), QVariant(it.value()));
    return call(QDBus::Block, QStringLiteral("setValue"), primaryKey, QVariant(texts));
}

QDBusReply<bool> SetupMapMapItemInterface::setDefaultMap(const QMap<QString, QVariantMap> &value)
{
    return call(QDBus::Block, QStringLiteral("setDefaultMap"), QVariant(toWire(value)));
}

QStringList SetupMapMapItemInterface::getAllKeys(const QString &primaryKey)
{
    const QDBusReply<QStringList> reply =
        call(QDBus::Block, QStringLiteral("getAllKeys"), primaryKey);
    if (!reply.isValid()) {
        BusClientLog::callFailed("SetupMapMapItemInterface::getAllKeys(): ", m_service, m_path,
                                 reply.error());
        return QStringList();
    }
    return reply.value();
}

SettingsMap SetupMapMapItemInterface::getValue(const QString &primaryKey)
{
    return BusClientLog::mapCall(this, QStringLiteral("getValue"), QVariantList{primaryKey},
                                 "SetupMapMapItemInterface::getValue(): ", m_service, m_path);
}

QVariant SetupMapMapItemInterface::getValue(const QString &primaryKey, const QString &secondKey)
{
    return BusClientLog::variantCall(this, QStringLiteral("getValue"),
                                     QVariantList{primaryKey, secondKey},
                                     "SetupMapMapItemInterface::getValue(): ", m_service, m_path);
}

QString SetupMapMapItemInterface::getStringValue(const QString &primaryKey,
                                                 const QString &secondKey)
{
    return BusClientLog::stringCall(this, QStringLiteral("getStringValue"),
                                    QVariantList{primaryKey, secondKey},
                                    "SetupMapMapItemInterface::getStringValue(): ", m_service,
                                    m_path);
}

SettingsStringMap SetupMapMapItemInterface::getStringMap(const QString &primaryKey)
{
    const SettingsMap map =
        BusClientLog::mapCall(this, QStringLiteral("getValue"), QVariantList{primaryKey},
                              "SetupMapMapItemInterface::getStringMap(): ", m_service, m_path);
    SettingsStringMap texts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

QVariant SetupMapMapItemInterface::getMin(const QString &primaryKey, const QString &secondKey)
{
    return BusClientLog::variantCall(this, QStringLiteral("getMin"),
                                     QVariantList{primaryKey, secondKey},
                                     "SetupMapMapItemInterface::getMin(): ", m_service, m_path);
}

QVariant SetupMapMapItemInterface::getMax(const QString &primaryKey, const QString &secondKey)
{
    return BusClientLog::variantCall(this, QStringLiteral("getMax"),
                                     QVariantList{primaryKey, secondKey},
                                     "SetupMapMapItemInterface::getMax(): ", m_service, m_path);
}

QVariant SetupMapMapItemInterface::getBaseElement()
{
    const QDBusMessage reply = call(QDBus::Block, QStringLiteral("getBaseElement"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const QDBusError error = reply.type() == QDBusMessage::ErrorMessage
            ? QDBusError(reply)
            : QDBusError(QDBusError::InvalidSignature, QStringLiteral("Empty reply"));
        BusClientLog::callFailed("SetupMapMapItemInterface::getBaseElement(): ", m_service, m_path,
                                 error);
        return QVariant();
    }
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() == qMetaTypeId<QDBusVariant>())
        return first.value<QDBusVariant>().variant();
    if (first.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = first.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}"))
            return QVariant(qdbus_cast<QVariantMap>(argument));
        if (argument.currentSignature() == QLatin1String("a{ss}"))
            return QVariant::fromValue(qdbus_cast<SettingsStringMap>(argument));
    }
    return first;
}

QString SetupMapMapItemInterface::getString(const QString &primaryKey)
{
    return BusClientLog::stringCall(this, QStringLiteral("getString"), QVariantList{primaryKey},
                                    "SetupMapMapItemInterface::getString(): ", m_service, m_path);
}
