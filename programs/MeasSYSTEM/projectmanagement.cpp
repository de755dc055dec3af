// The project views: selection of the active and the edited project, the project list's
// follow-up and the cable sets of both projects.
#include "projectmanagement.h"

#include "jsonformatter.h"
#include "setupcomponentmanager.h"
#include "setupstring.h"
#include "systemtime.h"

#include <QDebug>
#include <QTimer>

namespace {
const QString stars35(35, QLatin1Char('*'));

template <typename T>
T *setting(const char *path)
{
    return qobject_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
}

const char *flag(bool b)
{
    return b ? "true" : "false";
}
} // namespace

ProjectManagement::ProjectManagement()
    : SetupMapMapItem(QStringLiteral("/PROJ"), true, true)
{
    qDebug() << "(DEV)" << "ProjectManagement::ProjectManagement()";
    m_projectList = setting<SetupMapMapItem>("/PROJ_LIST");
    m_cableSetLists = setting<SetupMapMapItem>("/CBL_SET_LISTS");
    m_labelLists = setting<SetupMapMapItem>("/LBL_LISTS");
    m_testProfileList = setting<SetupMapMapItem>("/TEST_PRF_LIST");
    m_testId = setting<SetupString>("/TEST_ID");
    connect(m_testId, SIGNAL(setupChanged(QString)), this, SLOT(testIdChanged(QString)));
    m_projectName = setting<SetupString>("/PROJ_NAME");
    m_labelProject = setting<SetupString>("/LBL_PROJ");
    m_cableSetNameProject = setting<SetupString>("/CBL_SET_NAME_PROJ");
    m_labelListNameProject = setting<SetupString>("/LBL_LIST_NAME_PROJ");
    m_testProfileNameProject = setting<SetupString>("/TEST_PRF_NAME_PROJ");
    m_cableSetListProject = setting<SetupMapMapItem>("/CBL_SET_LIST_PROJ");
    m_labelListsProject = setting<SetupMapMapItem>("/LBL_LISTS_PROJ");
    m_labelListProject = setting<SetupMapMapItem>("/LBL_LIST_PROJ");
    m_labelListProjectEval = setting<SetupMapMapItem>("/LBL_LIST_PROJ_EVAL");
    m_testConfigListProject = setting<SetupMapMapItem>("/TEST_CFG_LIST_PROJ");
    m_projectEditName = setting<SetupString>("/PROJ_EDIT_NAME");
    m_cableSetNameProjectEdit = setting<SetupString>("/CBL_SET_NAME_PROJ_EDIT");
    m_labelListNameProjectEdit = setting<SetupString>("/LBL_LIST_NAME_PROJ_EDIT");
    m_testProfileNameProjectEdit = setting<SetupString>("/TEST_PRF_NAME_PROJ_EDIT");
    m_cableSetListProjectEdit = setting<SetupMapMapItem>("/CBL_SET_LIST_PROJ_EDIT");
    m_labelListsProjectEdit = setting<SetupMapMapItem>("/LBL_LISTS_PROJ_EDIT");
    m_labelListProjectEdit = setting<SetupMapMapItem>("/LBL_LIST_PROJ_EDIT");
    m_testConfigListProjectEdit = setting<SetupMapMapItem>("/TEST_CFG_LIST_PROJ_EDIT");
    m_testProfileEditName = setting<SetupString>("/TEST_PRF_EDIT_NAME");
    m_testConfigListProfileEdit = setting<SetupMapMapItem>("/TEST_CFG_LIST_PROF_EDIT");

    m_pendingLabels = new QStringList;
    m_evalTimer = new QTimer(this);
    m_evalTimer->setInterval(SystemTime::ms(500));
    m_evalTimer->setSingleShot(true);

    const char *part = SIGNAL(setupChangedPart(QString, QString, QVariant, bool));
    const char *text = SIGNAL(setupChanged(QString));
    connect(m_projectList, part, this, SLOT(projectListChanged(QString, QString, QVariant, bool)));
    connect(m_projectName, text, this, SLOT(projectNameChanged()));
    connect(m_projectEditName, text, this, SLOT(projectEditNameChanged()));
    connect(m_cableSetLists, part, this, SLOT(cableSetListsChanged(QString, QString, QVariant, bool)));
    connect(m_labelLists, part, this, SLOT(labelListsChanged(QString, QString, QVariant, bool)));
    connect(m_testProfileList, part, this, SLOT(testProfileListChanged(QString, QString, QVariant, bool)));
    connect(m_cableSetNameProject, text, this, SLOT(cableSetNameProjectChanged()));
    connect(m_cableSetNameProjectEdit, text, this, SLOT(cableSetNameProjectEditChanged()));
    connect(m_testProfileNameProject, text, this, SLOT(testProfileNameProjectChanged()));
    connect(m_testProfileNameProjectEdit, text, this, SLOT(testProfileNameProjectEditChanged()));
    connect(m_testProfileEditName, text, this, SLOT(testProfileEditNameChanged()));
    connect(m_labelListNameProject, text, this, SLOT(labelListNameProjectChanged()), Qt::QueuedConnection);
    connect(m_labelListNameProjectEdit, text, this, SLOT(labelListNameProjectEditChanged()), Qt::QueuedConnection);
    connect(m_labelListsProject, part, this, SLOT(labelListsProjectChanged(QString, QString, QVariant, bool)),
            Qt::QueuedConnection);
    connect(m_labelListsProjectEdit, part, this,
            SLOT(labelListsProjectEditChanged(QString, QString, QVariant, bool)), Qt::QueuedConnection);
    connect(m_labelProject, text, this, SLOT(interfaceWriteLabelProject()));
    connect(m_labelListProject, part, this, SLOT(labelListProjectChanged(QString, QString, QVariant, bool)));
    connect(m_testConfigListProject, part, this, SLOT(testConfigListProjectChanged(QString, QString, QVariant, bool)));
    connect(m_evalTimer, SIGNAL(timeout()), this, SLOT(callSyncLabelListEval()));
}

