#include "stringvalue.h"

#include "setupstringinterface.h"
#include "setupmapmapiteminterface.h"
#include "viewlog_p.h"

StringValue::StringValue(SetupStringInterface *interface, QObject *parent)
    : Value(parent)
    , m_interface(interface)
{
    if (!m_interface) {
        VIEW_ERROR() << "The parameter setupStringInterface cannot be NULL!";
        return;
    }
    connect(m_interface, &SetupStringInterface::setupChanged, this, &StringValue::onSetupStringInterfaceChanged);
}

StringValue::StringValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent)
    : Value(setupMapMapItemInterface, primaryKey, secondaryKey, parent)
{
}

QString StringValue::value()
{
    refreshIfDirty();
    return m_value;
}

void StringValue::setValue(const QString &value)
{
    if (hasTypedInterface()) {
        m_interface->setValue(value);
        return;
    }
    setMapMapItemValue(value);
}

void StringValue::emitChangedSignals()
{
    emit valueChanged();
}

bool StringValue::hasTypedInterface() const
{
    return m_interface != nullptr;
}

void StringValue::resetCache()
{
    m_value.clear();
}

void StringValue::updateCache()
{
    if (hasMapMapItemInterface()) {
        m_value = mapMapItemInterface->getValue(primaryKey, secondaryKey).toString();
    } else if (hasTypedInterface()) {
        m_value = m_interface->getValue().value();
    } else {
        resetCache();
        logNoBackend(Q_FUNC_INFO);
    }
    dirty = false;
}

void StringValue::updateValue(QVariant value)
{
    const QString converted = value.toString();
    if (converted == m_value)
        return;
    m_value = converted;
    emit valueChanged();
}

void StringValue::onSetupStringInterfaceChanged(QString newValue)
{
    m_value = newValue;
    emit valueChanged();
}
