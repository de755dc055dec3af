// The workflow wrapper: its settings, the active task, the result list and the ":PLWK:" commands.
#include "plwkwrapper.h"

#include "instrroot.h"
#include "jsonformatter.h"
#include "meassystem.h"
#include "meassystem_p.h"
#include "projectmapmap.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QTextStream>

PlwkWrapper *PlwkWrapper::s_instance = nullptr;
MeasSystem *PlwkWrapper::s_system = nullptr;

using MeasSystemPrivate::commandError;
using MeasSystemPrivate::parameter;

namespace {
// Answers only while the wrapper and the system process are there.
void answerWhileRunning(const QString &text)
{
    if (PlwkWrapper::instance() && MeasSystem::instance)
        MeasSystemPrivate::answer(text);
}

// A task, its activation or an acknowledgement the service is answered for is in the setup
// file before the answer.
void answerStored(const QString &text)
{
    PlwkWrapper::storeSettingsNow();
    answerWhileRunning(text);
}

QString stars()
{
    return QString(32, QLatin1Char('*'));
}
} // namespace

PlwkWrapper::PlwkWrapper(MeasSystem *system)
    : QObject(nullptr)
{
    s_system = system;
    s_instance = this;
    QMap<QString, QVariant> empty;
    m_taskActive = new SetupString(QStringLiteral("/PLWK_WRPR_TASK_ACT"), QString(), true, true);
    m_taskList = new SetupMapItem(QStringLiteral("/PLWK_WRPR_TASK_LIST"), empty, QString(), true, true);
    m_cableSetToTask = new SetupMapMapItem(QStringLiteral("/PLWK_WRPR_CBL_SET_TO_TASK_ID_LIST"), true, true);
    m_taskInfo = new SetupMapMapItem(QStringLiteral("/PLWK_WRPR_TASK_INFO"), true, true);
    QMap<QString, QVariant> initial{{QStringLiteral("workflowId"), QString()},
                                    {QStringLiteral("ProjectName"), QString()},
                                    {QStringLiteral("CableSetName"), QString()},
                                    {QStringLiteral("status"), QString()},
                                    {QStringLiteral("errMsg"), QString()}};
    m_currentTaskInfo = new SetupMapItem(QStringLiteral("/PLWK_WRPR_CURR_TASK_INFO"), initial, QString(), false, false);
    m_resultList = new SetupMapMapItem(QStringLiteral("/PLWK_WRPR_RSLT_LIST"), true, true);

    SetupComponentManager *setups = SetupComponentManager::getInstance();
    m_projectList = qobject_cast<ProjectMapMap *>(setups->getSetupItemPtr(QStringLiteral("/PROJ_LIST")));
    m_projectName = qobject_cast<SetupString *>(setups->getSetupItemPtr(QStringLiteral("/PROJ_NAME")));
    m_cableSetName = qobject_cast<SetupString *>(setups->getSetupItemPtr(QStringLiteral("/CBL_SET_NAME_PROJ")));
    if (m_projectList)
        connect(m_projectList, SIGNAL(setupChangedPart(QString, QString, QVariant, bool)), this,
                SLOT(projectListChanged(QString, QString, QVariant, bool)));
    if (m_projectName)
        connect(m_projectName, SIGNAL(setupChanged(QString)), this, SLOT(projectNameChanged(QString)));
    if (m_cableSetName)
        connect(m_cableSetName, SIGNAL(setupChanged(QString)), this, SLOT(cableSetNameChanged(QString)));
}

// The settings are otherwise stored a few seconds after a change: what the service is told, and
// a result the instrument books for a task, is in the setup file at once, so an end of the
// process right after it loses nothing.
void PlwkWrapper::storeSettingsNow()
{
    if (s_instance && MeasSystem::instance)
        MeasSystem::instance->storeSetups(QString());
}

PlwkWrapper::~PlwkWrapper()
{
    m_importErrors.clear();
    // imports still waiting for the applications end unanswered with the process
    qDeleteAll(m_imports);
    m_imports.clear();
    if (s_instance == this)
        s_instance = nullptr;
}

