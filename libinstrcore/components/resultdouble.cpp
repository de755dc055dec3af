#include "resultdouble.h"

#include <QDebug>
#include <cmath>

ResultDouble::ResultDouble(const QString &name, double lower, double upper)
    : RangedResult<double>(name, lower, upper)
{
    new ResultDoubleAdaptor(this);
    setUpComponent("ResultDouble", QStringLiteral("Double"));
}

void ResultDouble::setValue(double v)
{
    takeReading(formatValue(v), v);
}

double ResultDouble::getLowerLimit() { return lowerLimit; }
double ResultDouble::getUpperLimit() { return upperLimit; }
void ResultDouble::setLowerLimit(double v) { changeLimit(lowerLimit, v); }
void ResultDouble::setUpperLimit(double v) { changeLimit(upperLimit, v); }
double ResultDouble::getValue() { return value; }
double ResultDouble::getMinValue() { return minValue; }
double ResultDouble::getMaxValue() { return maxValue; }

double ResultDouble::round(double v, unsigned int decimals)
{
    const double f = std::pow(10.0, double(decimals));
    const double s = v * f;
    if (s > 0)
        return std::floor(s + 0.5) / f;
    return std::ceil(s - 0.5) / f;
}

double ResultDouble::formatValue(double v)
{
    switch (formatter) {
    case 0:
    case 1:
        return v;
    case 2:
        return round(v, 1);
    case 3:
        return round(v, 2);
    default:
        qDebug() << "resultDouble " << name << " don't know how to handle formatter " << formatter;
        return v;
    }
}

ResultDoubleAdaptor::ResultDoubleAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

double ResultDoubleAdaptor::getLowerLimit() { FORWARD_RESULT(double, "getLowerLimit"); }
double ResultDoubleAdaptor::getUpperLimit() { FORWARD_RESULT(double, "getUpperLimit"); }
double ResultDoubleAdaptor::getValue() { FORWARD_RESULT(double, "getValue"); }
double ResultDoubleAdaptor::getMinValue() { FORWARD_RESULT(double, "getMinValue"); }
double ResultDoubleAdaptor::getMaxValue() { FORWARD_RESULT(double, "getMaxValue"); }
QString ResultDoubleAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
QString ResultDoubleAdaptor::getMinString() { FORWARD_RESULT(QString, "getMinString"); }
QString ResultDoubleAdaptor::getMaxString() { FORWARD_RESULT(QString, "getMaxString"); }
QList<QVariant> ResultDoubleAdaptor::getValueComp() { FORWARD_RESULT(QList<QVariant>, "getValueComp"); }
QList<QVariant> ResultDoubleAdaptor::getMinValueComp() { FORWARD_RESULT(QList<QVariant>, "getMinValueComp"); }
QList<QVariant> ResultDoubleAdaptor::getMaxValueComp() { FORWARD_RESULT(QList<QVariant>, "getMaxValueComp"); }
QList<QVariant> ResultDoubleAdaptor::getStringComp() { FORWARD_RESULT(QList<QVariant>, "getStringComp"); }
QList<QVariant> ResultDoubleAdaptor::getMinStringComp() { FORWARD_RESULT(QList<QVariant>, "getMinStringComp"); }
QList<QVariant> ResultDoubleAdaptor::getMaxStringComp() { FORWARD_RESULT(QList<QVariant>, "getMaxStringComp"); }
void ResultDoubleAdaptor::resetMinMaxValues() { FORWARD_VOID("resetMinMaxValues"); }
void ResultDoubleAdaptor::stopMinMaxEval() { FORWARD_VOID("stopMinMaxEval"); }
void ResultDoubleAdaptor::continueMinMaxEval() { FORWARD_VOID("continueMinMaxEval"); }
