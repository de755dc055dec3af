#include "resultint.h"


ResultInt::ResultInt(const QString &name, int lower, int upper)
    : RangedResult<int>(name, lower, upper)
{
    new ResultIntAdaptor(this);
    setUpComponent("ResultInt", QStringLiteral("Int"));
}

void ResultInt::setValue(int v)
{
    takeReading(v, v);
}

int ResultInt::getLowerLimit() { return lowerLimit; }
int ResultInt::getUpperLimit() { return upperLimit; }
void ResultInt::setLowerLimit(int v) { changeLimit(lowerLimit, v); }
void ResultInt::setUpperLimit(int v) { changeLimit(upperLimit, v); }
int ResultInt::getValue() { return value; }
int ResultInt::getMinValue() { return minValue; }
int ResultInt::getMaxValue() { return maxValue; }

ResultIntAdaptor::ResultIntAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

int ResultIntAdaptor::getLowerLimit() { FORWARD_RESULT(int, "getLowerLimit"); }
int ResultIntAdaptor::getUpperLimit() { FORWARD_RESULT(int, "getUpperLimit"); }
int ResultIntAdaptor::getValue() { FORWARD_RESULT(int, "getValue"); }
int ResultIntAdaptor::getMinValue() { FORWARD_RESULT(int, "getMinValue"); }
int ResultIntAdaptor::getMaxValue() { FORWARD_RESULT(int, "getMaxValue"); }
QString ResultIntAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
QString ResultIntAdaptor::getMinString() { FORWARD_RESULT(QString, "getMinString"); }
QString ResultIntAdaptor::getMaxString() { FORWARD_RESULT(QString, "getMaxString"); }
QList<QVariant> ResultIntAdaptor::getValueComp() { FORWARD_RESULT(QList<QVariant>, "getValueComp"); }
QList<QVariant> ResultIntAdaptor::getMinValueComp() { FORWARD_RESULT(QList<QVariant>, "getMinValueComp"); }
QList<QVariant> ResultIntAdaptor::getMaxValueComp() { FORWARD_RESULT(QList<QVariant>, "getMaxValueComp"); }
QList<QVariant> ResultIntAdaptor::getStringComp() { FORWARD_RESULT(QList<QVariant>, "getStringComp"); }
QList<QVariant> ResultIntAdaptor::getMinStringComp() { FORWARD_RESULT(QList<QVariant>, "getMinStringComp"); }
QList<QVariant> ResultIntAdaptor::getMaxStringComp() { FORWARD_RESULT(QList<QVariant>, "getMaxStringComp"); }
void ResultIntAdaptor::resetMinMaxValues() { FORWARD_VOID("resetMinMaxValues"); }
void ResultIntAdaptor::stopMinMaxEval() { FORWARD_VOID("stopMinMaxEval"); }
void ResultIntAdaptor::continueMinMaxEval() { FORWARD_VOID("continueMinMaxEval"); }
