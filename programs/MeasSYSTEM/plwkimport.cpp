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

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>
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

QString PlwkWrapper::setPlwkTaskAssignment(QString json)
{
    QString reply;
    QString status = QStringLiteral("failed");
    qDebug().noquote() << "PlwkWrapper::setPlwkTaskAssignment(taskAssignmentJSON)" << ('"' + json.left(4096) + '"');
    m_importErrors.clear();
    if (json.size() > maxTaskBytes || (json.size() * 3 > maxTaskBytes && json.toUtf8().size() > maxTaskBytes)) {
        qDebug().noquote() << "(DEV)" << importSig << ": task text over the limit of" << maxTaskBytes << "bytes";
        return refuseTaskAssignment();
    }

    // The outside formatter keeps 64-bit ids as integers (no detour through a double).
    const QVariantMap task = JsonFormatter::getSettingsMap(json);
    qDebug().noquote() << "(DEV)" << importSig << ": taskAssignmentMap:" << task.keys().size() << "members";
    qDebug().noquote() << "(DEV)" << importSig << ": taskAssignmentMap keys:" << task.keys();

    // A text that is no task at all (empty, not JSON, an empty object) is refused: it would
    // otherwise land as task 0 in "Project 0". A task id that is not a non-negative integer is
    // refused too; an absent one stays 0.
    const QVariant idValue = task.value(QStringLiteral("workflowId"));
    bool idOk = !task.isEmpty();
    qulonglong workflowId = 0;
    if (idOk && task.contains(QStringLiteral("workflowId"))) {
        const int type = idValue.userType();
        if (type == QMetaType::ULongLong || type == QMetaType::UInt) {
            workflowId = idValue.toULongLong();
        } else if (type == QMetaType::LongLong || type == QMetaType::Int) {
            idOk = idValue.toLongLong() >= 0;
            workflowId = qulonglong(idValue.toLongLong());
        } else {
            idOk = false;
        }
    }
    if (!idOk) {
        qDebug().noquote() << "(DEV)" << importSig << ": no task assignment in the text (no workflowId)";
        return refuseTaskAssignment();
    }
    const QString id = QString::number(workflowId);
    const QString name = task.value(QStringLiteral("name")).toString();
    // The name becomes the cable set's and the label list's: a control character in it would
    // not come back from the setup file.
    if (!SettingsTypes::isPlainKey(name)) {
        qDebug().noquote() << "(DEV)" << importSig << ": task name holds a control character";
        return refuseTaskAssignment();
    }
    const QVariantMap info = task.value(QStringLiteral("info")).toMap();
    const int projectId = info.value(QStringLiteral("projectId")).toInt();
    const QString projectName = info.contains(QStringLiteral("site"))
                                    ? info.value(QStringLiteral("site")).toMap().value(QStringLiteral("name")).toString()
                                    : QStringLiteral("Project ") + QString::number(projectId);

    // A task is taken only when the instrument can run it: its project name is a folder name
    // and every application that is there takes its test configuration.
    QString profileName;
    QVariantList endFaces;
    const SettingsMap profileEntry = convertTestProfile(info.value(QStringLiteral("testProfile")).toMap(), profileName, endFaces);
    const bool projectOk = RemoteCommandParser::evaluateFileName(projectName) && checkTestConfigurations(profileEntry);
    if (!projectOk) {
        reply = commandError();
    } else {
        addWorkflowProject(projectName);
        if (SetupMapMapItem *profiles = mapMap("/TEST_PRF_LIST"))
            profiles->setValue(profileName, profileEntry);
        QString firstLabel;
        const bool labelOk = setPlwkLabelList(projectName, name, info.value(QStringLiteral("labels")).toList(), firstLabel);
        if (labelOk) {
            status = m_taskList->getAllKeys().contains(id) ? QStringLiteral("changed") : QStringLiteral("created");
            // Raw line breaks can only be white space between JSON tokens (inside strings they
            // are escaped); the setup file keeps a value on one line, so they become blanks.
            QString oneLine = json;
            oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            m_taskList->setValue(id, oneLine);
            QVariantMap cableSet{{QStringLiteral("label"), firstLabel},
                                 {QStringLiteral("labelList"), name},
                                 {QStringLiteral("testProfile"), profileName}};
            if (endFaces.isEmpty()) {
                qDebug().noquote() << "(DEV)" << importSig << ": No pictures in TestProfile";
            } else {
                const QString testIds = JsonFormatter::getJson(QVariantMap{{QStringLiteral("RAZEDU"), endFaces}});
                cableSet.insert(QStringLiteral("testIds"), testIds);
                qDebug().noquote() << "(DEV)" << importSig << ": testIdsJson" << testIds;
            }
            mapMap("/CBL_SET_LISTS")->setValue(projectName, name, JsonFormatter::getJson(cableSet));
        } else {
            reply = commandError();
        }
    }

    QMap<QString, QVariant> outcome{{QStringLiteral("workflowId"), QVariant(workflowId)},
                                    {QStringLiteral("projectName"), projectName},
                                    {QStringLiteral("cableSetName"), name},
                                    {QStringLiteral("status"), status},
                                    {QStringLiteral("errMsg"), m_importErrors.join(QStringLiteral(" / "))}};
    m_currentTaskInfo->forceSetMap(outcome);
    qDebug().noquote() << "Status:" << ('"' + status + '"') << "/ error Message:" << m_importErrors;

    if (projectOk) {
        m_cableSetToTask->setValue(projectName, name, QVariant(id));
        m_taskInfo->setValue(id, QStringLiteral("project"), QVariant(projectName));
        m_taskInfo->setValue(id, QStringLiteral("projectId"), QVariant(projectId));
        m_taskInfo->setValue(id, QStringLiteral("cableSet"), QVariant(name));
    }
    return reply;
}

