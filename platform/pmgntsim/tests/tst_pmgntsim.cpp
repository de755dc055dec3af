#include "devdatamgr.h"
#include "resultintinterface.h"
#include "servicename.h"
#include "setupboolinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The power-management stand-in as the system process sees it: its service, /PMGNT_OBJECT,
// /MAIN_VLTG_LOW and /POW_SPLY_CON, scripted through /PMGNT_SIM.
class tst_PmgntSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void supplyDataFollowsScript_data();
    void supplyDataFollowsScript();
    void lowVoltageIsAnnounced();
    void callsAreRecordedAndFailuresScripted();
    void batteryAsTheGuisReadIt();
    void identityAsEveryProcess();
    void answersStandbyAndTerminate();

private:
    QDBusMessage call(const QString &path, const QString &iface, const QString &method, const QVariantList &args = {});
    QVariantList supplyData();

    TempInstrumentRoot root;
    QProcess process;
};

static const char service[] = "com.norv.wyx.app.pmgnt";

QDBusMessage tst_PmgntSim::call(const QString &path, const QString &iface, const QString &method,
                                const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
}

QVariantList tst_PmgntSim::supplyData()
{
    const QDBusMessage reply = call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "getPowerSupplyData");
    QVariantList plain;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return plain;
    const QVariantList list = qdbus_cast<QVariantList>(reply.arguments().value(0).value<QDBusArgument>());
    for (const QVariant &v : list)
        plain << (v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v);
    return plain;
}

void tst_PmgntSim::initTestCase()
{
    // The instrument's identity, as the system process's device data and the version file hold it.
    QVERIFY(root.mkpath("/norv/calibfs"));
    {
        DevDataMgr system(DevDataMgr::getSystemConfigFileName());
        QVERIFY(system.setValue("FamilyName", "FOT-930"));
        QVERIFY(system.setValue("FamilyNumber", "4820/12"));
        QVERIFY(system.setValue("SerialNumb", "12345678"));
    }
    QVERIFY(root.writeFile("/var/tmp/version.txt", "2.4.1"));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(root.path("/pmgntsim.log"));
    process.start(PMGNTSIM_PROGRAM, QStringList());
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);
    QTRY_COMPARE(call("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "getMeasApplicationStatus").arguments().value(0).toString(),
                 QString("Running"));
}

void tst_PmgntSim::cleanupTestCase()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

void tst_PmgntSim::supplyDataFollowsScript_data()
{
    QTest::addColumn<bool>("supply");
    QTest::addColumn<bool>("low");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("battery") << false << false << 3 << QVariantList{0, false, false};
    QTest::newRow("supply") << true << false << 3 << QVariantList{0, true, false};
    QTest::newRow("low voltage") << false << true << 3 << QVariantList{0, false, true};
    QTest::newRow("short reply") << true << false << 2 << QVariantList{0, true};
    QTest::newRow("empty reply") << true << false << 0 << QVariantList{};
}

void tst_PmgntSim::supplyDataFollowsScript()
{
    QFETCH(bool, supply);
    QFETCH(bool, low);
    QFETCH(int, size);
    QFETCH(QVariantList, expected);
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupply", {supply});
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setLowVoltage", {low});
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupplyReplySize", {size});
    QCOMPARE(supplyData(), expected);
    ResultIntInterface connected(service, "/POW_SPLY_CON", QDBusConnection::sessionBus());
    QCOMPARE(connected.getValue().value(), supply ? 1 : 0);
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupplyReplySize", {3});
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setLowVoltage", {false});
}

void tst_PmgntSim::lowVoltageIsAnnounced()
{
    SetupBoolInterface low(service, "/MAIN_VLTG_LOW", QDBusConnection::sessionBus());
    QSignalSpy spy(&low, SIGNAL(setupChanged(bool)));
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setLowVoltage", {true});
    QVERIFY(spy.wait());
    QCOMPARE(spy.first().first().toBool(), true);
    QCOMPARE(low.getValue().value(), true);
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setLowVoltage", {false});
}

