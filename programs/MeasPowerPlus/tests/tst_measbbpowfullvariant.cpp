#include "devdatamgrbbpowfull.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

// The broadband meter on the second hardware variant (hardware version 4820-7003): its own
// device data, its own MCU init commands, the power-meter selection and the head temperature
// sensor; then on optics the system hands between programs, where each activation sets the MCU
// up again.
class tst_MeasBbpowFullVariant : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasBbpowFullVariant()
        : MeasProcessFixture("bbpowfull")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondVariant_usesItsDeviceDataAndSensor();
    void deviceDataSection_switches();
    void sharedOptics_activationSetsTheMcuUpAgain();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        QString error;
        RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok, &error);
        return ok ? reply : QStringLiteral("Parser Error: ") + error;
    }

    QByteArray output;
};

void tst_MeasBbpowFullVariant::initTestCase()
{
    QVERIFY(prepareInstrument("4820"));
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrBbpowFull second("/norv/calibfs/ConfigFile_bbpowfull2nd.dat");
        second.setValue("cWl1", 850);
        second.setValue("cWl2", 1300);
        second.setValue("wlMin", 800);
        second.setValue("wlMax", 1700);
        second.setValue("powValMin", -60.0);
        second.setValue("powValMax", 5.0);
        second.setValue("measUpdTime", 300);
        for (const char *key : {"gr1", "gr2", "gr3", "gr4", "gr5"})
            second.setValue(key, OpticsModel::RangeOffsetDb);
    }
    QVERIFY(startSystem("4820/5"));
    standIn.setQuiet("/DEV_DATA_HW_VER_NUMB", "", "4820-7003-B2");
    optics.setTmp75Temperature(301);
    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasPowerPlus"));
}

void tst_MeasBbpowFullVariant::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasBbpowFullVariant::secondVariant_usesItsDeviceDataAndSensor()
{
    QCOMPARE(get("/SENS_WLEN_TBL", "getAllKeys").toStringList(), (QStringList{"850", "1300"}));
    QCOMPARE(get("/SENS_POW_REF_WLEN1", "getMinValue").toDouble(), -60.0);
    QCOMPARE(command(":CAL:DEV:DATA:SECT?"), QString("2"));
    QVERIFY(waitFor([this] { return qAbs(get("/MCU_TEMP", "getValue").toDouble() - 30.1) < 1e-9; }));
    QVERIFY(peer.receivedLines().contains("P1P1001,1")); // power meter 1 selected
    QVERIFY(QFile::exists(root.path("/var/tmp/initCommands2nd.txt")));
    QVERIFY(!QFile::exists(root.path("/var/tmp/initCommands.txt")));
}

void tst_MeasBbpowFullVariant::deviceDataSection_switches()
{
    QCOMPARE(command(":CAL:DEV:DATA:SECT", {"1"}), QString());
    QCOMPARE(command(":CAL:DEV:DATA:SECT?"), QString("1"));
    QCOMPARE(get("/DEV_DATA_CAL_WLEN1", "getValue").toInt(), 1310);
    QCOMPARE(command(":CAL:DEV:DATA:SECT", {"3"}), QString("Parser Error: -100"));
    QCOMPARE(command(":CAL:DEV:DATA:SECT?"), QString("1"));
    QCOMPARE(command(":CAL:DEV:DATA:SECT", {"2"}), QString());
    QCOMPARE(get("/DEV_DATA_CAL_WLEN1", "getValue").toInt(), 850);
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
}

void tst_MeasBbpowFullVariant::sharedOptics_activationSetsTheMcuUpAgain()
{
    // "41" is not the instrument "4820": the optics are shared, the program starts parked
    MeasProcessTest::stopProgram(process);
    QVERIFY(prepareInstrument("\"41,4101\""));
    output.clear();
    QVERIFY(startProgram("MeasPowerPlus"));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    const QByteArray line = "(DEV) void MeasBbpowFull::actDeactMeasurement() : HW4820_7003 : Mcu wieder neu setzen und selectWattage(1)";
    for (int round = 0; round < 2; ++round) {
        const int marked = output.size();
        const int selections = peer.receivedLines().count("P1P1001,1");
        giveGroupTo("bbpowfull");
        QVERIFY(waitFor([this] { return driverState().startsWith("holder=bbpowfull lock=1 "); }));
        QVERIFY2(waitFor([&] { return output.mid(marked).contains(line); }), output.mid(marked).constData());
        // after the switch to the active state, with the power meter selected again
        const QByteArray since = output.mid(marked);
        QVERIFY(since.indexOf("Switch application to active state") < since.indexOf(line));
        QVERIFY(waitFor([&] { return peer.receivedLines().count("P1P1001,1") > selections; }));
        QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
        // another program takes the optics: this one lets them go
        giveGroupTo("loss");
        QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
        QVERIFY(waitFor([this] { return !get("/MEAS_ACT", "getValue").toBool(); }));
    }
}

QTEST_GUILESS_MAIN(tst_MeasBbpowFullVariant)
#include "tst_measbbpowfullvariant.moc"
