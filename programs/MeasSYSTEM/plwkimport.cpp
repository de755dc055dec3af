// Import of a workflow task: project, test profile with converted test configurations, label
// list, cable set and the wrapper's bookkeeping.
#include "plwkwrapper.h"

#include "jsonformatter.h"
#include "meassystem.h"
#include "meassystem_p.h"
#include "projectmapmap.h"
#include "remotecommandparser.h"
#include "setupmapitem.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "settingstypes.h"
#include "filenamerules.h"
#include "instrumentapplications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>
#include <cmath>
#include <limits>

using MeasSystemPrivate::commandError;
using MeasSystemPrivate::plainValue;

namespace {
SetupMapMapItem *mapMap(const char *name)
{
    return qobject_cast<SetupMapMapItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(name)));
}

const char importSig[] = "QString PlwkWrapper::setPlwkTaskAssignment(QString)";

double thresholdValue(const QVariantMap &thresholds, const char *name)
{
    return thresholds.value(QString::fromLatin1(name)).toMap().value(QStringLiteral("value")).toDouble();
}

// A count of the task as a whole number: a value beyond int (1e300) or not finite cannot be
// converted as it stands.
int thresholdCount(const QVariantMap &thresholds, const char *name)
{
    const double v = thresholdValue(thresholds, name);
    if (!std::isfinite(v))
        return 0;
    return int(qBound(double(std::numeric_limits<int>::min()), v, double(std::numeric_limits<int>::max())));
}

void logProfile(const QVariantMap &map)
{
    qDebug().noquote() << QString(67, QLatin1Char('#')) + QLatin1Char('\n');
    qDebug() << "Profile:";
    qDebug() << map;
}
} // namespace

// One import of a task: its text, what the text holds, and the answers of the applications asked
// about it.
struct PlwkWrapper::TaskImport
{
    QString json;
    QString refusalAnswer; // the answer when the text holds no task (empty: the command error)
    QDBusMessage call; // the service's command, answered when the import ends (empty: at once)
    bool read = false;
    bool isTask = false; // the text holds a task (an id and a name the instrument can keep)
    bool projectOk = false; // its site makes a project, and its limits are numbers
    qulonglong workflowId = 0;
    QString id;
    QString name;
    QString projectName;
    int projectId = 0;
    QVariantMap info;
    QString profileName;
    QVariantList endFaces;
    SettingsMap profileEntry;
    QStringList errors; // why it is refused, or what the technician has to know: errMsg

    // An application of the profile that is on the bus, asked whether it takes its configuration.
    struct Question
    {
        QString appId;
        QVariantMap config;
        QDBusMessage refusal;    // its answer to testConfigRefusal
        QDBusMessage deviceType; // Tier 1: the answer of /DEV_TYPE (0 Local, 1 Remote)
        int open = 0;            // calls not answered yet
        bool done = false;
    };
    QList<Question> questions;
    // Applications that could not check their configuration now: they check it when they come
    // (or answer), once the task is taken.
    QList<QPair<QString, QVariantMap>> lateChecks;
    int timeoutMs = 0;
    QElapsedTimer started;
};

namespace {
// The applications' names in the notices of the home screen.
QString testName(const QString &appId)
{
    if (appId == QLatin1String("REVO1"))
        return QStringLiteral("Loss / Length");
    if (appId == QLatin1String("REVO1MFR"))
        return QStringLiteral("MPO Loss / Length");
    if (appId == QLatin1String("RAZEDU"))
        return QStringLiteral("Inspection");
    return appId;
}

// A text from outside shown as one short line.
QString noticeText(QString text, int maxChars = 200)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return text.size() > maxChars ? text.left(maxChars) + QStringLiteral("...") : text;
}

QString serviceOf(const QString &appId)
{
    return QLatin1String(MeasSystemPrivate::appPrefix) + appId.toLower();
}

bool onBus(const QString &appId)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(serviceOf(appId));
}

QDBusPendingCall ask(const QString &appId, const QString &path, const QString &method, const QVariantList &args,
                     int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceOf(appId), path,
                                                       QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().asyncCall(call, timeoutMs);
}

