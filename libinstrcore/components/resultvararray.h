#ifndef RESULTVARARRAY_H
#define RESULTVARARRAY_H

#include "adaptorsupport.h"
#include "resultcomponent.h"

#include <QDBusVariant>
#include <QVector>

// An array of variants of one type, each element with its own status judged against one pair
// of limits. Every change is checked first and built completely before it takes effect.
class INSTRCORE_EXPORT ResultVarArray : public ResultComponent
{
    Q_OBJECT

public:
    struct arrayElement_t
    {
        QVariant value;
        ResultComponent::ResultStatus status = INVALID;
    };

    ResultVarArray(const QString &name, QVariant defaultValue, int size, QVariant lowerLimit,
                   QVariant upperLimit);

    using ResultComponent::setResultStatus;
    int evaluateResultStatus(QVariant value);
    bool validateInputVector(QVector<QVariant> &vec);
    bool validatePosList(QList<int> &list);

public slots:
    void setResultStatus(ResultComponent::ResultStatus status) override;
    QString getResultDataAsString() override;
    QList<QVariant> getValueComp() override;
    virtual bool setValues(QVector<QVariant> &vec);
    virtual bool setValues(QVector<QVariant> &vec, QList<int> &invalidPosList);
    virtual bool changeValues(QVector<QVariant> &vec, QList<int> &posList);
    virtual bool invalidateValues(QList<int> &invalidPosList);
    virtual QList<QVariant> getValues();
    virtual QVariant getValue(int pos);
    virtual QList<ResultComponent::ResultStatus> getValuesStatus();
    virtual int getValueStatus(int pos);
    virtual bool hasNegativeValues();
    virtual int size();
    virtual QVariant getLowerLimit();
    virtual QVariant getUpperLimit();
    virtual void setLowerLimit(QVariant lowerLimit);
    virtual void setUpperLimit(QVariant upperLimit);
    int getResultStatus();

private:
    void commit();

    QVector<arrayElement_t> elements;
    QVector<arrayElement_t> spareElements;
    QVariant defaultValue;
    int count;
    QVariant lowerLimit;
    QVariant upperLimit;
    QList<QVariant> valueList;
    QList<ResultComponent::ResultStatus> statusList;
};

class INSTRCORE_EXPORT ResultVarArrayAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultVarArrayAdaptor(QObject *parent);

public slots:
    QList<QVariant> getValues();
    QDBusVariant getValue(int pos);
    // Element statuses as an array of 32-bit integers.
    QList<int> getValuesStatus();
    int getValueStatus(int pos);
    QList<QVariant> getValueComp();
    QDBusVariant getLowerLimit();
    QDBusVariant getUpperLimit();
    int getResultStatus();
    QDateTime getTimeStamp();
    int size();
};

#endif
