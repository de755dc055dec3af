#include "resultvararray.h"

#include "measstamp.h"

#include <QDebug>

ResultVarArray::ResultVarArray(const QString &name, QVariant defaultValue, int size,
                               QVariant lowerLimit, QVariant upperLimit)
    : ResultComponent(name)
    , defaultValue(defaultValue)
    , count(qMax(size, 0))
    , lowerLimit(lowerLimit)
    , upperLimit(upperLimit)
{
    arrayElement_t initial;
    initial.value = defaultValue;
    elements = QVector<arrayElement_t>(count, initial);
    spareElements = elements;
    new ResultVarArrayAdaptor(this);
    setUpComponent("ResultVarArray", QStringLiteral("VarArray"));
}

int ResultVarArray::evaluateResultStatus(QVariant v)
{
    if (!lowerLimit.isValid() || !upperLimit.isValid())
        return IN_RANGE;
    if (lowerLimit.userType() != defaultValue.userType()
        || upperLimit.userType() != defaultValue.userType())
        return IN_RANGE;
    if (defaultValue.userType() == QMetaType::Double) {
        bool ok1 = false, ok2 = false, ok3 = false;
        const double lo = lowerLimit.toDouble(&ok1);
        const double hi = upperLimit.toDouble(&ok2);
        const double d = v.toDouble(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return INVALID;
        if (lo > d)
            return UNDER_RANGE;
        if (hi < d)
            return OVER_RANGE;
        return IN_RANGE;
    }
    if (defaultValue.userType() == QMetaType::Int) {
        bool ok1 = false, ok2 = false, ok3 = false;
        const int lo = lowerLimit.toInt(&ok1);
        const int hi = upperLimit.toInt(&ok2);
        const int i = v.toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return INVALID;
        if (lo > i)
            return UNDER_RANGE;
        if (hi < i)
            return OVER_RANGE;
        return IN_RANGE;
    }
    qDebug() << "ResultVarArray::evaluateResultStatus doesn't support type: "
             << defaultValue.typeName();
    return INVALID;
}

bool ResultVarArray::validateInputVector(QVector<QVariant> &vec)
{
    if (vec.size() != count) {
        qDebug() << "ResultVarArray: Size mismatch in given vector. Expected" << count
                 << " / available: " << vec.size();
        return false;
    }
    if (count == 0)
        return true;
    const int elementType = elements.at(0).value.userType();
    int matching = 0;
    for (const QVariant &v : qAsConst(vec))
        if (v.userType() == elementType)
            ++matching;
    if (matching != count) {
        qDebug() << "ResultVarArray: Type mismatch in given vector" << vec;
        return false;
    }
    return true;
}

bool ResultVarArray::validatePosList(QList<int> &list)
{
    if (list.size() > count) {
        qDebug() << "ResultVarArray: Number of invalid positions " << 1;
        return false;
    }
    int bad = 0;
    for (int pos : qAsConst(list))
        if (pos < 0 || pos >= count)
            ++bad;
    if (bad > 0) {
        qDebug() << "ResultVarArray: Number of invalid positions " << bad;
        return false;
    }
    return true;
}

void ResultVarArray::commit()
{
    elements.swap(spareElements);
    timeStamp = MeasStamp::measTimestamp;
}

bool ResultVarArray::setValues(QVector<QVariant> &vec)
{
    if (!validateInputVector(vec))
        return false;
    spareElements.resize(count);
    for (int i = 0; i < count; ++i) {
        spareElements[i].value = vec.at(i);
        spareElements[i].status = ResultStatus(evaluateResultStatus(vec.at(i)));
    }
    commit();
    status = IN_RANGE;
    return true;
}

bool ResultVarArray::setValues(QVector<QVariant> &vec, QList<int> &invalidPosList)
{
    if (!validateInputVector(vec) || !validatePosList(invalidPosList))
        return false;
    spareElements.resize(count);
    for (int i = 0; i < count; ++i) {
        if (invalidPosList.contains(i)) {
            spareElements[i].value = defaultValue;
            spareElements[i].status = INVALID;
        } else {
            spareElements[i].value = vec.at(i);
            spareElements[i].status = ResultStatus(evaluateResultStatus(vec.at(i)));
        }
    }
    commit();
    status = IN_RANGE;
    return true;
}

bool ResultVarArray::changeValues(QVector<QVariant> &vec, QList<int> &posList)
{
    if (!validateInputVector(vec) || !validatePosList(posList))
        return false;
    spareElements = elements;
    for (int i = 0; i < count; ++i) {
        if (posList.contains(i)) {
            spareElements[i].value = vec.at(i);
            spareElements[i].status = ResultStatus(evaluateResultStatus(vec.at(i)));
        }
    }
    commit();
    status = IN_RANGE;
    return true;
}

bool ResultVarArray::invalidateValues(QList<int> &invalidPosList)
{
    if (!validatePosList(invalidPosList))
        return false;
    spareElements = elements;
    for (int i = 0; i < count; ++i) {
        if (invalidPosList.contains(i)) {
            spareElements[i].value = defaultValue;
            spareElements[i].status = INVALID;
        }
    }
    commit();
    if (invalidPosList.size() == count)
        status = INVALID;
    return true;
}

void ResultVarArray::setResultStatus(ResultComponent::ResultStatus newStatus)
{
    status = newStatus;
    if (newStatus == INVALID) {
        for (arrayElement_t &e : elements)
            e.status = INVALID;
    }
}

QList<QVariant> ResultVarArray::getValues()
{
    valueList.clear();
    for (const arrayElement_t &e : qAsConst(elements))
        valueList << e.value;
    return valueList;
}

QVariant ResultVarArray::getValue(int pos)
{
    if (pos < 0 || pos >= count)
        return QVariant();
    return elements.at(pos).value;
}

QList<ResultComponent::ResultStatus> ResultVarArray::getValuesStatus()
{
    statusList.clear();
    for (const arrayElement_t &e : qAsConst(elements))
        statusList << e.status;
    return statusList;
}

int ResultVarArray::getValueStatus(int pos)
{
    if (pos < 0 || pos >= count)
        return INVALID;
    return elements.at(pos).status;
}

QList<QVariant> ResultVarArray::getValueComp()
{
    QList<QVariant> comp{QVariant(QString::fromLatin1(defaultValue.typeName())), QVariant(count)};
    for (const arrayElement_t &e : qAsConst(elements))
        comp << e.value;
    for (const arrayElement_t &e : qAsConst(elements))
        comp << QVariant(int(e.status));
    comp << QVariant(int(status)) << QVariant(timeStamp);
    return comp;
}

QString ResultVarArray::getResultDataAsString()
{
    QString text;
    for (const arrayElement_t &e : qAsConst(elements))
        text += e.value.toString() + QLatin1Char(',') + QString::number(int(e.status))
                + QLatin1Char(',');
    text.chop(1);
    return text;
}

bool ResultVarArray::hasNegativeValues()
{
    if (count == 0)
        return false;
    if (defaultValue.userType() == QMetaType::Int) {
        for (const arrayElement_t &e : qAsConst(elements))
            if (e.value.toInt() < 0)
                return true;
        return false;
    }
    if (defaultValue.userType() == QMetaType::Double) {
        for (const arrayElement_t &e : qAsConst(elements))
            if (e.value.toDouble() < 0)
                return true;
        return false;
    }
    qDebug() << "No detection of negative values implemented for: " << name << " / Type: "
             << defaultValue.typeName();
    return false;
}

int ResultVarArray::size() { return count; }
QVariant ResultVarArray::getLowerLimit() { return lowerLimit; }
QVariant ResultVarArray::getUpperLimit() { return upperLimit; }
void ResultVarArray::setLowerLimit(QVariant limit) { lowerLimit = limit; }
void ResultVarArray::setUpperLimit(QVariant limit) { upperLimit = limit; }
int ResultVarArray::getResultStatus() { return int(status); }

ResultVarArrayAdaptor::ResultVarArrayAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

QList<QVariant> ResultVarArrayAdaptor::getValues() { FORWARD_RESULT(QList<QVariant>, "getValues"); }

QDBusVariant ResultVarArrayAdaptor::getValue(int pos)
{
    QVariant v;
    QMetaObject::invokeMethod(parent(), "getValue", Qt::DirectConnection, Q_RETURN_ARG(QVariant, v),
                              Q_ARG(int, pos));
    if (!v.isValid())
        v = QStringLiteral("Item not in map!");
    return QDBusVariant(v);
}

QList<int> ResultVarArrayAdaptor::getValuesStatus()
{
    QList<int> result;
    if (auto *array = qobject_cast<ResultVarArray *>(parent())) {
        const auto statuses = array->getValuesStatus();
        for (ResultComponent::ResultStatus s : statuses)
            result << int(s);
    }
    return result;
}

int ResultVarArrayAdaptor::getValueStatus(int pos) { FORWARD_RESULT(int, "getValueStatus", Q_ARG(int, pos)); }
QList<QVariant> ResultVarArrayAdaptor::getValueComp() { FORWARD_RESULT(QList<QVariant>, "getValueComp"); }

QDBusVariant ResultVarArrayAdaptor::getLowerLimit()
{
    QVariant v;
    QMetaObject::invokeMethod(parent(), "getLowerLimit", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, v));
    if (!v.isValid())
        v = QStringLiteral("Invalid type!");
    return QDBusVariant(v);
}

QDBusVariant ResultVarArrayAdaptor::getUpperLimit()
{
    QVariant v;
    QMetaObject::invokeMethod(parent(), "getUpperLimit", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, v));
    if (!v.isValid())
        v = QStringLiteral("Invalid type!");
    return QDBusVariant(v);
}

int ResultVarArrayAdaptor::getResultStatus() { FORWARD_RESULT(int, "getResultStatus"); }
QDateTime ResultVarArrayAdaptor::getTimeStamp() { FORWARD_RESULT(QDateTime, "getTimeStamp"); }
int ResultVarArrayAdaptor::size() { FORWARD_RESULT(int, "size"); }