PlwkWrapper *PlwkWrapper::instance()
{
    return s_instance;
}

QString PlwkWrapper::setupText(const char *name)
{
    SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(name));
    if (auto *d = qobject_cast<SetupDevData *>(c))
        return d->getString();
    if (auto *s = qobject_cast<SetupString *>(c))
        return s->getValue();
    return QString();
}

void PlwkWrapper::projectListChanged(QString primaryKey, QString secondaryKey, QVariant, bool removed)
{
    if (secondaryKey.isEmpty() && (primaryKey.isEmpty() || removed))
        deleteObsoleteTaskAssignments();
}

void PlwkWrapper::deleteObsoleteTaskAssignments()
{
    const char *sig = "void PlwkWrapper::deleteObsoleteTaskAssignments()";
    qDebug().noquote() << "(DEV)" << sig << ": Entered";
    const QStringList projects = m_projectList ? m_projectList->getAllKeys() : QStringList();
    const QStringList ids = m_taskInfo->getAllKeys();
    for (const QString &id : ids) {
        const QString project = m_taskInfo->getValue(id, QStringLiteral("project")).toString();
        if (projects.contains(project))
            continue;
        qDebug().noquote() << "(DEV)" << sig << ": Deleting obsolete Task Assignment with TaskId" << ('"' + id + '"')
                           << "for project" << ('"' + project + '"');
        qDebug().noquote() << "(DEV)" << sig << ": Deleting obsolete Task Assignment entries in result list";
        const QStringList keys = m_resultList->getAllKeys();
        for (const QString &key : keys) {
            if (m_resultList->getValue(key, QStringLiteral("taskId")).toString() == id) {
                qDebug().noquote() << "(DEV)" << sig << ": Found obsolete entry:" << ('"' + key + '"');
                m_resultList->removeItem(key);
            }
        }
        m_taskInfo->removeItem(id);
        m_taskList->removeItem(id);
        m_cableSetToTask->removeItem(project);
        if (m_taskActive->getValue() == id) {
            m_taskActive->setValue(QString());
            m_currentTaskInfo->forceClearMap(true);
        }
    }
}

void PlwkWrapper::projectNameChanged(QString)
{
    qDebug().noquote() << "(DEV) virtual void PlwkWrapper::projectNameChanged(QString) :";
    const QString project = m_projectName ? m_projectName->getValue() : QString();
    const QString cableSet = m_cableSetName ? m_cableSetName->getValue() : QString();
    m_taskActive->setValue(m_cableSetToTask->getValue(project, cableSet).toString());
}

void PlwkWrapper::cableSetNameChanged(QString)
{
    qDebug().noquote() << "(DEV) virtual void PlwkWrapper::cableSetNameChanged(QString) :";
    const QString project = m_projectName ? m_projectName->getValue() : QString();
    const QString cableSet = m_cableSetName ? m_cableSetName->getValue() : QString();
    m_taskActive->setValue(m_cableSetToTask->getValue(project, cableSet).toString());
}

QString PlwkWrapper::setPlwkTaskActive(qulonglong taskId)
{
    const char *sig = "QString PlwkWrapper::setPlwkTaskActive(qulonglong)";
    qDebug().noquote() << stars();
    qDebug().noquote() << "PlwkWrapper::setPlwkTaskActive() :" << QString::number(taskId);
    qDebug().noquote() << stars();
    const QString id = QString::number(taskId);
    if (!m_taskList->getAllKeys().contains(id)) {
        qDebug().noquote() << "(DEV)" << sig << ": Error: Task Assignment doesn't exist!";
        return commandError();
    }
    const QString project = m_taskInfo->getValue(id, QStringLiteral("project")).toString();
    if (!m_projectList || !m_projectList->isKeyAvailable(project)) {
        qDebug().noquote() << "(DEV)" << sig << ": Error: Project" << ('"' + project + '"')
                           << "for Task Assignment doesn't exist any longer!";
        return commandError();
    }
    m_projectList->setValue(project, QStringLiteral("cableSet"),
                            QVariant(m_taskInfo->getValue(id, QStringLiteral("cableSet")).toString()));
    if (m_projectName)
        m_projectName->setValue(project);
    m_taskActive->setValue(id);
    return QString();
}

