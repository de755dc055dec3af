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
    return m_cache.maximum;
}

double DoubleValue::minValue()
{
    refreshIfDirty();
    return m_cache.minimum;
}

double DoubleValue::value()
{
    refreshIfDirty();
    return m_cache.value;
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
    m_cache.reset();
}

void DoubleValue::updateCache()
{
    if (hasMapMapItemInterface()) {
        m_cache.readMapEntry(mapMapItemInterface, primaryKey, secondaryKey);
    } else if (hasTypedInterface()) {
        m_cache.readTyped(m_interface);
    } else {
        resetCache();
        logNoBackend(Q_FUNC_INFO);
    }
    dirty = false;
}

void DoubleValue::updateValue(QVariant value)
{
    if (m_cache.store(value))
        emit valueChanged();
}

void DoubleValue::onSetupDoubleInterfaceChanged(double newValue)
{
    m_cache.value = newValue;
    emit valueChanged();
}
