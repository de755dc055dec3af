#ifndef RESULTBOOL_H
#define RESULTBOOL_H

#include "adaptorsupport.h"
#include "resultscalar.h"

// A yes/no result. Its minimum is always false and its maximum always true; the records tell
// whether and when they occurred.
class INSTRCORE_EXPORT ResultBool : public ResultScalar
{
    Q_OBJECT

public:
    explicit ResultBool(const QString &name);

public slots:
    virtual void setValue(bool value);
    virtual bool getLowerLimit();
    virtual bool getUpperLimit();
    virtual bool getValue();
    virtual bool getMinValue();
    virtual bool getMaxValue();
    // The min/max text lists hold the record's value, not its text.
    QList<QVariant> getMinStringComp() override;
    QList<QVariant> getMaxStringComp() override;

protected:
    QVariant recordValue(Record record) override;
    QString recordText(Record record) override;
    void resetRecords() override;

private:
    bool value = false;
};

class INSTRCORE_EXPORT ResultBoolAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultBoolAdaptor(QObject *parent);

public slots:
    bool getLowerLimit();
    bool getUpperLimit();
    bool getValue();
    bool getMinValue();
    bool getMaxValue();
    QString getString();
    QString getMinString();
    QString getMaxString();
    QList<QVariant> getValueComp();
    QList<QVariant> getMinValueComp();
    QList<QVariant> getMaxValueComp();
    QList<QVariant> getStringComp();
    QList<QVariant> getMinStringComp();
    QList<QVariant> getMaxStringComp();
    void resetMinMaxValues();
    void stopMinMaxEval();
    void continueMinMaxEval();
};

#endif
