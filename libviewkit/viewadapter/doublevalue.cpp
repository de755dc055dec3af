#include "doublevalue.h"

#include "setupdoubleinterface.h"
#include "setupmapmapiteminterface.h"
#include "viewlog_p.h"

DoubleValue::DoubleValue(SetupDoubleInterface *interface, QObject *parent)
    : Value(parent)
    , m_interface(interface)
{
    if (!m_interface) {
        VIEW_ERROR() << "The parameter setupDoubleInterface cannot be NULL!";
        return;
    }
    connect(m_interface, &SetupDoubleInterface::setupChanged, this, &DoubleValue::onSetupDoubleInterfaceChanged);
}

DoubleValue::DoubleValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent)
    : Value(setupMapMapItemInterface, primaryKey, secondaryKey, parent)
{
}

double DoubleValue::maxValue()
{
    refreshIfDirty();
    return m_maximum;
}

double DoubleValue::minValue()
{
    refreshIfDirty();
    return m_minimum;
}

double DoubleValue::value()
{
    refreshIfDirty();
    return m_value;
}

void DoubleValue::setValue(const double &value)
{
    if (hasTypedInterface()) {
        m_interface->setValue(value);
        return;
    }
    setMapMapItemValue(QString::number(value, 'g', 6));
}

void DoubleValue::emitChangedSignals()
{
    emit maxValueChanged();
    emit minValueChanged();
    emit valueChanged();
}

bool DoubleValue::hasTypedInterface() const
{
    return m_interface != nullptr;
}

void DoubleValue::resetCache()
{
    m_maximum = 0;
    m_minimum = 0;
    m_value = 0;
}

void DoubleValue::updateCache()
{
    if (hasMapMapItemInterface()) {
        m_maximum = mapMapItemInterface->getMax(primaryKey, secondaryKey).toDouble();
        m_minimum = mapMapItemInterface->getMin(primaryKey, secondaryKey).toDouble();
        m_value = mapMapItemInterface->getValue(primaryKey, secondaryKey).toDouble();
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

void DoubleValue::updateValue(QVariant value)
{
    const double converted = value.toDouble();
    if (converted == m_value)
        return;
    m_value = converted;
    emit valueChanged();
}

void DoubleValue::onSetupDoubleInterfaceChanged(double newValue)
{
    m_value = newValue;
    emit valueChanged();
}
