#include "resultint.h"

#include "measstamp.h"

#include <QDebug>
#include <cmath>

ResultInt::ResultInt(const QString &name, int lower, int upper)
    : ResultScalar(name)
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
void ResultInt::setLowerLimit(int v) { changeLimit(lowerLimit, v); }
void ResultInt::setUpperLimit(int v) { changeLimit(upperLimit, v); }
int ResultInt::getValue() { return value; }
int ResultInt::getMinValue() { return minValue; }
int ResultInt::getMaxValue() { return maxValue; }

QString ResultInt::text(int v) const
{
    return QString::number(v);
}

QVariant ResultInt::recordValue(Record r)
{
    return r == MINIMUM ? minValue : r == MAXIMUM ? maxValue : value;
}

QString ResultInt::recordText(Record r)
{
    return text(recordValue(r).value<int>());
}

void ResultInt::resetRecords()
{
    minValue = upperLimit;
    maxValue = lowerLimit;
}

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
