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
#include "storagemanagement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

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

// What a settled list that cannot be read loses: the keys it kept out of the result list.
const char *const lostWithTheList = " - acknowledged results may be listed again, and so may the tests stored before their "
                                    "task was imported or under a cable set of no task";

QString stars()
{
    return QString(32, QLatin1Char('*'));
}

// One stored test in a project folder: its application (lower case), its label and its files,
// a Tier 1 test's two in the order they were written.
struct StoredTestFiles
{
    QString appId;
    QString label;
    QStringList files;
};

// The stored tests of a project folder, in file-name order. The two files of a Tier 1 test carry
// the same time stamp and follow each other in number.
QList<StoredTestFiles> storedTestsOf(const QString &project)
{
    QList<StoredTestFiles> tests;
    if (ProjectMapMap::projectFolder(project).isEmpty())
        return tests;
    QStringList files = StorageManagement::getStorageFileList(project);
    files.sort();
    // label and time stamp -> the Tier 1 files of one test
    QMap<QPair<QString, QString>, QMap<qulonglong, QString>> tier1;
    for (const QString &file : qAsConst(files)) {
        QString decoded = file;
        RemoteCommandParser::createDecodedLabelName(decoded);
        QStringList parts = decoded.split(QLatin1Char('.'));
        if (parts.size() < 3)
            continue;
        const QString suffix = parts.takeLast();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("xml") || suffix == QLatin1String("gz"))
            continue;
        const QString internalId = parts.takeLast();
        const QString label = parts.join(QLatin1Char('.'));
        // A file without the result header (a picture, a folder) is no stored test.
        const QVariantMap header = StorageManagement::readResultFileHeader(project, file);
        const QString appId = header.value(QStringLiteral("appId")).toString().toLower();
        if (appId.isEmpty())
            continue;
        if (appId == QLatin1String("revo1")) {
            const auto test = qMakePair(label, header.value(QStringLiteral("timeStamp")).toString());
            tier1[test].insert(internalId.toULongLong(), file);
            continue;
        }
        tests << StoredTestFiles{appId, label, {file}};
    }
    for (auto it = tier1.cbegin(); it != tier1.cend(); ++it) {
        const QStringList inOrder = it.value().values();
        for (int i = 0; i + 1 < inOrder.size(); i += 2)
            tests << StoredTestFiles{QStringLiteral("revo1"), it.key().first, {inOrder.at(i), inOrder.at(i + 1)}};
    }
    return tests;
}

