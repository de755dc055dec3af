#include "busreply.h"
#include "servicename.h"
#include "systembus.h"
#include "jsonformatter.h"
#include "measapp.h"
#include "remotecommandparser.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QSignalSpy>

// The workflow commands of the system process on the test's bus: tasks imported from a file and
// by command, the active task, the result list filled by stored-result notices of measuring
// applications, and the JSON result records built from the stored files. The measuring
// applications are stand-ins in the test process that answer ":STOR:RD?" from the files the test
// writes, with the framework's own file reader. Answers are decoded by Python's json and base64.
namespace {
const qulonglong bigId = 9007199254740993ULL; // 2^53 + 1: not a double
} // namespace

// A measuring application as far as the workflow needs it: ":STOR:RD?" of a stored file.
class AppStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    AppStandIn(const QString &appId, const QString &storage)
        : m_storage(storage)
        , m_connection(settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "standin-" + appId)))
    {
        m_connection.registerObject("/MEAS_APPL_OBJ", this, QDBusConnection::ExportAllSlots);
        registerServiceName(m_connection, "com.norv.wyx.app." + appId);
    }
    ~AppStandIn() override { QDBusConnection::disconnectFromBus(m_connection.name()); }
    // What the application answers when the system process checks a task's configuration.
    void refuseWith(const QString &reason) { m_refusal = reason; }
    void answerLate() { m_busy = true; }
    // Started as an application is: its bus name first, its objects a while later.
    void startLate()
    {
        m_connection.unregisterObject("/MEAS_APPL_OBJ");
        QTimer::singleShot(1500, this, [this] { m_connection.registerObject("/MEAS_APPL_OBJ", this, QDBusConnection::ExportAllSlots); });
    }
    QDBusConnection connection() const { return m_connection; }
    void stored(const QString &appId, const QStringList &files)
    {
        QDBusMessage m = QDBusMessage::createSignal("/MEAS_APPL_OBJ", iface, "measResultsStored");
        m << appId << files;
        m_connection.send(m);
    }
    // as every program of today announces it: with the project the files were stored in
    void stored(const QString &appId, const QStringList &files, const QString &project)
    {
        QDBusMessage m = QDBusMessage::createSignal("/MEAS_APPL_OBJ", iface, "measResultsStored");
        m << appId << files << project;
        m_connection.send(m);
    }
    void deleted(const QString &project, const QString &appId, const QStringList &files)
    {
        QDBusMessage m = QDBusMessage::createSignal("/MEAS_APPL_OBJ", iface, "measResultsDeleted");
        m << project << appId << files;
        m_connection.send(m);
    }

public slots:
    QString testConfigRefusal(const QVariantMap &config)
    {
        m_checked << config;
        // busy longer than the system process waits for an answer
        if (m_busy)
            QThread::msleep(4000);
        return m_refusal;
    }
    QString executeRemoteCommand(const QString &header, const QString &project, const QString &label,
                                 const QString &internalId, const QString &)
    {
        if (header != ":STOR:RD?")
            return "Parser Error: -113";
        readBack();
        // the label as the application names its files
        QString fileLabel = label;
        RemoteCommandParser::createEncodedFileName(fileLabel);
        const QStringList found = QDir(m_storage + "/" + project).entryList({fileLabel + "." + internalId + ".*"}, QDir::Files);
        QString path = m_storage + "/" + project + "/" + found.value(0, "missing");
        return MeasApp::readResultFile(path);
    }

    // The application's own settings stored (":SAVE:ALL:CFG" of the system process).
    void storeSetups(const QString &)
    {
        readBack();
        ++m_stores;
    }

public:
    // What it reads from the system process while it is asked, as a program that handles the
    // system's announcements does: a blocking read of /PROJ_NAME (when readsBack).
    void readBack()
    {
        if (!readsBack)
            return;
        QDBusMessage m = QDBusMessage::createMethodCall(service, "/PROJ_NAME", iface, "getValue");
        const QDBusMessage reply = m_connection.call(m, QDBus::Block, 20000);
        readProject = plain(BusReply::value(reply)).toString();
    }
    bool readsBack = false;
    QString readProject;
    int m_stores = 0;
    QList<QVariantMap> m_checked;

private:
    QString m_storage;
    QString m_refusal;
    bool m_busy = false;
    QDBusConnection m_connection;
};

// The device type of a Tier 1 unit (/DEV_TYPE: 0 Local, 1 Remote).
class DeviceTypeStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    DeviceTypeStandIn(int type, QDBusConnection connection)
        : m_type(type)
    {
        connection.registerObject("/DEV_TYPE", this, QDBusConnection::ExportAllSlots);
    }

public slots:
    QDBusVariant getValue() { return QDBusVariant(m_type); }

private:
    int m_type;
};

class tst_PlwkBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyInstrument();
    void importFromFileAndCommand();
    void refusedImports_data();
    void refusedImports();
    void refusedImportsByCommand_data();
    void refusedImportsByCommand();
    void oversizedTaskByCommand();
    void tier1Record();
    void tier1RecordInTheTaskUnit_data();
    void tier1RecordInTheTaskUnit();
    void mpoRecord();
    void remoteInstrument_data();
    void remoteInstrument();
    void endFaceRecord();
    void deletedAndUnreachableResults();
    void removingTheProjectDropsItsTask();
    void tasksTheApplicationsRefuse_data();
    void tasksTheApplicationsRefuse();
    void checkedWhenTheApplicationComes_data();
    void checkedWhenTheApplicationComes();
    void answeredTaskAndAcknowledgementSurviveKill();
    void resultsStoredAroundAKill_data();
    void resultsStoredAroundAKill();
    void resultsOfTheLabelsBeforeTheTaskStayOut();
    void storesBookedByTheAnnouncementsRule_data();
    void namesReadBackAfterARestart();
    void storesBookedByTheAnnouncementsRule();
    void settledKeysGoWithTheirFiles();
    void applicationsReadingBackAreAnswered_data();
    void applicationsReadingBackAreAnswered();

private:
    QDBusMessage call(const QString &path, const QString &method, const QVariantList &args = {});
    QVariant value(const QString &path, const QVariantList &args = {});
    QString command(const QString &header, const QStringList &params = {});
    QJsonObject py(const QString &answer);
    QJsonObject readRecord(const QString &name, QJsonObject *answer = nullptr);
    void writeResult(const QString &project, const QString &file, const QList<QPair<QString, QString>> &lines);
    void activate(qulonglong id);
    void startSystem();
    void killAndRestart();

    TempInstrumentRoot root;
    QProcess system;
};

QDBusMessage tst_PlwkBus::call(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

QVariant tst_PlwkBus::value(const QString &path, const QVariantList &args)
{
    return plain(BusReply::value(call(path, "getValue", args)));
}

// Asynchronous, so that the stand-ins in this process can answer the system process meanwhile.
QString tst_PlwkBus::command(const QString &header, const QStringList &params)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "executeRemoteCommand");
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    m.setArguments(args);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(m, 30000);
    QDBusPendingCallWatcher watcher(pending);
    QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
    if (!watcher.isFinished())
        done.wait(30000);
    return watcher.reply().arguments().value(0).toString();
}

// Python checks the answer is JSON and its contents valid Base64 of a JSON text (or empty);
// the answer comes back with the decoded record in place of the Base64 text.
QJsonObject tst_PlwkBus::py(const QString &answer)
{
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c", "import json,base64,sys\n"
                   "a=json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                   "c=a.get('contents')\n"
                   "if c is not None:\n"
                   "    raw=base64.b64decode(c, validate=True).decode('utf-8')\n"
                   "    a['contents']=json.loads(raw) if raw else ''\n"
                   "for k,v in list(a.items()):\n"
                   "    if isinstance(v,int) and not isinstance(v,bool): a[k]=str(v)\n"
                   "sys.stdout.write(json.dumps(a))\n"});
    p.write(answer.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning() << "python refused" << answer << p.readAllStandardError();
        return QJsonObject{{"python", "failed"}};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject tst_PlwkBus::readRecord(const QString &name, QJsonObject *answer)
{
    const QJsonObject a = py(command(":PLWK:STOR:RD?", {name}));
    if (answer)
        *answer = a;
    return a.value("contents").toObject();
}

void tst_PlwkBus::writeResult(const QString &project, const QString &file, const QList<QPair<QString, QString>> &lines)
{
    QByteArray text;
    for (const auto &l : lines)
        text += l.first.toUtf8() + "\n" + l.second.toUtf8() + "\n";
    QVERIFY(root.writeFile(QString(storeDir) + "/" + project + "/" + file, text));
}

void tst_PlwkBus::activate(qulonglong id)
{
    QCOMPARE(command(":PLWK:TASK:ACT", {QString::number(id)}), QString());
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString::number(id));
}

namespace {
QJsonObject task(qulonglong id, const QString &name, const QJsonObject &info)
{
    // The id goes in as a bare integer text: a JSON writer of doubles would round it.
    return QJsonObject{{"workflowId", QString("@ID@%1").arg(id)}, {"name", name}, {"type", "x"}, {"info", info}};
}

QString taskText(qulonglong id, const QString &name, const QJsonObject &info)
{
    QString text = QString::fromUtf8(QJsonDocument(task(id, name, info)).toJson(QJsonDocument::Compact));
    return text.replace(QString("\"@ID@%1\"").arg(id), QString::number(id));
}

QJsonArray labels(const QStringList &names, int firstId)
{
    QJsonArray a;
    for (const QString &n : names)
        a.append(QJsonObject{{"label", n}, {"workflowId", firstId++}});
    return a;
}

QJsonObject limit(double v)
{
    return QJsonObject{{"value", v}};
}

const QJsonObject cableInfo{{"manufacturerName", "Acme"}, {"name", "OS2"}, {"performanceGrade", "G1"},
                            {"refractiveIndexWL1", 1.4682}, {"type", "SMF"}};
const QJsonObject connectorInfo{{"name", "LC"}};

QJsonObject tier1Test()
{
    return QJsonObject{{"testType", "scFiberLossLength"}, {"testMode", "SinglemodeRemote"}, {"biDirectional", true},
                       {"lengthLimit", 500}, {"referenceMethod", "1-Cord"}, {"testLimitCategory", "Cabling"},
                       {"testLimit", "TIA-568.3"}, {"wavelength1", "1310"}, {"wavelength2", "1550"},
                       {"thresholds", QJsonObject{{"lossPerKmAtWavelength1", limit(0.4)},
                                                  {"lossPerKmAtWavelength2", limit(0.3)},
                                                  {"connectorLoss", limit(0.75)}, {"numOfConnections", limit(2)},
                                                  {"spliceLoss", limit(0.3)}, {"numOfSplices", limit(1)}}}};
}

QJsonObject mpoTest()
{
    QJsonArray selector;
    for (int i = 0; i < 12; ++i)
        selector.append(i % 2 == 0);
    return QJsonObject{{"testType", "scMPOLossCertification"}, {"referenceMethod", "1-Cord"},
                       {"testLimitCategory", "Application"}, {"testLimit", "Link Validation"},
                       {"expectedPolarity", "A"}, {"wavelength1", "1310"}, {"wavelength2", "1550"},
                       {"channelSelector", selector},
                       {"thresholds", QJsonObject{{"lengthLimit", limit(100)}, {"lossLimitAtWavelength1", limit(2.0)},
                                                  {"lossLimitAtWavelength2", limit(1.0)}}}};
}

QJsonObject endFaceTest()
{
    return QJsonObject{{"testType", "scEndFaceInspection"}, {"profile", "IEC SM"}, {"tip", "LC-UPC"},
                       {"endFaces", QJsonArray{"A-end", "B-end"}}};
}

QJsonObject profile(const QString &name, const QJsonArray &tests)
{
    return QJsonObject{{"name", name}, {"description", "from the service"}, {"testsInfo", tests},
                       {"cableInfo", cableInfo}, {"connectorInfo", connectorInfo}};
}
} // namespace

