#include "devdatamgrlaser.h"
#include "losstestactioncontainer.h"
#include "losstestresultcontainer.h"
#include "losstestsetupcontainer.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

// The loss test GUI's containers against the real loss meter on the test's bus (the simulated
// optics join its own source to its meter through a fiber): the property table, the laser menu
// with the output of each laser, the wavelength table, the result texts, the reference and the
// stored-result rows.
class tst_LossTestContainers : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_LossTestContainers()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void properties_read_data();
    void properties_read();
    void laserMenu_namesTheOutput();
    void referenceAndResults();
    void storedRows();

private:
    QList<QObject *> rows(const char *model) const { return setup->property(model).value<QList<QObject *>>(); }

    LossTestActionContainer *actions = nullptr;
    LossTestSetupContainer *setup = nullptr;
    LossTestResultContainer *results = nullptr;
};

void tst_LossTestContainers::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("wlOut1", 3);
        laser.setValue("mtOut1", 0);
    }
    MeasProcessTest::seedMeterCalibration();
    QVERIFY(startSystem("4820/0815"));
    QVERIFY(startProgram("MeasAttenuation"));
    actions = new LossTestActionContainer;
    setup = new LossTestSetupContainer(actions);
    results = new LossTestResultContainer(setup);
}

void tst_LossTestContainers::cleanupTestCase()
{
    delete results;
    delete setup;
    delete actions;
    MeasProcessTest::stopProgram(process);
}

void tst_LossTestContainers::properties_read_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("outputNumber") << "outputNumber" << QVariant(1);
    QTest::newRow("wlenNumber") << "wlenNumber" << QVariant(2);
    QTest::newRow("wlen2") << "wlen2" << QVariant(1550);
    QTest::newRow("wlen4") << "wlen4" << QVariant(0);
    QTest::newRow("wlen") << "wlen" << QVariant(QStringList{"1310", "1550"});
    QTest::newRow("outputWlen1") << "outputWlen1" << QVariant(1);
    QTest::newRow("outputWlen3") << "outputWlen3" << QVariant(0);
    QTest::newRow("enableWlen1") << "enableWlen1" << QVariant(true);
    QTest::newRow("enableAvailableWlen2") << "enableAvailableWlen2" << QVariant(true);
    QTest::newRow("enableAvailableWlen3") << "enableAvailableWlen3" << QVariant(false);
    QTest::newRow("output1Name") << "output1Name" << QVariant("SM");
    QTest::newRow("output2Name") << "output2Name" << QVariant("-");
    QTest::newRow("outputNameWlen2") << "outputNameWlen2" << QVariant("SM");
    QTest::newRow("outputNameWlen3") << "outputNameWlen3" << QVariant("--");
    QTest::newRow("measMode") << "measMode" << QVariant("Relative");
    QTest::newRow("referenceWlen1") << "referenceWlen1" << QVariant("+00.00");
    QTest::newRow("referenceMin") << "referenceMin" << QVariant(-70.0);
    QTest::newRow("limitMax") << "limitMax" << QVariant(80.0);
    QTest::newRow("storageHideLinkData") << "storageHideLinkData" << QVariant(false);
}

void tst_LossTestContainers::properties_read()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QCOMPARE(setup->property(property.toLatin1().constData()), expected);
}

void tst_LossTestContainers::laserMenu_namesTheOutput()
{
    QCOMPARE(rows("laserSelectionModel").size(), 2);
    QCOMPARE(rows("laserSelectionModel").at(0)->property("selectionName").toString(), QString("1310 nm (Port SM)"));
    QCOMPARE(rows("laserSelectionModel").at(0)->property("buttonType").toString(), QString("bool"));
    QSignalSpy menu(setup, SIGNAL(laserSelectionModelChanged()));
    QVERIFY(setup->setProperty("enableWlen1", false));
    QVERIFY(menu.wait(5000));
    QVERIFY(!rows("laserSelectionModel").at(0)->property("checked").toBool());
    QVERIFY(setup->setProperty("enableWlen1", true));
    QVERIFY(waitFor([this] { return rows("laserSelectionModel").at(0)->property("checked").toBool(); }));
    QCOMPARE(rows("wavelengthTableModel").size(), 2);
    setup->setLimit(1550, 4.5);
    QVERIFY(waitFor([this] { return rows("wavelengthTableModel").at(1)->property("limit").toString() == "+04.50"; }));
    QCOMPARE(setup->property("thrsPassWlen2").toString(), QString("+04.50"));
}

void tst_LossTestContainers::referenceAndResults()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QCOMPARE(results->powerLevelDbWlen1(), QString("--"));
    QSignalSpy laser(setup, SIGNAL(enableLaserChanged()));
    QVERIFY(setup->setProperty("enableLaser", true));
    QVERIFY(laser.wait(5000));
    QVERIFY(waitFor([this] { return optics.sequenceOn() && get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() == 1; }));
    QSignalSpy busy(setup, SIGNAL(referencingBusyChanged()));
    actions->Abs2Ref();
    QVERIFY(waitFor([this] { return !setup->property("referencingBusy").toBool() && setup->property("referenceWlen1").toString() == "-03.00"; }, 20000));
    QVERIFY(busy.count() >= 1);
    optics.setAttenuationDb(6.5);
    QVERIFY(waitFor([this] { return results->powerLevelDbWlen1() == "+06.50" && results->powerLevelDbWlen2() == "+06.50"; }));
    QVERIFY(waitFor([this] { return results->thrsEvalWlen2() == "FAIL"; }));
    // a source with one output: the process refuses, the container goes on
    actions->changeToOutput(-1);
    QCOMPARE(setup->property("enabledOutput").toInt(), get("/SOUR_ENAB_OUTP", "getValue").toInt());
}

void tst_LossTestContainers::storedRows()
{
    RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    remote.executeCommand(":STOR:WR", {"Proj1", "FIB.A"}, &ok);
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return rows("storageModel").size() == 2; }, 15000));
    for (QObject *row : rows("storageModel")) {
        QCOMPARE(row->property("fiberID").toString(), QString("FIB.A"));
        QCOMPARE(row->property("powerDb").toString(), QString("+06.50"));
        QCOMPARE(row->property("reference").toString(), QString("-03.00"));
        QVERIFY(row->property("timeStamp").toString() != "--");
    }
}

QTEST_GUILESS_MAIN(tst_LossTestContainers)
#include "tst_losstestcontainers.moc"
