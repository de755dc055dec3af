#ifndef SETUPINT_H
#define SETUPINT_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QList>

// An integer setting with default, limits and an optional grid. Values outside the limits are
// clamped, values off the grid refused.
class INSTRCORE_EXPORT SetupInt : public SetupComponent
{
    Q_OBJECT

public:
    SetupInt(const QString &name, int value, int minimum, int maximum, int granularity,
             bool changeable, bool saveable);

public slots:
    virtual bool setValue(int value);
    virtual bool forceSetValue(int value);
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual int getValue();
    virtual QString getString();
    virtual int getGranularity();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged(int newVal);

protected:
    int value;
    int defaultValue;
    int minValue;
    int maxValue;
    int granularity;
};

// An integer that may only take one of a fixed list of values; the smallest is the default.
class INSTRCORE_EXPORT SetupIntLimited : public SetupComponent
{
    Q_OBJECT

public:
    SetupIntLimited(const QString &name, QList<int> &allowedValues, bool changeable, bool saveable);

public slots:
    virtual bool setValue(int value);
    virtual bool forceSetValue(int value);
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual int getValue();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged(int newVal);

protected:
    int value;
    int defaultValue;
    int minValue;
    int maxValue;
    QList<int> allowedValues;
};

// An integer clamped into its limits that the process sets itself (measurement ranges); it
// ignores lock and relevance gate and never reaches the setup file. By default it takes every
// value, also one its driver refuses (a meter whose head another program holds hands the value
// on when it has the head again).
class INSTRCORE_EXPORT SetupRangeValue : public SetupComponent
{
    Q_OBJECT

public:
    SetupRangeValue(const QString &name, int value, int minimum, int maximum);

    // A value the registered driver refuses (a fixed range while the hardware ranges itself)
    // is not taken: setValue answers false and the setting keeps its value.
    void setRefusable(bool on) { refusable = on; }

public slots:
    virtual bool setValue(int value);
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual int getValue();
    virtual QString getString();
    virtual int getGranularity();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    bool updateHardware() override;

signals:
    void setupChanged(int newVal);

protected:
    int value;
    int defaultValue;
    int minValue;
    int maxValue;
    bool refusable = false;
};

// Bus adaptor of the three integer kinds.
class INSTRCORE_EXPORT SetupIntAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupIntAdaptor(QObject *parent);

public slots:
    virtual bool setValue(int val);
    virtual int getValue();
    virtual QString getString();
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual int getGranularity();
    virtual bool isChangeable();
    virtual void setToDefault();

signals:
    void setupChanged(int newVal);
};

#endif
