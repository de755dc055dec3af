#ifndef RESULTENUM_H
#define RESULTENUM_H

#include "adaptorsupport.h"
#include "resultcomponent.h"
#include "setupenum.h"

#include <QMap>

// A result that reports one entry of a value-and-text table (a verdict, say).
class INSTRCORE_EXPORT ResultEnum : public ResultComponent
{
    Q_OBJECT

public:
    ResultEnum(const QString &name, EnumStrTable const *table, int rows);

public slots:
    QList<QVariant> getValueComp() override;
    virtual void setValue(int value);
    virtual void setValue(QString str);
    virtual int getValue();
    virtual QString getString();

private:
    void takeValue(int newValue);

    int value = 0;
    QMap<int, QString> textMap;
};

class INSTRCORE_EXPORT ResultEnumAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultEnumAdaptor(QObject *parent);

public slots:
    int getValue();
    QList<QVariant> getValueComp();
    QString getString();
};

#endif