ProjectManagement::~ProjectManagement()
{
    delete m_pendingLabels;
    m_pendingLabels = nullptr;
}

QString ProjectManagement::projectOf(const QString &interface) const
{
    return isProject(interface) ? m_projectName->getValue() : m_projectEditName->getValue();
}

QString ProjectManagement::activeCableSetName(const QString &project) const
{
    return m_projectList->getValue(project, QStringLiteral("cableSet")).toString();
}

SettingsMap ProjectManagement::activeCableSet(const QString &project) const
{
    return JsonFormatter::getSettingsMap(
        m_cableSetLists->getValue(project, activeCableSetName(project)).toString());
}

// ---------------------------------------------------------------------------------------------
// Project selection and the project list

void ProjectManagement::projectNameChanged()
{
    const char *sig = "void ProjectManagement::projectNameChanged()";
    clearTestId();
    qDebug() << "(DEV)" << sig << ":" << "1. Sync cable set name";
    syncCableSetName(QStringLiteral("project"), true);
    qDebug() << "(DEV)" << sig << ":" << "2. Sync cableSet List";
    syncCableSetList(QStringLiteral("project"));
    qDebug() << "(DEV)" << sig << ":" << "3. Sync Label Lists";
    syncLabelLists(QStringLiteral("project"));
    qDebug() << "(DEV)" << sig << ":" << "4. Exit";
}

void ProjectManagement::projectEditNameChanged()
{
    const char *sig = "void ProjectManagement::projectEditNameChanged()";
    qDebug() << "(DEV)" << sig << ":" << "1. Sync new cable set name";
    syncCableSetName(QStringLiteral("editProject"), true);
    qDebug() << "(DEV)" << sig << ":" << "2. Sync cableSet List";
    syncCableSetList(QStringLiteral("editProject"));
    qDebug() << "(DEV)" << sig << ":" << "3. Sync Label Lists";
    syncLabelLists(QStringLiteral("editProject"));
}

void ProjectManagement::projectListChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed)
{
    qDebug().noquote() << stars35;
    qDebug().nospace() << "ProjectManagement::projectListChanged(" << primaryKey << ", " << secondaryKey << ", "
                       << newValue << ", " << flag(removed) << ")";
    qDebug().noquote() << stars35;
    const QString active = m_projectName->getValue();
    const QString edited = m_projectEditName->getValue();
    const QString cableSet = QStringLiteral("cableSet");
    if (secondaryKey.isEmpty() && primaryKey.isEmpty()) {
        syncCableSetName(QStringLiteral("project"), false);
        syncCableSetName(QStringLiteral("editProject"), false);
        deleteObsoleteProjectComponents();
    } else if (secondaryKey.isEmpty() && removed) {
        deleteObsoleteProjectComponents();
    } else if (secondaryKey.isEmpty()) {
        if (primaryKey == active)
            syncCableSetName(QStringLiteral("project"), false);
        if (primaryKey == edited)
            syncCableSetName(QStringLiteral("editProject"), false);
    } else if (!removed && secondaryKey == cableSet) {
        if (primaryKey == active)
            syncCableSetName(QStringLiteral("project"), false);
        if (primaryKey == edited)
            syncCableSetName(QStringLiteral("editProject"), false);
    }
    qDebug().noquote() << stars35;
    qDebug().noquote() << "ProjectManagement::projectListChanged() Exit";
    qDebug().noquote() << stars35;
}

