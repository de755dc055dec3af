#include "setupdouble.h"

#include <QDebug>
#include <QTextStream>
#include <cmath>

SetupDouble::SetupDouble(const QString &name, double value, double minimum, double maximum,
                         double granularity, bool changeable, bool saveable)
    : SetupComponent(name)
    , minValue(minimum)
    , maxValue(maximum)
    , granularity(granularity)
{
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
    this->value = value;
    defaultValue = value;
    this->changeable = changeable;
    this->saveable = saveable;
    new SetupDoubleAdaptor(this);
    registerComponent("SetupDouble");
    type = QStringLiteral("Double");
    SetupDouble::updateHardware();
}

bool SetupDouble::setValue(double newValue)
{
    if (!changeable)
        return false;
    return forceSetValue(newValue);
}

bool SetupDouble::forceSetValue(double newValue)
{
    // NaN would pass both limits and infinity has no place on a grid: refuse them.
    if (!std::isfinite(newValue))
        return false;
    double v = format(newValue);
    if (granularity != 0) {
        double integral = 0;
        if (std::modf(v / granularity, &integral) != 0)
            return false;
    }
    const bool enabled = isRelevant();
    if (v < minValue)
        v = minValue;
    if (v > maxValue)
        v = maxValue;
    if (v == value)
        return enabled;
    if (!enabled)
        return false;
    value = v;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
    return true;
}

double SetupDouble::getMinValue() { return minValue; }
double SetupDouble::getMaxValue() { return maxValue; }
double SetupDouble::getValue() { return value; }
QString SetupDouble::getString() { return QString::number(value, 'g', 3); }
double SetupDouble::getGranularity() { return granularity; }

void SetupDouble::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupDouble::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const double v = valueStr.toDouble(&ok);
    if (ok && std::isfinite(v))
        value = v;
    else
        qDebug() << "SetupDouble::restore() unable to restore " << valueStr;
    updateHardware();
}

void SetupDouble::setToDefault()
{
    if (value == defaultValue || !changeable || inhibitDefault)
        return;
    value = defaultValue;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
}

void SetupDouble::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupDouble::updateHardware()
{
    return sendToHardware(QString::number(value, 'g', 6));
}

double SetupDouble::format(double v)
{
    if (formatter == FORMAT_TWO_DECIMALS)
        return roundTwoDecimals(v);
    return v;
}

SetupDoubleAdaptor::SetupDoubleAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupDoubleAdaptor::setValue(double val) { FORWARD_RESULT(bool, "setValue", Q_ARG(double, val)); }
double SetupDoubleAdaptor::getValue() { FORWARD_RESULT(double, "getValue"); }
QString SetupDoubleAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
double SetupDoubleAdaptor::getMinValue() { FORWARD_RESULT(double, "getMinValue"); }
double SetupDoubleAdaptor::getMaxValue() { FORWARD_RESULT(double, "getMaxValue"); }
double SetupDoubleAdaptor::getGranularity() { FORWARD_RESULT(double, "getGranularity"); }
void SetupDoubleAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
bool SetupDoubleAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
