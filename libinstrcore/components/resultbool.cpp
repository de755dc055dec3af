#include "resultbool.h"

#include "measstamp.h"

ResultBool::ResultBool(const QString &name)
    : ResultComponent(name)
{
    new ResultBoolAdaptor(this);
    registerComponent("ResultBool");
    timeStamp = MeasStamp::measTimestamp;
    type = QStringLiteral("Bool");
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

QString ResultBool::getString()
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString ResultBool::getMinString() { return QStringLiteral("FALSE"); }
QString ResultBool::getMaxString() { return QStringLiteral("TRUE"); }

QList<QVariant> ResultBool::getValueComp()
{
    return composite(value, status, timeStamp);
}

QList<QVariant> ResultBool::getMinValueComp()
{
    return composite(false, minStatus, minTimeStamp);
}

QList<QVariant> ResultBool::getMaxValueComp()
{
    return composite(true, maxStatus, maxTimeStamp);
}

QList<QVariant> ResultBool::getStringComp()
{
    return composite(getString(), status, timeStamp);
}

QList<QVariant> ResultBool::getMinStringComp()
{
    return getMinValueComp();
}

QList<QVariant> ResultBool::getMaxStringComp()
{
    return getMaxValueComp();
}

void ResultBool::resetMinMaxValues()
{
    minStatus = INVALID;
    maxStatus = INVALID;
}

void ResultBool::stopMinMaxEval() { minMaxEvalActive = false; }
void ResultBool::continueMinMaxEval() { minMaxEvalActive = true; }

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