QString PlwkWrapper::refuseTaskAssignment()
{
    QMap<QString, QVariant> outcome{{QStringLiteral("workflowId"), QVariant(qulonglong(0))},
                                    {QStringLiteral("projectName"), QString()},
                                    {QStringLiteral("cableSetName"), QString()},
                                    {QStringLiteral("status"), QStringLiteral("failed")},
                                    {QStringLiteral("errMsg"), QString()}};
    m_currentTaskInfo->forceSetMap(outcome);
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

// An application's answer shown as one short line.
QString noticeText(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
}

// A call of an application's object that waits a bounded time: an invalid message when the
// application is not on the bus, an error message when it does not answer in time.
QDBusMessage callApplication(const QString &appId, const QString &path, const QString &method, const QVariantList &args)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QLatin1String(MeasSystemPrivate::appPrefix) + appId.toLower();
    if (!bus.interface() || !bus.interface()->isServiceRegistered(service))
        return QDBusMessage();
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
    call.setArguments(args);
    return bus.call(call, QDBus::Block, MeasSystemPrivate::peerCallTimeoutMs);
}
} // namespace

// Asks every application of the converted test profile that runs on this instrument whether it
// takes its configuration; a refusal goes into the import error list with the application's
// reason. An application that is not running checks its configuration when it fetches it.
bool PlwkWrapper::checkTestConfigurations(const SettingsMap &profileEntry)
{
    bool runnable = true;
    for (auto it = profileEntry.constBegin(); it != profileEntry.constEnd(); ++it) {
        const QString appId = it.key();
        if (appId == QLatin1String("description"))
            continue;
        const QVariantMap config = JsonFormatter::getSettingsMap(it.value().toString());
        const QDBusMessage reply = callApplication(appId, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("testConfigRefusal"),
                                                   {QVariant(config)});
        if (reply.type() == QDBusMessage::InvalidMessage) {
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << appId
                               << "not checked: the application is not running";
            continue;
        }
        if (reply.type() != QDBusMessage::ReplyMessage) {
            // Busy (starting, or waiting for this process itself): it checks the configuration
            // when it fetches it; the technician learns that it was not checked here.
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << appId
                               << "not checked: the application does not answer" << reply.errorMessage();
            m_importErrors << testName(appId) + QStringLiteral(": the test settings could not be checked yet.");
            continue;
        }
        const QString refusal = reply.arguments().value(0).toString();
        if (!refusal.isEmpty()) {
            qDebug().noquote() << "(DEV)" << importSig << ": test configuration of" << appId << "refused:" << refusal;
            m_importErrors << testName(appId) + QStringLiteral(": ") + noticeText(refusal);
            runnable = false;
            continue;
        }
        // A Tier 1 unit that is the Remote one takes its test setup from the Local unit, not from
        // the task: the technician has to make it the Local one first.
        if (appId == QLatin1String("REVO1")) {
            const QDBusMessage type = callApplication(appId, QStringLiteral("/DEV_TYPE"), QStringLiteral("getValue"), {});
            if (type.type() == QDBusMessage::ReplyMessage && plainValue(type.arguments().value(0)).toInt() == 1)
                m_importErrors << testName(appId)
                                      + QStringLiteral(": this unit is the Remote one. Switch it to Local, then start the test from the label list.");
        }
    }
    return runnable;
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
