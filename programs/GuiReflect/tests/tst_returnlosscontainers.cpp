#include "devdatamgrreturnloss.h"
#include "measprocessfixture.h"
#include "messagecapture.h"
#include "powerlevelformatter.h"
#include "returnlossactioncontainer.h"
#include "returnlossresultcontainer.h"
#include "returnlosssetupcontainer.h"
#include "lambdatableelement.h"
#include "listelements.h"
#include "storageelement.h"
#include "remotecommandinterface.h"

#include <QSignalSpy>

#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <limits>

// The return-loss GUI's result and action containers against the real return-loss meter on
// the test's bus: the texts of the live results, the user calibration that reports whether it
// was stored, normalizing, and a process that is not there.
class tst_ReturnLossContainers : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_ReturnLossContainers()
        : MeasProcessFixture("returnloss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void setupProperties_read_data();
    void setupProperties_read();
    void setupWrites_reachTheProcess();
    void menus_followTheProcess();
    void storedRows_showTheCalibration();
    void resultTexts_followTheProcess();
    void userCalibSave_reportsWhetherStored_data();
    void userCalibSave_reportsWhetherStored();
    void abs2Ref_normalizes();
    void processAbsent_dashesAndErrorBlock();

private:
    ReturnLossResultContainer *results = nullptr;
    ReturnLossActionContainer *actions = nullptr;
    ReturnLossSetupContainer *setup = nullptr;
};

void tst_ReturnLossContainers::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrReturnLoss head("/norv/calibfs/ConfigFile_returnloss.dat");
        head.setValue("measUpdTime", 350);
        head.setValue("refRFLT", std::pow(10.0, -0.75) - 1e-6);
        head.setValue("powValMax", 10.0);
        head.setValue("powValMin", -70.0);
    }
    optics.setReturnLossHead(true);
    optics.setFiberEndReflectanceDb(-20.0);
    QVERIFY(startSystem("4820/0815"));
    QVERIFY(startProgram("MeasReflect"));
    actions = new ReturnLossActionContainer;
    setup = new ReturnLossSetupContainer(actions);
    // the result texts need nothing of a setup container
    results = new ReturnLossResultContainer(nullptr);
}

void tst_ReturnLossContainers::cleanupTestCase()
{
    delete results;
    delete setup;
    delete actions;
    MeasProcessTest::stopProgram(process);
}

void tst_ReturnLossContainers::setupProperties_read_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("wlenNumber") << "wlenNumber" << QVariant(2);
    QTest::newRow("enabledWlenNumber") << "enabledWlenNumber" << QVariant(2);
    QTest::newRow("wlen1") << "wlen1" << QVariant(1310);
    QTest::newRow("wlen2") << "wlen2" << QVariant(1550);
    QTest::newRow("wlen3") << "wlen3" << QVariant(0);
    QTest::newRow("wlen") << "wlen" << QVariant(QStringList{"1310", "1550"});
    QTest::newRow("enableWlen2") << "enableWlen2" << QVariant(true);
    QTest::newRow("enableWlen4") << "enableWlen4" << QVariant(false);
    QTest::newRow("enableLaser") << "enableLaser" << QVariant(false);
    QTest::newRow("measMode") << "measMode" << QVariant("Relative");
    QTest::newRow("referenceWlen1") << "referenceWlen1" << QVariant("-60.00");
    QTest::newRow("referenceMin") << "referenceMin" << QVariant(-70.0);
    QTest::newRow("referenceMax") << "referenceMax" << QVariant(10.0);
    QTest::newRow("thrsPassWlen3") << "thrsPassWlen3" << QVariant("+00.00");
    QTest::newRow("limitMin") << "limitMin" << QVariant(0.0);
    QTest::newRow("limitMax") << "limitMax" << QVariant(70.0);
    QTest::newRow("storageHideCalibration") << "storageHideCalibration" << QVariant(false);
    QTest::newRow("userCalibMode") << "userCalibMode" << QVariant(false);
    QTest::newRow("userCalibWlen") << "userCalibWlen" << QVariant(0);
    QTest::newRow("userCalibEnable") << "userCalibEnable" << QVariant(false);
    QTest::newRow("userCalibAvailable") << "userCalibAvailable" << QVariant(false);
    QTest::newRow("calibValWlen1") << "calibValWlen1" << QVariant("-10.50");
    QTest::newRow("calibValWlen3") << "calibValWlen3" << QVariant("+00.00");
}

