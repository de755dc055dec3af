#include "componenttestsupport.h"
#include "losslimits.h"
#include "revo1testsetups.h"
#include "setupcablelist.h"
#include "setupenum.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The first-generation Tier 1 test setups (the connector grade and "TIA-568.3-D-1" on top of the
// shared items) and the loss limits they give, checked against the worked figures of the
// standards: reference-grade connectors 0.3 dB (multimode) and 0.5 dB (single-mode) under
// TIA-568.3-D, 0.5 dB under its addendum 1, 0.75 dB otherwise; the ISO/IEC 14763-3 allowances of
// the one- and three-jumper methods.
class tst_Revo1Setups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lossLimits_data();
    void lossLimits();
    void defaults_andRanges();
    void standardSetsGrade_data();
    void standardSetsGrade();
    void twoJumper_checksEditedSetup();
    void validate_acceptsNewStandard();

private:
    TestSetupConfigMapMap *make();

    TempInstrumentRoot root;
    SetupCableList *cables = nullptr;
    SetupEnum *unit = nullptr;
};

namespace {
const EnumStrTable lengthUnits[] = {{0, "m"}, {1, "ft"}};

QVariantMap setup(const QString &measType, const QString &method, const QString &standard, const QString &grade,
                  int connectors, int splices, double cableLoss1, double cableLoss2)
{
    return {{"MeasType", measType},     {"RefMethod", method},      {"Standard", standard},
            {"ReferenceConnectorGrade", grade}, {"ConnectorLoss", 0.75}, {"ConnectorNumb", connectors},
            {"SpliceLoss", 0.3},        {"SpliceNumb", splices},    {"CableLossWlen1", cableLoss1},
            {"CableLossWlen2", cableLoss2}, {"UserLossLimitWlen1", 2.5}, {"UserLossLimitWlen2", 1.8}};
}
} // namespace

void tst_Revo1Setups::init()
{
    root.writeFile("/cables.csv", "OM3;Acme;MMF;1.482\nSMF;Generic;SMF;1.4670\n");
    cables = new SetupCableList("/CBL_LIST", root.path("/cables.csv"), true, true);
    unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
}

void tst_Revo1Setups::cleanup()
{
    SetupComponentManager::releaseInstance();
}

TestSetupConfigMapMap *tst_Revo1Setups::make()
{
    return new TestSetupConfigMapMap("/TEST_STP_LIST", false, cables, unit, true, true, true, true,
                                     revo1TestSetupVocabulary());
}

void tst_Revo1Setups::lossLimits_data()
{
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("limit1");
    QTest::addColumn<double>("limit2");
    // 2 x 0.75 + 2 x 0.75 + 0.5 km x 3.0 (1.5)
    QTest::newRow("TIA 568.3 1 Jumper MM") << setup("MM/Remote", "1 Jumper", "TIA 568.3", "Standard", 2, 0, 3.0, 1.5)
                                           << 500.0 << 4.5 << 3.75;
    QTest::newRow("TIA-568.3-D reference grade MM")
        << setup("MM/Remote", "1 Jumper", "TIA-568.3-D", "Reference", 2, 0, 3.0, 1.5) << 500.0 << 3.6 << 2.85;
    QTest::newRow("TIA-568.3-D standard grade MM")
        << setup("MM/Remote", "1 Jumper", "TIA-568.3-D", "Standard", 2, 0, 3.0, 1.5) << 500.0 << 4.5 << 3.75;
    QTest::newRow("TIA-568.3-D reference grade SM 2 Jumper")
        << setup("SM/Remote", "2 Jumper", "TIA-568.3-D", "Reference", 1, 1, 1.0, 1.0) << 2000.0
        << 0.5 + 0.75 + 0.3 + 2.0 << 0.5 + 0.75 + 0.3 + 2.0;
    QTest::newRow("TIA-568.3-D-1 reference grade MM")
        << setup("MM/Loopback", "1 Jumper", "TIA-568.3-D-1", "Reference", 2, 0, 3.0, 1.5) << 500.0 << 4.0 << 3.25;
    QTest::newRow("TIA-568.3-D-1 standard grade SM")
        << setup("SM/Remote", "1 Jumper", "TIA-568.3-D-1", "Standard", 0, 0, 1.0, 1.0) << 0.0 << 1.5 << 1.5;
    QTest::newRow("ISO 14763-3 1 Jumper SM reference")
        << setup("SM/Remote", "1 Jumper", "ISO 14763-3", "Reference", 0, 0, 1.0, 1.0) << 0.0 << 1.0 << 1.0;
    QTest::newRow("ISO 14763-3 1 Jumper SM standard")
        << setup("SM/Remote", "1 Jumper", "ISO 14763-3", "Standard", 0, 0, 1.0, 1.0) << 0.0 << 1.5 << 1.5;
    QTest::newRow("ISO 14763-3 1 Jumper MM reference")
        << setup("MM/Remote", "1 Jumper", "ISO 14763-3", "Reference", 0, 0, 3.0, 1.5) << 0.0 << 0.6 << 0.6;
    QTest::newRow("ISO 14763-3 3 Jumper MM reference")
        << setup("MM/Remote", "3 Jumper", "ISO 14763-3", "Reference", 1, 0, 3.0, 1.5) << 0.0 << 1.15 << 1.15;
    QTest::newRow("ISO 14763-3 3 Jumper SM standard")
        << setup("SM/Remote", "3 Jumper", "ISO 14763-3", "Standard", 1, 2, 1.0, 1.0) << 0.0 << 1.35 << 1.35;
    QTest::newRow("ISO 14763-3 2 Jumper: length only")
        << setup("SM/Remote", "2 Jumper", "ISO 14763-3", "Reference", 2, 0, 1.0, 1.0) << 3000.0 << 3.0 << 3.0;
    QTest::newRow("Link Validation takes the user limits")
        << setup("MM/Remote", "1 Jumper", "Link Validation", "Standard", 4, 4, 3.0, 1.5) << 900.0 << 2.5 << 1.8;
}