QSet<QString> labelNames(const QVariantList &labels)
{
    QSet<QString> names;
    for (const QVariant &l : labels)
        names.insert(l.toMap().value(QStringLiteral("label")).toString());
    return names;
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
    loadSettled();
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
    // The cable set a task's project has selected decides whose a store there is, also for the
    // entries made from the files after an end of the process: kept on disk at once, not 3 s later.
    if (secondaryKey == QLatin1String("cableSet") && m_cableSetToTask->isKeyAvailable(primaryKey))
        storeSettingsNow();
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
        // The project's files went with it.
        pruneSettled([&](const QStringList &entry) { return entry.value(0) == project; });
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

QString PlwkWrapper::selectedCableSet(const QString &project) const
{
    return m_projectList ? m_projectList->getValue(project, QStringLiteral("cableSet")).toString() : QString();
}

QString PlwkWrapper::taskOfStore(const QString &project) const
{
    const QString cableSet = selectedCableSet(project);
    if (project.isEmpty() || cableSet.isEmpty())
        return QString();
    const QString id = m_cableSetToTask->getValue(project, cableSet).toString();
    return m_taskList->isKeyAvailable(id) ? id : QString();
}

void PlwkWrapper::newResultsSaved(QString appId, QStringList storedFiles, QString storedIn)
{
    qDebug().noquote() << "(DEV) virtual void PlwkWrapper::newResultsSaved(QString, QStringList, QString) : appID" << appId
                       << "storedFiles" << storedFiles << "project" << storedIn;
    // The files are the project's they were stored in; an announcement without the project (of
    // an older program) means the active one.
    const QString project = !storedIn.isEmpty() ? storedIn : m_projectName ? m_projectName->getValue() : QString();
    const QString cableSet = selectedCableSet(project);
    if (taskOfStore(project).isEmpty()) {
        // A store in a task's project under a cable set of no task is no result of a task, also
        // when the entries are made again from the files.
        if (!project.isEmpty() && m_cableSetToTask->isKeyAvailable(project)) {
            for (const QString &file : storedFiles)
                settle(project, file);
            saveSettled();
        }
        return;
    }
    if (appId == QLatin1String("revo1") && storedFiles.size() != 2) {
        qDebug() << "PlwkWrapper::newResultsSaved() Error not 2 Files saved for REVO1 Measurement";
        return;
    }
    // A Tier 1 test yields one entry for its two files.
    QList<QStringList> tests;
    if (appId == QLatin1String("revo1"))
        tests << storedFiles;
    else
        for (const QString &file : storedFiles)
            tests << QStringList{file};
    bool booked = false;
    bool unsettled = false;
    for (const QStringList &files : tests) {
        const QVariantMap entry = resultEntry(appId, files, project, cableSet);
        if (!entry.contains(QStringLiteral("taskId")))
            break;
        const QString key = project + QLatin1Char('_') + files.first();
        m_resultList->setValue(key, SettingsMap(entry));
        unsettled = m_settled.remove(key) > 0 || unsettled;
        booked = true;
    }
    if (unsettled)
        saveSettled();
    // Before the storage management books the files (and the home screen marks the label as
    // tested): the entry the service collects outlives an end of the process from here on.
    if (booked)
        storeSettingsNow();
}

QVariantMap PlwkWrapper::resultEntry(const QString &appId, const QStringList &files, const QString &project,
                                     const QString &cableSet)
{
    QVariantMap entry = createResultEntry(appId, files.value(0), project, cableSet);
    if (files.size() == 2 && entry.contains(QStringLiteral("taskId"))) {
        const QVariantMap second = createResultEntry(appId, files.at(1), project, cableSet);
        entry.insert(QStringLiteral("labelResFile"), second.value(QStringLiteral("label")));
        entry.insert(QStringLiteral("internalIdResFile"), second.value(QStringLiteral("internalId")));
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Entries made from the stored files

QString PlwkWrapper::settledPath()
{
    return InstrumentRoot::path(QStringLiteral("/norv/datafs/external/plwk/settled.json"));
}

void PlwkWrapper::loadSettled()
{
    const char *sig = "void PlwkWrapper::loadSettled()";
    m_settled.clear();
    QFile file(settledPath());
    if (!file.exists())
        return;
    // What is lost with a damaged list comes back as entries the service collects again: said.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "(ERR)" << sig << ": cannot read" << settledPath() << file.errorString()
                             << QLatin1String(lostWithTheList + 1);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qWarning().noquote() << "(ERR)" << sig << ":" << settledPath() << "is damaged ("
                                 + (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("no list"))
                                 + QLatin1Char(')') + QLatin1String(lostWithTheList);
        return;
    }
    int damaged = 0;
    for (const QJsonValue &v : document.array()) {
        const QJsonArray pair = v.toArray();
        if (pair.size() == 2 && pair.at(0).isString() && pair.at(1).isString())
            m_settled.insert(pair.at(0).toString() + QLatin1Char('_') + pair.at(1).toString(),
                             {pair.at(0).toString(), pair.at(1).toString()});
        else
            ++damaged;
    }
    if (damaged != 0)
        qWarning().noquote() << "(ERR)" << sig << ":" << settledPath() << "is damaged (" + QString::number(damaged)
                                 + QStringLiteral(" entries are no project and file)") + QLatin1String(lostWithTheList);
}

// Written whole under a temporary name and renamed into place: an end of the process at any
// moment leaves the old list or the new one.
bool PlwkWrapper::saveSettled()
{
    QStringList keys = m_settled.keys();
    keys.sort();
    QJsonArray pairs;
    for (const QString &key : qAsConst(keys)) {
        const QStringList &pair = m_settled[key];
        pairs.append(QJsonArray{pair.value(0), pair.value(1)});
    }
    QDir().mkpath(QFileInfo(settledPath()).absolutePath());
    QSaveFile file(settledPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(pairs).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        qWarning().noquote() << "(ERR) bool PlwkWrapper::saveSettled() : cannot write" << settledPath() << file.errorString();
        return false;
    }
    return true;
}

void PlwkWrapper::settle(const QString &project, const QString &file)
{
    m_settled.insert(project + QLatin1Char('_') + file, {project, file});
}

void PlwkWrapper::settleExistingResults(const QString &project)
{
    bool changed = false;
    for (const StoredTestFiles &test : storedTestsOf(project)) {
        const QString key = project + QLatin1Char('_') + test.files.first();
        if (m_resultList->isKeyAvailable(key) || m_settled.contains(key))
            continue;
        settle(project, test.files.first());
        changed = true;
    }
    if (changed)
        saveSettled();
}

QVariantList PlwkWrapper::taskLabels(const QString &taskId)
{
    return JsonFormatter::getSettingsMap(m_taskList->getValue(taskId).toString())
        .value(QStringLiteral("info"))
        .toMap()
        .value(QStringLiteral("labels"))
        .toList();
}

void PlwkWrapper::rebuildResultList()
{
    const char *sig = "void PlwkWrapper::rebuildResultList()";
    bool changed = false;
    // Acknowledged, and the process ended before its settings were stored.
    for (const QString &key : m_resultList->getAllKeys()) {
        if (m_settled.contains(key)) {
            qDebug().noquote() << "(DEV)" << sig << ": acknowledged entry removed:" << ('"' + key + '"');
            m_resultList->removeItem(key);
            changed = true;
        }
    }
    // Each task's project by the rule of the announcement: a stored test without an entry is the
    // task's whose cable set the project has selected (under a label of the task, or under
    // another name with labelId -1), and no task's when the selected cable set is no task's.
    bool settledMore = false;
    for (const QString &project : m_cableSetToTask->getAllKeys()) {
        const QString id = taskOfStore(project);
        const QSet<QString> labels = id.isEmpty() ? QSet<QString>() : labelNames(taskLabels(id));
        // Under a name the task does not list only for a task whose folder was settled when it
        // came (the tests there before it are no results of it).
        const bool takesOtherLabels = !id.isEmpty() && m_taskInfo->getValue(id, QStringLiteral("folderSettled")).toBool();
        for (const StoredTestFiles &test : storedTestsOf(project)) {
            const QString key = project + QLatin1Char('_') + test.files.first();
            if (m_resultList->isKeyAvailable(key) || m_settled.contains(key))
                continue;
            if (id.isEmpty()) {
                qDebug().noquote() << "(DEV)" << sig << ": stored under a cable set of no task, no entry:" << ('"' + key + '"');
                settle(project, test.files.first());
                settledMore = true;
                continue;
            }
            if (!labels.contains(test.label) && !takesOtherLabels)
                continue;
            const QVariantMap entry = resultEntry(test.appId, test.files, project, selectedCableSet(project));
            if (!entry.contains(QStringLiteral("taskId")))
                continue;
            qDebug().noquote() << "(DEV)" << sig << ": entry of task" << id << "made from the stored files:" << ('"' + key + '"');
            m_resultList->setValue(key, SettingsMap(entry));
            changed = true;
        }
    }
    if (settledMore)
        saveSettled();
    if (changed)
        storeSettingsNow();
    // Keys of files that are gone are not kept.
    pruneSettled([](const QStringList &entry) {
        const QString folder = ProjectMapMap::projectFolder(entry.value(0));
        return folder.isEmpty() || !QFileInfo::exists(folder + QLatin1Char('/') + entry.value(1));
    });
}

void PlwkWrapper::resultsDeleted(const QString &project)
{
    // A later result under the name of a deleted one is a new test: its key must not stay settled.
    const QString folder = ProjectMapMap::projectFolder(project);
    pruneSettled([&](const QStringList &entry) {
        return entry.value(0) == project && (folder.isEmpty() || !QFileInfo::exists(folder + QLatin1Char('/') + entry.value(1)));
    });
}

void PlwkWrapper::pruneSettled(const std::function<bool(const QStringList &)> &gone)
{
    bool pruned = false;
    for (auto it = m_settled.begin(); it != m_settled.end();) {
        if (gone(*it)) {
            it = m_settled.erase(it);
            pruned = true;
        } else {
            ++it;
        }
    }
    if (pruned)
        saveSettled();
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
    // Settled before the entry goes: at no moment of an end of the process can the entry come
    // back from its files.
    const QString project = m_resultList->getValue(name, QStringLiteral("project")).toString();
    if (name.startsWith(project + QLatin1Char('_')))
        settle(project, name.mid(project.size() + 1));
    saveSettled();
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
void importTask(PlwkWrapper *wrapper, const QString &text, const QString &refusalAnswer = QString())
{
    if (!wrapper->startTaskAssignment(text, refusalAnswer))
        answerStored(wrapper->setPlwkTaskAssignment(text, refusalAnswer));
}
} // namespace

// The task text is taken as it comes and checked here, not by the parser: a text that is no
// task is answered as the parser would (-109 empty, -220 no JSON) and is this import's outcome,
// with its reason, in place of the last one's.
void PlwkWrapper::plwkWriteTaskAssignment()
{
    qDebug() << "PlwkWrapper::plwkWriteTaskAssignment()";
    if (!s_instance)
        return;
    const QString text = parameter().toString();
    QString refusal;
    QJsonParseError error{};
    if (text.isEmpty())
        refusal = QStringLiteral("Parser Error: -109");
    // (a text over the size limit is refused for its size, without being parsed)
    else if (text.size() <= maxTaskBytes && (QJsonDocument::fromJson(text.toUtf8(), &error), error.error != QJsonParseError::NoError))
        refusal = QStringLiteral("Parser Error: -220");
    importTask(s_instance, text, refusal);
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
    // Read as UTF-8, the lines joined without their ends. A file of another encoding is refused:
    // its names would be taken with replacement characters.
    const QByteArray bytes = file.readAll();
    QTextCodec::ConverterState state;
    QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        qDebug().noquote() << "(DEV)" << sig << ": task file is no UTF-8 text";
        answerWhileRunning(s_instance->refuseTaskAssignment(QStringLiteral("The task file /task.json is no UTF-8 text.")));
        return;
    }
    if (decoded.startsWith(QChar(0xfeff)))
        decoded.remove(0, 1);
    text = decoded.remove(QLatin1Char('\n'));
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