void PlwkWrapper::newResultsSaved(QString appId, QStringList storedFiles)
{
    qDebug().noquote() << "(DEV) virtual void PlwkWrapper::newResultsSaved(QString, QStringList) : appID" << appId
                       << "storedFiles" << storedFiles;
    const QString project = m_projectName ? m_projectName->getValue() : QString();
    const QString cableSet = m_cableSetName ? m_cableSetName->getValue() : QString();
    if (cableSet.isEmpty())
        return;
    if (appId == QLatin1String("revo1")) {
        if (storedFiles.size() != 2) {
            qDebug() << "PlwkWrapper::newResultsSaved() Error not 2 Files saved for REVO1 Measurement";
            return;
        }
        QVariantMap first = createResultEntry(appId, storedFiles.at(0), project, cableSet);
        if (!first.contains(QStringLiteral("taskId")))
            return;
        const QVariantMap second = createResultEntry(appId, storedFiles.at(1), project, cableSet);
        first.insert(QStringLiteral("labelResFile"), second.value(QStringLiteral("label")));
        first.insert(QStringLiteral("internalIdResFile"), second.value(QStringLiteral("internalId")));
        m_resultList->setValue(project + QLatin1Char('_') + storedFiles.at(0), SettingsMap(first));
        storeSettingsNow();
        return;
    }
    bool booked = false;
    for (const QString &file : storedFiles) {
        const QVariantMap entry = createResultEntry(appId, file, project, cableSet);
        if (!entry.contains(QStringLiteral("taskId")))
            break;
        m_resultList->setValue(project + QLatin1Char('_') + file, SettingsMap(entry));
        booked = true;
    }
    // Before the storage management books the files (and the home screen marks the label as
    // tested): the entry the service collects outlives an end of the process from here on.
    if (booked)
        storeSettingsNow();
}

QVariantMap PlwkWrapper::createResultEntry(QString appId, QString fileName, QString project, QString cableSet)
{
    QString decoded = fileName;
    RemoteCommandParser::createDecodedLabelName(decoded);
    QString testType;
    if (appId == QLatin1String("revo1"))
        testType = QStringLiteral("Loss_Length");
    else if (appId == QLatin1String("razedu") || appId == QLatin1String("zov"))
        testType = QStringLiteral("End_Face_Inspection");
    else if (appId == QLatin1String("revo1mfr"))
        testType = QStringLiteral("MPO_Loss_Certification");
    QVariantMap entry{{QStringLiteral("appId"), appId},
                      {QStringLiteral("type"), QStringLiteral("json")},
                      {QStringLiteral("testType"), testType},
                      {QStringLiteral("fileName"), decoded},
                      {QStringLiteral("project"), project},
                      {QStringLiteral("cableSet"), cableSet},
                      {QStringLiteral("segments"), 1}};
    QStringList parts = decoded.split(QLatin1Char('.'));
    entry.insert(QStringLiteral("suffix"), parts.takeLast());
    entry.insert(QStringLiteral("internalId"), parts.isEmpty() ? QString() : parts.takeLast());
    const QString label = parts.join(QLatin1Char('.'));
    entry.insert(QStringLiteral("label"), label);
    const QString taskId = m_cableSetToTask->getValue(project, cableSet).toString();
    if (!taskId.isEmpty()) {
        entry.insert(QStringLiteral("taskId"), taskId);
        entry.insert(QStringLiteral("projectId"), m_taskInfo->getValue(taskId, QStringLiteral("projectId")).toInt());
        entry.insert(QStringLiteral("labelId"), getLabelId(taskId, label));
    }
    return entry;
}

