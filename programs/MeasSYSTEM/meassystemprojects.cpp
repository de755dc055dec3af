// The projects and the stored-result index of the system process: their settings, the start
// sequence, the project commands and the forwarding of the applications' storage signals.
#include "meassystem.h"
#include "meassystem_p.h"

#include "jsonformatter.h"
#include "plwkwrapper.h"
#include "projectmanagement.h"
#include "projectmapmap.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "storagemanagement.h"

#include <QDBusMessage>
#include <QDebug>

using MeasSystemPrivate::answer;
using MeasSystemPrivate::commandError;

namespace {
bool isProjectIgnoringCase(SetupMapMapItem *list, const QString &name)
{
    for (const QString &key : list->getAllKeys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void MeasSystem::createProjectComponents()
{
    m_projects = new ProjectMapMap;
    m_projectList = m_projects;
    new SetupMapMapItem(QStringLiteral("/CBL_SET_LISTS"), true, true);
    new SetupMapMapItem(QStringLiteral("/LBL_LISTS"), true, true);
    new SetupMapMapItem(QStringLiteral("/TEST_PRF_LIST"), true, true);
    new SetupString(QStringLiteral("/TEST_ID"), QString(), true, false);
    m_projectName = new SetupString(QStringLiteral("/PROJ_NAME"), QStringLiteral("default"), true, true);
    new SetupString(QStringLiteral("/LBL_PROJ"), QString(), true, false);
    new SetupString(QStringLiteral("/CBL_SET_NAME_PROJ"), QString(), false, false);
    new SetupString(QStringLiteral("/LBL_LIST_NAME_PROJ"), QString(), false, false);
    new SetupString(QStringLiteral("/TEST_PRF_NAME_PROJ"), QString(), false, false);
    for (const char *name : {"/CBL_SET_LIST_PROJ", "/LBL_LISTS_PROJ", "/LBL_LIST_PROJ", "/LBL_LIST_PROJ_EVAL",
                             "/TEST_CFG_LIST_PROJ"})
        new SetupMapMapItem(QString::fromLatin1(name), true, false);
    m_projectEditName = new SetupString(QStringLiteral("/PROJ_EDIT_NAME"), QStringLiteral("default"), true, true);
    new SetupString(QStringLiteral("/CBL_SET_NAME_PROJ_EDIT"), QString(), false, true);
    new SetupString(QStringLiteral("/LBL_LIST_NAME_PROJ_EDIT"), QString(), false, true);
    new SetupString(QStringLiteral("/TEST_PRF_NAME_PROJ_EDIT"), QString(), false, true);
    for (const char *name : {"/CBL_SET_LIST_PROJ_EDIT", "/LBL_LISTS_PROJ_EDIT", "/LBL_LIST_PROJ_EDIT",
                             "/TEST_CFG_LIST_PROJ_EDIT"})
        new SetupMapMapItem(QString::fromLatin1(name), true, false);
    new SetupString(QStringLiteral("/TEST_PRF_EDIT_NAME"), QString(), true, true);
    new SetupMapMapItem(QStringLiteral("/TEST_CFG_LIST_PROF_EDIT"), true, false);
    m_projectManagement = new ProjectManagement;

    connect(m_projectList, SIGNAL(setupChanged()), this, SLOT(validateProjectName()));
    connect(m_projects, SIGNAL(defaultProjectRemoved(QString)), m_projectName, SIGNAL(setupChanged(QString)));
    MeasApp::createProjectComponents();
    m_plwk = new PlwkWrapper(this);
}

void MeasSystem::createStorageComponents(QString suffix, int resultSizeKb, bool storageEnabled)
{
    MeasApp::createStorageComponents(suffix, resultSizeKb, storageEnabled);
    m_storage = new StorageManagement;
    const char *part = SIGNAL(setupChangedPart(QString, QString, QVariant, bool));
    const char *slot = SLOT(storageTestResultInfoChanged(QString, QString, QVariant, bool));
    connect(m_storage->index(), part, m_projectManagement, slot);
    connect(m_storage->partnerIndex(), part, m_projectManagement, slot);
    connect(m_projects, SIGNAL(mapEntryRemoved(QString)), m_storage, SLOT(projectRemoved(QString)));
}

void MeasSystem::deleteProjectComponents()
{
    delete m_plwk;
    m_plwk = nullptr;
    delete m_storage;
    m_storage = nullptr;
    delete m_projectManagement;
    m_projectManagement = nullptr;
}

// After the setups were restored: folders and list in step, "default" ensured, the views filled,
// the stored-result index reconciled with the result files.
void MeasSystem::startProjects()
{
    for (SetupString *s : {m_projectName, m_projectEditName}) {
        auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_IN_LIST);
        validator->stringList = m_projects->projectNameList();
        delete s->validator;
        s->validator = validator;
    }
    m_projects->syncStorageFolders();
    m_projects->checkDefaultProjectExists();
    m_projectManagement->projectListChanged(QString(), QString(), QVariant(0), false);
    m_projectManagement->projectNameChanged();
    m_projectManagement->projectEditNameChanged();
    m_storage->reconcileWithFiles(m_projectName->getValue());
    m_plwk->rebuildResultList();
}

void MeasSystem::rebuildStoredResultIndex(QString project)
{
    if (m_storage)
        m_storage->rebuildProjectIndex(project);
}

// A reset has returned both indexes to empty: the active project's is built again.
void MeasSystem::rebuildStoredResultIndexAfterReset()
{
    if (m_storage)
        m_storage->projectNameChanged(m_projectName->getValue());
}

// ---------------------------------------------------------------------------------------------
// Storage signals of the applications

void MeasSystem::callNewResultsSaved(QString appId, QStringList storedFiles, QString project)
{
    if (m_plwk)
        m_plwk->newResultsSaved(appId, storedFiles, project);
    m_storage->newResultsSaved(appId, storedFiles, project);
}

void MeasSystem::callResultsDeleted(QString project, QString appId, QStringList storedFiles)
{
    if (m_plwk)
        m_plwk->resultsDeleted(project);
    m_storage->resultsDeleted(project, appId, storedFiles);
}

// ---------------------------------------------------------------------------------------------
// Project commands

void MeasSystem::projectCreate()
{
    const QString name = instance->getParser()->GetParameter(0).toString();
    if (isProjectIgnoringCase(instance->m_projects, name) || !RemoteCommandParser::evaluateFileName(name)) {
        answer(commandError());
        return;
    }
    instance->m_projects->createProject(name);
    answer(QString());
}

void MeasSystem::projectDelete()
{
    const QString name = instance->getParser()->GetParameter(0).toString();
    if (!instance->m_projects->isKeyAvailable(name)) {
        answer(commandError());
        return;
    }
    instance->m_projects->removeItem(name);
    answer(QString());
}

void MeasSystem::projectCopy()
{
    const QString source = instance->getParser()->GetParameter(0).toString();
    const QString target = instance->getParser()->GetParameter(1).toString();
    if (!instance->m_projects->isKeyAvailable(source) || isProjectIgnoringCase(instance->m_projects, target)
        || !RemoteCommandParser::evaluateFileName(target)) {
        answer(commandError());
        return;
    }
    instance->m_projects->copyProject(source, target);
    answer(QString());
}

void MeasSystem::projectDeleteAll()
{
    for (const QString &key : instance->m_projects->getAllKeys())
        instance->m_projects->removeItem(key);
    answer(QString());
}

void MeasSystem::wifiTest()
{
    qDebug() << "MeasSystem::wifiTest()";
    MeasSystem *self = instance;
    const int step = self->m_wifiTestStep++;
    if (step == 1) {
        qDebug() << "Set project1";
        self->m_projectName->setValue(QStringLiteral("project1"));
    } else if (step == 2) {
        qDebug() << "Set CableSet2 in project1";
        self->m_projects->setValue(QStringLiteral("project1"), QStringLiteral("cableSet"), QStringLiteral("CableSet2"));
    } else if (step == 3) {
        auto *labels = qobject_cast<SetupMapMapItem *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/LBL_LIST_PROJ")));
        if (labels) {
            labels->setValue(QStringLiteral("DemoFiber"), QStringLiteral("status"), QStringLiteral("untested"));
            labels->setValue(QStringLiteral("DemoFiber"), QStringLiteral("index"), QVariant(5));
        }
    }
}
