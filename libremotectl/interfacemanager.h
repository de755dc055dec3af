#ifndef INTERFACEMANAGER_H
#define INTERFACEMANAGER_H

#include "remotectl_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDBusAbstractInterface;

// Knows the components of the running measurement processes by kind and runs commands on them:
// extended commands through a process's own command parser, basic commands directly on one
// component through a typed proxy. One instance per process, shared by every interpreter
// (getInstance / releaseInstance count the references).
class REMOTECTL_EXPORT InterfaceManager : public QObject
{
public:
    enum t_InterfaceType {
        s_Bool,
        s_Int,
        s_Enum,
        s_Double,
        s_String,
        s_ArrayItem,
        s_MapItem,
        s_MapMapItem,
        s_ChildMap,
        s_DevData,
        r_Bool,
        r_Enum,
        r_Int,
        r_Double,
        r_IntArray,
        r_VarArray,
        s_StorElemsMap,
        s_ThrsMngr,
        s_MapList
    };

    static InterfaceManager *getInstance();
    static void releaseInstance();

    void createComponentMap(const QStringList &serviceNames);
    QStringList getAvailableComponents(bool withTypes) const;

    QString chopCompNameSuffix(QString &componentName) const;
    QString checkPrerequisites(t_InterfaceType type, const QString &suffix, int paramCount, bool isQuery) const;
    bool stringToVariant(const QString &text, QVariant::Type type, QVariant &value) const;
    QString setupArrayToString(const QList<QVariant> &values) const;
    QString resultArrayToString(const QList<QVariant> &values, int index) const;

    QString executeExtendedCommand(const QString &header, const QStringList &params,
                                   const QString &appId, bool *ok, bool *known);
    QString executeBasicCommand(QString &componentName, const QStringList &params, bool isQuery,
                                bool *ok, bool *known);

    // Type tag of a kind as the processes report it ("s_Bool", ...).
    static QString typeTag(t_InterfaceType type);

    // Output format of answers: texts in double quotes while on. The interpreter sets it.
    bool m_ieeeFormat = true;

private:
    InterfaceManager();
    ~InterfaceManager() override;

    QString runScalarSetup(t_InterfaceType type, const QString &service, const QString &path,
                           const QString &suffix, const QStringList &params, bool isQuery, bool *ok);
    QString runResult(t_InterfaceType type, const QString &service, const QString &path,
                      const QString &suffix, const QStringList &params, bool *ok);
    QString runContainer(t_InterfaceType type, const QString &service, const QString &path,
                         const QString &suffix, const QStringList &params, bool isQuery, bool *ok);
    QString quoted(const QVariant &value) const;

    static InterfaceManager *m_pInstance;
    static int m_instanceCount;
    QMap<QString, t_InterfaceType> m_componentMap;
};

#endif
