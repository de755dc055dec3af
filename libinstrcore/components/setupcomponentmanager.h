#ifndef SETUPCOMPONENTMANAGER_H
#define SETUPCOMPONENTMANAGER_H

#include "instrcore_export.h"

#include <QMap>
#include <QString>
#include <QStringList>

class DevDataMgr;
class HWDriverInterface;
class SetupComponent;

// Process-wide registry of the settings, by name. Walks its settings in name order. Releasing
// it deletes the settings still registered.
class INSTRCORE_EXPORT SetupComponentManager
{
public:
    static SetupComponentManager *getInstance();
    static void releaseInstance();

    void addSetupItem(QString name, SetupComponent *component);
    void removeSetupItem(QString name);
    SetupComponent *getSetupItemPtr(QString name);

    void setHWDriverInterface(HWDriverInterface *driver);
    HWDriverInterface *getHWDriverInterface();
    void setDeviceDataInterface(DevDataMgr *manager);
    DevDataMgr *getDeviceDataInterface();

    bool isCompliant(QString version);
    void setToDefault();
    void reloadDevDataManager(DevDataMgr *manager);
    bool attachObserver(QString subject, QString observer);
    bool detachObserver(QString subject, QString observer);
    QString getSetupComponentInfo();
    QString getDeviceDataInfo();
    QStringList getUserDataInfo();

    // Writes the setup file: "Software Version", the running version, then every setting's entry
    // in name order.
    void store(QString fileName);
    // Reads a setup file written by the same software version back into the settings.
    void restore(QString fileName);

private:
    SetupComponentManager();
    ~SetupComponentManager();

    static SetupComponentManager *m_pInstance;
    QMap<QString, SetupComponent *> setupComponentMap;
    HWDriverInterface *hwDriver = nullptr;
    DevDataMgr *devDataMgr = nullptr;
};

#endif