int PlwkWrapper::getLabelId(QString taskId, QString label)
{
    qDebug().noquote() << "PlwkWrapper::getLabelId() taskId" << ('"' + taskId + '"') << "label" << ('"' + label + '"');
    const QVariantMap task = JsonFormatter::getSettingsMap(m_taskList->getValue(taskId).toString());
    const QVariantList labels = task.value(QStringLiteral("info")).toMap().value(QStringLiteral("labels")).toList();
    for (const QVariant &l : labels) {
        const QVariantMap m = l.toMap();
        if (m.value(QStringLiteral("label")).toString() == label)
            return m.value(QStringLiteral("workflowId")).toInt();
    }
    return -1;
}

QString PlwkWrapper::getTestSetupValue(QString key, QString setupText)
{
    const QString quoted = QStringLiteral("{\"") + key + QStringLiteral("\",\"");
    int at = setupText.indexOf(quoted);
    if (at >= 0) {
        const QString rest = setupText.mid(at + quoted.size());
        const int end = rest.indexOf(QStringLiteral("\"}"));
        return end < 0 ? rest : rest.left(end);
    }
    const QString bare = QStringLiteral("{\"") + key + QStringLiteral("\",");
    at = setupText.indexOf(bare);
    if (at < 0)
        return QString();
    const QString rest = setupText.mid(at + bare.size());
    const int end = rest.indexOf(QLatin1Char('}'));
    return end < 0 ? rest : rest.left(end);
}

// ---------------------------------------------------------------------------------------------
// Answers

QString PlwkWrapper::getInfoAnswer()
{
    QVariantMap m{{QStringLiteral("command"), QStringLiteral(":PLWK:INFO?")},
                  {QStringLiteral("assetType"), QStringLiteral("ZEL")},
                  {QStringLiteral("model"), setupText("/DEV_DATA_INST_NAME") + QStringLiteral(" (")
                                                + setupText("/DEV_DATA_INST_NUMB") + QLatin1Char(')')},
                  {QStringLiteral("serial"), setupText("/DEV_DATA_SER_NUMB")},
                  {QStringLiteral("uniqueid"), s_system ? s_system->getDeviceUniqueId() : QString()},
                  {QStringLiteral("hwOpt"), QString()},
                  {QStringLiteral("version"), setupText("/SW_VER_NUMB")}};
    return JsonFormatter::getJson(m);
}