// An application that has taken its bus name but not made its objects yet is starting.
bool stillStarting(const QDBusMessage &answer)
{
    return answer.type() == QDBusMessage::ErrorMessage
           && (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
               || answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"));
}

// Whether the instrument has an application that runs the tests of this entry of a profile
// (the MPO source side runs the receiver's); true when its configuration is not known.
bool instrumentRuns(const QString &appId, const QStringList &apps, bool known)
{
    return !known || apps.contains(appId)
           || (appId == QLatin1String("REVO1MFR") && apps.contains(QStringLiteral("REVO1MFS")));
}

// Why a site name cannot be the name of a project: the rules of the project command
// (`:PROJ:CREA`), which refuses the same name.
QString projectNameReason(const QString &projectName, const QString &otherCase)
{
    QStringList errors = FileNameRules::fileNameErrors(projectName, RemoteCommandParser::projectNameMaxCharacters);
    QString outside;
    for (const QChar c : projectName)
        if ((c.unicode() > 0x7e || c.isSurrogate()) && !outside.contains(c))
            outside.append(c);
    if (!outside.isEmpty())
        errors << QStringLiteral("Characters other than printable ASCII detected ") + outside;
    if (!otherCase.isEmpty())
        errors << QStringLiteral("The project \"%1\" differs from it only in letter case").arg(otherCase);
    if (errors.isEmpty())
        errors << QStringLiteral("It names nothing");
    for (QString &e : errors)
        while (e.endsWith(QLatin1Char('!')))
            e.chop(1);
    return QStringLiteral("The site name \"%1\" cannot be a project name: %2.")
        .arg(noticeText(projectName, 60), noticeText(errors.join(QStringLiteral(", "))));
}

// A number of the task as the conversion takes it: a JSON number, or a text that holds a finite
// number ("500"). False for anything else (a word, true, an object); an absent or null member is
// no value and is not looked at.
bool isTaskNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
        return std::isfinite(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::QString: {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(v);
    }
    default:
        return false;
    }
}

QString valueText(const QVariant &value)
{
    if (value.userType() == QMetaType::QVariantMap || value.userType() == QMetaType::QVariantList)
        return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    return value.toString();
}

// The numbers of the loss tests that the conversion turns into test settings: a value that is no
// number would become 0 there (no length limit, no loss allowed) without a word.
QStringList numberErrors(const QVariantMap &testProfile)
{
    QStringList errors;
    auto check = [&errors](const QString &test, const QString &member, const QVariant &value) {
        if (value.isNull() || isTaskNumber(value))
            return;
        errors << QStringLiteral("%1: \"%2\" value \"%3\" is not a number.").arg(test, member, noticeText(valueText(value), 60));
    };
    for (const QVariant &t : testProfile.value(QStringLiteral("testsInfo")).toList()) {
        const QVariantMap test = t.toMap();
        const QString type = test.value(QStringLiteral("testType")).toString();
        const QString name = type == QLatin1String("scFiberLossLength")        ? testName(QStringLiteral("REVO1"))
                             : type == QLatin1String("scMPOLossCertification") ? testName(QStringLiteral("REVO1MFR"))
                                                                               : QString();
        if (name.isEmpty())
            continue;
        check(name, QStringLiteral("lengthLimit"), test.value(QStringLiteral("lengthLimit")));
        const QVariantMap thresholds = test.value(QStringLiteral("thresholds")).toMap();
        for (auto it = thresholds.cbegin(); it != thresholds.cend(); ++it)
            check(name, it.key(), it.value().toMap().value(QStringLiteral("value")));
        check(name, QStringLiteral("refractiveIndexWL1"),
              testProfile.value(QStringLiteral("cableInfo")).toMap().value(QStringLiteral("refractiveIndexWL1")));
    }
    return errors;
}
} // namespace

QString PlwkWrapper::setPlwkTaskAssignment(QString json, const QString &refusalAnswer)
{
    TaskImport task;
    task.json = json;
    task.refusalAnswer = refusalAnswer;
    readTaskAssignment(task);
    if (task.isTask && task.projectOk)
        askApplications(task, MeasSystemPrivate::peerCallTimeoutMs);
    return finishTaskAssignment(task);
}

bool PlwkWrapper::startTaskAssignment(const QString &json, const QString &refusalAnswer)
{
    const QDBusMessage call = s_system ? s_system->answerLater() : QDBusMessage();
    if (call.type() != QDBusMessage::MethodCallMessage)
        return false;
    auto *task = new TaskImport;
    task->json = json;
    task->refusalAnswer = refusalAnswer;
    task->call = call;
    m_imports << task;
    if (m_imports.size() == 1)
        runNextTaskAssignment();
    return true;
}

void PlwkWrapper::runNextTaskAssignment()
{
    while (!m_imports.isEmpty()) {
        TaskImport *task = m_imports.first();
        if (!task->read) {
            task->read = true;
            readTaskAssignment(*task);
            if (task->isTask && task->projectOk)
                askApplications(*task, applicationCheckTimeoutMs);
        }
        for (const TaskImport::Question &q : qAsConst(task->questions))
            if (!q.done)
                return; // on with the next once the applications have answered
        const QString reply = finishTaskAssignment(*task);
        storeSettingsNow();
        QDBusConnection::sessionBus().send(task->call.createReply(QVariant(reply)));
        m_imports.removeFirst();
        delete task;
    }
}