void tst_PlwkBus::initTestCase()
{
    QVERIFY(root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs"})
        QVERIFY(root.mkpath(dir));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    QProcess factory;
    // A Tier 1 instrument: it has no MPO Tier 1 application.
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       root.path("/norv/calibfs/ConfigFile_system.dat"), "config=CONFIG_REVO1"});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    startSystem();
}

void tst_PlwkBus::startSystem()
{
    system.setStandardOutputFile(root.path("/var/log/MeasSYSTEM.log"), QIODevice::Append);
    system.setProcessChannelMode(QProcess::MergedChannels);
    system.setWorkingDirectory(root.path("/var/tmp"));
    system.start(QString(MEASSYSTEM_PROGRAM), QStringList());
    QVERIFY(system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 15000);
}

// Killed as kill -9 does (a pulled battery), without a wait, and started again.
void tst_PlwkBus::killAndRestart()
{
    system.kill();
    QVERIFY(system.waitForFinished(5000));
    startSystem();
}

void tst_PlwkBus::cleanupTestCase()
{
    if (system.state() != QProcess::NotRunning) {
        system.terminate();
        if (!system.waitForFinished(5000)) {
            system.kill();
            system.waitForFinished();
        }
    }
}

void tst_PlwkBus::emptyInstrument()
{
    const QJsonObject tasks = py(command(":PLWK:TASK:LIST?"));
    QCOMPARE(tasks.value("command").toString(), QString(":PLWK:TASK:LIST?"));
    QVERIFY(tasks.value("test_configurations").isArray());
    QVERIFY(tasks.value("test_configurations").toArray().isEmpty());
    const QString list = command(":PLWK:STOR:LIST?");
    QCOMPARE(py(list).value("fileList").toArray().size(), 0);
    QCOMPARE(command(":PLWK:STOR:LIST:ALL?"), list);
    QCOMPARE(py(list).value("command").toString(), QString(":PLWK:STOR:LIST?"));
    const QJsonObject active = py(command(":PLWK:TASK:ACT?"));
    QCOMPARE(active.value("command").toString(), QString(":PLWK:TASK:ACT?"));
    QCOMPARE(active.value("workflowId").toString(), QString("0"));
    const QJsonObject info = py(command(":PLWK:INFO?"));
    QCOMPARE(info.value("command").toString(), QString(":PLWK:INFO?"));
    QCOMPARE(info.value("assetType").toString(), QString("ZEL"));
    QCOMPARE(info.value("serial").toString(), value("/DEV_DATA_SER_NUMB").toString());
    QVERIFY(info.value("model").toString().endsWith(")"));
    QVERIFY(info.value("uniqueid").toString().endsWith("-" + info.value("serial").toString()));
    QCOMPARE(info.value("hwOpt").toString(), QString());
    QCOMPARE(info.value("version").toString(), value("/SW_VER_NUMB").toString());
}

void tst_PlwkBus::importFromFileAndCommand()
{
    // A task file with a site, three tests and labels A, B, A; the id above 2^53.
    const QJsonObject info{{"projectId", 17}, {"site", QJsonObject{{"name", "Site North"}}},
                           {"labels", labels({"A", "B", "A"}, 500)}, {"locationPath", QJsonArray{"Hall", "Rack 3"}},
                           {"testProfile", profile("Prof1", {endFaceTest(), tier1Test(), mpoTest()})}};
    QVERIFY(root.writeFile("/task.json", taskText(bigId, "Cable North", info).toUtf8() + "\n"));
    QCOMPARE(command(":PLWK:TASK:IMP:FILE"), QString());

    QCOMPARE(value("/PROJ_LIST", {"Site North", "type"}).toString(), QString("WORKFLOW"));
    QStringList entryKeys = BusReply::value(call("/TEST_PRF_LIST", "getAllKeys", {"Prof1"})).toStringList();
    entryKeys.sort();
    QCOMPARE(entryKeys, (QStringList{"RAZEDU", "REVO1", "REVO1MFR", "description"}));
    const QVariantMap tier1 = JsonFormatter::getSettingsMap(value("/TEST_PRF_LIST", {"Prof1", "REVO1"}).toString());
    QCOMPARE(tier1.value("measType").toString(), QString("SM/Remote"));
    QCOMPARE(tier1.value("standard").toString(), QString("TIA 568.3"));
    QCOMPARE(tier1.value("connectorName").toString(), QString("SM LC"));
    QCOMPARE(tier1.value("direction").toString(), QString("Bi"));
    QCOMPARE(tier1.value("connectorLoss").toDouble(), 0.75);
    QCOMPARE(tier1.value("userLossLimitWlen1").toDouble(), 2.3);
    const QVariantMap mpo = JsonFormatter::getSettingsMap(value("/TEST_PRF_LIST", {"Prof1", "REVO1MFR"}).toString());
    QCOMPARE(mpo.value("lossEvalSelection").toString(), QString("TRUE,FALSE,TRUE,FALSE,TRUE,FALSE,TRUE,FALSE,TRUE,FALSE,TRUE,FALSE"));
    QCOMPARE(mpo.value("limitType").toString(), QString("User"));
    QCOMPARE(mpo.value("referenceMethod").toString(), QString("1-cord"));
    QCOMPARE(mpo.value("lossLimitWlen1").toDouble(), 2.0);
    QVERIFY(!mpo.contains("connectorLoss"));
    const QVariantMap labelMap = JsonFormatter::getSettingsMap(value("/LBL_LISTS", {"Site North", "Cable North"}).toString());
    QCOMPARE(labelMap, (QVariantMap{{"A", 2}, {"B", 1}}));
    const QVariantMap cableSet = JsonFormatter::getSettingsMap(value("/CBL_SET_LISTS", {"Site North", "Cable North"}).toString());
    QCOMPARE(cableSet.value("label").toString(), QString("A"));
    QCOMPARE(cableSet.value("labelList").toString(), QString("Cable North"));
    QCOMPARE(cableSet.value("testProfile").toString(), QString("Prof1"));
    QCOMPARE(JsonFormatter::getSettingsMap(cableSet.value("testIds").toString()).value("RAZEDU").toStringList(),
             (QStringList{"A-end", "B-end"}));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), QString("created"));
    // Taken, with a word on the test this instrument has no application for.
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(),
             QString("MPO Loss / Length: this instrument cannot run this test."));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"workflowId"}).toULongLong(), bigId);
    QCOMPARE(value("/PLWK_WRPR_TASK_INFO", {QString::number(bigId), "project"}).toString(), QString("Site North"));
    QCOMPARE(value("/PLWK_WRPR_CBL_SET_TO_TASK_ID_LIST", {"Site North", "Cable North"}).toString(), QString::number(bigId));

    // The same task again by command: "changed". A task without a site lands in "Project <id>".
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(bigId, "Cable North", info)}), QString());
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), QString("changed"));
    const QJsonObject noSite{{"projectId", 42}, {"labels", labels({"F1", "F2"}, 900)},
                             {"testProfile", profile("Prof2", {mpoTest()})}};
    // Sent pretty-printed: the task text is kept on one line and still parses.
    QString pretty = QString::fromUtf8(QJsonDocument(task(31, "MPO trunk", noSite)).toJson(QJsonDocument::Indented));
    pretty.replace("\"@ID@31\"", "31");
    QVERIFY(pretty.contains('\n'));
    QCOMPARE(command(":PLWK:TASK:WRIT", {pretty}), QString());
    QCOMPARE(JsonFormatter::getSettingsMap(value("/PLWK_WRPR_TASK_LIST", {"31"}).toString()).value("name").toString(),
             QString("MPO trunk"));
    QCOMPARE(value("/PROJ_LIST", {"Project 42", "type"}).toString(), QString("WORKFLOW"));
    QVERIFY(!JsonFormatter::getSettingsMap(value("/CBL_SET_LISTS", {"Project 42", "MPO trunk"}).toString())
                 .contains("testIds"));

    const QJsonObject tasks = py(command(":PLWK:TASK:LIST?"));
    QStringList ids;
    for (const QJsonValue &v : tasks.value("test_configurations").toArray()) {
        ids << v.toObject().value("workflowId").toString();
        QCOMPARE(v.toObject().value("modified").toBool(true), false);
    }
    QCOMPARE(ids, (QStringList{"31", QString::number(bigId)}));

    // A Tier 1 test under the user limit, multimode: the fixed component losses.
    QJsonObject lv = tier1Test();
    lv.insert("testLimit", "Link Validation");
    lv.insert("testMode", "MultimodeRemote");
    lv.insert("thresholds", QJsonObject{{"lossLimitAtWavelength1", limit(2.0)}, {"lossLimitAtWavelength2", limit(1.0)}});
    const QJsonObject lvInfo{{"projectId", 42}, {"labels", labels({"L1"}, 1)}, {"testProfile", profile("ProfLV", {lv})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(99, "LV", lvInfo)}), QString());
    const QVariantMap lvCfg = JsonFormatter::getSettingsMap(value("/TEST_PRF_LIST", {"ProfLV", "REVO1"}).toString());
    QCOMPARE(lvCfg.size(), 25);
    QCOMPARE(lvCfg.value("userLossLimitWlen1").toDouble(), 2.0);
    QCOMPARE(lvCfg.value("userLossLimitWlen2").toDouble(), 1.0);
    QCOMPARE(lvCfg.value("cableLossWlen1").toDouble(), 3.0);
    QCOMPARE(lvCfg.value("cableLossWlen2").toDouble(), 1.5);
    QCOMPARE(lvCfg.value("connectorLoss").toDouble(), 0.75);
    QCOMPARE(lvCfg.value("spliceLoss").toDouble(), 0.3);
    QCOMPARE(lvCfg.value("connectorNumb").toInt(), 0);
    QCOMPARE(lvCfg.value("cableFiberType").toString(), QString("MMF"));
    QCOMPARE(lvCfg.value("connectorName").toString(), QString("MM LC"));
    QCOMPARE(lvCfg.value("measType").toString(), QString("MM/Remote"));
    QCOMPARE(lvCfg.value("referenceConnectorGrade").toString(), QString("Standard"));

    // Activation by hexadecimal id and the exact 64-bit answer.
    QCOMPARE(command(":PLWK:TASK:ACT", {"0x1F"}), QString());
    QCOMPARE(value("/PROJ_NAME").toString(), QString("Project 42"));
    QCOMPARE(value("/CBL_SET_NAME_PROJ").toString(), QString("MPO trunk"));
    activate(bigId);
    QCOMPARE(value("/PROJ_NAME").toString(), QString("Site North"));
    QCOMPARE(py(command(":PLWK:TASK:ACT?")).value("workflowId").toString(), QString::number(bigId));
    QCOMPARE(command(":PLWK:TASK:ACT", {"12345"}), QString("Parser Error: -100"));
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString::number(bigId));
}

