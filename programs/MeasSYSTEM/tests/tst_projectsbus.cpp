#include "busreply.h"
#include "systembus.h"
#include "jsonformatter.h"
#include "jsontext.h"
#include "remotecommandinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

typedef QMap<QString, QVariant> VariantMap;

// The system process and the example measurement process as real programs on the test's bus:
// projects made and removed by command, the project list guarded against names that are no
// folder names, and a result stored by the example process into the active project reaching
// the system process's stored-result index and label evaluation.
class tst_ProjectsBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void projectCommands_data();
    void projectCommands();
    void unsafeKeysAreRefused();
    void storedResultReachesIndexAndEvaluation();
    void removingTheActiveProject();
    void deleteAllAndTestHook();

private:
    QDBusMessage call(const QString &path, const QString &method, const QVariantList &args = {});
    QVariant value(const QString &path, const QVariantList &args = {});
    QString command(const QString &header, const QStringList &params = {});
    QStringList folders() const;
    void start(QProcess &p, const QString &program, const QStringList &args, const QString &log);

    TempInstrumentRoot root;
    QProcess system;
    QProcess example;
};

namespace {

} // namespace

QDBusMessage tst_ProjectsBus::call(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

QVariant tst_ProjectsBus::value(const QString &path, const QVariantList &args)
{
    return plain(BusReply::value(call(path, "getValue", args)));
}

QString tst_ProjectsBus::command(const QString &header, const QStringList &params)
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    return call("/MEAS_APPL_OBJ", "executeRemoteCommand", args).arguments().value(0).toString();
}

QStringList tst_ProjectsBus::folders() const
{
    return QDir(root.path(storeDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void tst_ProjectsBus::start(QProcess &p, const QString &program, const QStringList &args, const QString &log)
{
    p.setStandardOutputFile(root.path(log));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(root.path("/var/tmp"));
    p.start(program, args);
    QVERIFY(p.waitForStarted());
}

void tst_ProjectsBus::initTestCase()
{
    qDBusRegisterMetaType<VariantMap>();
    QVERIFY(root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs"})
        QVERIFY(root.mkpath(dir));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    // A folder that no project knows yet becomes a project at start.
    QVERIFY(root.mkpath(QString(storeDir) + "/Found"));
    QProcess factory;
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       root.path("/norv/calibfs/ConfigFile_system.dat")});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    start(system, MEASSYSTEM_PROGRAM, {}, "/var/log/MeasSYSTEM.log");
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 15000);
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList(), (QStringList{"Found", "default"}));
    QCOMPARE(value("/PROJ_LIST", {"default", "type"}).toString(), QString("TEST_TOOL"));
    QCOMPARE(value("/PROJ_LIST", {"Found", "idPrefix"}).toString(), QString("FiberID"));
}

void tst_ProjectsBus::cleanupTestCase()
{
    for (QProcess *p : {&example, &system}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

void tst_ProjectsBus::projectCommands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("projects");
    QTest::newRow("create") << ":PROJ:CREA" << QStringList{"Alpha"} << QString() << QStringList{"Alpha", "Found", "default"};
    QTest::newRow("create other case") << ":PROJ:CREA" << QStringList{"alpha"} << QString("Parser Error: -100") << QStringList{"Alpha", "Found", "default"};
    QTest::newRow("create Default") << ":PROJ:CREA" << QStringList{"Default"} << QString("Parser Error: -100") << QStringList{"Alpha", "Found", "default"};
    QTest::newRow("create trimmed") << ":PROJ:CREA" << QStringList{"  Beta "} << QString() << QStringList{"Alpha", "Beta", "Found", "default"};
    QTest::newRow("create parent") << ":PROJ:CREA" << QStringList{".."} << QString("Parser Error: -220") << QStringList{"Alpha", "Beta", "Found", "default"};
    QTest::newRow("copy") << ":PROJ:COPY" << QStringList{"Beta", "Gamma"} << QString() << QStringList{"Alpha", "Beta", "Found", "Gamma", "default"};
    QTest::newRow("copy missing source") << ":PROJ:COPY" << QStringList{"Nope", "Delta"} << QString("Parser Error: -100") << QStringList{"Alpha", "Beta", "Found", "Gamma", "default"};
    QTest::newRow("copy onto existing") << ":PROJ:COPY" << QStringList{"Beta", "GAMMA"} << QString("Parser Error: -100") << QStringList{"Alpha", "Beta", "Found", "Gamma", "default"};
    QTest::newRow("delete") << ":PROJ:DEL" << QStringList{"Gamma"} << QString() << QStringList{"Alpha", "Beta", "Found", "default"};
    QTest::newRow("delete missing") << ":PROJ:DEL" << QStringList{"Gamma"} << QString("Parser Error: -100") << QStringList{"Alpha", "Beta", "Found", "default"};
}

void tst_ProjectsBus::projectCommands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QFETCH(QStringList, projects);
    QCOMPARE(command(header, params), reply);
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList(), projects);
    QCOMPARE(folders(), projects);
}