void tst_PmgntSim::callsAreRecordedAndFailuresScripted()
{
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "clearCalls");
    QCOMPARE(call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "setRebootMode", {2}).type(), QDBusMessage::ReplyMessage);
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "failNext", {"refreshPmgntLeds"});
    QCOMPARE(call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "refreshPmgntLeds").type(), QDBusMessage::ErrorMessage);
    QCOMPARE(call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "refreshPmgntLeds").type(), QDBusMessage::ReplyMessage);
    call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "resetPmicChargeTimer");
    QCOMPARE(call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "calls").arguments().value(0).toStringList(),
             (QStringList{"setRebootMode 2", "refreshPmgntLeds", "refreshPmgntLeds", "resetPmicChargeTimer"}));

    // A long standby asks for the supply every few seconds: the record keeps the latest calls,
    // a bounded number of them.
    for (int i = 0; i < 300; ++i)
        call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "getPowerSupplyData");
    call("/PMGNT_OBJECT", "com.norv.wyx.MeasApplInterface", "setRebootMode", {6});
    const QStringList calls = call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "calls").arguments().value(0).toStringList();
    QCOMPARE(calls.size(), 256);
    QCOMPARE(calls.last(), QString("setRebootMode 6"));
    QCOMPARE(calls.first(), QString("getPowerSupplyData"));
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "clearCalls");
}

// The battery under the one set of names the GUIs' status bar reads: charge in percent, charge
// mode ("NoCharge" while not charging) and battery type; no second set beside it.
void tst_PmgntSim::batteryAsTheGuisReadIt()
{
    const auto text = [this](const char *path) {
        return call(path, "com.norv.wyx.MeasApplInterface", "getString").arguments().value(0).toString();
    };
    QCOMPARE(text("/BATT_CHRG_MODE"), QString("NoCharge"));
    QCOMPARE(text("/BATT_TYPE"), QString("LiIon"));
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setBattery", {42});
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setChargeMode", {2});
    ResultIntInterface percent(service, "/BATT_CAP_PERC", QDBusConnection::sessionBus());
    QCOMPARE(percent.getValue().value(), 42);
    QCOMPARE(text("/BATT_CHRG_MODE"), QString("Fast"));
    call("/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setChargeMode", {0});
    QCOMPARE(text("/BATT_CHRG_MODE"), QString("NoCharge"));
    for (const char *other : {"/BATT_CAP", "/CHRG_MODE"})
        QCOMPARE(call(other, "com.norv.wyx.MeasApplInterface", "getString").type(), QDBusMessage::ErrorMessage);
}

// "*IDN?" names the maker and the instrument's identity (family name and number, serial number,
// software version), the same fields that /LOC_IDN_INFO holds.
void tst_PmgntSim::identityAsEveryProcess()
{
    const QDBusMessage reply = call("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "executeRemoteCommand",
                                    {"*IDN?", QString(), QString(), QString(), QString()});
    QCOMPARE(reply.arguments().value(0).toString(), QString("Norvatec,FOT-930,4820/12,12345678,2.4.1"));
    QCOMPARE(call("/LOC_IDN_INFO", "com.norv.wyx.MeasApplInterface", "getString").arguments().value(0).toString(),
             QString("FOT-930,4820/12,12345678,2.4.1"));
}

void tst_PmgntSim::answersStandbyAndTerminate()
{
    QDBusMessage standby = QDBusMessage::createSignal("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "standbyRequested");
    // The stand-in follows the broadcasts of the system service only: own that name here.
    QVERIFY(registerServiceName(QDBusConnection::sessionBus(), "com.norv.wyx.app.system"));
    QDBusConnection::sessionBus().send(standby);
    QTRY_COMPARE(call("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "getMeasApplicationStatus").arguments().value(0).toString(),
                 QString("ReadyForStandby"));
    call("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "terminateMeasApplication");
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(tst_PmgntSim)
#include "tst_pmgntsim.moc"