void tst_PlwkBus::refusedImports_data()
{
    // The task file, and what the refusal says (errMsg, the home screen's notice).
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray noSite = "{\"workflowId\": 7, \"name\": \"x\", \"info\": {\"site\": {\"name\": \"";
    QTest::newRow("no file") << QByteArray() << "There is no task file /task.json.";
    QTest::newRow("empty") << QByteArray("\n") << "The task is empty.";
    QTest::newRow("not JSON") << QByteArray("{\"workflowId\": 5, ") << "The task is no JSON object with members.";
    QTest::newRow("empty object") << QByteArray("{}") << "The task is no JSON object with members.";
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << "The task is no JSON object with members.";
    QTest::newRow("id not a number") << QByteArray("{\"workflowId\": \"7\", \"name\": \"x\", \"info\": {}}")
                                     << "The task's workflowId is no whole number of 0 or more.";
    QTest::newRow("negative id") << QByteArray("{\"workflowId\": -5, \"name\": \"x\", \"info\": {}}")
                                 << "The task's workflowId is no whole number of 0 or more.";
    QTest::newRow("site outside the storage") << noSite + "../evil\"}}}"
                                              << "The site name \"../evil\" cannot be a project name: Invalid characters detected /.";
    QTest::newRow("site with a slash") << noSite + "a/b\"}}}"
                                       << "The site name \"a/b\" cannot be a project name: Invalid characters detected /.";
    QTest::newRow("site ..") << noSite + "..\"}}}"
                             << "The site name \"..\" cannot be a project name: Name not allowed.";
    QTest::newRow("site ../../etc") << noSite + "../../etc\"}}}"
                                    << "The site name \"../../etc\" cannot be a project name: Invalid characters detected /.";
    QTest::newRow("empty site name") << noSite + "\"}}}" << "The site name \"\" cannot be a project name: Name is empty.";
    // what the project command refuses (":PROJ:CREA" answers -220 or -100), the task refuses
    QTest::newRow("site outside ASCII") << noSite + "Site \xc3\x89\"}}}"
                                        << "The site name \"Site \u00c9\" cannot be a project name: Characters other than printable ASCII detected \u00c9.";
    QTest::newRow("site of 61 characters") << noSite + QByteArray(61, 's') + "\"}}}"
                                           << "The site name \"" + QString(60, 's') + "...\" cannot be a project name: Filename too long.";
    QTest::newRow("site default in capitals") << noSite + "DEFAULT\"}}}"
                                              << "The site name \"DEFAULT\" cannot be a project name: The project \"default\" differs from it only in letter case.";
    const QByteArray labelled = "{\"workflowId\": 7, \"name\": \"x\", \"info\": {\"site\": {\"name\": \"Site N\"}, \"labels\": [{\"label\": \"F1\"}, {\"label\": \"";
    QTest::newRow("label with a line break") << labelled + "a\\nb\"}]}}" << "The label \"a b\" cannot name a stored test.";
    QTest::newRow("empty label") << labelled + "\"}]}}" << "The label \"\" cannot name a stored test.";
    QTest::newRow("label of 300 characters") << labelled + QByteArray(300, 'l') + "\"}]}}"
                                             << "The label \"" + QString(60, 'l') + "...\" cannot name a stored test.";
    const QByteArray tier1Site = "{\"workflowId\": 7, \"name\": \"x\", \"info\": {\"site\": {\"name\": \"Site N\"}, \"testProfile\": {\"testsInfo\": [";
    QTest::newRow("length limit a word") << tier1Site + "{\"testType\": \"scFiberLossLength\", \"lengthLimit\": \"abc\"}]}}}"
                                         << "Loss / Length: \"lengthLimit\" value \"abc\" is not a number.";
    QTest::newRow("length limit true") << tier1Site + "{\"testType\": \"scFiberLossLength\", \"lengthLimit\": true}]}}}"
                                       << "Loss / Length: \"lengthLimit\" value \"true\" is not a number.";
    QTest::newRow("length limit nan") << tier1Site + "{\"testType\": \"scFiberLossLength\", \"lengthLimit\": \"nan\"}]}}}"
                                      << "Loss / Length: \"lengthLimit\" value \"nan\" is not a number.";
    QTest::newRow("MPO threshold a word")
        << tier1Site + "{\"testType\": \"scMPOLossCertification\", \"thresholds\": {\"lengthLimit\": {\"value\": \"ten\"}}}]}}}"
        << "MPO Loss / Length: \"lengthLimit\" value \"ten\" is not a number.";
    QTest::newRow("loss threshold an object")
        << tier1Site + "{\"testType\": \"scFiberLossLength\", \"thresholds\": {\"connectorLoss\": {\"value\": {\"a\": 1}}}}]}}}"
        << "Loss / Length: \"connectorLoss\" value \"{\"a\":1}\" is not a number.";
    QTest::newRow("NUL in the name") << QByteArray("{\"workflowId\": 7, \"name\": \"a\\u0000b\", \"info\": {}}")
                                     << "The task's name holds a control character.";
    QTest::newRow("line feed in the name") << QByteArray("{\"workflowId\": 7, \"name\": \"a\\nb\", \"info\": {}}")
                                           << "The task's name holds a control character.";
    QTest::newRow("no name") << QByteArray("{\"workflowId\": 7, \"info\": {\"projectId\": 7}}")
                             << "The task has no name: its results could not be collected.";
    QTest::newRow("empty name") << QByteArray("{\"workflowId\": 7, \"name\": \"\", \"info\": {}}")
                                << "The task has no name: its results could not be collected.";
    QTest::newRow("not UTF-8") << QByteArray("{\"workflowId\": 7, \"name\": \"Caf\xe9\", \"info\": {}}")
                               << "The task file /task.json is no UTF-8 text.";
    QTest::newRow("task over 4 MiB") << "{\"workflowId\": 7, \"name\": \"x\", \"info\": {\"pad\": \"" + QByteArray(4 * 1024 * 1024, 'p') + "\"}}"
                                     << "The task file /task.json is larger than 4 MiB.";
}

void tst_PlwkBus::refusedImports()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QFile::remove(root.path("/task.json"));
    if (!file.isEmpty())
        QVERIFY(root.writeFile("/task.json", file));
    const QStringList projects = BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList();
    const QStringList tasks = BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList();
    QCOMPARE(command(":PLWK:TASK:IMP:FILE"), QString("Parser Error: -100"));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), QString("failed"));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(), reason);
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList(), projects);
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList(), tasks);
    QVERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_INFO", "getAllKeys")).toStringList().contains("7"));
    QVERIFY(!QFileInfo::exists(root.path("/norv/datafs/external/evil")));
    QVERIFY(!QFileInfo::exists(root.path("/norv/datafs/external/storage/a")));
}

void tst_PlwkBus::refusedImportsByCommand_data()
{
    // The text sent, the answer (as the command parser gives one for a text that is no JSON) and
    // the reason the outcome shows.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("cableSet"); // the outcome's cable set: the task's name, when it is a task
    QTest::newRow("cut off") << "{\"workflowId\": 62, \"name\": \"Cut\", \"info\": {\"projectId\""
                             << "Parser Error: -220" << "The task is no JSON object with members." << "";
    QTest::newRow("trailing comma") << "{\"workflowId\": 62, \"name\": \"Comma\", \"info\": {},}"
                                    << "Parser Error: -220" << "The task is no JSON object with members." << "";
    QTest::newRow("empty parameter") << "" << "Parser Error: -109" << "The task is empty." << "";
    QTest::newRow("no name") << "{\"workflowId\": 62, \"info\": {\"projectId\": 62}}"
                             << "Parser Error: -100" << "The task has no name: its results could not be collected." << "";
    QTest::newRow("empty name") << "{\"workflowId\": 62, \"name\": \"\", \"info\": {}}"
                                << "Parser Error: -100" << "The task has no name: its results could not be collected." << "";
    QTest::newRow("site outside ASCII") << "{\"workflowId\": 62, \"name\": \"U\", \"info\": {\"site\": {\"name\": \"Site \u00dc\"}}}"
                                        << "Parser Error: -100"
                                        << "The site name \"Site \u00dc\" cannot be a project name: Characters other than printable ASCII detected \u00dc." << "U";
    QTest::newRow("length limit a word")
        << "{\"workflowId\": 62, \"name\": \"L\", \"info\": {\"testProfile\": {\"testsInfo\": [{\"testType\": \"scFiberLossLength\", \"lengthLimit\": \"abc\"}]}}}"
        << "Parser Error: -100" << "Loss / Length: \"lengthLimit\" value \"abc\" is not a number." << "L";
}

// The outcome shown is the one of this import, also when the text is not even JSON: the last
// good import's "created" does not stay.
void tst_PlwkBus::refusedImportsByCommand()
{
    QFETCH(QString, text);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    QFETCH(QString, cableSet);
    const QJsonObject info{{"projectId", 61}, {"labels", labels({"G1"}, 610)}, {"testProfile", profile("ProfGood", {})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(61, "Good", info)}), QString());
    QVERIFY(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString() != "failed");
    QCOMPARE(command(":PLWK:TASK:WR", {text}), answer);
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), QString("failed"));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(), reason);
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"cableSetName"}), QVariant(cableSet));
    QVERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("62"));
    QVERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_INFO", "getAllKeys")).toStringList().contains("62"));
    QCOMPARE(command(":PROJ:DEL", {"Project 61"}), QString());
    QTRY_VERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("61"));
}

// A task sent by command that is over the size limit is refused with its reason too.
void tst_PlwkBus::oversizedTaskByCommand()
{
    const QString task = "{\"workflowId\": 7, \"name\": \"x\", \"info\": {\"pad\": \"" + QString(10 * 1024 * 1024, 'p') + "\"}}";
    QCOMPARE(command(":PLWK:TASK:WR", {task}), QString("Parser Error: -100"));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(), QString("The task is larger than 4 MiB."));
}