void PlwkWrapper::readTaskAssignment(TaskImport &task)
{
    const QString &json = task.json;
    qDebug().noquote() << "PlwkWrapper::setPlwkTaskAssignment(taskAssignmentJSON)" << ('"' + json.left(4096) + '"');
    if (json.size() > maxTaskBytes || (json.size() * 3 > maxTaskBytes && json.toUtf8().size() > maxTaskBytes)) {
        qDebug().noquote() << "(DEV)" << importSig << ": task text over the limit of" << maxTaskBytes << "bytes";
        task.errors << QStringLiteral("The task is larger than %1 MiB.").arg(maxTaskBytes / (1024 * 1024));
        return;
    }

    // The outside formatter keeps 64-bit ids as integers (no detour through a double).
    const QVariantMap map = JsonFormatter::getSettingsMap(json);
    qDebug().noquote() << "(DEV)" << importSig << ": taskAssignmentMap:" << map.keys().size() << "members";
    qDebug().noquote() << "(DEV)" << importSig << ": taskAssignmentMap keys:" << map.keys();

    // A text that is no task at all (empty, not JSON, an empty object) is refused: it would
    // otherwise land as task 0 in "Project 0". A task id that is not a non-negative integer is
    // refused too; an absent one stays 0.
    if (map.isEmpty()) {
        qDebug().noquote() << "(DEV)" << importSig << ": no task assignment in the text";
        task.errors << (json.trimmed().isEmpty() ? QStringLiteral("The task is empty.")
                                                 : QStringLiteral("The task is no JSON object with members."));
        return;
    }
    bool idOk = true;
    if (map.contains(QStringLiteral("workflowId"))) {
        const QVariant idValue = map.value(QStringLiteral("workflowId"));
        const int type = idValue.userType();
        if (type == QMetaType::ULongLong || type == QMetaType::UInt) {
            task.workflowId = idValue.toULongLong();
        } else if (type == QMetaType::LongLong || type == QMetaType::Int) {
            idOk = idValue.toLongLong() >= 0;
            task.workflowId = qulonglong(idValue.toLongLong());
        } else {
            idOk = false;
        }
    }
    if (!idOk) {
        qDebug().noquote() << "(DEV)" << importSig << ": workflowId is no task id";
        task.errors << QStringLiteral("The task's workflowId is no whole number of 0 or more.");
        return;
    }
    task.id = QString::number(task.workflowId);
    task.name = map.value(QStringLiteral("name")).toString();
    // The name becomes the cable set's and the label list's: a control character in it would
    // not come back from the setup file.
    if (!SettingsTypes::isPlainKey(task.name)) {
        qDebug().noquote() << "(DEV)" << importSig << ": task name holds a control character";
        task.errors << QStringLiteral("The task's name holds a control character.");
        return;
    }
    // A store files its result under the selected cable set, the task's name: a task without
    // one would be created and its results never collected.
    if (task.name.isEmpty()) {
        qDebug().noquote() << "(DEV)" << importSig << ": task without a name";
        task.errors << QStringLiteral("The task has no name: its results could not be collected.");
        return;
    }
    task.isTask = true;
    task.info = map.value(QStringLiteral("info")).toMap();
    task.projectId = task.info.value(QStringLiteral("projectId")).toInt();
    task.projectName = task.info.contains(QStringLiteral("site"))
                           ? task.info.value(QStringLiteral("site")).toMap().value(QStringLiteral("name")).toString()
                           : QStringLiteral("Project ") + QString::number(task.projectId);
    task.profileEntry = convertTestProfile(task.info.value(QStringLiteral("testProfile")).toMap(), task.profileName,
                                           task.endFaces);
    // The project command's own check: a site it would refuse as a project could hold no test
    // (every store names the project the same way). A project of the same name in another
    // letter case is another folder on the instrument and the same one on a stick.
    QString otherCase;
    if (m_projectList) {
        for (const QString &project : m_projectList->getAllKeys())
            if (project != task.projectName && project.compare(task.projectName, Qt::CaseInsensitive) == 0)
                otherCase = project;
    }
    task.projectOk = RemoteCommandParser::evaluateFileName(task.projectName)
                     && RemoteCommandParser::isProjectName(task.projectName) && otherCase.isEmpty();
    if (!task.projectOk)
        task.errors << projectNameReason(task.projectName, otherCase);
    // A label the store commands refuse could hold no test either.
    for (const QVariant &l : task.info.value(QStringLiteral("labels")).toList()) {
        const QString label = l.toMap().value(QStringLiteral("label")).toString();
        if (!RemoteCommandParser::isLabelName(label)) {
            task.errors << QStringLiteral("The label \"%1\" cannot name a stored test.").arg(noticeText(label, 60));
            task.projectOk = false;
            break;
        }
    }
    // A length or loss limit that is no number is refused as one out of range is.
    const QStringList numbers = numberErrors(task.info.value(QStringLiteral("testProfile")).toMap());
    task.errors << numbers;
    task.projectOk = task.projectOk && numbers.isEmpty();
}

