#include "resultscalar.h"

ResultScalar::ResultScalar(const QString &name)
    : ResultComponent(name)
{
}

QList<QVariant> ResultScalar::composite(const QVariant &value, ResultStatus s, const QDateTime &stamp)
{
    return {value, QVariant(int(s)), QVariant(stamp)};
}

QString ResultScalar::numberText(int v)
{
    return QString::number(v);
}

QString ResultScalar::numberText(double v)
{
    return QString::number(v, 'g', 6);
}

QString ResultScalar::getString() { return recordText(CURRENT); }
QString ResultScalar::getMinString() { return recordText(MINIMUM); }
QString ResultScalar::getMaxString() { return recordText(MAXIMUM); }

QList<QVariant> ResultScalar::getValueComp()
{
    return composite(recordValue(CURRENT), status, timeStamp);
}

QList<QVariant> ResultScalar::getMinValueComp()
{
    return composite(recordValue(MINIMUM), minStatus, minTimeStamp);
}

QList<QVariant> ResultScalar::getMaxValueComp()
{
    return composite(recordValue(MAXIMUM), maxStatus, maxTimeStamp);
}

QList<QVariant> ResultScalar::getStringComp()
{
    return composite(recordText(CURRENT), status, timeStamp);
}

QList<QVariant> ResultScalar::getMinStringComp()
{
    return composite(recordText(MINIMUM), minStatus, minTimeStamp);
}

QList<QVariant> ResultScalar::getMaxStringComp()
{
    return composite(recordText(MAXIMUM), maxStatus, maxTimeStamp);
}

void ResultScalar::resetMinMaxValues()
{
    resetRecords();
    minStatus = INVALID;
    maxStatus = INVALID;
}

void ResultScalar::stopMinMaxEval() { minMaxEvalActive = false; }
void ResultScalar::continueMinMaxEval() { minMaxEvalActive = true; }