void tst_PlwkBus::tier1Record()
{
    activate(bigId);
    AppStandIn revo1("revo1", root.path(storeDir));
    const QString setup = "{\"MeasType\",\"SM/Remote\"},{\"Direction\",\"Bi\"},{\"CableManufacturer\",\"Acme\"},"
                          "{\"CableName\",\"OS2\"},{\"CablePerformanceGrade\",\"G1\"},{\"RefractionIndex\",\"1.4682\"},"
                          "{\"ConnectorName\",\"SM LC\"},{\"LengthLimit\",500},{\"RefMethod\",\"1-Cord\"},"
                          "{\"LimitCategory\",\"Cabling\"},{\"Standard\",\"TIA 568.3-D\"},{\"CableLossWlen1\",0.4},"
                          "{\"CableLossWlen2\",0.3},{\"ConnectorLoss\",0.5},{\"ConnectorNumb\",2},"
                          "{\"SpliceLoss\",0.3},{\"SpliceNumb\",1}";
    QList<QPair<QString, QString>> first{
        {"APPNAME", "revo1"}, {"TIMESTAMP", "2026-03-01T10:00:00"}, {"/DEV_OPER", "Anna,1,0"},
        {"/TEST_RSLT", "1,PASS,1,100"}, {"/REM_IDN_INFO", "Norv,Tier1,RS-77,2.3.4"}, {"/REM_CAL_DATE", "07/Mar/2019"},
        {"/FIB_PRPG_DLY", "2.45,1,0"}, {"/FIB_LNGT", "501.5,1,0"}, {"/FIB_LNGT_THRS_EVAL", "1,PASS,1,0"},
        {"/POW_THRS_EVAL", "1,PASS,1,0"}, {"/THRS_EVAL", "1,FAIL,1,0"}, {"WLENSUFFIX", "1"}, {"/SENS_WLEN", "1310"},
        {"/SENS_REF_LIST", "Ref-LR-SM-Wlen1,-3.5,Ref-RL-SM-Wlen1,-3.75"}, {"/THRS_PASS_WLEN", "2.3,1,0"},
        {"/POW_DB_LR_FIB1_WLEN", "-1.25,1,0"}, {"/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN", "1.05,1,0"},
        {"/POW_DB_LR_FIB1_WLEN_EVAL", "1,PASS,1,0"}, {"/POW_DB_RL_FIB2_WLEN", "-1.5,1,0"},
        {"/TEST_STP_LIST_DATA", setup}};
    QList<QPair<QString, QString>> second{{"TIMESTAMP", "2026-03-01T10:00:05"}, {"WLENSUFFIX", "2"},
                                          {"/SENS_WLEN", "1625"}, {"/POW_DB_LR_FIB1_WLEN", "-0.75,1,0"}};
    writeResult("Site North", "Port1.000001.rv1", first);
    writeResult("Site North", "Port1.000002.rv1", second);
    revo1.stored("revo1", {"Port1.000001.rv1", "Port1.000002.rv1"});
    const QString name = "Site North_Port1.000001.rv1";
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "labelResFile"}).toString(), QString("Port1"));
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "internalIdResFile"}).toString(), QString("000002"));

    const QJsonObject list = py(command(":PLWK:STOR:LIST?"));
    QCOMPARE(list.value("fileList").toArray().size(), 1);
    const QJsonObject file = list.value("fileList").toArray().at(0).toObject();
    QCOMPARE(file.value("name").toString(), name);
    QCOMPARE(file.value("projectId").toInt(), 17);
    QCOMPARE(file.value("workflowId").toInt(), -1); // no label "Port1" in the task
    QCOMPARE(file.value("type").toString(), QString("json"));
    QCOMPARE(file.value("segments").toInt(), 1);

    QJsonObject answer;
    const QJsonObject r = readRecord(name, &answer);
    QCOMPARE(answer.value("command").toString(), QString("PLWK:STOR:RD?"));
    QCOMPARE(answer.value("limit").toString(), QString("pass"));
    QCOMPARE(answer.value("modified").toBool(), true);
    QCOMPARE(answer.value("testType").toString(), QString("Loss_Length"));
    QCOMPARE(r.value("timestamp").toString(), QString("2026-03-01T10:00:00"));
    QCOMPARE(r.value("operator").toString(), QString("Anna"));
    QCOMPARE(r.value("label").toString(), QString("Port1"));
    QCOMPARE(r.value("info").toObject().value("site").toString(), QString("Site North"));
    QCOMPARE(r.value("info").toObject().value("projectName").toString(), QString("unknown on ZEL"));
    QCOMPARE(r.value("locationPath").toArray(), (QJsonArray{"Hall", "Rack 3"}));
    const QJsonObject remote = r.value("instRemote").toObject();
    QCOMPARE(remote.value("serialNo").toString(), QString("RS-77"));
    QCOMPARE(remote.value("softwareVersion").toString(), QString("2.3.4"));
    QCOMPARE(remote.value("calibrationDate").toString(), QString("2019-03-07T00:00:00"));
    QCOMPARE(r.value("instLocal").toObject().value("serialNo").toString(), value("/DEV_DATA_SER_NUMB").toString());
    // The device data's own form (day/month/year): make-device-data.py writes 11/Mar/2024.
    QCOMPARE(r.value("instLocal").toObject().value("calibrationDate").toString(), QString("2024-03-11T00:00:00"));
    QCOMPARE(r.value("length").toDouble(), 501.5);
    QCOMPARE(r.value("lengthPassed").toBool(), true);
    QCOMPARE(r.value("overallTestPassed").toBool(), false);
    const QJsonObject w1 = r.value("wavelength1").toObject();
    QCOMPARE(w1.value("wavelength").toString(), QString("1310"));
    QCOMPARE(w1.value("numFibers").toInt(), 4);
    const QJsonArray fibers = w1.value("fiber").toArray();
    QCOMPARE(fibers.at(0).toObject().value("location").toString(), QString("L->R"));
    QCOMPARE(fibers.at(0).toObject().value("referenceLevel").toDouble(), -3.5);
    QCOMPARE(fibers.at(0).toObject().value("value").toDouble(), -1.25);
    QCOMPARE(fibers.at(0).toObject().value("passed").toBool(), true);
    QCOMPARE(fibers.at(1).toObject().value("value").toDouble(), -1.5);
    QCOMPARE(fibers.at(1).toObject().value("referenceLevel").toDouble(), -3.75);
    QCOMPARE(fibers.at(2).toObject().value("margin").toDouble(), -100.0);
    QCOMPARE(r.value("wavelength2").toObject().value("fiber").toArray().at(0).toObject().value("value").toDouble(), -0.75);
    // The task's test took the stored values that differed; its place in the list stays.
    const QJsonArray tests = r.value("testProfile").toObject().value("testsInfo").toArray();
    QCOMPARE(tests.size(), 3);
    const QJsonObject test = tests.at(1).toObject();
    QCOMPARE(test.value("testType").toString(), QString("scFiberLossLength"));
    QCOMPARE(test.value("thresholds").toObject().value("connectorLoss").toDouble(), 0.5);
    QCOMPARE(test.value("thresholds").toObject().value("spliceLoss").toObject().value("value").toDouble(), 0.3);
    QCOMPARE(test.value("wavelength2").toString(), QString("1625"));
    QCOMPARE(test.value("testLimit").toString(), QString("TIA-568.3"));
    // The stored limit category and cable grade are those of the task: kept as they are.
    QCOMPARE(test.value("testLimitCategory").toString(), QString("Cabling"));
    QCOMPARE(r.value("testProfile").toObject().value("cableInfo").toObject().value("performanceGrade").toString(), QString("G1"));
    QCOMPARE(r.value("testProfile").toObject().value("connectorInfo").toObject().value("name").toString(), QString("LC"));
}

void tst_PlwkBus::tier1RecordInTheTaskUnit_data()
{
    // The unit the application's screen showed, the stored length and limit in it, and the
    // test setup's limit in metres; the record holds the task's metres either way.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("limitMetres");
    QTest::addColumn<double>("recordLength");
    QTest::addColumn<double>("recordLimit");
    QTest::addColumn<bool>("modified");
    QTest::newRow("metres") << "LenM" << "m" << "117.8" << "500" << "500" << 117.8 << 500.0 << false;
    QTest::newRow("feet") << "LenFt" << "ft" << "386.5" << "1640.4" << "500" << 117.8 << 500.0 << false;
    // a limit the screen wrote in feet, stored as text: 1640.4 ft are 500 m
    QTest::newRow("feet, limit typed in feet") << "LenTyped" << "ft" << "386.5" << "\"1640.4\"" << "\"500.00000000000006\"" << 117.8 << 500.0 << false;
    QTest::newRow("feet, limit changed") << "LenChanged" << "ft" << "975.7" << "1312" << "399.9" << 297.4 << 399.9 << true;
}

// The task's lengths are metres: a record of a test shown in feet carries metres, and the limit
// the application held in feet is no change of the task's.
void tst_PlwkBus::tier1RecordInTheTaskUnit()
{
    QFETCH(QString, label);
    QFETCH(QString, unit);
    QFETCH(QString, length);
    QFETCH(QString, limit);
    QFETCH(QString, limitMetres);
    QFETCH(double, recordLength);
    QFETCH(double, recordLimit);
    QFETCH(bool, modified);
    activate(bigId);
    AppStandIn revo1("revo1", root.path(storeDir));
    // The task's own test (tier1Test()) in the application's test setup.
    const QString setup = "{\"MeasType\",\"SM/Remote\"},{\"Direction\",\"Bi\"},{\"CableManufacturer\",\"Acme\"},"
                          "{\"CableName\",\"OS2\"},{\"CablePerformanceGrade\",\"G1\"},{\"RefractionIndex\",\"1.4682\"},"
                          "{\"ConnectorName\",\"SM LC\"},{\"LengthLimit\"," + limit + "},{\"LengthLimitMeter\"," + limitMetres + "},"
                          "{\"RefMethod\",\"1-Cord\"},{\"LimitCategory\",\"Cabling\"},{\"Standard\",\"TIA 568.3\"},"
                          "{\"CableLossWlen1\",0.4},{\"CableLossWlen2\",0.3},{\"ConnectorLoss\",0.75},{\"ConnectorNumb\",2},"
                          "{\"SpliceLoss\",0.3},{\"SpliceNumb\",1}";
    for (int n = 1; n <= 2; ++n)
        writeResult("Site North", QString("%1.00000%2.rv1").arg(label).arg(n),
                    {{"TIMESTAMP", "2026-03-05T10:00:00"}, {"WLENSUFFIX", QString::number(n)},
                     {"/SENS_WLEN", n == 1 ? "1310" : "1550"}, {"/LNGT_UNIT", unit}, {"/FIB_LNGT", length + ",1,0"},
                     {"/TEST_STP_LIST_DATA", setup}});
    revo1.stored("revo1", {label + ".000001.rv1", label + ".000002.rv1"});
    const QString name = "Site North_" + label + ".000001.rv1";
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    QJsonObject answer;
    const QJsonObject r = readRecord(name, &answer);
    QCOMPARE(r.value("length").toDouble(), recordLength);
    QCOMPARE(answer.value("modified").toBool(!modified), modified);
    const QJsonObject test = r.value("testProfile").toObject().value("testsInfo").toArray().at(1).toObject();
    QCOMPARE(test.value("lengthLimit").toDouble(), recordLimit);
    QCOMPARE(command(":PLWK:STOR:ACK", {name}), QString());
}

