#include "setupsourpower.h"

#include "setupbool.h"
#include "setupdouble.h"
#include "setupenum.h"

#include <QDebug>
#include <QTextStream>
#include <cmath>
#include <new>

SetupSourPower::SetupSourPower(const QString &name, double v, SetupBool *offsetSwitch,
                               SetupEnum *offsetSelector, double minimum, double maximum,
                               double offset, double granularity, bool changeable, bool saveable)
    : SetupComponent(name)
    , value(v)
    , defaultValue(v)
    , offsetSwitch(offsetSwitch)
    , offsetSelector(offsetSelector)
    , minValue(minimum)
    , maxValue(maximum)
    , offset(offset)
    , granularity(granularity)
    , actualValue(v)
{
    if (!offsetSwitch || !offsetSelector)
        throw std::bad_alloc();
    if (v < minValue)
        v = minValue;
    else if (v > maxValue)
        v = maxValue;
    value = defaultValue = workingValue = v;
    this->changeable = changeable;
    this->saveable = saveable;
    new SetupDoubleAdaptor(this);
    registerComponent("SetupSourPower");
    type = QStringLiteral("Double");
    calculateActualValues(false);
    SetupSourPower::updateHardware();
    connect(offsetSwitch, SIGNAL(setupChanged(bool)), this, SLOT(updatePowerValues()));
    connect(offsetSelector, SIGNAL(setupChanged(int,QString)), this, SLOT(updatePowerValues()));
}

bool SetupSourPower::calculateActualValues(bool sendBoundsChanged)
{
    const double oldValue = actualValue;
    const double oldMin = actualMin;
    const double oldMax = actualMax;
    const bool applies = offsetSwitch->getValue() || offsetSelector->getValue() != 0;
    unshifted = !applies;
    const double shift = applies ? offset : 0;
    actualValue = value - shift;
    actualDefault = defaultValue - shift;
    actualMin = minValue - shift;
    actualMax = maxValue - shift;
    if ((actualMin != oldMin || actualMax != oldMax) && sendBoundsChanged)
        emit setupBoundsChanged(actualMin, actualMax);
    return actualValue != oldValue;
}

bool SetupSourPower::calculateActualValues()
{
    return calculateActualValues(false);
}

void SetupSourPower::updatePowerValues()
{
    if (calculateActualValues(true)) {
        updateHardware();
        emit setupChanged(actualValue);
    }
}

double SetupSourPower::format(double v)
{
    if (formatter == FORMAT_TWO_DECIMALS)
        return roundTwoDecimals(v);
    return v;
}

bool SetupSourPower::setValue(double v)
{
    if (!changeable)
        return false;
    return forceSetValue(v);
}

bool SetupSourPower::forceSetValue(double v)
{
    // A value that is not finite is refused (it would pass the limits, or never end a grid
    // walk); the grid remainder is computed directly instead of by stepping up to the value.
    if (!std::isfinite(v))
        return false;
    v = format(v);
    if (granularity < 0)
        return false;
    if (granularity != 0 && std::fmod(std::fabs(v), granularity) > 1e-6)
        return false;
    const bool enabled = isRelevant();
    if (v < actualMin)
        v = actualMin;
    if (v > actualMax)
        v = actualMax;
    if (v == actualValue)
        return enabled;
    if (!enabled)
        return false;
    actualValue = v;
    value = unshifted ? v : v + offset;
    workingValue = value;
    updateHardware();
    emit setupChanged(actualValue);
    notifyObservers();
    return true;
}

void SetupSourPower::setToDefault()
{
    if (value == defaultValue || !changeable)
        return;
    value = workingValue = defaultValue;
    if (calculateActualValues(true)) {
        updateHardware();
        emit setupChanged(actualValue);
        notifyObservers();
    }
}

double SetupSourPower::getMinValue() { return actualMin; }
double SetupSourPower::getMaxValue() { return actualMax; }
double SetupSourPower::getValue() { return actualValue; }
double SetupSourPower::getGranularity() { return granularity; }

QString SetupSourPower::getString()
{
    return QString::number(actualValue, 'g', 2);
}

void SetupSourPower::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupSourPower::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const double number = valueStr.toDouble(&ok);
    if (ok && std::isfinite(number)) {
        value = number;
        workingValue = number;
    } else {
        qDebug() << "SetupSourPower::restore() unable to restore " << valueStr;
    }
    calculateActualValues(false);
    updateHardware();
}

void SetupSourPower::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupSourPower::updateHardware()
{
    return sendToHardware(QString::number(value, 'g', 6));
}
