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

QString ResultScalar::getString() { return recordText(CURRENT_VALUE); }
QString ResultScalar::getMinString() { return recordText(MIN_RECORD); }
QString ResultScalar::getMaxString() { return recordText(MAX_RECORD); }

QList<QVariant> ResultScalar::getValueComp()
{
    return composite(recordValue(CURRENT_VALUE), status, timeStamp);
}

QList<QVariant> ResultScalar::getMinValueComp()
{
    return composite(recordValue(MIN_RECORD), minStatus, minTimeStamp);
}

QList<QVariant> ResultScalar::getMaxValueComp()
{
    return composite(recordValue(MAX_RECORD), maxStatus, maxTimeStamp);
}

QList<QVariant> ResultScalar::getStringComp()
{
    return composite(recordText(CURRENT_VALUE), status, timeStamp);
}

QList<QVariant> ResultScalar::getMinStringComp()
{
    return composite(recordText(MIN_RECORD), minStatus, minTimeStamp);
}

QList<QVariant> ResultScalar::getMaxStringComp()
{
    return composite(recordText(MAX_RECORD), maxStatus, maxTimeStamp);
}

void ResultScalar::resetMinMaxValues()
{
    resetRecords();
    minStatus = INVALID;
    maxStatus = INVALID;
}

void ResultScalar::stopMinMaxEval() { minMaxEvalActive = false; }
void ResultScalar::continueMinMaxEval() { minMaxEvalActive = true; }
