#include "setupdouble.h"

#include <QDebug>
#include <QTextStream>
#include <cmath>

SetupDouble::SetupDouble(const QString &name, double value, double minimum, double maximum,
                         double granularity, bool changeable, bool saveable)
    : SetupComponent(name)
    , value(startValue(value, minimum, maximum))
    , defaultValue(this->value)
    , minValue(minimum)
    , maxValue(maximum)
    , granularity(granularity)
{
    new SetupDoubleAdaptor(this);
    setUpComponent("SetupDouble", QStringLiteral("Double"), changeable, saveable);
    SetupDouble::updateHardware();
}

bool SetupDouble::setValue(double newValue)
{
    if (!writable(Q_FUNC_INFO))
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
    return setClamped(v, minValue, maxValue, value,
                      [this](double d) { assignAndPublish(value, d, &SetupDouble::setupChanged); });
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
    restoreNumber(valueStr, value, "SetupDouble");
}

void SetupDouble::setToDefault()
{
    resetToDefault(value, defaultValue, &SetupDouble::setupChanged);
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
