#ifndef SETUPBOOL_H
#define SETUPBOOL_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

// An on/off setting.
class INSTRCORE_EXPORT SetupBool : public SetupComponent
{
    Q_OBJECT

public:
    SetupBool(const QString &name, bool defaultValue, bool changeable, bool saveable);

public slots:
    virtual bool setValue(bool value);
    virtual bool getValue();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged(bool newVal);

protected:
    bool value;
    bool defaultValue;
};

class INSTRCORE_EXPORT SetupBoolAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupBoolAdaptor(QObject *parent);

public slots:
    bool setValue(bool val);
    bool getValue();
    QString getString();
    void setToDefault();
    bool isChangeable();

signals:
    void setupChanged(bool newVal);
};

#endif
