#include "resultint.h"

#include "measstamp.h"

#include <QDebug>
#include <cmath>

ResultInt::ResultInt(const QString &name, int lower, int upper)
    : ResultComponent(name)
    , value(lower)
    , minValue(upper)
    , maxValue(lower)
    , lowerLimit(lower)
    , upperLimit(upper)
{
    new ResultIntAdaptor(this);
    registerComponent("ResultInt");
    timeStamp = MeasStamp::measTimestamp;
    type = QStringLiteral("Int");
}

ResultComponent::ResultStatus ResultInt::judge(int v) const
{
    return judgeInLimits(v, lowerLimit, upperLimit);
}

void ResultInt::record(int v)
{
    recordMinMax(v, minValue, maxValue);
}

void ResultInt::setValue(int v)
{
    value = v;
    timeStamp = MeasStamp::measTimestamp;
    status = judge(v);
    record(v);
}

int ResultInt::getLowerLimit() { return lowerLimit; }
int ResultInt::getUpperLimit() { return upperLimit; }

void ResultInt::setLowerLimit(int v)
{
    if (v == lowerLimit)
        return;
    lowerLimit = v;
    setResultStatus(INVALID);
}

void ResultInt::setUpperLimit(int v)
{
    if (v == upperLimit)
        return;
    upperLimit = v;
    setResultStatus(INVALID);
}

int ResultInt::getValue() { return value; }
int ResultInt::getMinValue() { return minValue; }
int ResultInt::getMaxValue() { return maxValue; }

QString ResultInt::text(int v) const
{
    return QString::number(v);
}

QString ResultInt::getString() { return text(value); }
QString ResultInt::getMinString() { return text(minValue); }
QString ResultInt::getMaxString() { return text(maxValue); }

QList<QVariant> ResultInt::getValueComp()
{
    return composite(value, status, timeStamp);
}

QList<QVariant> ResultInt::getMinValueComp()
{
    return composite(minValue, minStatus, minTimeStamp);
}

QList<QVariant> ResultInt::getMaxValueComp()
{
    return composite(maxValue, maxStatus, maxTimeStamp);
}

QList<QVariant> ResultInt::getStringComp()
{
    return composite(text(value), status, timeStamp);
}

QList<QVariant> ResultInt::getMinStringComp()
{
    return composite(text(minValue), minStatus, minTimeStamp);
}

QList<QVariant> ResultInt::getMaxStringComp()
{
    return composite(text(maxValue), maxStatus, maxTimeStamp);
}

void ResultInt::resetMinMaxValues()
{
    minValue = upperLimit;
    maxValue = lowerLimit;
    minStatus = INVALID;
    maxStatus = INVALID;
}

void ResultInt::stopMinMaxEval() { minMaxEvalActive = false; }
void ResultInt::continueMinMaxEval() { minMaxEvalActive = true; }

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