void tst_PlwkBus::mpoRecord()
{
    activate(31);
    AppStandIn mfr("revo1mfr", root.path(storeDir));
    const QString config = JsonFormatter::getJson(QVariantMap{
        {"cableManufacturer", "Acme"}, {"cableName", "OS2"}, {"cablePerformanceGrade", "G1"}, {"refractiveIndex", 1.4682},
        {"connectorType", "LC"}, {"lengthLimit", 100.0}, {"referenceMethod", "1-cord"}, {"limitCategory", "Application"},
        {"limitName", "Link Validation"}, {"expectedPolarity", "B"}, {"lossLimitWlen1", 2.0}, {"lossLimitWlen2", 1.0},
        {"lossEvalSelection", "TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE"}});
    QStringList values, evals, refs;
    for (int i = 0; i < 12; ++i) {
        values << QString::number(-0.1 * (i + 1));
        evals << (i == 3 ? "1" : "0");
    }
    for (int i = 0; i < 10; ++i)
        refs << QString::number(-5 - i);
    const QString refJson = "{\"SMF-Ref-Wlen1\": [" + refs.join(", ") + "], \"SMF-Ref-Wlen2\": [" + refs.join(", ") + "]}";
    QList<QPair<QString, QString>> lines{
        {"TIMESTAMP", "2026-03-02T08:00:00"}, {"/TEST_RSLT", "1,FAIL,1,0"}, {"/SENS_WLEN1", "1310"}, {"/SENS_WLEN2", "1550"},
        {"/TEST_CFG_LIST_JSON", config}, {"/SENS_REF_LIST_JSON", refJson}, {"/FIB_POL", "1,Type B,1,0"},
        {"/FIB_POL_EVAL", "1,PASS,1,0"}, {"/LOSS_EVAL", "0,PASS,1,2026-03-02T08:00:00"}, {"/LOSS_EVAL_WLEN1", "0,12," + evals.join(",") + ",0"},
        {"/LOSS_WLEN1", "0,12," + values.join(",") + ",0"}, {"/LOSS_MRGN_UPP_WLEN1", "0,12," + values.join(",") + ",0"},
        {"/LOSS_WLEN2", "0,12," + values.join(",")}};
    writeResult("Project 42", "F1.000001.mpo", lines);
    mfr.stored("revo1mfr", {"F1.000001.mpo"});
    const QString name = "Project 42_F1.000001.mpo";
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "labelId"}).toInt(), 900);

    QJsonObject answer;
    const QJsonObject r = readRecord(name, &answer);
    QCOMPARE(answer.value("limit").toString(), QString("fail"));
    QCOMPARE(answer.value("workflowId").toString(), QString("900"));
    QCOMPARE(answer.value("modified").toBool(), true);
    QCOMPARE(r.value("measuredPolarity").toString(), QString("Type B"));
    QCOMPARE(r.value("polarityPassed").toBool(), true);
    QCOMPARE(r.value("lossPassed").toBool(), true);
    QCOMPARE(r.value("site").toObject(), QJsonObject());
    QVERIFY(!r.value("info").toObject().contains("site"));
    QCOMPARE(r.value("labelId").toString(), QString("900"));
    const QJsonObject w1 = r.value("wavelength1").toObject();
    QCOMPARE(w1.value("numFibers").toInt(), 12);
    const QJsonArray ch = w1.value("fiber").toArray();
    QCOMPARE(ch.at(11).toObject().value("channel").toInt(), 12);
    QCOMPARE(ch.at(0).toObject().value("referenceLevel").toDouble(), -5.0);
    QCOMPARE(ch.at(11).toObject().value("referenceLevel").toDouble(), -100.0);
    QCOMPARE(ch.at(3).toObject().value("passed").toBool(), false);
    QCOMPARE(ch.at(2).toObject().value("passed").toBool(), true);
    QCOMPARE(ch.at(2).toObject().value("value").toDouble(), -0.3);
    QCOMPARE(ch.at(2).toObject().value("limit").toDouble(), 2.0);
    // A loss record without its closing field is too short: no values.
    QCOMPARE(r.value("wavelength2").toObject().value("fiber").toArray().at(0).toObject().value("value").toDouble(), -100.0);
    const QJsonObject test = r.value("testProfile").toObject().value("testsInfo").toArray().at(0).toObject();
    QCOMPARE(test.value("referenceMethod").toString(), QString("1-Cord")); // 1-cord is no difference
    QCOMPARE(test.value("expectedPolarity").toString(), QString("B"));
    QCOMPARE(test.value("channelSelector").toArray().size(), 16);
    QCOMPARE(test.value("thresholds").toObject().value("lossLimitAtWavelength1").toObject().value("value").toDouble(), 2.0);
}

void tst_PlwkBus::remoteInstrument_data()
{
    QTest::addColumn<QString>("idn");
    QTest::addColumn<QString>("calDate");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("isoDate");
    QTest::newRow("day first") << "Norv,Set,S-1,1.0" << "11/Mar/2024" << "S-1" << "2024-03-11T00:00:00";
    QTest::newRow("day first, one digit") << "Norv,Set,S-1,1.0" << "1/Dec/2020" << "S-1" << "2020-12-01T00:00:00";
    QTest::newRow("day first, impossible") << "Norv,Set,S-1,1.0" << "31/Apr/2024" << "S-1" << "";
    QTest::newRow("year end") << "Norv,Set,S-1,1.0" << "2020/Dec/31" << "S-1" << "2020-12-31T00:00:00";
    QTest::newRow("unknown month") << "Norv,Set,S-1,1.0" << "2020/Foo/31" << "S-1" << "";
    QTest::newRow("impossible day") << "Norv,Set,S-1,1.0" << "2020/Feb/30" << "S-1" << "";
    QTest::newRow("other form kept") << "Norv,Set,S-1,1.0" << "31.12.2020" << "S-1" << "31.12.2020";
    QTest::newRow("short identity") << "Norv,Set,S-1" << "2020/Jan/01" << "" << "2020-01-01T00:00:00";
}

// The far-end instrument of the MPO record above, read again from rewritten stored files.
void tst_PlwkBus::remoteInstrument()
{
    QFETCH(QString, idn);
    QFETCH(QString, calDate);
    QFETCH(QString, serial);
    QFETCH(QString, isoDate);
    AppStandIn mfr("revo1mfr", root.path(storeDir));
    writeResult("Project 42", "F1.000001.mpo", {{"TIMESTAMP", "2026-03-02T08:00:00"}, {"/REM_IDN_INFO", idn},
                                                 {"/REM_CAL_DATE", calDate + ",1,0"}});
    const QJsonObject remote = readRecord("Project 42_F1.000001.mpo").value("instRemote").toObject();
    QCOMPARE(remote.value("serialNo").toString(), serial);
    QCOMPARE(remote.value("calibrationDate").toString(), isoDate);
    QCOMPARE(remote.value("type").toString(), QString("ZEL"));
}

void tst_PlwkBus::endFaceRecord()
{
    activate(bigId);
    AppStandIn razedu("razedu", root.path(storeDir));
    const QString zoneA = JsonFormatter::getJson(QVariantMap{{"ZONE_NAME", "Core"}, {"PASSES_DEFECTS", true},
                                                             {"PASSES_DIRT", false}, {"PASSES_CHIPS", true},
                                                             {"PASSES_SCRATCHES", true}, {"INNER_DIAMETER_UM", 0},
                                                             {"OUTER_DIAMETER_UM", 24.6}});
    writeResult("Site North", "A.000003.ins",
                {{"TIMESTAMP", "2026-03-03T09:00:00"}, {"/INSP_PRF_NAME", "IEC SM"}, {"/INSP_TIP_NAME", "SC-APC"},
                 {"/INSP_PASS", "FALSE,1,0"}, {"/INSP_PASS_ZONE_A", "TRUE,1,0"}, {"/INSP_ZONE_A", zoneA},
                 {"/INSP_PASS_ZONE_B", "FALSE,1,0"}, {"/INSP_ZONE_B", "not json"},
                 {"/INSP_PASS_ZONE_C", "--,1,0"}, {"/INSP_ZONE_C", zoneA}});
    razedu.stored("razedu", {"A.000003.ins"});
    const QString name = "Site North_A.000003.ins";
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "labelId"}).toInt(), 500);

    QJsonObject answer;
    const QJsonObject r = readRecord(name, &answer);
    QCOMPARE(answer.value("testType").toString(), QString("End_Face_Inspection"));
    QCOMPARE(answer.value("modified").toBool(), true);
    QCOMPARE(r.value("profileName").toString(), QString("IEC SM"));
    QCOMPARE(r.value("tip").toString(), QString("SC-APC"));
    QCOMPARE(r.value("allZonesPassed").toBool(true), false);
    QCOMPARE(r.value("operator").toString(), QString("--"));
    QVERIFY(!r.contains("instRemote"));
    const QJsonArray zones = r.value("inspectionZone").toArray();
    QCOMPARE(zones.size(), 2);
    QCOMPARE(zones.at(0).toObject().value("name").toString(), QString("Core"));
    QCOMPARE(zones.at(0).toObject().value("contaminationPassed").toBool(true), false);
    QCOMPARE(zones.at(0).toObject().value("outerDiameter").toInt(), 25);
    QCOMPARE(zones.at(1).toObject().value("name").toString(), QString());
    const QJsonObject test = r.value("testProfile").toObject().value("testsInfo").toArray().at(0).toObject();
    QCOMPARE(test.value("profile").toString(), QString("IEC SM"));
    QCOMPARE(test.value("tip").toString(), QString("SC-APC"));
}

void tst_PlwkBus::deletedAndUnreachableResults()
{
    const QString name = "Site North_A.000003.ins";
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool());
    // No application answers on the bus: the entry stays, the record is empty.
    QJsonObject answer;
    readRecord(name, &answer);
    QCOMPARE(answer.value("contents").toString(), QString());
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool());
    // The application answers that the file is gone: the entry goes.
    {
        AppStandIn razedu("razedu", root.path(storeDir));
        QVERIFY(QFile::remove(root.path(QString(storeDir) + "/Site North/A.000003.ins")));
        readRecord(name, &answer);
        QCOMPARE(answer.value("contents").toString(), QString());
        QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})), QVariant(false));
    }
    // Unknown names answer with empty contents; acknowledging works once.
    readRecord("nothing", &answer);
    QCOMPARE(answer.value("name").toString(), QString("nothing"));
    QCOMPARE(command(":PLWK:STOR:ACK", {"Project 42_F1.000001.mpo"}), QString());
    QCOMPARE(command(":PLWK:STOR:ACK", {"Project 42_F1.000001.mpo"}), QString("Parser Error: -100"));
}

void tst_PlwkBus::removingTheProjectDropsItsTask()
{
    activate(31);
    const QString tier1 = "Site North_Port1.000001.rv1";
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {tier1})).toBool());
    QCOMPARE(command(":PROJ:DEL", {"Site North"}), QString());
    QTRY_COMPARE(BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList(), (QStringList{"31", "99"}));
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_TASK_INFO", "getAllKeys")).toStringList(), (QStringList{"31", "99"}));
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_CBL_SET_TO_TASK_ID_LIST", "isKeyAvailable", {"Site North"})), QVariant(false));
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {tier1})), QVariant(false));
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString("31"));
    QCOMPARE(command(":PROJ:DEL", {"Project 42"}), QString());
    QTRY_COMPARE(BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")), QVariant(QStringList()));
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT"), QVariant(QString()));
    QCOMPARE(py(command(":PLWK:STOR:LIST?")).value("fileList").toArray().size(), 0);
}