void tst_ProjectsBus::unsafeKeysAreRefused()
{
    const QVariant details = QVariant::fromValue(VariantMap{{"type", "TEST_TOOL"}});
    for (const QString &name : {QString("../evil"), QString(".."), QString("a/b"), QString("")}) {
        QCOMPARE(BusReply::value(call("/PROJ_LIST", "setValue", {name, details})), QVariant(false));
        QCOMPARE(BusReply::value(call("/PROJ_LIST", "setValue",
                                      {name, "description", QVariant::fromValue(QDBusVariant("x"))})), QVariant(false));
    }
    QVERIFY(!QFileInfo::exists(root.path("/norv/datafs/external/evil")));
    QCOMPARE(folders(), (QStringList{"Alpha", "Beta", "Found", "default"}));
    // Removing a name that leads out of the storage root removes nothing.
    QVERIFY(root.writeFile("/norv/datafs/external/keep/file.txt", "x"));
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "removeItem", {"../keep"})).toInt(), 0);
    QVERIFY(QFileInfo::exists(root.path("/norv/datafs/external/keep/file.txt")));
    // Names that are not projects are refused by the selecting settings.
    QCOMPARE(BusReply::value(call("/PROJ_NAME", "setValue", {"../evil"})), QVariant(false));
}

void tst_ProjectsBus::storedResultReachesIndexAndEvaluation()
{
    // A project with a cable set, its label list and a test profile for the example process.
    QVERIFY(BusReply::value(call("/TEST_PRF_LIST", "setValue", {"Prof", "EXMP", json({{"mode", "demo"}})})).toBool());
    QVERIFY(BusReply::value(call("/LBL_LISTS", "setValue",
                                 {"Alpha", "L", json({{"Fiber 1", 0}, {"Fiber 2", 1}})})).toBool());
    QVERIFY(BusReply::value(call("/CBL_SET_LISTS", "setValue",
                 {"Alpha", "C", json({{"labelList", "L"}, {"label", "Fiber 1"}, {"testProfile", "Prof"}})})).toBool());
    QVERIFY(BusReply::value(call("/PROJ_LIST", "setValue",
                                 {"Alpha", "cableSet", QVariant::fromValue(QDBusVariant("C"))})).toBool());
    QVERIFY(BusReply::value(call("/PROJ_NAME", "setValue", {"Alpha"})).toBool());
    QCOMPARE(value("/CBL_SET_NAME_PROJ").toString(), QString("C"));
    QCOMPARE(value("/LBL_PROJ").toString(), QString("Fiber 1"));
    QCOMPARE(value("/TEST_PRF_NAME_PROJ").toString(), QString("Prof"));
    QCOMPARE(BusReply::value(call("/TEST_CFG_LIST_PROJ", "getAllKeys")).toStringList(), QStringList{"EXMP"});
    QTRY_COMPARE(BusReply::value(call("/LBL_LIST_PROJ", "getAllKeys")).toStringList(),
                 (QStringList{"Fiber 1", "Fiber 2"}));
    QTRY_VERIFY(!value("/LBL_LIST_PROJ_EVAL", {"Fiber 1", "labelDetailMap"}).toString().isEmpty());

    QVERIFY(root.writeFile("/norv/demo/exmp.xml", "<demo/>"));
    start(example, EXAMPLEMEAS_PROGRAM, {root.path("/norv/demo/exmp.xml")}, "/var/log/examplemeas.log");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered("com.norv.wyx.app.exmp"), 10000);
    RemoteCommandInterface exmp("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    auto available = [] {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.exmp", "/STOR_AVLB", iface, "getValue");
        return plain(BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000))).toBool();
    };
    // Its settings answer on the bus before it takes commands: it is ready once it reports that it
    // runs (as every client of a measuring program waits for it).
    auto status = [] {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ", iface,
                                                        "getMeasApplicationStatus");
        return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Running"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(available(), 10000);
    // An answer that never came reads "" too: each command must have been answered.
    QCOMPARE(exmp.executeCommand(":STOR:IMM", {}, &ok), QString());
    QVERIFY(ok);
    QCOMPARE(exmp.executeCommand(":STOR:IMM:REN", {"Alpha", "Fiber 1"}, &ok), QString());
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path(QString(storeDir) + "/Alpha/Fiber%201.000001.exm")), 10000);

    // The index books it under the label in its file-name form ...
    QTRY_VERIFY_WITH_TIMEOUT(BusReply::value(call("/STOR_TEST_RSLT_INFO", "getAllKeys",
                                                  {"Alpha"})).toStringList().contains("Fiber%201"), 10000);
    const QVariantMap entry = JsonFormatter::getSettingsMap(value("/STOR_TEST_RSLT_INFO", {"Alpha", "Fiber%201"}).toString());
    QCOMPARE(entry.value("appIds").toStringList(), QStringList{"EXMP"});
    const QVariantMap test = entry.value("EXMP").toMap().value("").toMap();
    QCOMPARE(test.value("fileName").toString(), QString("Fiber%201.000001.exm"));
    QVERIFY(test.value("timeStamp").toString() > QString("2000"));
    // ... and the evaluation of the label takes it.
    auto evaluated = [this] {
        return JsonFormatter::getSettingsMap(value("/LBL_LIST_PROJ_EVAL", {"Fiber 1", "labelDetailMap"}).toString())
            .value("EXMP").toMap().value("").toMap().value("fileName").toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(), QString("Fiber%201.000001.exm"), 10000);
    const QVariantMap detail =
        JsonFormatter::getSettingsMap(value("/LBL_LIST_PROJ_EVAL", {"Fiber 1", "labelDetailMap"}).toString());
    QCOMPARE(detail.value("testCountTarget").toInt(), 1);
    QCOMPARE(detail.value("testResult").toString(), test.value("testResult").toString() == "PASS" ? QString("PASS")
                                                    : test.value("testResult").toString() == "FAIL" ? QString("FAIL")
                                                                                                     : QString("INVALID"));

    // Deleting the result through the example process empties the label's entry.
    QCOMPARE(exmp.executeCommand(":STOR:DEL", {"Alpha", "Fiber 1", "000001"}, &ok), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!BusReply::value(call("/STOR_TEST_RSLT_INFO", "getAllKeys",
                                                   {"Alpha"})).toStringList().contains("Fiber%201"), 10000);
}