// Every application of the converted profile that is on the bus is asked whether it takes its
// configuration; one that is not running checks it when it fetches it. A test the instrument has
// no application for is noted.
void PlwkWrapper::askApplications(TaskImport &task, int timeoutMs)
{
    const QString configuration =
        InstrumentApplications::configurationOf(setupText("/DEV_DATA_INST_NUMB"), setupText("/DEV_DATA_INST_CFG"));
    bool known = false;
    const QStringList apps = InstrumentApplications::appIdsOf(configuration, &known);
    task.timeoutMs = timeoutMs;
    task.started.start();
    for (auto it = task.profileEntry.constBegin(); it != task.profileEntry.constEnd(); ++it) {
        const QString appId = it.key();
        if (appId == QLatin1String("description"))
            continue;
        if (onBus(appId)) {
            TaskImport::Question q;
            q.appId = appId;
            q.config = JsonFormatter::getSettingsMap(it.value().toString());
            task.questions << q;
        } else if (!instrumentRuns(appId, apps, known)) {
            qDebug().noquote() << "(DEV)" << importSig << ": the instrument" << configuration << "has no application for"
                               << appId;
            task.errors << testName(appId) + QStringLiteral(": this instrument cannot run this test.");
        } else {
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << appId
                               << "checked when the application comes: it is not running";
            task.lateChecks << qMakePair(appId, JsonFormatter::getSettingsMap(it.value().toString()));
        }
    }
    for (int i = 0; i < task.questions.size(); ++i)
        askApplication(task, i);
}

void PlwkWrapper::askApplication(TaskImport &task, int index)
{
    TaskImport::Question &q = task.questions[index];
    const int left = qMax(1000, task.timeoutMs - int(task.started.elapsed()));
    QList<QPair<QDBusPendingCall, QDBusMessage *>> calls;
    calls << qMakePair(ask(q.appId, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("testConfigRefusal"),
                           {QVariant(q.config)}, left),
                       &q.refusal);
    // A Tier 1 unit that is the Remote one takes its test setup from the Local unit, not from
    // the task.
    if (q.appId == QLatin1String("REVO1"))
        calls << qMakePair(ask(q.appId, QStringLiteral("/DEV_TYPE"), QStringLiteral("getValue"), {}, left), &q.deviceType);
    q.open = calls.size();
    TaskImport *running = &task;
    for (const auto &c : calls) {
        if (task.call.type() != QDBusMessage::MethodCallMessage) {
            // answered at once: the process waits for each answer
            QDBusPendingCall pending = c.first;
            pending.waitForFinished();
            *c.second = pending.reply();
            --q.open;
            continue;
        }
        auto *watcher = new QDBusPendingCallWatcher(c.first, this);
        QDBusMessage *target = c.second;
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, running, index, target] {
            *target = watcher->reply();
            watcher->deleteLater();
            TaskImport::Question &question = running->questions[index];
            if (--question.open == 0)
                applicationAnswered(running, index);
        });
    }
    if (q.open == 0)
        q.done = true;
}

void PlwkWrapper::applicationAnswered(TaskImport *task, int index)
{
    TaskImport::Question &q = task->questions[index];
    const bool starting = stillStarting(q.refusal) || stillStarting(q.deviceType);
    if (starting && task->started.elapsed() + 250 < task->timeoutMs) {
        QTimer::singleShot(250, this, [this, task, index] { askApplication(*task, index); });
        return;
    }
    q.done = true;
    runNextTaskAssignment();
}

bool PlwkWrapper::evaluateAnswers(TaskImport &task)
{
    bool runnable = true;
    for (const TaskImport::Question &q : qAsConst(task.questions)) {
        if (q.refusal.type() != QDBusMessage::ReplyMessage) {
            // No answer in time (still starting, or waiting for this process itself): it checks
            // the configuration when it fetches it; the technician learns that it was not
            // checked here.
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << q.appId
                               << "not checked: the application does not answer" << q.refusal.errorMessage();
            task.errors << testName(q.appId) + QStringLiteral(": the test settings could not be checked yet.");
            task.lateChecks << qMakePair(q.appId, q.config);
            continue;
        }
        const QString refusal = q.refusal.arguments().value(0).toString();
        if (!refusal.isEmpty()) {
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << q.appId << "refused:" << refusal;
            task.errors << testName(q.appId) + QStringLiteral(": ") + noticeText(refusal);
            runnable = false;
            continue;
        }
        if (q.deviceType.type() == QDBusMessage::ReplyMessage
            && plainValue(q.deviceType.arguments().value(0)).toInt() == 1)
            task.errors << testName(q.appId)
                               + QStringLiteral(": this unit is the Remote one. Switch it to Local, then start the test from the label list.");
    }
    return runnable;
}

