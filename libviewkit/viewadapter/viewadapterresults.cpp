// Conversion of live result lists and stored result records into display texts.

#include "viewadapter.h"

#include "doublevalueformatter.h"
#include "intvalueformatter.h"
#include "viewlog_p.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDateTime>

const QString ViewAdapter::RESULT_PASS_TEXT_STRING = QStringLiteral("PASS");
const QString ViewAdapter::RESULT_FAIL_TEXT_STRING = QStringLiteral("FAIL");
const QString ViewAdapter::RESULT_INVALID_TEXT_STRING = QStringLiteral("N/A");
const QString ViewAdapter::RESULT_UNDER_RANGE_TEXT_STRING = QStringLiteral("LOW");
const QString ViewAdapter::RESULT_OVER_RANGE_TEXT_STRING = QStringLiteral("HIGH");
const QString ViewAdapter::DATA_NOT_AVAILABLE_TEXT_STRING = QStringLiteral("N/A");

namespace {
// The text form of a list element; a date-time (the time stamp) in ISO 8601.
QString textOf(const QVariant &value)
{
    // A time stamp straight from a result proxy is still the marshalled bus structure.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("((iii)(iiii)i)"))
            return qdbus_cast<QDateTime>(argument).toString(Qt::ISODate);
        return QString();
    }
    if (value.type() == QVariant::DateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

QVariantList fieldsOf(const QString &record)
{
    QVariantList fields;
    for (const QString &field : record.split(QLatin1Char(',')))
        fields << field;
    return fields;
}

int statusOf(const QVariant &value)
{
    // A field that is not a number reads as 0 (invalid).
    return value.toString().toInt(nullptr, 10);
}
}

QString ViewAdapter::resultStatus2String(int status) const
{
    switch (status) {
    case RESULT_STATUS_INVALID: return RESULT_INVALID_TEXT_STRING;
    case RESULT_STATUS_UNDER_RANGE: return RESULT_UNDER_RANGE_TEXT_STRING;
    case RESULT_STATUS_OVER_RANGE: return RESULT_OVER_RANGE_TEXT_STRING;
    default: return QString();
    }
}

ResultStatus ViewAdapter::integer2ResultStatus(int value) const
{
    if (value >= RESULT_STATUS_INVALID && value <= RESULT_STATUS_OVER_RANGE)
        return static_cast<ResultStatus>(value);
    VIEW_ERROR() << "The integer value " << value << " is not in the range of the ResultStatus enumeration!";
    return RESULT_STATUS_INVALID;
}

void ViewAdapter::logResultProcessingError(QString name) const
{
    VIEW_ERROR() << "Cannot process result. " << '"' << name << '"';
}

void ViewAdapter::logStorageDataProcessingError(QString name) const
{
    VIEW_ERROR() << "Cannot process storage data. " << '"' << name << '"';
}

namespace {
// The shared steps of every scalar result: list, element positions, formatter (may be null).
template <typename Log>
ViewAdapter::ResultData processScalar(const ViewAdapter *adapter, const QVariantList &list, int minimum,
                                      int valueIndex, int statusIndex, int stampIndex, Formatter *formatter,
                                      bool statusAsText, Log logError)
{
    ViewAdapter::ResultData data;
    if (list.size() < minimum) {
        logError();
        return data;
    }
    const int rawStatus = statusAsText ? statusOf(list.at(statusIndex)) : list.at(statusIndex).toInt();
    data.status = adapter->integer2ResultStatus(rawStatus);
    if (data.status == RESULT_STATUS_VALID) {
        const QVariant value = list.at(valueIndex);
        data.text = formatter && formatter->canFormatData(value) ? formatter->format(value) : textOf(value);
    } else {
        data.text = adapter->resultStatus2String(data.status);
    }
    data.timeStamp = textOf(list.at(stampIndex));
    return data;
}

template <typename Log>
ViewAdapter::ResultArrayData processArray(const ViewAdapter *adapter, const QVariantList &list,
                                          Formatter *formatter, bool statusAsText, Log logError)
{
    ViewAdapter::ResultArrayData data;
    if (list.size() < 3) {
        logError();
        return data;
    }
    const int n = statusAsText ? list.at(1).toString().toInt() : list.at(1).toInt();
    if (2LL * (static_cast<qint64>(n) + 1) >= list.size()) {
        logError();
        return data;
    }
    for (int i = 0; i < n; ++i) {
        const QVariant rawStatus = list.at(n + 2 + i);
        const ResultStatus s = adapter->integer2ResultStatus(statusAsText ? statusOf(rawStatus) : rawStatus.toInt());
        data.statuses << s;
        if (s == RESULT_STATUS_VALID) {
            const QString t = textOf(list.at(2 + i));
            data.texts << (formatter && formatter->canFormatData(QVariant(t)) ? formatter->format(QVariant(t)) : t);
        } else {
            data.texts << adapter->resultStatus2String(s);
        }
    }
    data.timeStamp = textOf(list.last());
    return data;
}
}

ViewAdapter::ResultData ViewAdapter::processBoolResult(const QList<QVariant> &list, const QString &name) const
{
    return processScalar(this, list, 3, 0, 1, 2, nullptr, false, [&] { logResultProcessingError(name); });
}

ViewAdapter::ResultData ViewAdapter::processDoubleResult(const QList<QVariant> &list, const QString &name,
                                                         DoubleValueFormatter *formatter) const
{
    return processScalar(this, list, 3, 0, 1, 2, formatter, false, [&] { logResultProcessingError(name); });
}

ViewAdapter::ResultData ViewAdapter::processIntResult(const QList<QVariant> &list, const QString &name,
                                                      IntValueFormatter *formatter) const
{
    return processScalar(this, list, 3, 0, 1, 2, formatter, false, [&] { logResultProcessingError(name); });
}

ViewAdapter::ResultData ViewAdapter::processEnumResult(const QList<QVariant> &list, const QString &name) const
{
    return processScalar(this, list, 4, 1, 2, 3, nullptr, false, [&] { logResultProcessingError(name); });
}

ViewAdapter::ResultArrayData ViewAdapter::processVarArrayResult(const QList<QVariant> &list, const QString &name,
                                                                Formatter *formatter) const
{
    return processArray(this, list, formatter, false, [&] { logResultProcessingError(name); });
}

ViewAdapter::ResultData ViewAdapter::processDoubleResultStorageData(QString name, QString record)
{
    return processScalar(this, fieldsOf(record), 3, 0, 1, 2, nullptr, true,
                         [&] { logStorageDataProcessingError(name); });
}

ViewAdapter::ResultData ViewAdapter::processEnumResultStorageData(QString name, QString record)
{
    return processScalar(this, fieldsOf(record), 4, 1, 2, 3, nullptr, true,
                         [&] { logStorageDataProcessingError(name); });
}

ViewAdapter::ResultArrayData ViewAdapter::processVarArrayResultStorageData(QString name, QString record)
{
    return processArray(this, fieldsOf(record), nullptr, true, [&] { logStorageDataProcessingError(name); });
}

QString ViewAdapter::formatMarginResult(QString value, QString lowerLimit, QString upperLimit,
                                        DoubleValueFormatter *formatter)
{
    auto formatted = [formatter](const QString &text) {
        return formatter ? formatter->format(QVariant(text)) : text;
    };
    if (value == resultOverRange())
        return QLatin1Char('>') + formatted(upperLimit);
    if (value == resultUnderRange())
        return QLatin1Char('<') + formatted(lowerLimit);
    if (value == resultInvalid())
        return QCoreApplication::translate("ViewAdapter", "N/A");
    return formatted(value);
}