void tst_ProjectsBus::removingTheActiveProject()
{
    QVERIFY(root.writeFile(QString(storeDir) + "/Alpha/Other.000001.exm", "APPNAME\nEXMP\nTIMESTAMP\n2026-01-01T00:00:00\n"));
    QCOMPARE(command(":PROJ:DEL", {"Alpha"}), QString());
    QCOMPARE(value("/PROJ_NAME").toString(), QString("default"));
    QVERIFY(!QFileInfo::exists(root.path(QString(storeDir) + "/Alpha")));
    QCOMPARE(BusReply::value(call("/STOR_TEST_RSLT_INFO", "isKeyAvailable", {"Alpha"})), QVariant(false));
    QCOMPARE(BusReply::value(call("/CBL_SET_LISTS", "isKeyAvailable", {"Alpha"})), QVariant(false));
    QCOMPARE(BusReply::value(call("/LBL_LISTS", "isKeyAvailable", {"Alpha"})), QVariant(false));
    QCOMPARE(value("/CBL_SET_NAME_PROJ"), QVariant(QString()));
    QTRY_COMPARE(BusReply::value(call("/LBL_LIST_PROJ", "getMapSize")).toInt(), 0);
}

void tst_ProjectsBus::deleteAllAndTestHook()
{
    QVERIFY(root.writeFile(QString(storeDir) + "/default/x.000001.exm", "x"));
    QVERIFY(root.writeFile(QString(storeDir) + "/Beta/y.000001.exm", "y"));
    QCOMPARE(command(":PROJ:ALL:DEL"), QString());
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "getAllKeys")).toStringList(), QStringList{"default"});
    QCOMPARE(folders(), QStringList{"default"});
    QVERIFY(QDir(root.path(QString(storeDir) + "/default")).entryList(QDir::Files).isEmpty());

    // The test hook: nothing, then "project1" with its cable set, then a label of the active list.
    QCOMPARE(command(":WIFI:TEST"), QString());
    QCOMPARE(value("/PROJ_NAME").toString(), QString("default"));
    QCOMPARE(command(":WIFI:TEST"), QString());
    QCOMPARE(BusReply::value(call("/PROJ_LIST", "getValue", {"project1"})).value<QDBusArgument>().currentType(),
             int(QDBusArgument::MapType));
    QCOMPARE(value("/PROJ_LIST", {"project1", "cableSet"}).toString(), QString("CableSet2"));
    QVERIFY(QFileInfo(root.path(QString(storeDir) + "/project1")).isDir());
    QCOMPARE(command(":WIFI:TEST"), QString());
    QCOMPARE(BusReply::value(call("/LBL_LIST_PROJ", "getAllKeys")).toStringList().size(), 1);
    QCOMPARE(command(":WIFI:TEST"), QString());
}

QTEST_GUILESS_MAIN(tst_ProjectsBus)
#include "tst_projectsbus.moc"
