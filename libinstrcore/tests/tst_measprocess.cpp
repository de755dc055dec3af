#include "busreply.h"
#include "commandstubs.h"
#include "remotecommandinterface.h"
#include "resultdoubleinterface.h"
#include "setupboolinterface.h"
#include "standinclient.h"
#include "storageelemsmapinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSet>
#include <QTest>

// The example measurement program, started as a real process on the test's bus with the
// system stand-in: it starts, answers commands through the remote-command proxy, stores a
// result file into a project, cycles its demo values and stops on request.
class tst_MeasProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsAndReachesRunning();
    void answersCommandsThroughProxy();
    void storesResultIntoProject();
    void demoValuesCycle();
    void rstResetsThroughSystem();
    void terminatesAndStoresSetups();

private:
    QString status() const;

    TempInstrumentRoot root;
    CommandStubs stubs;
    StandInClient standIn;
    QProcess process;
    RemoteCommandInterface *remote = nullptr;
};

static const char demoFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<demo>
  <result id="/EXMP_POW">
    <values><value>-10.5</value><value>-11.0</value><value>-10.8</value></values>
  </result>
</demo>
)";

void tst_MeasProcess::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/Proj1"));
    QVERIFY(root.writeFile("/norv/demo/exmp.xml", demoFile));
    // The program's shell tools are recording stand-ins (found first on PATH).
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                    "ubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationDirPath() + "/examplemeas", {root.path("/norv/demo/exmp.xml")});
    QVERIFY(process.waitForStarted(5000));
    remote = new RemoteCommandInterface("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
}

void tst_MeasProcess::cleanupTestCase()
{
    delete remote;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QString tst_MeasProcess::status() const
{
    const QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ",
                                                          "com.norv.wyx.MeasApplInterface", "getMeasApplicationStatus");
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 2000)).toString();
}

void tst_MeasProcess::startsAndReachesRunning()
{
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Running"), 10000);
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("com.norv.wyx.app.exmp"));
    // The kernel driver node is missing in simulation: reported, the process runs on.
    QVERIFY(QFile::exists(root.path("/var/log/ExtendedRcCommands.exmp")));
}

void tst_MeasProcess::answersCommandsThroughProxy()
{
    bool ok = false;
    QString code;
    QVERIFY(remote->executeCommand("*IDN?", {}, &ok, &code).startsWith("Norvatec,"));
    QVERIFY(ok);
    QCOMPARE(remote->executeCommand(":EXMP:PING?", {}, &ok), QString("pong"));
    QCOMPARE(remote->executeCommand(":APP:LOCK", {"GUI"}, &ok), QString());
    QCOMPARE(remote->executeCommand(":APP:LOCK:OWN?", {}, &ok), QString("GUI"));
    QCOMPARE(remote->executeCommand(":NO:SUCH", {}, &ok, &code), QString());
    QVERIFY(!ok);
    QCOMPARE(code, QString("-113"));
    QCOMPARE(remote->executeCommand(":EVAL:FILE:NAME?", {"a/b"}, &ok), QString("false"));
}

void tst_MeasProcess::storesResultIntoProject()
{
    SetupBoolInterface available("com.norv.wyx.app.exmp", "/STOR_AVLB", QDBusConnection::sessionBus());
    QTRY_VERIFY_WITH_TIMEOUT(available.getValue().value(), 5000);
    bool ok = false;
    QCOMPARE(remote->executeCommand(":STOR:WR", {"Proj1", "Trace1"}, &ok), QString());
    QVERIFY(ok);
    // the reserve is read where the store goes: the project's own folder
    QCOMPARE(stubs.calls("df"), (QList<QStringList>{{"-k", root.path("/norv/datafs/external/storage/Proj1")}}));
    const QString path = "/norv/datafs/external/storage/Proj1/Trace1.000001.exm";
    QVERIFY(QFile::exists(root.path(path)));
    const QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
    QCOMPARE(lines.mid(0, 4), (QStringList{"APPNAME", "exmp", "VERSION", "1.00"}));
    QCOMPARE(lines.at(9), QString("Trace1"));
    QCOMPARE(lines.at(22), QString("/EXMP_POW"));
    const QString reply = remote->executeCommand(":STOR:RD?", {"Proj1", "Trace1", "000001"}, &ok);
    QVERIFY(reply.startsWith("APPNAME,exmp;VERSION,1.00;"));
    QVERIFY(reply.contains("RESOURCES,\"Trace1.000001.exm\";LABEL,\"Trace1\";"));
    QCOMPARE(remote->executeCommand(":STOR:RSLT:CNT?", {}, &ok), QString("1"));
    StorageElemsMapInterface names("com.norv.wyx.app.exmp", "/STOR_NAMES", QDBusConnection::sessionBus());
    QCOMPARE(names.getValues().value(), QStringList{"Trace1.000001"});
    QTRY_VERIFY(!standIn.callsMatching("/STOR_LNK_CNT setValue(EXMP").isEmpty());
}

void tst_MeasProcess::demoValuesCycle()
{
    ResultDoubleInterface power("com.norv.wyx.app.exmp", "/EXMP_POW", QDBusConnection::sessionBus());
    QSet<double> seen;
    QElapsedTimer timer;
    timer.start();
    while (seen.size() < 3 && timer.elapsed() < 10000) {
        const QDBusReply<double> value = power.getValue();
        if (value.isValid())
            seen.insert(value.value());
        QTest::qWait(50);
    }
    QCOMPARE(seen, (QSet<double>{-10.5, -11.0, -10.8}));
}

void tst_MeasProcess::rstResetsThroughSystem()
{
    standIn.clearCalls();
    bool ok = false;
    QCOMPARE(remote->executeCommand("*RST", {}, &ok), QString());
    QVERIFY(ok);
    // The system answers the signal by resetting every application; each removes its entry.
    QTRY_VERIFY(standIn.callsMatching("/RST_AVLB_APPS removeItem(com.norv.wyx.app.exmp)").size() == 1);
    QCOMPARE(standIn.callsMatching("reset "), QStringList{"reset com.norv.wyx.app.exmp"});
    QCOMPARE(standIn.call("/RST_AVLB_APPS", "isKeyAvailable", {"com.norv.wyx.app.exmp"}).toBool(), false);
}

void tst_MeasProcess::terminatesAndStoresSetups()
{
    const QString setupFile = root.path("/norv/datafs/external/EXMP/settings/SetupStoreFile_exmp.txt");
    QFile::remove(setupFile);
    const QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ",
                                                          "com.norv.wyx.MeasApplInterface", "terminateMeasApplication");
    QCOMPARE(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFile::exists(setupFile));
}

QTEST_GUILESS_MAIN(tst_MeasProcess)
#include "tst_measprocess.moc"