QString PlwkWrapper::finishTaskAssignment(TaskImport &task)
{
    QString reply;
    QString status = QStringLiteral("failed");
    if (!task.isTask) {
        const QString reason = task.errors.value(0);
        const QString answer = refuseTaskAssignment(reason);
        return task.refusalAnswer.isEmpty() ? answer : task.refusalAnswer;
    }
    // A task is taken only when the instrument can run it: its project name is a folder name
    // and every application that is there takes its test configuration.
    const bool projectOk = task.projectOk && evaluateAnswers(task);
    m_importErrors = task.errors;
    const QString &name = task.name;
    const QString &projectName = task.projectName;
    const QString &id = task.id;
    if (!projectOk) {
        reply = commandError();
    } else {
        addWorkflowProject(projectName);
        if (SetupMapMapItem *profiles = mapMap("/TEST_PRF_LIST"))
            profiles->setValue(task.profileName, task.profileEntry);
        QString firstLabel;
        const bool labelOk = setPlwkLabelList(projectName, name, task.info.value(QStringLiteral("labels")).toList(), firstLabel);
        if (labelOk) {
            status = m_taskList->getAllKeys().contains(id) ? QStringLiteral("changed") : QStringLiteral("created");
            // Tests stored in the project before the task came are not the task's results.
            settleExistingResults(projectName);
            // Raw line breaks can only be white space between JSON tokens (inside strings they
            // are escaped); the setup file keeps a value on one line, so they become blanks.
            QString oneLine = task.json;
            oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            m_taskList->setValue(id, oneLine);
            QVariantMap cableSet{{QStringLiteral("label"), firstLabel},
                                 {QStringLiteral("labelList"), name},
                                 {QStringLiteral("testProfile"), task.profileName}};
            if (task.endFaces.isEmpty()) {
                qDebug().noquote() << "(DEV)" << importSig << ": No pictures in TestProfile";
            } else {
                const QString testIds = JsonFormatter::getJson(QVariantMap{{QStringLiteral("RAZEDU"), task.endFaces}});
                cableSet.insert(QStringLiteral("testIds"), testIds);
                qDebug().noquote() << "(DEV)" << importSig << ": testIdsJson" << testIds;
            }
            mapMap("/CBL_SET_LISTS")->setValue(projectName, name, JsonFormatter::getJson(cableSet));
        } else {
            m_importErrors << QStringLiteral("The label list could not be written.");
            reply = commandError();
        }
    }

    QMap<QString, QVariant> outcome{{QStringLiteral("workflowId"), QVariant(task.workflowId)},
                                    {QStringLiteral("projectName"), projectName},
                                    {QStringLiteral("cableSetName"), name},
                                    {QStringLiteral("status"), status},
                                    {QStringLiteral("errMsg"), m_importErrors.join(QStringLiteral(" / "))}};
    m_currentTaskInfo->forceSetMap(outcome);
    qDebug().noquote() << "Status:" << ('"' + status + '"') << "/ error Message:" << m_importErrors;

    if (projectOk) {
        m_cableSetToTask->setValue(projectName, name, QVariant(id));
        m_taskInfo->setValue(id, QStringLiteral("project"), QVariant(projectName));
        m_taskInfo->setValue(id, QStringLiteral("projectId"), QVariant(task.projectId));
        m_taskInfo->setValue(id, QStringLiteral("cableSet"), QVariant(name));
        // Its folder was settled: a test under a label the task does not list is its result too
        // when the entries are made again from the files.
        if (status != QLatin1String("failed"))
            m_taskInfo->setValue(id, QStringLiteral("folderSettled"), QVariant(true));
        // What the technician has to know of the task, also of a check that comes later.
        m_taskInfo->setValue(id, QStringLiteral("errMsg"), QVariant(m_importErrors.join(QStringLiteral(" / "))));
        // The checks of the task imported before are of another text.
        for (int i = m_lateChecks.size() - 1; i >= 0; --i)
            if (m_lateChecks.at(i).taskId == id)
                m_lateChecks.removeAt(i);
        if (status != QLatin1String("failed"))
            for (const auto &late : qAsConst(task.lateChecks))
                addLateCheck(id, late.first, late.second);
    }
    return reply;
}

QString PlwkWrapper::refuseTaskAssignment(const QString &reason)
{
    m_importErrors = QStringList{reason};
    QMap<QString, QVariant> outcome{{QStringLiteral("workflowId"), QVariant(qulonglong(0))},
                                    {QStringLiteral("projectName"), QString()},
                                    {QStringLiteral("cableSetName"), QString()},
                                    {QStringLiteral("status"), QStringLiteral("failed")},
                                    {QStringLiteral("errMsg"), reason}};
    m_currentTaskInfo->forceSetMap(outcome);
    qDebug().noquote() << "Status: \"failed\" / error Message:" << m_importErrors;
    return commandError();
}

bool PlwkWrapper::addWorkflowProject(QString projectName)
{
    if (!m_projectList)
        return true;
    if (!m_projectList->getAllKeys().contains(projectName))
        m_projectList->createProject(projectName);
    m_projectList->setValue(projectName, QStringLiteral("type"), QVariant(QStringLiteral("WORKFLOW")));
    return true;
}

bool PlwkWrapper::setPlwkTestProfile(QVariantMap testProfile, QString &profileName, QVariantList &endFaces)
{
    const SettingsMap entry = convertTestProfile(testProfile, profileName, endFaces);
    if (SetupMapMapItem *profiles = mapMap("/TEST_PRF_LIST"))
        profiles->setValue(profileName, entry);
    return true;
}

