#include "devdatamgrreturnloss.h"
#include "losstestactioncontainer.h"
#include "measprocessfixture.h"
#include "messagecapture.h"
#include "powerlevelformatter.h"
#include "returnlossactioncontainer.h"
#include "returnlossresultcontainer.h"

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
    void resultTexts_followTheProcess();
    void userCalibSave_reportsWhetherStored_data();
    void userCalibSave_reportsWhetherStored();
    void abs2Ref_normalizes();
    void processAbsent_dashesAndErrorBlock();

private:
    ReturnLossResultContainer *results = nullptr;
    ReturnLossActionContainer *actions = nullptr;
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
    // the result texts need nothing of a setup container
    results = new ReturnLossResultContainer(nullptr);
}

void tst_ReturnLossContainers::cleanupTestCase()
{
    delete results;
    delete actions;
    MeasProcessTest::stopProgram(process);
}

void tst_ReturnLossContainers::resultTexts_followTheProcess()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    // laser off: every result invalid
    QCOMPARE(results->powerLevelDbWlen1(), QString("--"));
    QCOMPARE(results->thrsEvalWlen2(), QString("--"));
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
    QCOMPARE(get("/USER_CAL_AVBL", "getValue").toBool(), stored);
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
    LossTestActionContainer loss;
    loss.Abs2Ref();
    loss.changeToOutput(-1);
}

QTEST_GUILESS_MAIN(tst_ReturnLossContainers)
#include "tst_returnlosscontainers.moc"