void ProjectManagement::deleteObsoleteProjectComponents()
{
    qDebug() << "(DEV)" << "void ProjectManagement::deleteObsoleteProjectComponents()" << ":" << "Entered";
    const QStringList projects = m_projectList->getAllKeys();
    const QStringList cableSetProjects = m_cableSetLists->getAllKeys();
    const QStringList labelListProjects = m_labelLists->getAllKeys();
    for (const QString &key : cableSetProjects) {
        if (projects.contains(key))
            continue;
        qDebug() << "Deleting obsolete cableSetList entry for project " << key;
        m_cableSetLists->removeItem(key);
    }
    for (const QString &key : labelListProjects) {
        if (projects.contains(key))
            continue;
        qDebug() << "Deleting obsolete labelList entry for project " << key;
        m_labelLists->removeItem(key);
    }
}

void ProjectManagement::clearTestId()
{
    m_testId->forceSetValue(QString());
}

namespace {
// The home screen, from which the workflow list starts a test.
bool isHomeScreen(const QString &appId)
{
    return appId.isEmpty() || appId.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
} // namespace

void ProjectManagement::testIdChanged(QString testId)
{
    m_testIdApp = testId.isEmpty() || isHomeScreen(m_visibleApp) ? QString() : m_visibleApp;
}

void ProjectManagement::visibleAppChanged(QString appId)
{
    const QString left = m_visibleApp;
    m_visibleApp = appId;
    if (m_testId->getValue().isEmpty() || appId.compare(left, Qt::CaseInsensitive) == 0)
        return;
    if (m_testIdApp.isEmpty() && !isHomeScreen(appId)) {
        m_testIdApp = appId;
        return;
    }
    if (appId.compare(m_testIdApp, Qt::CaseInsensitive) != 0) {
        qDebug() << "(DEV)" << "void ProjectManagement::visibleAppChanged(QString)" << ":" << "test id" << m_testId->getValue()
                 << "of" << m_testIdApp << "ends, shown now:" << appId;
        clearTestId();
    }
}

// ---------------------------------------------------------------------------------------------
// Cable sets

void ProjectManagement::syncCableSetName(QString interface)
{
    syncCableSetName(interface, false);
}

void ProjectManagement::syncCableSetName(QString interface, bool forceSetupChanged)
{
    const char *sig = "void ProjectManagement::syncCableSetName(QString, bool)";
    qDebug() << "(DEV)" << sig << ":" << interface << flag(forceSetupChanged);
    SetupString *target = isProject(interface) ? m_cableSetNameProject : m_cableSetNameProjectEdit;
    const QString cableSet = activeCableSetName(projectOf(interface));
    if (target->getValue() != cableSet)
        target->forceSetValue(cableSet);
    else if (forceSetupChanged)
        target->emitSetupChanged();
    if (cableSet.isEmpty())
        qDebug() << "(DEV)" << sig << ":" << "there is no active CableSet in the Project of interface " << interface;
}

void ProjectManagement::syncCableSetList(QString interface)
{
    const char *sig = "void ProjectManagement::syncCableSetList(QString)";
    qDebug() << "(DEV)" << sig << ":" << interface;
    const QString project = projectOf(interface);
    SetupMapMapItem *view = isProject(interface) ? m_cableSetListProject : m_cableSetListProjectEdit;
    if (!m_cableSetLists->isKeyAvailable(project)) {
        view->forceClearMap(true);
        return;
    }
    qDebug() << "(DEV)" << sig << ":" << "projectName : " << project << " is available in CableSet Lists";
    const SettingsMap cableSets = m_cableSetLists->getValue(project);
    qDebug() << "(DEV)" << sig << ":" << "projectCableSetList : " << cableSets;
    view->forceClearMap(cableSets.isEmpty());
    for (auto it = cableSets.constBegin(); it != cableSets.constEnd(); ++it)
        view->setValue(it.key(), JsonFormatter::getSettingsMap(it.value().toString()));
}

void ProjectManagement::cableSetNameProjectChanged()
{
    const char *sig = "void ProjectManagement::cableSetNameProjectChanged()";
    qDebug() << "(DEV)" << sig << ":" << "1. clearTestId";
    clearTestId();
    qDebug() << "(DEV)" << sig << ":" << "2. syncLabel";
    syncLabel(QStringLiteral("project"));
    qDebug() << "(DEV)" << sig << ":" << "3. syncLabelListName";
    syncLabelListName(QStringLiteral("project"));
    qDebug() << "(DEV)" << sig << ":" << "4. syncTestProfileName";
    syncTestProfileName(QStringLiteral("project"));
}

void ProjectManagement::cableSetNameProjectEditChanged()
{
    syncLabelListName(QStringLiteral("editProject"));
    syncTestProfileName(QStringLiteral("editProject"));
}

void ProjectManagement::computationBaseTest()
{
    const char *sig = "void ProjectManagement::computationBaseTest()";
    const QVariant base = QVariant(JsonFormatter::getJson(getDefaultLabelDetailMap()));
    const QVariant stored =
        m_labelListProjectEval->getValue(QStringLiteral("fendrakeFiberInfoEntry"), QStringLiteral("defaultLabelDetailMap"));
    if (base == stored) {
        qDebug() << "(DEV)" << sig << ":" << "Computation Base for LabelListEval didn't change";
        return;
    }
    qDebug() << "(DEV)" << sig << ":" << "Computation Base for LabelListEval did change";
    requestLabelListEvalSync(true, QString());
}

void ProjectManagement::cableSetListsChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed)
{
    qDebug() << "(DEV)" << "void ProjectManagement::cableSetListsChanged(QString, QString, QVariant, bool)" << ":"
             << primaryKey << secondaryKey << newValue << flag(removed);
    const QString active = m_projectName->getValue();
    const QString edited = m_projectEditName->getValue();
    if (secondaryKey.isEmpty() && primaryKey.isEmpty()) {
        clearTestId();
        syncLabel(QStringLiteral("project"));
        syncCableSetList(QStringLiteral("project"));
        syncCableSetList(QStringLiteral("editProject"));
        computationBaseTest();
        return;
    }
    if (secondaryKey.isEmpty() && removed) {
        if (primaryKey == active) {
            clearTestId();
            m_cableSetListProject->forceClearMap(true);
        }
        if (primaryKey == edited)
            m_cableSetListProjectEdit->forceClearMap(true);
        return;
    }
    if (secondaryKey.isEmpty()) {
        if (primaryKey == active) {
            syncLabel(QStringLiteral("project"));
            syncCableSetList(QStringLiteral("project"));
            computationBaseTest();
        }
        if (primaryKey == edited)
            syncCableSetList(QStringLiteral("editProject"));
        return;
    }
    if (removed) {
        if (primaryKey == active) {
            clearTestId();
            m_cableSetListProject->removeItem(secondaryKey);
            if (activeCableSetName(active) == secondaryKey)
                cableSetNameProjectChanged();
        }
        if (primaryKey == edited)
            m_cableSetListProjectEdit->removeItem(secondaryKey);
        m_labelLists->removeItem(primaryKey, secondaryKey);
        return;
    }
    const SettingsMap cableSet = JsonFormatter::getSettingsMap(newValue.toString());
    if (primaryKey == active) {
        clearTestId();
        if (activeCableSetName(active) == secondaryKey)
            cableSetNameProjectChanged();
        m_cableSetListProject->setValue(secondaryKey, cableSet);
        if (m_cableSetNameProject->getValue() == secondaryKey)
            computationBaseTest();
    }
    if (primaryKey == edited)
        m_cableSetListProjectEdit->setValue(secondaryKey, cableSet);
}