void tst_PlwkBus::tasksTheApplicationsRefuse_data()
{
    // Which application refuses (none: all take it), with what reason, how it answers (at once,
    // after 4 s of work, or starting: its objects come 1.5 s after its bus name), the Tier 1
    // unit's type, and what the import outcome then holds.
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errMsg");
    QTest::newRow("Tier 1 refuses") << "revo1" << "\"refMethod\" value \"1-Cord\" is out of range!" << "" << 0 << "failed"
                                    << "Loss / Length: \"refMethod\" value \"1-Cord\" is out of range!";
    QTest::newRow("MPO refuses") << "revo1mfr" << "expectedPolarity \"Type A\" is not allowed for MMF" << "" << 0 << "failed"
                                 << "MPO Loss / Length: expectedPolarity \"Type A\" is not allowed for MMF";
    QTest::newRow("microscope refuses") << "razedu" << "Profile not found" << "" << 0 << "failed"
                                        << "Inspection: Profile not found";
    QTest::newRow("reason with a line break") << "razedu" << "Profile\nnot found" << "" << 0 << "failed"
                                              << "Inspection: Profile not found";
    QTest::newRow("all take it") << "" << "" << "" << 0 << "created" << "";
    QTest::newRow("microscope busy") << "razedu" << "" << "late" << 0 << "created" << "";
    QTest::newRow("Tier 1 starting, refuses") << "revo1" << "\"refMethod\" value \"1-Cord\" is out of range!" << "starting"
                                              << 0 << "failed" << "Loss / Length: \"refMethod\" value \"1-Cord\" is out of range!";
    QTest::newRow("Tier 1 starting, Remote unit") << "revo1" << "" << "starting" << 1 << "created"
                                                  << "Loss / Length: this unit is the Remote one. Switch it to Local, then start the test from the label list.";
    QTest::newRow("all take it, Remote unit") << "" << "" << "" << 1 << "created"
                                              << "Loss / Length: this unit is the Remote one. Switch it to Local, then start the test from the label list.";
}

// The import asks each running application of the task's profile whether it takes its
// configuration, waiting for one that is busy or starting: a refused task creates nothing and
// says why.
void tst_PlwkBus::tasksTheApplicationsRefuse()
{
    QFETCH(QString, refusing);
    QFETCH(QString, reason);
    QFETCH(QString, answers);
    QFETCH(int, deviceType);
    QFETCH(QString, status);
    QFETCH(QString, errMsg);
    AppStandIn revo1("revo1", root.path(storeDir)), mfr("revo1mfr", root.path(storeDir)), razedu("razedu", root.path(storeDir));
    DeviceTypeStandIn type(deviceType, revo1.connection());
    for (AppStandIn *app : {&revo1, &mfr, &razedu}) {
        if (!app->connection().name().endsWith(refusing) || refusing.isEmpty())
            continue;
        app->refuseWith(reason);
        if (answers == "late")
            app->answerLate();
        else if (answers == "starting")
            app->startLate();
    }
    const QString site = "Site Check " + QString(QTest::currentDataTag()).replace(',', ' ');
    const QJsonObject info{{"projectId", 5}, {"site", QJsonObject{{"name", site}}}, {"labels", labels({"C1"}, 70)},
                           {"testProfile", profile("ProfCheck", {endFaceTest(), tier1Test(), mpoTest()})}};
    const QString answer = command(":PLWK:TASK:WR", {taskText(77, "Check", info)});
    QCOMPARE(answer, status == "failed" ? QString("Parser Error: -100") : QString());
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), status);
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(), errMsg);
    // Each application was asked about its own configuration, as the import converted it.
    QCOMPARE(revo1.m_checked.size(), 1);
    QCOMPARE(revo1.m_checked.at(0).value("refMethod").toString(), QString("1-Cord"));
    QCOMPARE(mfr.m_checked.value(0).value("referenceMethod").toString(), QString("1-cord"));
    QCOMPARE(razedu.m_checked.value(0).value("profile").toString(), QString("IEC SM"));
    const QStringList projects = BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList();
    const QStringList tasks = BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList();
    QCOMPARE(projects.contains(site), status != "failed");
    QCOMPARE(tasks.contains("77"), status != "failed");
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_TASK_INFO", "getAllKeys")).toStringList().contains("77"), status != "failed");
    if (projects.contains(site))
        QCOMPARE(command(":PROJ:DEL", {site}), QString());
    QTRY_VERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("77"));
}

void tst_PlwkBus::checkedWhenTheApplicationComes_data()
{
    // What the microscope answers when it comes (empty: it takes the configuration), and whether
    // it starts as applications do (its bus name first, its objects 1.5 s later).
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("starting");
    QTest::newRow("refuses") << "Profile not found" << false;
    QTest::newRow("refuses, starting") << "Profile not found" << true;
    QTest::newRow("takes it") << "" << false;
}

// A task whose application is not on the bus when it comes is created; the application checks
// it when it comes, and a refusal reaches the task's bookkeeping and the outcome the home
// screen shows, with its reason.
void tst_PlwkBus::checkedWhenTheApplicationComes()
{
    QFETCH(QString, reason);
    QFETCH(bool, starting);
    const QString site = "Site Late " + QString(QTest::currentDataTag()).replace(',', ' ');
    const QJsonObject info{{"projectId", 6}, {"site", QJsonObject{{"name", site}}}, {"labels", labels({"L1"}, 60)},
                           {"testProfile", profile("ProfLate", {endFaceTest()})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(95, "Late", info)}), QString());
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(), QString("created"));
    QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}), QVariant(QString()));
    {
        AppStandIn razedu("razedu", root.path(storeDir));
        razedu.refuseWith(reason);
        if (starting)
            razedu.startLate();
        QTRY_COMPARE_WITH_TIMEOUT(razedu.m_checked.size(), 1, 15000);
        QCOMPARE(razedu.m_checked.at(0).value("profile").toString(), QString("IEC SM"));
        const QString errMsg = reason.isEmpty() ? QString() : "Inspection: " + reason;
        QTRY_COMPARE_WITH_TIMEOUT(value("/PLWK_WRPR_CURR_TASK_INFO", {"status"}).toString(),
                                  reason.isEmpty() ? QString("created") : QString("failed"), 5000);
        QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"errMsg"}).toString(), errMsg);
        QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"workflowId"}).toULongLong(), 95ULL);
        QCOMPARE(value("/PLWK_WRPR_CURR_TASK_INFO", {"cableSetName"}).toString(), QString("Late"));
        QCOMPARE(value("/PLWK_WRPR_TASK_INFO", {"95", "errMsg"}).toString(), errMsg);
        QVERIFY(BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("95"));
    }
    QCOMPARE(command(":PROJ:DEL", {site}), QString());
    QTRY_VERIFY(!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("95"));
}

// What the service was answered for (a task, its activation, an acknowledgement) and the entry
// of a result stored for a task are in the setup file at once: the system process killed right
// after it (a pulled battery), without a wait, keeps them.
void tst_PlwkBus::answeredTaskAndAcknowledgementSurviveKill()
{
    AppStandIn razedu("razedu", root.path(storeDir));
    const QJsonObject info{{"projectId", 8}, {"site", QJsonObject{{"name", "Site Kill"}}}, {"labels", labels({"K1"}, 80)},
                           {"testProfile", profile("ProfKill", {endFaceTest()})}};
    const QString text = taskText(88, "Kill", info);
    QCOMPARE(command(":PLWK:TASK:WR", {text}), QString());
    killAndRestart();
    QCOMPARE(value("/PLWK_WRPR_TASK_LIST", {"88"}).toString(), text);
    QCOMPARE(value("/PLWK_WRPR_TASK_INFO", {"88", "project"}).toString(), QString("Site Kill"));

    // The activation: the task's project and cable set with it.
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT"), QVariant(QString()));
    QCOMPARE(command(":PLWK:TASK:ACT", {"88"}), QString());
    killAndRestart();
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString("88"));
    QCOMPARE(value("/PROJ_NAME").toString(), QString("Site Kill"));
    QCOMPARE(value("/CBL_SET_NAME_PROJ").toString(), QString("Kill"));

    // A result of the task, killed as soon as the system process has booked it.
    writeResult("Site Kill", "K1.000001.ins", {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-04T09:00:00"}});
    razedu.stored("razedu", {"K1.000001.ins"});
    const QString name = "Site Kill_K1.000001.ins";
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    killAndRestart();
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool());
    QCOMPARE(py(command(":PLWK:STOR:LIST?")).value("fileList").toArray().at(0).toObject().value("name").toString(), name);

    // Acknowledged, then the kill.
    QCOMPARE(command(":PLWK:STOR:ACK", {name}), QString());
    killAndRestart();
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})), QVariant(false));
    QCOMPARE(value("/PLWK_WRPR_TASK_LIST", {"88"}).toString(), text);
}

void tst_PlwkBus::resultsStoredAroundAKill_data()
{
    // When the system process is killed, in ms after the stored test's files are on disk (-1:
    // before they are: stored and announced while it is down), and the application that stored.
    QTest::addColumn<int>("killAtMs");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<bool>("taskLabel"); // stored under one of the task's labels (else another name)
    QTest::newRow("before the file") << -1 << "razedu" << true;
    for (int ms : {0, 1, 3, 6, 12, 25, 50})
        QTest::newRow(qPrintable(QString("%1 ms after the file").arg(ms))) << ms << "razedu" << true;
    QTest::newRow("Tier 1, before the files") << -1 << "revo1" << true;
    QTest::newRow("Tier 1, 0 ms after the files") << 0 << "revo1" << true;
    QTest::newRow("Tier 1, 12 ms after the files") << 12 << "revo1" << true;
    QTest::newRow("MPO, 0 ms after the file") << 0 << "revo1mfr" << true;
    // a name the task does not list: an entry of labelId -1
    QTest::newRow("other name, before the file") << -1 << "razedu" << false;
    QTest::newRow("other name, 0 ms after the file") << 0 << "razedu" << false;
    QTest::newRow("other name, 3 ms after the file") << 3 << "razedu" << false;
    QTest::newRow("Tier 1, other name, 0 ms after the files") << 0 << "revo1" << false;
    QTest::newRow("MPO, other name, 0 ms after the file") << 0 << "revo1mfr" << false;
}

