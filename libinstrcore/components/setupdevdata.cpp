#include "setupdevdata.h"

#include "devdatamgr.h"
#include "setupcomponentmanager.h"

SetupDevData::SetupDevData(const QString &name, char const *key)
    : SetupComponent(name)
    , key(key)
{
    new SetupDevDataAdaptor(this);
    setUpComponent("SetupDevData", QStringLiteral("DevData"));
    hwDriver = nullptr;  // device data never drives the hardware
    devDataMgr = SetupComponentManager::getInstance()->getDeviceDataInterface();
}

void SetupDevData::reloadDataManager(DevDataMgr *manager)
{
    devDataMgr = manager;
}

bool SetupDevData::setValue(QVariant newValue)
{
    if (!devDataMgr)
        return false;
    const QVariant before = devDataMgr->getValue(key);
    const bool ok = devDataMgr->setValue(key, newValue);
    if (ok) {
        const QVariant after = devDataMgr->getValue(key);
        if (after != before)
            emit setupChanged(QDBusVariant(newValue));
    }
    return ok;
}

QVariant SetupDevData::getValue()
{
    if (!devDataMgr)
        return QVariant();
    return devDataMgr->getValue(key);
}

QString SetupDevData::getString()
{
    return getValue().toString();
}

void SetupDevData::store(QTextStream &)
{
}

void SetupDevData::restore(QString &)
{
}

void SetupDevData::setToDefault()
{
}

void SetupDevData::slotUpdate(SetupComponent *)
{
}

SetupDevDataAdaptor::SetupDevDataAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupDevDataAdaptor::setValue(QDBusVariant val)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QVariant, val.variant()));
}

QDBusVariant SetupDevDataAdaptor::getValue()
{
    QVariant value;
    QMetaObject::invokeMethod(parent(), "getValue", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, value));
    return QDBusVariant(value);
}

QString SetupDevDataAdaptor::getString()
{
    FORWARD_RESULT(QString, "getString");
}