SettingsMap PlwkWrapper::convertTestProfile(const QVariantMap &testProfile, QString &profileName, QVariantList &endFaces)
{
    profileName = testProfile.value(QStringLiteral("name")).toString();
    const QVariantList tests = testProfile.value(QStringLiteral("testsInfo")).toList();
    bool ok = false;
    QVariantMap cable = getCableInfo(testProfile, ok);
    QVariantMap connector = getConnectorInfo(testProfile, ok);
    SettingsMap entry{{QStringLiteral("description"), testProfile.value(QStringLiteral("description")).toString()}};
    for (const QVariant &t : tests) {
        QVariantMap test = t.toMap();
        const QString type = test.value(QStringLiteral("testType")).toString();
        if (type == QLatin1String("scEndFaceInspection"))
            entry.insert(QStringLiteral("RAZEDU"), parseEndFaceConfig(test, endFaces));
        else if (type == QLatin1String("scFiberLossLength"))
            entry.insert(QStringLiteral("REVO1"), parseRevo1Config(test, cable, connector));
        else if (type == QLatin1String("scMPOLossCertification"))
            entry.insert(QStringLiteral("REVO1MFR"), parseRevo1MpoConfig(test, cable, connector));
    }
    return entry;
}

QString PlwkWrapper::parseEndFaceConfig(QVariantMap test, QVariantList &endFaces)
{
    endFaces = test.value(QStringLiteral("endFaces")).toList();
    return JsonFormatter::getJson(QVariantMap{{QStringLiteral("profile"), test.value(QStringLiteral("profile")).toString()},
                                              {QStringLiteral("tip"), test.value(QStringLiteral("tip")).toString()}});
}

bool PlwkWrapper::setPlwkLabelList(QString projectName, QString labelListName, QVariantList labels, QString &firstLabel)
{
    if (!labels.isEmpty())
        firstLabel = labels.first().toMap().value(QStringLiteral("label")).toString();
    QVariantMap positions;
    for (int i = 0; i < labels.size(); ++i)
        positions.insert(labels.at(i).toMap().value(QStringLiteral("label")).toString(), i);
    SetupMapMapItem *lists = mapMap("/LBL_LISTS");
    return lists && lists->setValue(projectName, labelListName, JsonFormatter::getJson(positions));
}

QVariantMap PlwkWrapper::getCableInfo(QVariantMap testProfile, bool &ok)
{
    const QVariantMap m = testProfile.value(QStringLiteral("cableInfo")).toMap();
    ok = true;
    qDebug() << "Cable Data Map: " << m;
    return m;
}

QVariantMap PlwkWrapper::getConnectorInfo(QVariantMap testProfile, bool &ok)
{
    const QVariantMap m = testProfile.value(QStringLiteral("connectorInfo")).toMap();
    ok = true;
    qDebug() << "Connector Data Map: " << m;
    return m;
}

// The Tier 1 test setup in the application's own vocabulary.
QString PlwkWrapper::parseRevo1Config(QVariantMap test, QVariantMap cableInfo, QVariantMap connectorInfo)
{
    const QVariantMap th = test.value(QStringLiteral("thresholds")).toMap();
    const QString testLimit = test.value(QStringLiteral("testLimit")).toString();
    const QString testMode = test.value(QStringLiteral("testMode")).toString();
    const bool lv = testLimit == QLatin1String("Link Validation");
    const bool mm = testMode.contains(QLatin1String("Multimode"));
    const bool lb = testMode.contains(QLatin1String("Loopback"));
    const QString fiber = mm ? QStringLiteral("MM") : QStringLiteral("SM");
    QVariantMap m;
    m.insert(QStringLiteral("cableFiberType"), mm ? QStringLiteral("MMF") : QStringLiteral("SMF"));
    m.insert(QStringLiteral("cableLossWlen1"), lv ? (mm ? 3.0 : 1.0) : thresholdValue(th, "lossPerKmAtWavelength1"));
    m.insert(QStringLiteral("cableLossWlen2"), lv ? (mm ? 1.5 : 1.0) : thresholdValue(th, "lossPerKmAtWavelength2"));
    m.insert(QStringLiteral("cableManufacturer"), cableInfo.value(QStringLiteral("manufacturerName")).toString());
    m.insert(QStringLiteral("cableName"), cableInfo.value(QStringLiteral("name")).toString());
    m.insert(QStringLiteral("cablePerformanceGrade"), cableInfo.value(QStringLiteral("performanceGrade")).toString());
    m.insert(QStringLiteral("connectorLoss"), lv ? 0.75 : thresholdValue(th, "connectorLoss"));
    m.insert(QStringLiteral("connectorName"), fiber + QLatin1Char(' ') + connectorInfo.value(QStringLiteral("name")).toString());
    m.insert(QStringLiteral("connectorNumb"), lv ? 0 : thresholdCount(th, "numOfConnections"));
    m.insert(QStringLiteral("direction"), test.value(QStringLiteral("biDirectional")).toBool() ? QStringLiteral("Bi")
                                                                                            : QStringLiteral("Uni"));
    m.insert(QStringLiteral("lengthLimit"), test.value(QStringLiteral("lengthLimit")).toDouble());
    m.insert(QStringLiteral("lengthUnit"), QStringLiteral("m"));
    m.insert(QStringLiteral("limitCategory"), test.value(QStringLiteral("testLimitCategory")).toString());
    m.insert(QStringLiteral("measType"), fiber + (lb ? QStringLiteral("/Loopback") : QStringLiteral("/Remote")));
    m.insert(QStringLiteral("modalBw"), QStringLiteral("2000MHz*km"));
    m.insert(QStringLiteral("refMethod"), test.value(QStringLiteral("referenceMethod")).toString());
    m.insert(QStringLiteral("refractionIndex"), cableInfo.value(QStringLiteral("refractiveIndexWL1")).toDouble());
    m.insert(QStringLiteral("spliceLoss"), lv ? 0.3 : thresholdValue(th, "spliceLoss"));
    m.insert(QStringLiteral("spliceNumb"), lv ? 0 : thresholdCount(th, "numOfSplices"));
    const QString standard = testLimit.contains(QLatin1String("TIA-568.3")) ? QStringLiteral("TIA 568.3") : testLimit;
    m.insert(QStringLiteral("standard"), standard);
    m.insert(QStringLiteral("referenceConnectorGrade"),
             standard == QLatin1String("ISO 14763-3") ? QStringLiteral("Reference") : QStringLiteral("Standard"));
    m.insert(QStringLiteral("userLossLimitWlen1"), lv ? thresholdValue(th, "lossLimitAtWavelength1") : (mm ? 3.0 : 2.3));
    m.insert(QStringLiteral("userLossLimitWlen2"), lv ? thresholdValue(th, "lossLimitAtWavelength2") : 2.3);
    m.insert(QStringLiteral("wavelength1"), test.value(QStringLiteral("wavelength1")).toString());
    m.insert(QStringLiteral("wavelength2"), test.value(QStringLiteral("wavelength2")).toString());
    logProfile(m);
    return JsonFormatter::getJson(m);
}