void tst_ReturnLossContainers::setupProperties_read()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QCOMPARE(setup->property(property.toLatin1().constData()), expected);
}

void tst_ReturnLossContainers::setupWrites_reachTheProcess()
{
    QSignalSpy reference(setup, SIGNAL(referenceWlen1Changed()));
    QVERIFY(setup->setProperty("referenceWlen1", "-45.5"));
    QVERIFY(reference.wait(5000));
    QCOMPARE(get("/SENS_POW_REF_WLEN1", "getValue").toDouble(), -45.5);
    // a text that is no number is sent as 0
    QVERIFY(setup->setProperty("thrsPassWlen2", "abc"));
    QVERIFY(setup->setProperty("thrsPassWlen2", "12.25"));
    QVERIFY(waitFor([this] { return setup->property("thrsPassWlen2").toString() == "+12.25"; }));
    QSignalSpy hide(setup, SIGNAL(storageHideCalibrationChanged()));
    QVERIFY(setup->setProperty("storageHideCalibration", true));
    QVERIFY(hide.wait(5000));
    QVERIFY(get("/STOR_HIDE_USER_CAL", "getValue").toBool());
    MessageCapture capture;
    QVERIFY(setup->setProperty("userCalibWlen", 3));
    QVERIFY(capture.contains("ReturnLossSetupContainer::setUserCalibWlen() : wlenNumb :  3"));
    QVERIFY(waitFor([this] { return get("/USER_CAL_ENAB_WLEN", "getValue").toInt() == 3; }));
    QVERIFY(setup->setProperty("userCalibWlen", 0));
    QVERIFY(setup->setProperty("measMode", "PassFail"));
    QVERIFY(waitFor([this] { return setup->property("measMode").toString() == "PassFail"; }));
    QVERIFY(setup->setProperty("measMode", "Relative"));
}

void tst_ReturnLossContainers::menus_followTheProcess()
{
    auto rows = [this](const char *model) { return setup->property(model).value<QList<QObject *>>(); };
    QCOMPARE(rows("laserSelectionModel").size(), 2);
    QCOMPARE(rows("laserSelectionModel").at(1)->property("selectionName").toString(), QString("1550 nm"));
    QVERIFY(rows("laserSelectionModel").at(1)->property("checked").toBool());
    QSignalSpy menu(setup, SIGNAL(laserSelectionModelChanged()));
    QVERIFY(setup->setProperty("enableWlen2", false));
    QVERIFY(menu.wait(5000));
    QVERIFY(!rows("laserSelectionModel").at(1)->property("checked").toBool());
    QVERIFY(!setup->property("enableWlen2").toBool());
    QVERIFY(setup->setProperty("enableWlen2", true));
    QVERIFY(waitFor([&] { return rows("laserSelectionModel").at(1)->property("checked").toBool(); }));

    QCOMPARE(rows("wavelengthTableModel").size(), 2);
    QCOMPARE(rows("wavelengthTableModel").at(0)->property("wlen").toString(), QString("1310"));
    QSignalSpy table(setup, SIGNAL(wavelengthTableModelChanged()));
    setup->setReference(1550, -3.2);
    QVERIFY(waitFor([&] { return rows("wavelengthTableModel").value(1)
                                  && rows("wavelengthTableModel").at(1)->property("reference").toString() == "-03.20"; }));
    QVERIFY(table.count() >= 1);
    QCOMPARE(get("/SENS_POW_REF_WLEN2", "getValue").toDouble(), -3.2);
    setup->setLimit(1310, 30.0);
    QVERIFY(waitFor([&] { return rows("wavelengthTableModel").at(0)->property("limit").toString() == "+30.00"; }));
    setup->setReference(1550, -60.0);
    QVERIFY(setup->setProperty("referenceWlen1", "-60"));
    setup->setLimit(1310, 0.0);
}

