#ifndef RESULTSCALAR_H
#define RESULTSCALAR_H

#include "measstamp.h"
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
    enum Record { CURRENT_VALUE, MIN_RECORD, MAX_RECORD };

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

    // The text of a value of the integer and real kinds.
    static QString numberText(int v);
    static QString numberText(double v);

    bool minMaxEvalActive = true;
    // The records of the min/max evaluation.
    ResultStatus minStatus = INVALID;
    ResultStatus maxStatus = INVALID;
    QDateTime minTimeStamp;
    QDateTime maxTimeStamp;
};

// The typed part of the integer and real results: the value, its limits and the min/max
// records. A kind derives from RangedResult<T> and declares its typed slots itself (moc takes no
// templates); the records start at the opposite limits, so the first value judged replaces them.
template <typename T>
class RangedResult : public ResultScalar
{
protected:
    RangedResult(const QString &name, T lower, T upper)
        : ResultScalar(name)
        , value(lower)
        , minValue(upper)
        , maxValue(lower)
        , lowerLimit(lower)
        , upperLimit(upper)
    {
    }

    // A new reading: `stored` becomes the value, `v` is judged against the limits and recorded,
    // both with the tick's time stamp.
    void takeReading(T stored, T v)
    {
        value = stored;
        timeStamp = MeasStamp::measTimestamp;
        status = judge(v);
        record(v);
    }
    QString text(T v) const { return numberText(v); }
    ResultStatus judge(T v) const { return judgeInLimits(v, lowerLimit, upperLimit); }
    void record(T v) { recordMinMax(v, minValue, maxValue); }

    QVariant recordValue(Record record) override { return recorded(record); }
    QString recordText(Record record) override { return text(recorded(record)); }
    void resetRecords() override
    {
        minValue = upperLimit;
        maxValue = lowerLimit;
    }

    T value;
    T minValue;
    T maxValue;
    T lowerLimit;
    T upperLimit;

private:
    T recorded(Record record) const
    {
        return record == MIN_RECORD ? minValue : record == MAX_RECORD ? maxValue : value;
    }
};

#endif
