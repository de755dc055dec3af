#include "busreply.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The laser source as a real process with the simulated kernel drivers, the system stand-in
// and the MCU peer with its optics model: the laser switch and the wavelength selection light
// the lasers of the model.
class tst_MeasLaser : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasLaser()
        : MeasProcessFixture("laser")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void components_fromDeviceData();
    void laserSwitch_lightsTheSelectedLasers();
    void lastWavelengthDeselected_switchesTheLaserOff();
    void wholeSelection_switchesEachLaser();
    void testMcuCommand_onlyInTestMode();
    void serialMode_reportsTheLitWavelength();

private:
    bool lit(int laser) const { return optics.receivedDbm(laser) > -100.0; }
};

void tst_MeasLaser::initTestCase()
{
    QVERIFY(prepareInstrument("4820"));
    MeasProcessTest::seedTwoLaserSource(-13.0, -3.0, 400);
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("measUpdTime", 400);
        for (int n = 1; n <= 2; ++n)
            laser.setValue(qPrintable(QString("srcALFW%1").arg(n)), 270.0 + n);
    }
    QVERIFY(startSystem("4820/2", QString()));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasEmitter"));
}

void tst_MeasLaser::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLaser::components_fromDeviceData()
{
    QCOMPARE(list("/SOUR_WLEN"), (QVariantList{1310, 1550}));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, true}));
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 1);
    QCOMPARE(get("/SOUR_NAME_OUTP2", "getValue").toString(), QString("-"));
    // auto-lambda is on: the power settings sit 3 dB below the calibrated range
    QCOMPARE(get("/SOUR_POW_WLEN1", "getMaxValue").toDouble(), -6.0);
    QVERIFY(!get("/OUTP_POW_ADJ", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    // the tick writes the supply currents: -1 where there is no laser
    QVERIFY(waitFor([this] { return get("/LSR_SPLY_CURR", "getValues").toList().mid(2) == QVariantList{-1, -1}; }));
    QCOMPARE(get("/CPLR_OUTP_INFO", "getValue").toString(), QString("N/A"));
    QVERIFY(KernelDriverSimulator::control("kvx410_drv state").startsWith("holder=laser "));
}

void tst_MeasLaser::laserSwitch_lightsTheSelectedLasers()
{
    QVERIFY(!lit(0) && !lit(1));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return lit(0) && lit(1); }));
    // the power setting reaches the laser's DAC inside the calibrated range
    QVERIFY(get("/SOUR_POW_WLEN1", "setValue", {-7.0}).toBool());
    QVERIFY(waitFor([this] { return optics.dacValues().at(0) > 400 && optics.dacValues().at(0) < 4095; }));
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 0, 0}).toBool());
    QVERIFY(waitFor([this] { return !lit(0) && lit(1); }));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 1);
}

void tst_MeasLaser::lastWavelengthDeselected_switchesTheLaserOff()
{
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 1}).toBool());
    QVERIFY(waitFor([this] { return !lit(1); }));
    QVERIFY(waitFor([this] { return !get("/SOUR_ENAB_LSR", "getValue").toBool(); }));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 0);
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 0);
}

// The selection written as one list (the remote command's block form): every wavelength it
// changes is switched, and the setting never says off for a laser that is on.
void tst_MeasLaser::wholeSelection_switchesEachLaser()
{
    auto write = [this](const QVariantList &selection) {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.laser", "/SOUR_ENAB_WLEN",
                                                        "com.norv.wyx.MeasApplInterface", "setValue");
        m.setArguments({QVariant::fromValue(selection)});
        return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000)).toBool();
    };
    QVERIFY(write({true, true}));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return lit(0) && lit(1); }));
    QVERIFY(write({true, false}));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, false}));
    QVERIFY(waitFor([this] { return lit(0) && !lit(1); }));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 1);
    QVERIFY(write({false, true}));
    QVERIFY(waitFor([this] { return !lit(0) && lit(1); }));
    // not a selection of this source: refused, nothing switched
    QVERIFY(!write({true, false, true}));
    QVERIFY(!write({1, 0}));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{false, true}));
    QVERIFY(!lit(0) && lit(1));
    QVERIFY(write({false, false}));
    QVERIFY(waitFor([this] { return !lit(0) && !lit(1); }));
    QVERIFY(waitFor([this] { return !get("/SOUR_ENAB_LSR", "getValue").toBool(); }));
}

void tst_MeasLaser::testMcuCommand_onlyInTestMode()
{
    auto command = [this](const QString &cmd) {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.laser", "/MEAS_APPL_OBJ",
                                                        "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
        m.setArguments({":TEST:MCU:CMD", cmd, "1000", "", ""});
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).arguments().value(0).toString();
    };
    QCOMPARE(command("S1T0"), QString("Parser Error: -221"));
    QVERIFY(get("/TEST_MODE", "setValue", {true}).toBool());
    QCOMPARE(command("S1T0"), QString());
    QVERIFY(get("/TEST_MCU_RESP", "getValue").toString().startsWith("S1A2001,"));
    QCOMPARE(command("S1T0\rL0O1001,45"), QString("Parser Error: -221")); // one line only
    QVERIFY(get("/TEST_MODE", "setValue", {false}).toBool());
    QCOMPARE(get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":CAL:DATA:ACT", "", "", "", ""}).toString(), QString());
}

void tst_MeasLaser::serialMode_reportsTheLitWavelength()
{
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 1}).toBool());
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(get("/AUTO_LMBD_MODE", "setValue", {0}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    QSet<int> seen;
    QVERIFY(waitFor([&] {
        seen << get("/SER_MODE_ACT_WLEN", "getValue").toInt();
        return seen.contains(1310) && seen.contains(1550);
    }));
    QVERIFY(get("/AUTO_LMBD_MODE", "setValue", {1}).toBool());
    QVERIFY(waitFor([this] { return !optics.sequenceOn() && lit(0) && lit(1); }));
    QCOMPARE(get("/SER_MODE_ACT_LSR", "getValue").toInt(), 0);
    QCOMPARE(get("/SER_MODE_ACT_WLEN", "getValue").toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_MeasLaser)
#include "tst_measlaser.moc"