// A test stored for the active task is the service's at every moment of a kill of the system
// process: its entry, as the announcement would have made it, is there after the start.
void tst_PlwkBus::resultsStoredAroundAKill()
{
    QFETCH(int, killAtMs);
    QFETCH(QString, appId);
    QFETCH(bool, taskLabel);
    static int row = 0;
    ++row;
    const QString project = "Site Moments";
    if (!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("90")) {
        QStringList names;
        for (int i = 1; i <= 20; ++i)
            names << QString("M%1").arg(i);
        const QJsonObject info{{"projectId", 9}, {"site", QJsonObject{{"name", project}}}, {"labels", labels(names, 9000)},
                               {"testProfile", profile("ProfMoments", {endFaceTest()})}};
        QCOMPARE(command(":PLWK:TASK:WR", {taskText(90, "Moments", info)}), QString());
    }
    if (value("/PLWK_WRPR_TASK_ACT").toString() != "90")
        activate(90);
    AppStandIn app(appId, root.path(storeDir));
    const QString label = QString(taskLabel ? "M%1" : "Other %1").arg(row);
    const bool tier1 = appId == "revo1";
    const QString suffix = tier1 ? "t1ktv" : appId == "revo1mfr" ? "t1mfr" : "ins";
    const QString fileLabel = QString(label).replace(" ", "%20");
    const QStringList files = tier1 ? QStringList{fileLabel + ".000001.t1ktv", fileLabel + ".000002.t1ktv"}
                                    : QStringList{fileLabel + ".000001." + suffix};
    const int labelId = taskLabel ? 9000 + row - 1 : -1;
    const QString testType = tier1 ? "Loss_Length" : appId == "revo1mfr" ? "MPO_Loss_Certification" : "End_Face_Inspection";
    auto store = [&] {
        for (const QString &f : files)
            writeResult(project, f, {{"APPNAME", appId.toUpper()}, {"TIMESTAMP", "2026-03-05T10:00:00"}, {"/TEST_ID", ""}});
        app.stored(appId, files);
    };
    if (killAtMs < 0) {
        system.kill();
        QVERIFY(system.waitForFinished(5000));
        store();
        startSystem();
    } else {
        store();
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < killAtMs)
            QThread::usleep(200);
        killAndRestart();
    }
    const QString name = project + "_" + files.first();
    QVERIFY2(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), qPrintable(name));
    // member by member what the announcement makes
    QVariantMap expected{{"appId", appId}, {"type", "json"}, {"testType", testType},
                         {"fileName", label + ".000001." + suffix}, {"project", project}, {"cableSet", "Moments"}, {"segments", 1},
                         {"label", label}, {"internalId", "000001"}, {"suffix", suffix},
                         {"taskId", "90"}, {"projectId", 9}, {"labelId", labelId}};
    if (tier1) {
        expected.insert("labelResFile", label);
        expected.insert("internalIdResFile", "000002");
    }
    QStringList members = BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "getAllKeys", {name})).toStringList();
    members.sort();
    QCOMPARE(members, expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, it.key()}).toString(), it.value().toString());
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable",
                                 {project + "_" + files.last()})) == QVariant(false) || !tier1);
    bool listed = false;
    for (const QJsonValue &v : py(command(":PLWK:STOR:LIST?")).value("fileList").toArray())
        listed = listed || (v.toObject().value("name").toString() == name && v.toObject().value("workflowId").toInt() == labelId);
    QVERIFY(listed);
}

// Tests of the task's labels stored before the task came are no results of it, also after a
// start; one stored for it is, and an acknowledged one does not come back.
void tst_PlwkBus::resultsOfTheLabelsBeforeTheTaskStayOut()
{
    const QString project = "Site Before";
    writeResult(project, "P1.000001.ins", {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-01T08:00:00"}});
    writeResult(project, "Q1.000001.ins", {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-01T08:10:00"}});
    const QJsonObject info{{"projectId", 3}, {"site", QJsonObject{{"name", project}}}, {"labels", labels({"P1", "P2"}, 30)},
                           {"testProfile", profile("ProfBefore", {endFaceTest()})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(93, "Before", info)}), QString());
    activate(93);
    writeResult(project, "P2.000001.ins", {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-06T08:00:00"}});
    killAndRestart();
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_P1.000001.ins"})), QVariant(false));
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_P2.000001.ins"})).toBool());
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {project + "_P2.000001.ins", "labelId"}).toInt(), 31);
    QCOMPARE(command(":PLWK:STOR:ACK", {project + "_P2.000001.ins"}), QString());
    killAndRestart();
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_P2.000001.ins"})), QVariant(false));
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_P1.000001.ins"})), QVariant(false));
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_Q1.000001.ins"})), QVariant(false));

    // Stored while a cable set of no task is selected: no result of the task, also after a start
    // with the task's cable set selected again.
    AppStandIn razedu("razedu", root.path(storeDir));
    QVERIFY(BusReply::value(call("/CBL_SET_LISTS", "setValue", {project, "Elsewhere", "{\"labelList\": \"Before\"}"})).toBool());
    QVERIFY(BusReply::value(call("/PROJ_LIST", "setValue", {project, "cableSet", QVariant::fromValue(QDBusVariant("Elsewhere"))})).toBool());
    QTRY_COMPARE(value("/CBL_SET_NAME_PROJ").toString(), QString("Elsewhere"));
    writeResult(project, "Q2.000001.ins", {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-06T09:00:00"}});
    razedu.stored("razedu", {"Q2.000001.ins"});
    QTRY_VERIFY(value("/STOR_TEST_RSLT_INFO", {project, "Q2"}).toString().contains("RAZEDU"));
    activate(93);
    killAndRestart();
    QCOMPARE(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {project + "_Q2.000001.ins"})), QVariant(false));
}

void tst_PlwkBus::storesBookedByTheAnnouncementsRule_data()
{
    // Where the test is stored: "away", the project of another task than the active one (whose
    // cable set that project has selected); "plain", the active task's project under a cable set
    // of no task, under a label of the task. When the system process is killed after the files
    // (-1: not killed, the announcement handled).
    QTest::addColumn<QString>("into");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<int>("killAtMs");
    for (const char *app : {"razedu", "revo1", "revo1mfr", "bbpow", "mpopow"}) {
        QTest::newRow(qPrintable(QString("another project, %1, announced").arg(app))) << "away" << app << -1;
        QTest::newRow(qPrintable(QString("another project, %1, killed 0 ms after").arg(app))) << "away" << app << 0;
    }
    QTest::newRow("cable set of no task, razedu, announced") << "plain" << "razedu" << -1;
    QTest::newRow("cable set of no task, razedu, killed 0 ms after") << "plain" << "razedu" << 0;
    QTest::newRow("cable set of no task, revo1, killed 0 ms after") << "plain" << "revo1" << 0;
    QTest::newRow("cable set of no task, bbpow, killed 0 ms after") << "plain" << "bbpow" << 0;
}

// A store is booked by one rule, whether the announcement is handled or the entries are made
// again from the files after a kill: the task whose cable set the project the files went to
// has selected, none under a cable set of no task.
void tst_PlwkBus::storesBookedByTheAnnouncementsRule()
{
    QFETCH(QString, into);
    QFETCH(QString, appId);
    QFETCH(int, killAtMs);
    static int row = 0;
    ++row;
    const QString home = "Tick Site";
    const QString away = "Kill Site";
    const QStringList keys = BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList();
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QString("X%1").arg(i);
    if (!keys.contains("250")) {
        const QJsonObject info{{"projectId", 25}, {"site", QJsonObject{{"name", home}}}, {"labels", labels(names, 2500)},
                               {"testProfile", profile("ProfTick", {endFaceTest()})}};
        QCOMPARE(command(":PLWK:TASK:WR", {taskText(250, "Tick", info)}), QString());
        const QJsonObject other{{"projectId", 26}, {"site", QJsonObject{{"name", away}}}, {"labels", labels(names, 2600)},
                                {"testProfile", profile("ProfKill", {endFaceTest()})}};
        QCOMPARE(command(":PLWK:TASK:WR", {taskText(251, "Kill", other)}), QString());
        QVERIFY(BusReply::value(call("/CBL_SET_LISTS", "setValue", {home, "Plain Set", "{\"labelList\": \"Tick\"}"})).toBool());
    }
    activate(250);
    // the other project has its task's cable set selected
    QVERIFY(BusReply::value(call("/PROJ_LIST", "setValue", {away, "cableSet", QVariant::fromValue(QDBusVariant("Kill"))})).toBool());
    if (into == "plain") {
        QVERIFY(BusReply::value(call("/PROJ_LIST", "setValue", {home, "cableSet", QVariant::fromValue(QDBusVariant("Plain Set"))})).toBool());
        QTRY_COMPARE(value("/CBL_SET_NAME_PROJ").toString(), QString("Plain Set"));
        QTRY_COMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString());
    }
    const QString project = into == "away" ? away : home;
    AppStandIn app(appId, root.path(storeDir));
    const QString label = names.at(row - 1);
    const bool tier1 = appId == "revo1";
    const QString suffix = tier1 ? "t1ktv" : appId == "revo1mfr" ? "t1mfr" : appId == "razedu" ? "razedu"
                                                                                : appId == "bbpow" ? "pow" : "mppow";
    const QStringList files = tier1 ? QStringList{label + ".000001.t1ktv", label + ".000002.t1ktv"}
                                    : QStringList{label + ".000001." + suffix};
    for (const QString &f : files)
        writeResult(project, f, {{"APPNAME", appId.toUpper()}, {"TIMESTAMP", "2026-03-09T10:00:00"}, {"/TEST_ID", ""}});
    app.stored(appId, files, project);
    const QString name = project + "_" + files.first();
    auto listed = [&](const QString &key) { return BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {key})).toBool(); };
    if (killAtMs >= 0) {
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < killAtMs)
            QThread::usleep(200);
        killAndRestart();
    } else if (into == "away") {
        QTRY_VERIFY_WITH_TIMEOUT(listed(name), 10000);
    } else {
        // the announcement handled: the index has booked the files
        QTRY_VERIFY_WITH_TIMEOUT(value("/STOR_TEST_RSLT_INFO", {project, label}).toString().contains(appId.toUpper()), 10000);
    }
    // never the active task's under the active project's name
    QVERIFY(!listed(home + "_" + files.first()) || into == "plain");
    if (into == "plain") {
        QVERIFY2(!listed(name), qPrintable(name));
        // nor once the task's cable set is selected again and the process started anew
        activate(250);
        killAndRestart();
        QVERIFY2(!listed(name), qPrintable(name + " after a start under the task's cable set"));
        return;
    }
    QVERIFY2(listed(name), qPrintable(name));
    const QVariantMap expected{{"appId", appId}, {"taskId", "251"}, {"projectId", 26}, {"labelId", 2600 + row - 1},
                               {"project", away}, {"cableSet", "Kill"}, {"label", label}, {"internalId", "000001"}, {"suffix", suffix}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, it.key()}).toString(), it.value().toString());
    // the record is read from the files where they are (the service's records are of the end
    // face, Tier 1 and MPO tests), and the entry stays
    QJsonObject answer;
    const QJsonObject record = readRecord(name, &answer);
    if (appId == "razedu")
        QVERIFY2(!record.isEmpty(), qPrintable(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))));
    QVERIFY(listed(name));
}

