#ifndef SETUPDEVDATA_H
#define SETUPDEVDATA_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QDBusVariant>

class DevDataMgr;

// Mirrors one parameter of the process's device-data file as a bus object. Reads and writes go
// straight to the device-data manager; nothing reaches the setup file.
class INSTRCORE_EXPORT SetupDevData : public SetupComponent
{
    Q_OBJECT

public:
    // `key` is kept as a pointer: it must outlive the setting (a string literal).
    SetupDevData(const QString &name, char const *key);

    void reloadDataManager(DevDataMgr *manager);

public slots:
    virtual bool setValue(QVariant value);
    virtual QVariant getValue();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);

signals:
    void setupChanged(QDBusVariant newVal);

private:
    char const *key;
    DevDataMgr *devDataMgr = nullptr;
};

class INSTRCORE_EXPORT SetupDevDataAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupDevDataAdaptor(QObject *parent);

public slots:
    bool setValue(QDBusVariant val);
    QDBusVariant getValue();
    QString getString();

signals:
    void setupChanged(QDBusVariant newVal);
};

#endif
