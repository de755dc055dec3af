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
    return m_cache.maximum;
}

int IntegerValue::minValue()
{
    refreshIfDirty();
    return m_cache.minimum;
}

int IntegerValue::value()
{
    refreshIfDirty();
    return m_cache.value;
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
    m_cache.reset();
}

void IntegerValue::updateCache()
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

void IntegerValue::updateValue(QVariant value)
{
    if (m_cache.store(value))
        emit valueChanged();
}

void IntegerValue::onSetupIntInterfaceChanged(int newValue)
{
    m_cache.value = newValue;
    emit valueChanged();
}
