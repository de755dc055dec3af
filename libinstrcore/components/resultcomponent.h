#ifndef RESULTCOMPONENT_H
#define RESULTCOMPONENT_H

#include "instrcore_export.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class HWDriverInterface;

// Base of every result of a process: a named read-only value with a status, a time stamp and
// a min/max evaluation switch, offered on the bus at path = name. Results never signal; clients
// poll.
class INSTRCORE_EXPORT ResultComponent : public QObject
{
    Q_OBJECT

public:
    enum ResultStatus { INVALID = 0, IN_RANGE = 1, UNDER_RANGE = 2, OVER_RANGE = 3 };

    explicit ResultComponent(const QString &name);
    ~ResultComponent() override;

    virtual void setResultStatus(ResultComponent::ResultStatus status);
    virtual void setResultStatus(int status);
    virtual QString getResultDataAsString();

    static QString getResultStatusAsString(ResultComponent::ResultStatus status);
    // Text of one element of a composite list.
    static QString variantText(const QVariant &value);

    QString getName() const { return name; }
    QString getType() const { return type; }
    ResultStatus getStatus() const { return status; }

    // Display format selector; applications assign it right after construction.
    int formatter = 0;

public slots:
    QDateTime getTimeStamp();
    virtual QList<QVariant> getValueComp() = 0;

protected:
    // Enters the registry, takes the driver and registers the bus object; a failed bus
    // registration is logged at critical level with the kind's name.
    void registerComponent(const char *kindName);

    // A composite list of the scalar kinds: the value (or its text), the status code and the
    // time stamp.
    static QList<QVariant> composite(const QVariant &value, ResultStatus status, const QDateTime &stamp);

    // The status of `v` against the limits of a ranged kind.
    template <typename T>
    static ResultStatus judgeInLimits(T v, T lower, T upper)
    {
        if (v > upper)
            return OVER_RANGE;
        if (v < lower)
            return UNDER_RANGE;
        return IN_RANGE;
    }

    // While the min/max evaluation runs, `v` becomes the new largest or smallest value of a
    // ranged kind, with the current status and time stamp.
    template <typename T>
    void recordMinMax(T v, T &minValue, T &maxValue)
    {
        if (!minMaxEvalActive)
            return;
        if (v > maxValue) {
            maxValue = v;
            maxStatus = status;
            maxTimeStamp = timeStamp;
        }
        if (v < minValue) {
            minValue = v;
            minStatus = status;
            minTimeStamp = timeStamp;
        }
    }

    QString name;
    QString type;
    HWDriverInterface *hwDriver = nullptr;
    ResultStatus status = INVALID;
    QDateTime timeStamp;
    bool minMaxEvalActive = true;
    // The records of the min/max evaluation (boolean, integer and real results).
    ResultStatus minStatus = INVALID;
    ResultStatus maxStatus = INVALID;
    QDateTime minTimeStamp;
    QDateTime maxTimeStamp;

private:
    bool busRegistered = false;
};

#endif