// The MPO Tier 1 test configuration in the application's own vocabulary.
QString PlwkWrapper::parseRevo1MpoConfig(QVariantMap &test, QVariantMap &cableInfo, QVariantMap &connectorInfo)
{
    const QVariantMap th = test.value(QStringLiteral("thresholds")).toMap();
    const QString testLimit = test.value(QStringLiteral("testLimit")).toString();
    const QString category = test.value(QStringLiteral("testLimitCategory")).toString();
    const bool mm = cableInfo.value(QStringLiteral("type")).toString() == QLatin1String("MMF");
    const bool lv = testLimit == QLatin1String("Link Validation");
    const bool customer = testLimit == QLatin1String("Tessaron");
    const bool app = category == QLatin1String("Application");
    QVariantMap m;
    const QString grade = cableInfo.value(QStringLiteral("performanceGrade")).toString();
    m.insert(QStringLiteral("cableFiberType"), mm ? QStringLiteral("MMF") : QStringLiteral("SMF"));
    m.insert(QStringLiteral("cableManufacturer"), cableInfo.value(QStringLiteral("manufacturerName")).toString());
    m.insert(QStringLiteral("cableName"), cableInfo.value(QStringLiteral("name")).toString());
    m.insert(QStringLiteral("cablePerformanceGrade"), grade);
    m.insert(QStringLiteral("performanceGrade"), grade);
    m.insert(QStringLiteral("connectorType"), connectorInfo.value(QStringLiteral("name")).toString());
    m.insert(QStringLiteral("description"), QString());
    m.insert(QStringLiteral("expectedPolarity"), test.value(QStringLiteral("expectedPolarity")).toString());
    m.insert(QStringLiteral("lengthLimit"), thresholdValue(th, "lengthLimit"));
    m.insert(QStringLiteral("limitCategory"), category);
    m.insert(QStringLiteral("limitType"), lv ? QStringLiteral("User") : customer ? QStringLiteral("Tsrn") : QStringLiteral("Standard"));
    m.insert(QStringLiteral("limitName"), testLimit);
    QStringList selection;
    for (int i = 0; i < 12; ++i)
        selection << QStringLiteral("TRUE");
    m.insert(QStringLiteral("lossLimitWlen1"), mm ? 3.0 : 2.3);
    m.insert(QStringLiteral("lossLimitWlen2"), 2.3);
    QString method = test.value(QStringLiteral("referenceMethod")).toString();
    method.replace(QLatin1Char('C'), QLatin1Char('c'));
    m.insert(QStringLiteral("referenceMethod"), method);
    m.insert(QStringLiteral("refractiveIndex"), cableInfo.value(QStringLiteral("refractiveIndexWL1")).toDouble());
    m.insert(QStringLiteral("wavelength1"), test.value(QStringLiteral("wavelength1")).toString());
    m.insert(QStringLiteral("wavelength2"), test.value(QStringLiteral("wavelength2")).toString());
    if (!app) {
        m.insert(QStringLiteral("cableLossWlen1"), thresholdValue(th, "lossPerKmAtWavelength1"));
        m.insert(QStringLiteral("cableLossWlen2"), thresholdValue(th, "lossPerKmAtWavelength2"));
        m.insert(QStringLiteral("connectorLoss"), thresholdValue(th, "connectorLoss"));
        m.insert(QStringLiteral("connectorNumb"), thresholdCount(th, "numOfConnections"));
        m.insert(QStringLiteral("spliceLoss"), thresholdValue(th, "spliceLoss"));
        m.insert(QStringLiteral("spliceNumb"), thresholdCount(th, "numOfSplices"));
    } else if (lv) {
        m.insert(QStringLiteral("lossLimitWlen1"), thresholdValue(th, "lossLimitAtWavelength1"));
        m.insert(QStringLiteral("lossLimitWlen2"), thresholdValue(th, "lossLimitAtWavelength2"));
    }
    const QVariantList selector = test.value(QStringLiteral("channelSelector")).toList();
    if (selector.size() >= 12) {
        selection.clear();
        for (int i = 0; i < 12; ++i)
            selection << (selector.at(i).toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    } else {
        qDebug().noquote() << "(DEV) QString PlwkWrapper::parseRevo1MpoConfig(QVariantMap&, QVariantMap&, QVariantMap&) :"
                           << "Error: channelSelectorList from Test Config is smaller 12.";
    }
    m.insert(QStringLiteral("lossEvalSelection"), selection.join(QLatin1Char(',')));
    logProfile(m);
    return JsonFormatter::getJson(m);
}

// ---------------------------------------------------------------------------------------------
// Checks of applications that were not there (or did not answer) when their task came

void PlwkWrapper::addLateCheck(const QString &taskId, const QString &appId, const QVariantMap &config)
{
    LateCheck check;
    check.taskId = taskId;
    check.appId = appId;
    check.config = config;
    check.serial = ++m_lateSerial;
    m_lateChecks << check;
    if (!m_appWatcher) {
        m_appWatcher = new QDBusServiceWatcher(this);
        m_appWatcher->setConnection(QDBusConnection::sessionBus());
        m_appWatcher->setWatchMode(QDBusServiceWatcher::WatchForRegistration);
        connect(m_appWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this](const QString &service) {
            for (const LateCheck &c : qAsConst(m_lateChecks))
                if (serviceOf(c.appId) == service)
                    askLate(c.taskId, c.appId);
        });
    }
    if (!m_appWatcher->watchedServices().contains(serviceOf(appId)))
        m_appWatcher->addWatchedService(serviceOf(appId));
    if (onBus(appId))
        askLate(taskId, appId);
}

