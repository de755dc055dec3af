#include "resultbool.h"

#include "measstamp.h"

ResultBool::ResultBool(const QString &name)
    : ResultScalar(name)
{
    new ResultBoolAdaptor(this);
    setUpComponent("ResultBool", QStringLiteral("Bool"));
}

void ResultBool::setValue(bool newValue)
{
    value = newValue;
    timeStamp = MeasStamp::measTimestamp;
    status = IN_RANGE;
    if (!minMaxEvalActive)
        return;
    if (newValue) {
        maxStatus = IN_RANGE;
        maxTimeStamp = timeStamp;
    } else {
        minStatus = IN_RANGE;
        minTimeStamp = timeStamp;
    }
}

bool ResultBool::getLowerLimit() { return false; }
bool ResultBool::getUpperLimit() { return true; }
bool ResultBool::getValue() { return value; }
bool ResultBool::getMinValue() { return false; }
bool ResultBool::getMaxValue() { return true; }

QVariant ResultBool::recordValue(Record r)
{
    return r == MIN_RECORD ? false : r == MAX_RECORD ? true : value;
}

QString ResultBool::recordText(Record r)
{
    return recordValue(r).toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QList<QVariant> ResultBool::getMinStringComp()
{
    return getMinValueComp();
}

QList<QVariant> ResultBool::getMaxStringComp()
{
    return getMaxValueComp();
}

void ResultBool::resetRecords()
{
}

ResultBoolAdaptor::ResultBoolAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool ResultBoolAdaptor::getLowerLimit() { FORWARD_RESULT(bool, "getLowerLimit"); }
bool ResultBoolAdaptor::getUpperLimit() { FORWARD_RESULT(bool, "getUpperLimit"); }
bool ResultBoolAdaptor::getValue() { FORWARD_RESULT(bool, "getValue"); }
bool ResultBoolAdaptor::getMinValue() { FORWARD_RESULT(bool, "getMinValue"); }
bool ResultBoolAdaptor::getMaxValue() { FORWARD_RESULT(bool, "getMaxValue"); }
QString ResultBoolAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
QString ResultBoolAdaptor::getMinString() { FORWARD_RESULT(QString, "getMinString"); }
QString ResultBoolAdaptor::getMaxString() { FORWARD_RESULT(QString, "getMaxString"); }
QList<QVariant> ResultBoolAdaptor::getValueComp() { FORWARD_RESULT(QList<QVariant>, "getValueComp"); }
QList<QVariant> ResultBoolAdaptor::getMinValueComp() { FORWARD_RESULT(QList<QVariant>, "getMinValueComp"); }
QList<QVariant> ResultBoolAdaptor::getMaxValueComp() { FORWARD_RESULT(QList<QVariant>, "getMaxValueComp"); }
QList<QVariant> ResultBoolAdaptor::getStringComp() { FORWARD_RESULT(QList<QVariant>, "getStringComp"); }
QList<QVariant> ResultBoolAdaptor::getMinStringComp() { FORWARD_RESULT(QList<QVariant>, "getMinStringComp"); }
QList<QVariant> ResultBoolAdaptor::getMaxStringComp() { FORWARD_RESULT(QList<QVariant>, "getMaxStringComp"); }
void ResultBoolAdaptor::resetMinMaxValues() { FORWARD_VOID("resetMinMaxValues"); }
void ResultBoolAdaptor::stopMinMaxEval() { FORWARD_VOID("stopMinMaxEval"); }
void ResultBoolAdaptor::continueMinMaxEval() { FORWARD_VOID("continueMinMaxEval"); }