QString PlwkWrapper::getTaskListAnswer()
{
    QJsonArray tasks;
    for (const QString &id : m_taskList->getAllKeys())
        tasks.append(QJsonObject{{QStringLiteral("workflowId"), id}, {QStringLiteral("modified"), false}});
    QJsonObject o{{QStringLiteral("command"), QStringLiteral(":PLWK:TASK:LIST?")},
                  {QStringLiteral("test_configurations"), tasks}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString PlwkWrapper::getStorageListAnswer()
{
    QJsonArray files;
    for (const QString &key : m_resultList->getAllKeys()) {
        const SettingsMap e = m_resultList->getValue(key);
        files.append(QJsonObject{{QStringLiteral("name"), key},
                                 {QStringLiteral("projectId"), e.value(QStringLiteral("projectId")).toInt()},
                                 {QStringLiteral("workflowId"), e.value(QStringLiteral("labelId")).toInt()},
                                 {QStringLiteral("type"), e.value(QStringLiteral("type")).toString()},
                                 {QStringLiteral("segments"), e.value(QStringLiteral("segments")).toInt()}});
    }
    QJsonObject o{{QStringLiteral("command"), QStringLiteral(":PLWK:STOR:LIST?")}, {QStringLiteral("fileList"), files}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString PlwkWrapper::getStorageReadAnswer(QString name)
{
    QVariantMap entry;
    const QString record = readPlwkJsonResult(name, entry);
    QVariantMap m{{QStringLiteral("command"), QStringLiteral("PLWK:STOR:RD?")},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("type"), entry.value(QStringLiteral("type"))},
                  {QStringLiteral("projectId"), entry.value(QStringLiteral("projectId"))},
                  {QStringLiteral("workflowId"), entry.value(QStringLiteral("labelId"))},
                  {QStringLiteral("limit"), entry.value(QStringLiteral("limit"))},
                  {QStringLiteral("modified"), entry.value(QStringLiteral("modified"))},
                  {QStringLiteral("testType"), entry.value(QStringLiteral("testType"))},
                  {QStringLiteral("contents"), QString::fromLatin1(record.toUtf8().toBase64())}};
    return JsonFormatter::getJson(m);
}

QString PlwkWrapper::getTaskActiveAnswer()
{
    bool ok = false;
    const qulonglong id = m_taskActive->getValue().toULongLong(&ok, 10);
    QVariantMap m{{QStringLiteral("command"), QStringLiteral(":PLWK:TASK:ACT?")},
                  {QStringLiteral("workflowId"), ok ? id : qulonglong(0)}};
    return JsonFormatter::getJson(m);
}

QString PlwkWrapper::acknowledgeStorage(QString name)
{
    qDebug().noquote() << "Remove File" << ('"' + name + '"');
    if (!m_resultList->isKeyAvailable(name))
        return commandError();
    m_resultList->removeItem(name);
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Command handlers

void PlwkWrapper::plwkQueryInfo()
{
    if (s_instance)
        answerWhileRunning(s_instance->getInfoAnswer());
}

void PlwkWrapper::plwkQueryTaskList()
{
    if (s_instance)
        answerWhileRunning(s_instance->getTaskListAnswer());
}

void PlwkWrapper::plwkQueryStorageList()
{
    if (s_instance)
        answerWhileRunning(s_instance->getStorageListAnswer());
}

void PlwkWrapper::plwkReadStorage()
{
    if (s_instance)
        answerWhileRunning(s_instance->getStorageReadAnswer(parameter().toString()));
}

namespace {
// The import of a task text the service sent: answered when the import ends.
void importTask(PlwkWrapper *wrapper, const QString &text)
{
    if (!wrapper->startTaskAssignment(text))
        answerStored(wrapper->setPlwkTaskAssignment(text));
}
} // namespace

void PlwkWrapper::plwkWriteTaskAssignment()
{
    qDebug() << "PlwkWrapper::plwkWriteTaskAssignment()";
    if (s_instance)
        importTask(s_instance, parameter().toString());
}

void PlwkWrapper::plwkImportFileTaskAssignment()
{
    const char *sig = "static void PlwkWrapper::plwkImportFileTaskAssignment()";
    qDebug() << "PlwkWrapper::plwkImportFileTaskAssignment()";
    if (!s_instance)
        return;
    QString text;
    QFile file(InstrumentRoot::path(QStringLiteral("/task.json")));
    if (!file.exists()) {
        qDebug().noquote() << "(DEV)" << sig << ": no task file";
        answerWhileRunning(s_instance->refuseTaskAssignment(QStringLiteral("There is no task file /task.json.")));
        return;
    }
    if (file.size() > maxTaskBytes) {
        qDebug().noquote() << "(DEV)" << sig << ": task file of" << file.size() << "bytes is over the limit of" << maxTaskBytes;
        answerWhileRunning(s_instance->refuseTaskAssignment(
            QStringLiteral("The task file /task.json is larger than %1 MiB.").arg(maxTaskBytes / (1024 * 1024))));
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "(DEV)" << sig << ": task file cannot be read:" << file.errorString();
        answerWhileRunning(s_instance->refuseTaskAssignment(QStringLiteral("The task file /task.json cannot be read.")));
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString line;
    while (stream.readLineInto(&line))
        text += line;
    qDebug().noquote() << "(DEV)" << sig << ": task json that has been read:" << ('"' + text.left(4096) + '"');
    importTask(s_instance, text);
}

void PlwkWrapper::plwkSetTaskActive()
{
    if (s_instance)
        answerStored(s_instance->setPlwkTaskActive(parameter().toULongLong()));
}

void PlwkWrapper::plwkQueryTaskActive()
{
    if (s_instance)
        answerWhileRunning(s_instance->getTaskActiveAnswer());
}

void PlwkWrapper::plwkAcknowledgeStorage()
{
    if (s_instance)
        answerStored(s_instance->acknowledgeStorage(parameter().toString()));
}