void tst_ReturnLossContainers::storedRows_showTheCalibration()
{
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return get("/STOR_AVLB", "getValue").toBool(); }));
    RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    remote.executeCommand(":STOR:WR", {"Proj1", "Port1"}, &ok);
    QVERIFY(ok);
    auto rows = [this] { return setup->property("storageModel").value<QList<QObject *>>(); };
    QVERIFY(waitFor([&] { return rows().size() == 2; }, 15000));
    QObject *row = rows().at(0)->property("wlen").toString() == "1310" ? rows().at(0) : rows().at(1);
    QCOMPARE(row->property("fiberID").toString(), QString("Port1"));
    QCOMPARE(row->property("calibration").toString(), QString("Factory"));
    QCOMPARE(row->property("wlen").toString(), QString("1310"));
    QVERIFY(row->property("powerDb").toString() != "--");
    QCOMPARE(row->property("reference").toString(), QString("-60.00"));
    QVERIFY(actions->userCalibSave("-20", "-21", "0", "0"));
    QVERIFY(setup->setProperty("userCalibEnable", true));
    QVERIFY(waitFor([this] { return setup->property("calibValWlen2").toString() == "-21.00"; }));
    remote.executeCommand(":STOR:WR", {"Proj1", "Port2"}, &ok);
    QVERIFY(waitFor([&] { return rows().size() == 4; }, 15000));
    QStringList calibrations;
    for (QObject *r : rows())
        calibrations << r->property("fiberID").toString() + ":" + r->property("calibration").toString();
    QVERIFY2(calibrations.contains("Port2:User"), qPrintable(calibrations.join(' ')));
    QVERIFY(setup->setProperty("userCalibEnable", false));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {false}).toBool());
}

void tst_ReturnLossContainers::resultTexts_followTheProcess()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {false}).toBool());
    // laser off: every result invalid
    QVERIFY(waitFor([this] { return results->powerLevelDbWlen1() == "--" && results->thrsEvalWlen2() == "--"; }));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return results->property("powerLevelDbWlen2").toString() != "--"; }));
    QVERIFY(waitFor([this] {
        const QVariantList comp = get("/POW_DB_WLEN1", "getValueComp").toList();
        return results->powerLevelDbWlen1() == PowerLevelFormatter::format(comp.value(0).toDouble(), true)
            && qAbs(comp.value(0).toDouble() - 20.0) < 0.02;
    }));
    QCOMPARE(results->property("thrsEvalWlen1").toString(), QString("PASS"));
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {25.0}).toBool());
    QVERIFY(waitFor([this] { return results->thrsEvalWlen1() == "FAIL"; }));
    // a position without a laser reads below its reference: out of range
    QCOMPARE(results->powerLevelDbWlen3(), QString("HIGH"));
    QCOMPARE(results->powerLevelDb(4), QString("--"));
}

void tst_ReturnLossContainers::userCalibSave_reportsWhetherStored_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("stored");
    QTest::newRow("refused: not a number") << QStringList{"-20", "x", "0", "0"} << false;
    QTest::newRow("refused: inf") << QStringList{"-20", "-21", "inf", "0"} << false;
    QTest::newRow("stored") << QStringList{"-20", "-21", "0", "0"} << true;
}

void tst_ReturnLossContainers::userCalibSave_reportsWhetherStored()
{
    QFETCH(QStringList, values);
    QFETCH(bool, stored);
    const QByteArray before = root.readFile("/norv/calibfs/userCalReflect.cfg");
    QCOMPARE(actions->userCalibSave(values.at(0), values.at(1), values.at(2), values.at(3)), stored);
    if (!stored)
        QCOMPARE(root.readFile("/norv/calibfs/userCalReflect.cfg"), before);
    else
        QCOMPARE(list("/USER_CAL_VAL_WLEN"), (QVariantList{-20.0, -21.0, 0.0, 0.0}));
}

void tst_ReturnLossContainers::abs2Ref_normalizes()
{
    optics.setFiberEndReflectanceDb(-std::numeric_limits<double>::infinity());
    actions->Abs2Ref();
    QVERIFY(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool()
                                 && qAbs(get("/SENS_POW_REF_WLEN1", "getValue").toDouble() + 63.0) < 0.1; }, 20000));
}

void tst_ReturnLossContainers::processAbsent_dashesAndErrorBlock()
{
    MeasProcessTest::stopProgram(process);
    MessageCapture capture;
    QCOMPARE(results->powerLevelDbWlen2(), QString("--"));
    QCOMPARE(results->thrsEvalWlen4(), QString("--"));
    QCOMPARE(capture.matching("ReturnLossResultContainer::powerLevelDbWlen2()").size(), 1);
    QCOMPARE(capture.matching("ReturnLossResultContainer::thrsEvalWlen4()").size(), 1);
    QCOMPARE(capture.matching(QString(75, '*')).size(), 28);
    // the commands return without the process
    QVERIFY(!actions->userCalibSave("-20", "-21", "0", "0"));
    actions->Abs2Ref();
}

QTEST_GUILESS_MAIN(tst_ReturnLossContainers)
#include "tst_returnlosscontainers.moc"
