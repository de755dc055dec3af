#include "setuplength.h"

#include "setupdouble.h"
#include "setupenum.h"

#include <QDebug>
#include <QTextStream>
#include <cmath>
#include <new>

SetupLength::SetupLength(const QString &name, SetupEnum *unit, double value, double minimum,
                         double maximum, bool meterOnly, bool changeable, bool saveable)
    : SetupComponent(name)
    , meterOnly(meterOnly)
    , unitSetup(unit)
{
    if (!unitSetup)
        throw std::bad_alloc();
    if (value < 0 || minimum < 0 || maximum < 0) {
        qDebug("No negative length values in SetupLength allowed!");
        defaultMeter = minMeter = maxMeter = 0;
    } else {
        minMeter = formatLength(minimum);
        maxMeter = formatLength(maximum);
        defaultMeter = startValue(formatLength(value), minMeter, maxMeter);
    }
    valueMeter = defaultMeter;
    valueFeet = calcMeterToFeet(valueMeter);
    defaultFeet = calcMeterToFeet(defaultMeter);
    minFeet = calcMeterToFeet(minMeter);
    maxFeet = calcMeterToFeet(maxMeter);
    new SetupDoubleAdaptor(this);
    setUpComponent("SetupLength", QStringLiteral("Double"), changeable, saveable);
    connect(unitSetup, SIGNAL(setupChanged(int,QString)), this, SLOT(lengthUnitHasChanged()));
}

bool SetupLength::feetMode()
{
    return !meterOnly && unitSetup->getValue() != 0;
}

double SetupLength::formatLength(double x)
{
    return std::floor(x * 10 + 0.5) / 10;
}

double SetupLength::calcMeterToFeet(double meter)
{
    return formatLength(meter * 3.280839895013123);
}

double SetupLength::calcFeetToMeter(double feet)
{
    return formatLength(feet * 0.3048);
}

double SetupLength::getValue() { return feetMode() ? valueFeet : valueMeter; }
double SetupLength::getMinValue() { return feetMode() ? minFeet : minMeter; }
double SetupLength::getMaxValue() { return feetMode() ? maxFeet : maxMeter; }
double SetupLength::getValueMeter() { return valueMeter; }

QString SetupLength::getString()
{
    return QString::number(getValue(), 'g', 6);
}

bool SetupLength::setValue(double value)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(value);
}

bool SetupLength::forceSetValue(double value)
{
    // NaN would pass both limits: refuse what is not a finite length.
    if (!std::isfinite(value))
        return false;
    const double r = formatLength(value);
    // The length is kept in both units; no hardware takes it.
    const auto publish = [this](double shown) {
        emit setupChanged(shown);
        emit directLengthChange(shown);
        notifyObservers();
    };
    if (feetMode())
        return setClamped(r, minFeet, maxFeet, valueFeet, [&](double feet) {
            valueFeet = feet;
            valueMeter = calcFeetToMeter(feet);
            publish(feet);
        });
    return setClamped(r, minMeter, maxMeter, valueMeter, [&](double meter) {
        valueMeter = meter;
        valueFeet = calcMeterToFeet(meter);
        publish(meter);
    });
}

void SetupLength::setToDefault()
{
    if (valueMeter == defaultMeter || !changeable || inhibitDefault)
        return;
    valueMeter = defaultMeter;
    valueFeet = calcMeterToFeet(defaultMeter);
    emit setupChanged(feetMode() ? valueFeet : valueMeter);
    notifyObservers();
}

void SetupLength::lengthUnitHasChanged()
{
    if (meterOnly)
        return;
    qDebug() << "Length Unit has changed to: " << unitSetup->getString();
    emit setupChanged(unitSetup->getValue() == 1 ? valueFeet : valueMeter);
    notifyObservers();
}

void SetupLength::store(QTextStream &stream)
{
    storeEntry(stream, feetMode() ? valueFeet : valueMeter);
}

void SetupLength::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const double number = valueStr.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        qDebug() << "SetupLength::restore() unable to restore " << valueStr;
        return;
    }
    if (feetMode()) {
        valueFeet = number;
        valueMeter = calcFeetToMeter(number);
    } else {
        valueMeter = number;
        valueFeet = calcMeterToFeet(number);
    }
}

void SetupLength::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}
