#ifndef PLWKWRAPPER_H
#define PLWKWRAPPER_H

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "settingstypes.h"

class MeasSystem;
class ProjectMapMap;
class SetupMapItem;
class SetupMapMapItem;
class SetupString;

// The system process's link to the workflow service: received tasks turned into projects, cable
// sets, label lists and test profiles, the active task, the list of stored results that belong to
// a task and the JSON result records the service reads (":PLWK:" remote commands).
class PlwkWrapper : public QObject
{
    Q_OBJECT

public:
    explicit PlwkWrapper(MeasSystem *system);
    ~PlwkWrapper() override;

    static PlwkWrapper *instance();
    // Largest task text (UTF-8 bytes) an import takes: a task far larger would hold the main
    // thread for seconds at every later store and start.
    static constexpr qint64 maxTaskBytes = 4 * 1024 * 1024;

    void deleteObsoleteTaskAssignments();
    QString setPlwkTaskActive(qulonglong taskId);
    int getLabelId(QString taskId, QString label);
    QVariantMap createResultEntry(QString appId, QString fileName, QString project, QString cableSet);
    static QString getTestSetupValue(QString key, QString setupText);

    // task import
    QString setPlwkTaskAssignment(QString json);
    // Records a refused import (status "failed") and answers the command error.
    QString refuseTaskAssignment();
    bool addWorkflowProject(QString projectName);
    bool setPlwkTestProfile(QVariantMap testProfile, QString &profileName, QVariantList &endFaces);
    bool setPlwkLabelList(QString projectName, QString labelListName, QVariantList labels, QString &firstLabel);
    QString parseEndFaceConfig(QVariantMap test, QVariantList &endFaces);
    QVariantMap getCableInfo(QVariantMap testProfile, bool &ok);
    QVariantMap getConnectorInfo(QVariantMap testProfile, bool &ok);
    static QString parseRevo1Config(QVariantMap test, QVariantMap cableInfo, QVariantMap connectorInfo);
    static QString parseRevo1MpoConfig(QVariantMap &test, QVariantMap &cableInfo, QVariantMap &connectorInfo);

    // answers of the remote commands
    QString getInfoAnswer();
    QString getTaskListAnswer();
    QString getStorageListAnswer();
    QString getStorageReadAnswer(QString name);
    QString getTaskActiveAnswer();
    QString acknowledgeStorage(QString name);

    // result record
    QString readPlwkJsonResult(QString fileName, QVariantMap &entry);
    static QString convertCalibrationDate(const QString &date);

    // remote-command handlers
    static void plwkQueryInfo();
    static void plwkQueryTaskList();
    static void plwkQueryStorageList();
    static void plwkReadStorage();
    static void plwkWriteTaskAssignment();
    static void plwkImportFileTaskAssignment();
    static void plwkSetTaskActive();
    static void plwkQueryTaskActive();
    static void plwkAcknowledgeStorage();

public slots:
    virtual void projectListChanged(QString primaryKey, QString secondaryKey, QVariant value, bool removed);
    virtual void projectNameChanged(QString);
    virtual void cableSetNameChanged(QString);
    virtual void newResultsSaved(QString appId, QStringList storedFiles);

private:
    struct StoredTest;
    QString readStoredTest(const QString &appId, const QStringList &args, bool *gone);
    QVariantMap instrumentObject();
    void addRemoteInstrument(QVariantMap &record, const QMap<QString, QString> &items);
    bool branchTier1(QVariantMap &record, QMap<QString, QString> &items, QVariantList &tests, QVariantMap &cable,
                     QVariantMap &connector, bool &modified, const QVariantMap &entry, const QString &fileName);
    bool branchMpo(QVariantMap &record, const QMap<QString, QString> &items, QVariantList &tests,
                   QVariantMap &cable, QVariantMap &connector, bool &modified);
    bool branchEndFace(QVariantMap &record, const QMap<QString, QString> &items, QVariantList &tests,
                       bool &modified);
    QString setupText(const char *name);
    // The test profile's entry of the test-profile list: its description and one converted test
    // configuration per application.
    SettingsMap convertTestProfile(const QVariantMap &testProfile, QString &profileName, QVariantList &endFaces);
    bool checkTestConfigurations(const SettingsMap &profileEntry);

    static PlwkWrapper *s_instance;
    static MeasSystem *s_system;

    SetupString *m_taskActive = nullptr;
    SetupMapItem *m_taskList = nullptr;
    SetupMapMapItem *m_cableSetToTask = nullptr;
    SetupMapMapItem *m_taskInfo = nullptr;
    SetupMapItem *m_currentTaskInfo = nullptr;
    SetupMapMapItem *m_resultList = nullptr;
    ProjectMapMap *m_projectList = nullptr;
    SetupString *m_projectName = nullptr;
    SetupString *m_cableSetName = nullptr;
    QStringList m_importErrors;
};

#endif
