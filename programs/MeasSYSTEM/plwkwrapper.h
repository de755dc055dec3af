#ifndef PLWKWRAPPER_H
#define PLWKWRAPPER_H

#include <QMap>
#include <QObject>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "settingstypes.h"

class MeasSystem;
class QDBusServiceWatcher;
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
    // Stores the settings now, not a few seconds after the change.
    static void storeSettingsNow();
    // Largest task text (UTF-8 bytes) an import takes: a task far larger would hold the main
    // thread for seconds at every later store and start.
    static constexpr qint64 maxTaskBytes = 4 * 1024 * 1024;

    void deleteObsoleteTaskAssignments();
    QString setPlwkTaskActive(qulonglong taskId);
    int getLabelId(QString taskId, QString label);
    QVariantMap createResultEntry(QString appId, QString fileName, QString project, QString cableSet);
    static QString getTestSetupValue(QString key, QString setupText);
    // At start, after the settings were restored: the entries of results that were stored for a
    // task while this process was not there to book them (ended between the result file and its
    // announcement, or not yet started) are made from the task's project folder. Results the
    // service has acknowledged, and those that were there before the task came, stay out.
    void rebuildResultList();
    // Results of the project were deleted: the settled keys of its files that are gone go.
    void resultsDeleted(const QString &project);

    // task import: the whole import at once, the applications asked with a short bound
    // `refusalAnswer`: the answer when the text holds no task (empty: the command error).
    QString setPlwkTaskAssignment(QString json, const QString &refusalAnswer = QString());
    // The import of a remote command that came over the bus: applications that are starting
    // are waited for, and the command is answered when the import ends; one import runs at a
    // time, in order. False when the command did not come over the bus (nothing started).
    bool startTaskAssignment(const QString &json, const QString &refusalAnswer = QString());
    // How long an import waits for the applications' answers: one that is starting answers once
    // its objects are there. The service's call waits 25 s (the bus's default): less than that.
    static constexpr int applicationCheckTimeoutMs = 20000;
    // Records a refused import (status "failed", the reason in errMsg) and answers the command error.
    QString refuseTaskAssignment(const QString &reason);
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
    // A result was stored in `project` (empty: the active one, an announcement of an older
    // program): an entry when the project's selected cable set is a task's.
    virtual void newResultsSaved(QString appId, QStringList storedFiles, QString project);

private:
    struct TaskImport;
    // Reads the task text and converts its profile; TaskImport::refusal tells why it is no task.
    void readTaskAssignment(TaskImport &task);
    // Asks the applications of the task's profile whether they take their configuration.
    void askApplications(TaskImport &task, int timeoutMs);
    void askApplication(TaskImport &task, int index);
    void applicationAnswered(TaskImport *task, int index);
    // What the applications said: refusals and notes in the import error list; false when one
    // refused its configuration.
    bool evaluateAnswers(TaskImport &task);
    QString finishTaskAssignment(TaskImport &task);
    // An application checks a taken task's configuration when it comes on the bus (or answers):
    // a refusal reaches the task's bookkeeping (errMsg) and the import outcome the home screen shows.
    struct LateCheck
    {
        QString taskId;
        QString appId;
        QVariantMap config;
        bool asking = false;
        QElapsedTimer since;
        int serial = 0; // an answer is this check's, not one of the text a re-import replaced
    };
    void addLateCheck(const QString &taskId, const QString &appId, const QVariantMap &config);
    void askLate(const QString &taskId, const QString &appId);
    void lateAnswer(const QString &taskId, const QString &appId, const QString &refusal);
    void runNextTaskAssignment();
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
    // The cable set the project has selected, and the task a store in the project is booked for
    // (empty: none), the same for an announcement and for the entries made from the files.
    QString selectedCableSet(const QString &project) const;
    QString taskOfStore(const QString &project) const;
    // Result-list keys that are never made again from the files: acknowledged by the service, or
    // stored before their task was imported. Kept in a file of the workflow's own.
    static QString settledPath();
    void loadSettled();
    bool saveSettled();
    // Drops the remembered keys `gone` names; the file is written again when any went.
    void pruneSettled(const std::function<bool(const QStringList &)> &gone);
    void settle(const QString &project, const QString &file);
    // The tests already in a task's project folder that have no entry: settled (they were
    // stored before the task came).
    void settleExistingResults(const QString &project);
    // The labels of a task as its text lists them.
    QVariantList taskLabels(const QString &taskId);
    // The entry of a stored test: one file, or a Tier 1 test's two (the first names the entry).
    QVariantMap resultEntry(const QString &appId, const QStringList &files, const QString &project,
                            const QString &cableSet);
    // The test profile's entry of the test-profile list: its description and one converted test
    // configuration per application.
    SettingsMap convertTestProfile(const QVariantMap &testProfile, QString &profileName, QVariantList &endFaces);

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
    // result-list key -> its project and file name
    QHash<QString, QStringList> m_settled;
    // Imports of remote commands not answered yet; the first one runs.
    QList<TaskImport *> m_imports;
    QList<LateCheck> m_lateChecks;
    int m_lateSerial = 0;
    QDBusServiceWatcher *m_appWatcher = nullptr;
};

#endif