// Every setting that holds a name reads back as written after a restart (:RBT, then the power
// goes): names that hold the setup file's own escapes ("%20%", "%40%"), '%', commas, quotation
// marks and letters beyond Latin-1; the task, its activation, its label list and its stored test
// stay the service's.
void tst_PlwkBus::namesReadBackAfterARestart()
{
    const QString site = "R%20%Site";
    const QStringList names{"X%40%1", "Y%25%2", QString::fromUtf8("\xe5\x85\x89%20%,3"), "100%"};
    const QJsonObject info{{"projectId", 27}, {"site", QJsonObject{{"name", site}}}, {"labels", labels(names, 2700)},
                           {"testProfile", profile("Prof%40%", {endFaceTest()})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(260, "Cable%20%A", info)}), QString());
    activate(260);
    for (const char *project : {"S%20%T", "Q%40%R", "P%25%x", "%"})
        QCOMPARE(command(":PROJ:CREA", {project}), QString());
    auto set = [&](const QString &path, const QString &key, const QString &field, const QString &text) {
        QVERIFY2(BusReply::value(call(path, "setValue", {key, field, QVariant::fromValue(QDBusVariant(text))})).toBool(),
                 qPrintable(path + " " + key + " " + field));
    };
    set("/PROJ_LIST", "S%20%T", "idPrefix", "F%20%");
    set("/PROJ_LIST", "S%20%T", "description", "note %40% \"a,b\" 100%");
    set("/PROJ_LIST", "Q%40%R", "idPrefix", "%40%");
    set("/LBL_LISTS", "S%20%T", "L%20%1", "{\"L%40%x\": 0, \"%25%\": 1}");
    set("/CBL_SET_LISTS", "S%20%T", "C%20%1", "{\"labelList\": \"L%20%1\", \"label\": \"L%40%x\"}");
    // a test stored for the task under its first label
    AppStandIn razedu("razedu", root.path(storeDir));
    QString file = names.first();
    RemoteCommandParser::createEncodedFileName(file);
    file += ".000001.ins";
    writeResult(site, file, {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-10T10:00:00"}, {"/TEST_ID", ""}});
    razedu.stored("razedu", {file}, site);
    const QString name = site + "_" + file;
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    // booked in the index too
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/STOR_TEST_RSLT_INFO", "getAllKeys", {site})).toStringList().size() == 1, 10000);

    // every setting that holds a name, whole, and the task texts
    const QStringList paths{"/PROJ_LIST", "/LBL_LISTS", "/CBL_SET_LISTS", "/LBL_LIST_PROJ", "/PLWK_WRPR_TASK_INFO",
                            "/PLWK_WRPR_CBL_SET_TO_TASK_ID_LIST", "/PLWK_WRPR_RSLT_LIST", "/STOR_TEST_RSLT_INFO"};
    auto snapshot = [&] {
        QMap<QString, QString> texts;
        // (a boolean of a two-level map comes back as its text, as it always has)
        for (const QString &path : paths)
            texts.insert(path, BusReply::value(call(path, "getString")).toString().replace(",true}", ",\"true\"}").replace(",false}", ",\"false\"}"));
        for (const char *path : {"/PROJ_NAME", "/PLWK_WRPR_TASK_ACT", "/CBL_SET_NAME_PROJ"})
            texts.insert(path, value(path).toString());
        texts.insert("/PLWK_WRPR_TASK_LIST 260", value("/PLWK_WRPR_TASK_LIST", {"260"}).toString());
        return texts;
    };
    const QMap<QString, QString> before = snapshot();
    QVERIFY(before.value("/PROJ_LIST").contains("S%20%T"));
    QVERIFY(before.value("/PLWK_WRPR_TASK_LIST 260").contains(names.at(2)));
    // (the process may power off before it answers)
    command(":RBT");
    killAndRestart();
    const QMap<QString, QString> after = snapshot();
    QStringList differ;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            differ << it.key() + ": " + it.value().left(300) + " -> " + after.value(it.key()).left(300);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join("\n")));
    QStringList projects = BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList();
    for (const QString &project : {site, QString("S%20%T"), QString("Q%40%R"), QString("P%25%x"), QString("%")})
        QVERIFY2(projects.removeAll(project) == 1, qPrintable(project));
    QVERIFY2(!projects.contains("R,Site") && !projects.contains("S,T") && !projects.contains("Q\"R"), qPrintable(projects.join(" | ")));
    QVERIFY(!QFileInfo::exists(root.path(QString(storeDir) + "/R,Site")));
    QCOMPARE(value("/PROJ_LIST", {"S%20%T", "idPrefix"}).toString(), QString("F%20%"));
    QCOMPARE(value("/PROJ_LIST", {"S%20%T", "description"}).toString(), QString("note %40% \"a,b\" 100%"));
    QCOMPARE(value("/PROJ_LIST", {"Q%40%R", "idPrefix"}).toString(), QString("%40%"));
    QCOMPARE(value("/PLWK_WRPR_TASK_ACT").toString(), QString("260"));
    QCOMPARE(value("/PROJ_NAME").toString(), site);
    QStringList labelList = BusReply::value(call("/LBL_LIST_PROJ", "getAllKeys")).toStringList();
    labelList.sort();
    QStringList expectedLabels = names;
    expectedLabels.sort();
    QCOMPARE(labelList, expectedLabels);
    // the stored test is still the service's, read from its file
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "labelId"}).toInt(), 2700);
    QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "label"}).toString(), names.first());
    QJsonObject answer;
    const QJsonObject record = readRecord(name, &answer);
    QVERIFY2(!record.isEmpty(), qPrintable(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))));
    QVERIFY(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool());

    // A setup file written before (no field in the second form) reads as it did: its "%20%" a
    // comma, its other '%' as they stand.
    QCOMPARE(command(":SAVE:CFG"), QString());
    system.kill();
    QVERIFY(system.waitForFinished(5000));
    const QString setupFile = "/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt";
    QByteArray text = root.readFile(setupFile);
    const int at = text.indexOf("\n/PROJ_LIST\n");
    QVERIFY(at >= 0);
    const int lineStart = at + int(strlen("\n/PROJ_LIST\n"));
    const int lineEnd = text.indexOf('\n', lineStart);
    QByteArray line = text.mid(lineStart, lineEnd - lineStart);
    const int count = line.left(line.indexOf(',')).toInt();
    QVERIFY(count > 0);
    if (!line.endsWith(','))
        line += ',';
    line = QByteArray::number(count + 1) + line.mid(line.indexOf(',')) + "Old%20%One,2,description,100% %25,10,idPrefix,F%20%,10,";
    text.replace(lineStart, lineEnd - lineStart, line);
    QVERIFY(root.writeFile(setupFile, text));
    startSystem();
    QCOMPARE(value("/PROJ_LIST", {"Old,One", "idPrefix"}).toString(), QString("F,"));
    QCOMPARE(value("/PROJ_LIST", {"Old,One", "description"}).toString(), QString("100% %25"));
    QCOMPARE(value("/PROJ_LIST", {"S%20%T", "idPrefix"}).toString(), QString("F%20%"));
}

// An acknowledged test's key stays out of the list only while its file is there: a later test
// stored under the same file name (the first one deleted) is the service's again, whether the
// deletion was announced or happened while the system process was not running. A damaged list of
// settled keys is logged.
void tst_PlwkBus::settledKeysGoWithTheirFiles()
{
    const QString project = "Site Settled";
    const QJsonObject info{{"projectId", 4}, {"site", QJsonObject{{"name", project}}}, {"labels", labels({"S1"}, 40)},
                           {"testProfile", profile("ProfSettled", {endFaceTest()})}};
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(94, "Settled", info)}), QString());
    activate(94);
    AppStandIn razedu("razedu", root.path(storeDir));
    const QString file = "S1.000001.ins";
    const QString name = project + "_" + file;
    const QString path = root.path(QString(storeDir) + "/" + project + "/" + file);
    const QString settled = root.path("/norv/datafs/external/plwk/settled.json");
    auto listed = [&] { return BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(); };
    auto settledText = [&] {
        QFile f(settled);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    auto storeAndAcknowledge = [&](const QString &stamp) {
        writeResult(project, file, {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", stamp}});
        razedu.stored("razedu", {file});
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 10000);
        QCOMPARE(command(":PLWK:STOR:ACK", {name}), QString());
        QVERIFY(settledText().contains(file));
    };
    // a later test under the file name, stored while the system process is down
    auto storedAgainWhileDown = [&](const QString &stamp) {
        system.kill();
        QVERIFY(system.waitForFinished(5000));
        writeResult(project, file, {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", stamp}});
        startSystem();
        QVERIFY2(listed(), qPrintable(settledText()));
        QCOMPARE(value("/PLWK_WRPR_RSLT_LIST", {name, "labelId"}).toInt(), 40);
    };

    // deleted while the system process is down: its key goes at the next start
    storeAndAcknowledge("2026-03-07T08:00:00");
    system.kill();
    QVERIFY(system.waitForFinished(5000));
    QVERIFY(QFile::remove(path));
    startSystem();
    QVERIFY2(!settledText().contains(file), qPrintable(settledText()));
    storedAgainWhileDown("2026-03-07T09:00:00");

    // deleted by its application, which announces it: the key goes at once
    QCOMPARE(command(":PLWK:STOR:ACK", {name}), QString());
    QVERIFY(settledText().contains(file));
    QVERIFY(QFile::remove(path));
    razedu.deleted(project, "razedu", {file});
    QTRY_VERIFY_WITH_TIMEOUT(!settledText().contains(file), 10000);
    storedAgainWhileDown("2026-03-07T10:00:00");

    // a damaged list: logged at the start
    QCOMPARE(command(":PLWK:STOR:ACK", {name}), QString());
    system.kill();
    QVERIFY(system.waitForFinished(5000));
    QVERIFY(root.writeFile("/norv/datafs/external/plwk/settled.json", "[[\"Site Settled\", \"S1.0"));
    QFile log(root.path("/var/log/MeasSYSTEM.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const qint64 before = log.size();
    log.close();
    startSystem();
    QVERIFY(log.open(QIODevice::ReadOnly));
    log.seek(before);
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("(ERR) void PlwkWrapper::loadSettled() : " + settled + " is damaged ("), qPrintable(text.right(3000)));
    // both kinds of key the list kept out are named: the acknowledged results and the tests
    // stored before the task came
    QVERIFY(text.contains(" - acknowledged results may be listed again, and so may the tests stored before their task was "
                          "imported or under a cable set of no task"));
}

void tst_PlwkBus::applicationsReadingBackAreAnswered_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("record read from the application") << ":PLWK:STOR:RD?";
    QTest::newRow("every application's settings stored") << ":SAVE:ALL:CFG";
}

// The system process waits for an application with the bus served: an application that reads
// from it while it is asked (as a program handling the system's announcements does) is answered
// at once, and so is the command; neither waits for the other's time-out (3 s, 25 s).
void tst_PlwkBus::applicationsReadingBackAreAnswered()
{
    QFETCH(QString, header);
    const QString project = "Site Back";
    if (!BusReply::value(call("/PLWK_WRPR_TASK_LIST", "getAllKeys")).toStringList().contains("97")) {
        const QJsonObject info{{"projectId", 97}, {"site", QJsonObject{{"name", project}}}, {"labels", labels({"B1"}, 970)},
                               {"testProfile", profile("ProfBack", {endFaceTest()})}};
        QCOMPARE(command(":PLWK:TASK:WR", {taskText(97, "Back", info)}), QString());
    }
    activate(97);
    AppStandIn razedu("razedu", root.path(storeDir));
    static int n = 0;
    const QString file = QString("B1.00000%1.ins").arg(++n);
    const QString name = project + "_" + file;
    writeResult(project, file, {{"APPNAME", "RAZEDU"}, {"TIMESTAMP", "2026-03-08T09:00:00"}, {"/INSP_PRF_NAME", "IEC SM"}});
    razedu.stored("razedu", {file});
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/PLWK_WRPR_RSLT_LIST", "isKeyAvailable", {name})).toBool(), 10000);
    razedu.readsBack = true;
    QElapsedTimer took;
    took.start();
    if (header == ":PLWK:STOR:RD?") {
        QCOMPARE(readRecord(name).value("profileName").toString(), QString("IEC SM"));
    } else {
        QCOMPARE(command(header), QString());
        QCOMPARE(razedu.m_stores, 1);
    }
    const qint64 ms = took.elapsed();
    QCOMPARE(razedu.readProject, project);
    QVERIFY2(ms < 2500, qPrintable(QString("%1 ms").arg(ms)));
}

QTEST_GUILESS_MAIN(tst_PlwkBus)
#include "tst_plwkbus.moc"