void PlwkWrapper::askLate(const QString &taskId, const QString &appId)
{
    int index = -1;
    for (int i = 0; i < m_lateChecks.size() && index < 0; ++i)
        if (m_lateChecks.at(i).taskId == taskId && m_lateChecks.at(i).appId == appId)
            index = i;
    if (index < 0 || m_lateChecks.at(index).asking)
        return;
    LateCheck &check = m_lateChecks[index];
    check.asking = true;
    const int serial = check.serial;
    if (!check.since.isValid())
        check.since.start();
    // A busy application gets its time: nobody waits for this answer.
    auto *watcher = new QDBusPendingCallWatcher(
        ask(appId, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("testConfigRefusal"), {QVariant(check.config)}, 120000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, taskId, appId, serial] {
        watcher->deleteLater();
        const QDBusMessage answer = watcher->reply();
        for (int i = 0; i < m_lateChecks.size(); ++i) {
            LateCheck &c = m_lateChecks[i];
            if (c.serial != serial)
                continue;
            c.asking = false;
            if (stillStarting(answer) && c.since.elapsed() < 60000) {
                QTimer::singleShot(250, this, [this, taskId, appId] { askLate(taskId, appId); });
                return;
            }
            // No answer: asked again when the application comes the next time.
            if (answer.type() != QDBusMessage::ReplyMessage)
                return;
            m_lateChecks.removeAt(i);
            lateAnswer(taskId, appId, answer.arguments().value(0).toString());
            return;
        }
    });
}

void PlwkWrapper::lateAnswer(const QString &taskId, const QString &appId, const QString &refusal)
{
    const char *sig = "void PlwkWrapper::lateAnswer(const QString&, const QString&, const QString&)";
    if (refusal.isEmpty()) {
        qDebug().noquote() << "(DEV)" << sig << ": test configuration of" << appId << "for task" << taskId << "taken";
        return;
    }
    if (!m_taskList->isKeyAvailable(taskId))
        return;
    const QString reason = testName(appId) + QStringLiteral(": ") + noticeText(refusal);
    qDebug().noquote() << "(DEV)" << sig << ": test configuration of" << appId << "for task" << taskId << "refused:" << refusal;
    m_taskInfo->setValue(taskId, QStringLiteral("errMsg"), QVariant(reason));
    // The home screen tells the technician: the task as it is cannot be tested.
    QMap<QString, QVariant> outcome{{QStringLiteral("workflowId"), QVariant(taskId.toULongLong())},
                                    {QStringLiteral("projectName"), m_taskInfo->getValue(taskId, QStringLiteral("project"))},
                                    {QStringLiteral("cableSetName"), m_taskInfo->getValue(taskId, QStringLiteral("cableSet"))},
                                    {QStringLiteral("status"), QStringLiteral("failed")},
                                    {QStringLiteral("errMsg"), reason}};
    m_currentTaskInfo->forceSetMap(outcome);
    storeSettingsNow();
}
