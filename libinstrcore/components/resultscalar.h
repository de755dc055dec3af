#ifndef RESULTSCALAR_H
#define RESULTSCALAR_H

#include "resultcomponent.h"

// What the boolean, integer and real results have in common: the texts of the value and of the
// min/max records, the composite lists ("...Comp": the value or its text, the status code and
// the time stamp) and the control of the min/max evaluation. Each kind keeps its typed value,
// limits and records and hands them out through recordValue() and recordText().
class INSTRCORE_EXPORT ResultScalar : public ResultComponent
{
    Q_OBJECT

public:
    explicit ResultScalar(const QString &name);

public slots:
    virtual QString getString();
    virtual QString getMinString();
    virtual QString getMaxString();
    QList<QVariant> getValueComp() override;
    virtual QList<QVariant> getMinValueComp();
    virtual QList<QVariant> getMaxValueComp();
    virtual QList<QVariant> getStringComp();
    virtual QList<QVariant> getMinStringComp();
    virtual QList<QVariant> getMaxStringComp();
    virtual void resetMinMaxValues();
    virtual void stopMinMaxEval();
    virtual void continueMinMaxEval();

protected:
    enum Record { CURRENT, MINIMUM, MAXIMUM };

    // The current value or a min/max record, as a variant of the kind's type and as text.
    virtual QVariant recordValue(Record record) = 0;
    virtual QString recordText(Record record) = 0;
    // Starts the kind's min/max records afresh; the base clears their status.
    virtual void resetRecords() = 0;

    // A composite list: the value (or its text), the status code and the time stamp.
    static QList<QVariant> composite(const QVariant &value, ResultStatus status, const QDateTime &stamp);

    // A new limit of a ranged kind; a changed limit leaves the status invalid until the next
    // value is judged.
    template <typename T>
    void changeLimit(T &limit, T v)
    {
        if (v == limit)
            return;
        limit = v;
        setResultStatus(INVALID);
    }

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

    bool minMaxEvalActive = true;
    // The records of the min/max evaluation.
    ResultStatus minStatus = INVALID;
    ResultStatus maxStatus = INVALID;
    QDateTime minTimeStamp;
    QDateTime maxTimeStamp;
};

#endif
