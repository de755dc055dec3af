#include "resultintarray.h"

#include "measstamp.h"

ResultIntArray::ResultIntArray(const QString &name, int length)
    : ResultComponent(name)
    , buffer1(qMax(length, 0), 0)
    , buffer2(qMax(length, 0), 0)
    , length(qMax(length, 0))
{
    new ResultIntArrayAdaptor(this);
    setUpComponent("ResultIntArray", QStringLiteral("IntArray"));
}

void ResultIntArray::switchover()
{
    if (!readActive && !writeActive && switchPending) {
        writeBuffer = writeBuffer == 1 ? 2 : 1;
        switchPending = false;
    }
}

bool ResultIntArray::setValue(int value, int pos)
{
    if (pos < 0 || pos >= length)
        return false;
    switchover();
    writeActive = true;
    currentWriteBuffer()[pos] = value;
    return true;
}

bool ResultIntArray::setValues(QVector<int> &vec)
{
    if (vec.size() != length)
        return false;
    switchover();
    writeActive = true;
    currentWriteBuffer() = vec;
    return true;
}

void ResultIntArray::terminateWrite()
{
    timeStamp = MeasStamp::measTimestamp;
    writeActive = false;
    status = IN_RANGE;
    switchPending = true;
    switchover();
}

int ResultIntArray::size()
{
    return length;
}

int ResultIntArray::getResultStatus()
{
    return int(status);
}

QList<QVariant> ResultIntArray::getValues()
{
    switchover();
    readActive = true;
    valueList.clear();
    for (int v : readBuffer()) {
        scratchValue = v;
        valueList << scratchValue;
    }
    readActive = false;
    return valueList;
}

QString ResultIntArray::getString()
{
    switchover();
    readActive = true;
    QString text;
    for (int v : readBuffer())
        text += QString::number(v) + QLatin1Char(',');
    readActive = false;
    text.chop(1);
    return text;
}

QList<QVariant> ResultIntArray::getValueComp()
{
    QList<QVariant> comp{QVariant(2), QVariant(length)};
    comp << getValues();
    comp << QVariant(int(status)) << QVariant(timeStamp);
    return comp;
}

QString ResultIntArray::getResultDataAsString()
{
    return ResultComponent::getResultDataAsString();
}

ResultIntArrayAdaptor::ResultIntArrayAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

QList<QVariant> ResultIntArrayAdaptor::getValues() { FORWARD_RESULT(QList<QVariant>, "getValues"); }
QString ResultIntArrayAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
QDateTime ResultIntArrayAdaptor::getTimeStamp() { FORWARD_RESULT(QDateTime, "getTimeStamp"); }
int ResultIntArrayAdaptor::getResultStatus() { FORWARD_RESULT(int, "getResultStatus"); }
int ResultIntArrayAdaptor::size() { FORWARD_RESULT(int, "size"); }
