#include "commandstubs.h"
#include "devdatamgrlaser.h"
#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "measprocessfixture.h"
#include "opticsmodel.h"
#include "remotecommandinterface.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The loss meter on a source with a single-mode and a multimode output (two outputs, four
// wavelengths): the enabled output follows the selection, and :CHG:ENAB:OUTP moves the selection
// to the other output's wavelengths.
class tst_MeasLossDualOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void group_builtForTwoOutputs();
    void changeOutput_movesTheSelection();
    void selection_ofTheOtherOutput_isAlone();

private:
    QVariant get(const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.loss", path, method, args);
    }
    QVariantList list(const QString &path) const { return get(path, "getValue", {0, -1}).toList(); }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }

    TempInstrumentRoot root;
    CommandStubs stubs;
    StandInClient standIn;
    KernelDriverSimulatorProcess sim;
    McuPeer peer;
    OpticsModel optics;
    QProcess process;
    RemoteCommandInterface *remote = nullptr;
};

void tst_MeasLossDualOutput::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/Proj1"));
    QVERIFY(root.writeFile("/norv/datafs/settings/kvx410.conf", "[General]\nsingleApplicationInstruments=4820\n"));
    stubs.add("sync");
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("sourWlNumb", 4);
        laser.setValue("outNumb", 2);
        laser.setValue("wlOut1", 3);
        laser.setValue("wlOut2", 12);
        laser.setValue("mtOut1", 0);
        laser.setValue("mtOut2", 1);
        const int wavelengths[] = {1310, 1550, 850, 1300};
        for (int n = 1; n <= 4; ++n)
            laser.setValue(qPrintable(QString("vSrcW%1").arg(n)), wavelengths[n - 1]);
    }
    QVERIFY(MeasProcessTest::startHardware(sim, peer, optics));
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "4820/1");
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(MeasProcessTest::startProgram(process, "MeasAttenuation"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.loss"));
    remote = new RemoteCommandInterface("com.norv.wyx.app.loss", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
}

void tst_MeasLossDualOutput::cleanupTestCase()
{
    delete remote;
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLossDualOutput::group_builtForTwoOutputs()
{
    QCOMPARE(list("/SOUR_OUTP_WLEN"), (QVariantList{1, 1, 2, 2}));
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 1);
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getMaxValue").toInt(), 2);
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, false, false, false}));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 1);
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{true, true, false, false}));
    QCOMPARE(get("/SOUR_NAME_OUTP1", "getValue").toString(), QString("SM"));
    QCOMPARE(get("/SOUR_NAME_OUTP2", "getValue").toString(), QString("MM"));
}

void tst_MeasLossDualOutput::changeOutput_movesTheSelection()
{
    bool ok = false;
    QCOMPARE(remote->executeCommand(":CHG:ENAB:OUTP", {"2"}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return get("/SOUR_ENAB_OUTP", "getValue").toInt() == 2; }));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{false, false, true, false}));
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{false, false, true, true}));
    QVERIFY(waitFor([this] { return optics.selected() == QVector<bool>({false, false, true, false}); }));
    QCOMPARE(remote->executeCommand(":CHG:ENAB:OUTP", {"2"}, &ok), QString()); // already there
    QVERIFY(ok);
    remote->executeCommand(":CHG:ENAB:OUTP", {"3"}, &ok);
    QVERIFY(!ok);
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 2);
}

void tst_MeasLossDualOutput::selection_ofTheOtherOutput_isAlone()
{
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 3, 3}).toBool());
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{false, false, true, true}));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 2);
    // wavelength 1 leaves on the other output: it is selected alone and the output follows
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 0}).toBool());
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, false, false, false}));
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 1);
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{true, true, false, false}));
}

QTEST_GUILESS_MAIN(tst_MeasLossDualOutput)
#include "tst_measlossdualoutput.moc"