void tst_Revo1Setups::lossLimits()
{
    QFETCH(QVariantMap, setup);
    QFETCH(double, metres);
    const QPair<double, double> limits = LossLimits::calculate(setup, metres);
    QFETCH(double, limit1);
    QFETCH(double, limit2);
    QVERIFY2(qAbs(limits.first - limit1) < 1e-9, qPrintable(QString::number(limits.first)));
    QVERIFY2(qAbs(limits.second - limit2) < 1e-9, qPrintable(QString::number(limits.second)));
}

void tst_Revo1Setups::defaults_andRanges()
{
    TestSetupConfigMapMap *setups = make();
    QCOMPARE(setups->getValue("default").value("ReferenceConnectorGrade").toString(), QString("Standard"));
    QCOMPARE(setups->getEnums("default", "ReferenceConnectorGrade"), (QStringList{"Standard", "Reference"}));
    const QStringList standards = setups->getEnums("default", "Standard");
    QCOMPARE(standards.indexOf("TIA-568.3-D-1"), standards.indexOf("TIA-568.3-D") + 1);
    QVERIFY(!setups->setValue(QString("default"), QString("ReferenceConnectorGrade"), QVariant("Premium")));
    QVERIFY(setups->setValue(QString("default"), QString("ReferenceConnectorGrade"), QVariant("Reference")));
}

void tst_Revo1Setups::standardSetsGrade_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("grade");
    QTest::newRow("ISO 14763-3") << "ISO 14763-3" << "Reference";
    QTest::newRow("TIA-568.3-D") << "TIA-568.3-D" << "Reference";
    QTest::newRow("TIA-568.3-D-1") << "TIA-568.3-D-1" << "Reference";
    QTest::newRow("TIA 568.3") << "TIA 568.3" << "Standard";
    QTest::newRow("Link Validation") << "Link Validation" << "Standard";
}

void tst_Revo1Setups::standardSetsGrade()
{
    QFETCH(QString, standard);
    QFETCH(QString, grade);
    TestSetupConfigMapMap *setups = make();
    QVERIFY(setups->setValue(QString("default"), QString("Standard"), QVariant("ISO 14763-3")));
    QVERIFY(setups->setValue(QString("default"), QString("Standard"), QVariant(standard)));
    QCOMPARE(setups->getValue("default").value("ReferenceConnectorGrade").toString(), grade);
}

void tst_Revo1Setups::twoJumper_checksEditedSetup()
{
    // the check reads the standard of the setup being edited, not the selected one's
    TestSetupConfigMapMap *setups = make();
    QVERIFY(setups->addTestSetup("other"));
    QVERIFY(setups->setValue(QString("default"), QString("Standard"), QVariant("ISO 14763-3")));
    QVERIFY(setups->setValue(QString("other"), QString("RefMethod"), QVariant("2 Jumper")));
    QVERIFY(setups->setValue(QString("other"), QString("Standard"), QVariant("ISO 14763-3")));
    QCOMPARE(setups->getValue("other").value("RefMethod").toString(), QString("1 Jumper"));
    QVERIFY(!setups->setValue(QString("other"), QString("RefMethod"), QVariant("2 Jumper")));
}

void tst_Revo1Setups::validate_acceptsNewStandard()
{
    TestSetupConfigMapMap *setups = make();
    QVariantMap config{{"measType", "MM/Remote"},   {"wavelength1", 850},      {"wavelength2", 1300},
                       {"lengthLimit", 500},        {"lengthUnit", "m"},       {"cableLossWlen1", 3.0},
                       {"cableLossWlen2", 1.5},     {"userLossLimitWlen1", 3}, {"userLossLimitWlen2", 2.3},
                       {"spliceLoss", 0.3},         {"connectorLoss", 0.75},   {"refractionIndex", 1.48},
                       {"spliceNumb", 0},           {"connectorNumb", 2},      {"connectorName", "MM LC"},
                       {"direction", "Uni"},        {"refMethod", "1 Jumper"}, {"standard", "TIA-568.3-D-1"},
                       {"modalBw", "2000MHz*km"},   {"referenceConnectorGrade", "Reference"}};
    QVERIFY(setups->validateTestSetup(config));
    config["standard"] = "TIA-568.3-E";
    QVERIFY(!setups->validateTestSetup(config));
}

QTEST_GUILESS_MAIN(tst_Revo1Setups)
#include "tst_revo1setups.moc"
