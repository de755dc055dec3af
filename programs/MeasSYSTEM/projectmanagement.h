#ifndef PROJECTMANAGEMENT_H
#define PROJECTMANAGEMENT_H

#include "setupmapmapitem.h"

#include <QStringList>
#include <QVariantMap>

class QTimer;
class SetupString;

// Keeps the views of the active project ("project"), the edited project ("editProject") and
// the edited test profile ("editProfile") in step with the master lists /PROJ_LIST,
// /CBL_SET_LISTS, /LBL_LISTS and /TEST_PRF_LIST and with the names that select them, and
// evaluates the labels of the active label list against the stored-result indexes. It is the
// setting /PROJ itself, which holds no entries.
class ProjectManagement : public SetupMapMapItem
{
    Q_OBJECT

public:
    ProjectManagement();
    ~ProjectManagement() override;

public slots:
    void projectListChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void projectNameChanged();
    void projectEditNameChanged();
    void cableSetListsChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void labelListsChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void testProfileListChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void cableSetNameProjectChanged();
    void cableSetNameProjectEditChanged();
    void testProfileNameProjectChanged();
    void testProfileNameProjectEditChanged();
    void testProfileEditNameChanged();
    void labelListNameProjectChanged();
    void labelListNameProjectEditChanged();
    void labelListsProjectChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void labelListsProjectEditChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void labelListProjectChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void testConfigListProjectChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void clearTestId();
    // The test id the workflow list hands out belongs to the application it was chosen for: set
    // while the home screen is shown, it is the application's shown next; it ends when the
    // application it belongs to is left (any other application shown, the home screen too).
    void testIdChanged(QString testId);
    void visibleAppChanged(QString appId);
    void syncCableSetList(QString interface);
    void syncLabelLists(QString interface);
    void syncCableSetName(QString interface, bool forceSetupChanged);
    void syncCableSetName(QString interface);
    void syncLabelList(QString interface);
    void syncLabelListName(QString interface);
    void syncTestProfileName(QString interface);
    void syncTestConfigList(QString interface);
    void syncLabel(QString interface);
    void syncLabelListEval(bool syncAll, QString syncLabel);
    void syncLabelListEval(bool syncAll);
    void syncLabelListEval();
    void requestLabelListEvalSync(bool syncAll, QString syncLabel);
    void requestLabelListEvalSync(bool syncAll);
    void requestLabelListEvalSync();
    void callSyncLabelListEval();
    void interfaceWriteLabelProject();
    void interfaceWriteLabelListProject();
    void interfaceWriteLabelListsProject(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteCableSetListProject(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteLabelListProjectEdit();
    void interfaceWriteLabelListsProjectEdit(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteCableSetListProjectEdit(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteTestConfigListProject(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteTestConfigListProjectEdit(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void interfaceWriteTestConfigListProfileEdit(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed);
    void deleteObsoleteProjectComponents();
    void storageTestResultInfoChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    QVariantMap getTestIdsMap();
    QVariantMap getDefaultLabelDetailMap();

signals:
    // After every evaluation has been written into /LBL_LIST_PROJ_EVAL.
    void labelListEvalDone();

private:
    // True when /CBL_SET_LISTS holds the cable set of that project.
    bool cableSetExists(const QString &project, const QString &cableSetName) const;
    bool isProject(const QString &interface) const { return interface == QLatin1String("project"); }
    QString projectOf(const QString &interface) const;
    QString activeCableSetName(const QString &project) const;
    SettingsMap activeCableSet(const QString &project) const;
    void computationBaseTest();
    void writeCableSetViewBack(const QString &project, SetupMapMapItem *view, const QString &primaryKey,
                               const QString &secondaryKey, bool removed);
    void writeLabelListsViewBack(const QString &project, SetupMapMapItem *view, const QString &primaryKey,
                                 const QString &secondaryKey);
    void writeLabelListBack(const QString &project, const QString &listName, SetupMapMapItem *list);
    void writeTestConfigViewBack(const QString &profile, SetupMapMapItem *view, const QString &primaryKey,
                                 const QString &secondaryKey);

    SetupMapMapItem *m_projectList = nullptr;
    SetupMapMapItem *m_cableSetLists = nullptr;
    SetupMapMapItem *m_labelLists = nullptr;
    SetupMapMapItem *m_testProfileList = nullptr;
    SetupString *m_testId = nullptr;
    // the visible application and the one the test id belongs to (empty: the next one shown)
    QString m_visibleApp;
    QString m_testIdApp;
    SetupString *m_projectName = nullptr;
    SetupString *m_labelProject = nullptr;
    SetupString *m_cableSetNameProject = nullptr;
    SetupString *m_labelListNameProject = nullptr;
    SetupString *m_testProfileNameProject = nullptr;
    SetupMapMapItem *m_cableSetListProject = nullptr;
    SetupMapMapItem *m_labelListsProject = nullptr;
    SetupMapMapItem *m_labelListProject = nullptr;
    SetupMapMapItem *m_labelListProjectEval = nullptr;
    SetupMapMapItem *m_testConfigListProject = nullptr;
    SetupString *m_projectEditName = nullptr;
    SetupString *m_cableSetNameProjectEdit = nullptr;
    SetupString *m_labelListNameProjectEdit = nullptr;
    SetupString *m_testProfileNameProjectEdit = nullptr;
    SetupMapMapItem *m_cableSetListProjectEdit = nullptr;
    SetupMapMapItem *m_labelListsProjectEdit = nullptr;
    SetupMapMapItem *m_labelListProjectEdit = nullptr;
    SetupMapMapItem *m_testConfigListProjectEdit = nullptr;
    SetupString *m_testProfileEditName = nullptr;
    SetupMapMapItem *m_testConfigListProfileEdit = nullptr;
    // Read by the evaluation: the two stored-result indexes, looked up when first needed
    // (the storage set-up creates them after this object).
    SetupMapMapItem *storageIndex(bool partner);

    bool m_pendingFullEval = false;
    QStringList *m_pendingLabels = nullptr;
    QTimer *m_evalTimer = nullptr;
};

#endif
