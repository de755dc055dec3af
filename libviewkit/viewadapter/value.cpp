#include "value.h"

#include "setupmapmapiteminterface.h"
#include "viewlog_p.h"

Value::Value(QObject *parent)
    : QObject(parent)
{
}

Value::Value(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
             QObject *parent)
    : QObject(parent)
    , mapMapItemInterface(setupMapMapItemInterface)
    , primaryKey(primaryKey)
    , secondaryKey(secondaryKey)
{
    if (!mapMapItemInterface) {
        VIEW_ERROR() << "The parameter setupMapMapItemInterface cannot be NULL!";
        return;
    }
    connect(mapMapItemInterface,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &Value::onSetupMapMapItemInterfaceChangedPart);
}

void Value::setPrimaryKey(const QString &key)
{
    if (!mapMapItemInterface || key == primaryKey)
        return;
    primaryKey = key;
    dirty = true;
    emitChangedSignals();
}

void Value::setSecondaryKey(const QString &key)
{
    if (!mapMapItemInterface || key == secondaryKey)
        return;
    secondaryKey = key;
    dirty = true;
    emitChangedSignals();
}

void Value::setMapMapItemValue(QString text)
{
    if (!mapMapItemInterface)
        return;
    // An entry under the empty primary key would be a stray record in the map: refuse it.
    if (primaryKey.isEmpty()) {
        VIEW_ERROR() << "No primary key assigned! The value " << '"' << text << '"' << " is not written.";
        return;
    }
    mapMapItemInterface->setValue(primaryKey, secondaryKey, text);
}

bool Value::hasMapMapItemInterface() const
{
    return mapMapItemInterface && !primaryKey.isEmpty();
}

bool Value::isDirty() const
{
    return dirty;
}

void Value::refreshIfDirty()
{
    if (dirty)
        updateCache();
}

void Value::logNoBackend(const char *function) const
{
    qCritical().noquote().nospace() << "(ERR) [" << __LINE__ << "]  > " << function << ": "
                                    << "No backend interfaces assigned! This Value object returns always reset values!";
}

void Value::onSetupMapMapItemInterfaceChangedPart(QString changedPrimaryKey, QString changedSecondaryKey,
                                                  QVariant newValue, bool deleted)
{
    if (changedPrimaryKey != primaryKey)
        return;
    if (deleted) {
        updateValue(QVariant());
        return;
    }
    if (changedSecondaryKey.isEmpty() && hasMapMapItemInterface()) {
        updateValue(mapMapItemInterface->getValue(primaryKey, secondaryKey));
        return;
    }
    if (changedSecondaryKey == secondaryKey)
        updateValue(newValue);
}
