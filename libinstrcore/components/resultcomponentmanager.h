#ifndef RESULTCOMPONENTMANAGER_H
#define RESULTCOMPONENTMANAGER_H

#include "instrcore_export.h"

#include <QMap>
#include <QString>

class HWDriverInterface;
class ResultComponent;

// Process-wide registry of the results, by name, walked in name order. Releasing it deletes the
// results still registered.
class INSTRCORE_EXPORT ResultComponentManager
{
public:
    static ResultComponentManager *getInstance();
    static void releaseInstance();

    void addResultItem(QString name, ResultComponent *component);
    void removeResultItem(QString name);
    ResultComponent *getResultItemPtr(QString name);
    void setHWDriverInterface(HWDriverInterface *driver);
    HWDriverInterface *getHWDriverInterface();
    void makeResultsInvalid();
    QString getResultComponentInfo();
    // Writes the result overview file (XML).
    void store(QString fileName);

private:
    ResultComponentManager();
    ~ResultComponentManager();

    static ResultComponentManager *m_pInstance;
    QMap<QString, ResultComponent *> resultComponentMap;
    HWDriverInterface *hwDriver = nullptr;
};

#endif