void ProjectManagement::writeCableSetViewBack(const QString &project, SetupMapMapItem *view, const QString &primaryKey,
                                              const QString &secondaryKey, bool removed)
{
    if (secondaryKey.isEmpty() && primaryKey.isEmpty()) {
        const SettingsMapMap all = view->getValue();
        for (auto it = all.constBegin(); it != all.constEnd(); ++it)
            m_cableSetLists->setValue(project, it.key(), JsonFormatter::getJson(it.value()));
    } else if (secondaryKey.isEmpty()) {
        if (view->isKeyAvailable(primaryKey))
            m_cableSetLists->setValue(project, primaryKey, JsonFormatter::getJson(view->getValue(primaryKey)));
        else
            m_cableSetLists->removeItem(project, primaryKey);
    } else if (!removed) {
        m_cableSetLists->setValue(project, primaryKey, JsonFormatter::getJson(view->getValue(primaryKey)));
    }
}

void ProjectManagement::interfaceWriteCableSetListProject(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                          bool removed)
{
    qDebug().noquote() << stars35;
    qDebug() << "ProjectManagement::interfaceWriteCableSetListProject(QString primaryKey, QString secondaryKey, QVariant newValue)"
             << primaryKey << secondaryKey << newValue;
    qDebug().noquote() << stars35;
    writeCableSetViewBack(m_projectName->getValue(), m_cableSetListProject, primaryKey, secondaryKey, removed);
}

void ProjectManagement::interfaceWriteCableSetListProjectEdit(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                              bool removed)
{
    qDebug() << "ProjectManagement::interfaceWriteCableSetListProjectEdit(QString primaryKey, QString secondaryKey, QVariant newValue)"
             << primaryKey << secondaryKey << newValue;
    writeCableSetViewBack(m_projectEditName->getValue(), m_cableSetListProjectEdit, primaryKey, secondaryKey, removed);
}
