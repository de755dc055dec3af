#include "integervalue.h"

#include "setupintinterface.h"
#include "setupmapmapiteminterface.h"
#include "viewlog_p.h"

IntegerValue::IntegerValue(SetupIntInterface *interface, QObject *parent)
    : Value(parent)
    , m_interface(interface)
{
    if (!m_interface) {
        VIEW_ERROR() << "The parameter setupIntInterface cannot be NULL!";
        return;
    }
    connect(m_interface, &SetupIntInterface::setupChanged, this, &IntegerValue::onSetupIntInterfaceChanged);
}

IntegerValue::IntegerValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent)
    : Value(setupMapMapItemInterface, primaryKey, secondaryKey, parent)
{
}

int IntegerValue::maxValue()
{
    refreshIfDirty();
    return m_maximum;
}

int IntegerValue::minValue()
{
    refreshIfDirty();
    return m_minimum;
}

int IntegerValue::value()
{
    refreshIfDirty();
    return m_value;
}

void IntegerValue::setValue(const int &value)
{
    if (hasTypedInterface()) {
        m_interface->setValue(value);
        return;
    }
    setMapMapItemValue(QString::number(value));
}

void IntegerValue::emitChangedSignals()
{
    emit maxValueChanged();
    emit minValueChanged();
    emit valueChanged();
}

bool IntegerValue::hasTypedInterface() const
{
    return m_interface != nullptr;
}

void IntegerValue::resetCache()
{
    m_maximum = 0;
    m_minimum = 0;
    m_value = 0;
}

void IntegerValue::updateCache()
{
    if (hasMapMapItemInterface()) {
        m_maximum = mapMapItemInterface->getMax(primaryKey, secondaryKey).toInt();
        m_minimum = mapMapItemInterface->getMin(primaryKey, secondaryKey).toInt();
        m_value = mapMapItemInterface->getValue(primaryKey, secondaryKey).toInt();
    } else if (hasTypedInterface()) {
        m_maximum = m_interface->getMaxValue().value();
        m_minimum = m_interface->getMinValue().value();
        m_value = m_interface->getValue().value();
    } else {
        resetCache();
        logNoBackend(Q_FUNC_INFO);
    }
    dirty = false;
}

void IntegerValue::updateValue(QVariant value)
{
    const int converted = value.toInt();
    if (converted == m_value)
        return;
    m_value = converted;
    emit valueChanged();
}

void IntegerValue::onSetupIntInterfaceChanged(int newValue)
{
    m_value = newValue;
    emit valueChanged();
}
