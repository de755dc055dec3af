#ifndef SETUPENUM_H
#define SETUPENUM_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QList>
#include <QMap>

// One row of a constant value-and-text table of an enumerated setting or result.
struct EnumStrTable
{
    int value;
    char const *text;
};

// A setting whose value is one of a fixed set of integers with display texts. An inhibit list
// hides values from selection without removing them from the table.
class INSTRCORE_EXPORT SetupEnum : public SetupComponent
{
    Q_OBJECT

public:
    SetupEnum(const QString &name, int defaultValue, EnumStrTable const *table, int rows,
              bool changeable, bool saveable);

    // Refused when the list would hide every value, or hides the current or the default value.
    bool setInhibitList(QList<int> list);

public slots:
    virtual bool setValue(int val);
    virtual bool setValue(QString str);
    virtual bool forceSetValue(int val);
    virtual bool forceSetValue(QString str);
    virtual QString getValueList();
    virtual QString getStringRepresentation(int val);
    virtual int getValue();
    virtual QString getString();
    virtual int getQuantity();
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual void execute();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    bool updateHardware() override;

signals:
    void setupChanged(int newVal, QString newStr);

protected:
    void takeValue(int newValue);

    int value;
    int defaultValue;
    QList<int> inhibitList;
    QMap<int, QString> textMap;
};

class INSTRCORE_EXPORT SetupEnumAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupEnumAdaptor(QObject *parent);

public slots:
    bool setValue(int val);
    bool setValue(const QString &str);
    int getQuantity();
    QString getValueList();
    int getValue();
    int getMinValue();
    int getMaxValue();
    QString getString();
    QString getStringRepresentation(int val);
    void execute();
    void setToDefault();
    bool isChangeable();

signals:
    void setupChanged(int newVal, const QString &newStr);
};

#endif
