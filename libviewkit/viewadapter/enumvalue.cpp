#include "enumvalue.h"

#include "setupenuminterface.h"
#include "setupmapmapiteminterface.h"
#include "viewlog_p.h"

EnumValue::EnumValue(SetupEnumInterface *interface, QObject *parent)
    : Value(parent)
    , m_interface(interface)
{
    if (!m_interface) {
        VIEW_ERROR() << "The parameter setupEnumInterface cannot be NULL!";
        return;
    }
    connect(m_interface, &SetupEnumInterface::setupChanged, this, &EnumValue::onSetupEnumInterfaceChanged);
}

EnumValue::EnumValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent)
    : Value(setupMapMapItemInterface, primaryKey, secondaryKey, parent)
{
}

QString EnumValue::value()
{
    refreshIfDirty();
    return m_value;
}

void EnumValue::setValue(const QString &value)
{
    if (hasTypedInterface()) {
        m_interface->setValue(value);
        return;
    }
    setMapMapItemValue(value);
}

void EnumValue::emitChangedSignals()
{
    emit valueChanged();
}

bool EnumValue::hasTypedInterface() const
{
    return m_interface != nullptr;
}

void EnumValue::resetCache()
{
    m_value.clear();
}

void EnumValue::updateCache()
{
    if (hasMapMapItemInterface()) {
        m_value = mapMapItemInterface->getValue(primaryKey, secondaryKey).toString();
    } else if (hasTypedInterface()) {
        m_value = m_interface->getString().value();
    } else {
        resetCache();
        logNoBackend(Q_FUNC_INFO);
    }
    dirty = false;
}

void EnumValue::updateValue(QVariant value)
{
    const QString converted = value.toString();
    if (converted == m_value)
        return;
    m_value = converted;
    emit valueChanged();
}

void EnumValue::onSetupEnumInterfaceChanged(int newValue, QString newString)
{
    m_value = newString;
    Q_UNUSED(newValue);
    emit valueChanged();
}
