#include "mpounit.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

using MpoTest::waitFor;

namespace {
const QString app = QStringLiteral("revo1mfr");
const QString commandError = QStringLiteral("Parser Error: -100");

// A multimode configuration as a project's workflow hands it over, with a new cable.
QVariantMap projectConfig()
{
    return {{"cableFiberType", "MMF"},       {"cableManufacturer", "Workflow"},
            {"cableName", "Trunk 12"},       {"expectedPolarity", "B"},
            {"lengthLimit", 120.0},          {"connectorType", "MTP/MPO-12"},
            {"lossEvalSelection", "TRUE,TRUE,TRUE,TRUE,FALSE,FALSE,FALSE,FALSE,TRUE,TRUE,TRUE,TRUE"},
            {"lossLimitWlen1", 2.5},         {"lossLimitWlen2", 3.0},
            {"limitName", "Link Validation"}, {"limitType", "User"},
            {"limitCategory", "Cabling"},    {"referenceMethod", "3-cord"},
            {"description", "from the project"}, {"connectorLoss", 0.4},
            {"connectorNumb", 2},            {"spliceNumb", 1},
            {"spliceLoss", 0.2},             {"cableLossWlen1", 2.9},
            {"cableLossWlen2", 1.1},         {"refractiveIndex", 1.49},
            {"performanceGrade", "OM4"}};
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}
} // namespace

// The MPO Tier 1 receiver on one simulated MPO instrument: start-up on the shared optics, the
// hand-over through the system's /SHRD_RSC, its settings, test configurations and commands.
class tst_MeasCertMulti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp_initialisesTheMcuAndGivesTheOpticsBack();
    void startUp_deviceDataDefaults_data();
    void startUp_deviceDataDefaults();
    void handOver_takesAndGivesBackTheOptics();
    void standby_putsTheLaserLampOut();
    void standby_whileTheMcuWorksResumesOnceItIsFree();
    void commands_data();
    void commands();
    void activeConfiguration_onlyExistingNamesAndItsMarginLimits();
    void performanceGrade_withoutAStandardRowIsAnError();
    void traceCordChange_invalidatesTheReference();
    void importTestConfig_refusesWhatTheListCannotHold_data();
    void importTestConfig_refusesWhatTheListCannotHold();
    void importTestConfig_fromTheProjectList();
    void testConfigRefusal_valuesNotTakenAsGiven_data();
    void testConfigRefusal_valuesNotTakenAsGiven();
    void settings_surviveAKill();

private:
    QString wait(const QString &path, const QVariant &expected, int timeoutMs = 10000);
    // The state of the last laser-on lamp request of the process ("1", "0"; empty: none yet).
    QString laserLamp() const;
    MpoUnit unit{"rcv"};
};

QString tst_MeasCertMulti::wait(const QString &path, const QVariant &expected, int timeoutMs)
{
    if (waitFor([&] { return unit.value(app, path) == expected; }, timeoutMs))
        return QString();
    // (the end of the log printed whole: a test's message keeps only its first lines)
    qInfo().noquote() << "--- the end of the log of" << app << ":\n" << QString::fromLocal8Bit(unit.log(app));
    qInfo().noquote() << "--- MCU lines:" << unit.mcuLines().mid(qMax(0, unit.mcuLines().size() - 30)).join(QLatin1Char(' '));
    qInfo().noquote() << "--- driver:" << unit.nodeControl("mtv410_drv state");
    return QStringLiteral("%1 is %2, not %3").arg(path, unit.value(app, path).toString(), expected.toString());
}

void tst_MeasCertMulti::initTestCase()
{
    QVERIFY(unit.start(true));
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    const QString factory = unit.root() + "/norv/data/factorysettings/REVO1MFR/";
    QVERIFY(writeFile(factory + "FiberCableList.txt", "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.482;OM4;false\n"
                                                      "Generic MPO SMF;OS2;SMF;MTP/MPO-12;1.4677;OS2;false\n"));
    QVERIFY(writeFile(factory + "StandardLimitsList.txt", "SMF;100GBASE-PSM4;Standard;OS1;3.3;3.3;500;Application\n"
                                                          "MMF;40GBASE-SR4;Standard;OM4;1.5;1.5;150;Application\n"));
    QVERIFY(unit.startProgram("MeasCertMulti", app));
    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "getGeneralInfo").toString(), QStringLiteral("MeasCertMulti / Version: 01.00"));
}

void tst_MeasCertMulti::startUp_initialisesTheMcuAndGivesTheOpticsBack()
{
    // The MCU's answer to the initialisation ends the start: the holder name is cleared again.
    QVERIFY2(waitFor([&] { return unit.node("holder").isEmpty(); }), qPrintable(unit.log(app)));
    QVERIFY(!unit.mcuLines("S01E001").isEmpty());
    QCOMPARE(unit.value(app, "/MEAS_ACT").toBool(), false);
    QCOMPARE(unit.value(app, "/SENS_CAL_WLEN").toString(), QStringLiteral("850,1300"));
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(unit.call(app, "/CBL_LIST", "getAllKeys").toStringList(), (QStringList{"Generic MPO MMF", "Generic MPO SMF"}));
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getStringValue", {"default", "performanceGrade"}).toString(), QStringLiteral("OM4"));
}

void tst_MeasCertMulti::startUp_deviceDataDefaults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("value");
    // The seeded file holds 0 for these: the defaults are written.
    QTest::newRow("polarisation window") << "/DEV_DATA_POLZ_AVRG_WND" << 0.2;
    QTest::newRow("allowed reference difference") << "/DEV_DATA_REF_POW_MAX_DIFF" << 1.0;
    QTest::newRow("step-up value") << "/DEV_DATA_LOSS_CORR_VAL" << 0.31;
    QTest::newRow("multimode pass limit") << "/DEV_DATA_REF_POW_LMT_PASS_MMF" << -27.0;
    // The single-mode limits are written whatever the file held.
    QTest::newRow("single-mode margin limit") << "/DEV_DATA_REF_POW_LMT_MRGN_SMF" << -7.5;
}

void tst_MeasCertMulti::startUp_deviceDataDefaults()
{
    QFETCH(QString, path);
    QFETCH(double, value);
    QVERIFY(qAbs(unit.value(app, path).toDouble() - value) < 1e-6);
}

QString tst_MeasCertMulti::laserLamp() const
{
    const QStringList calls = unit.systemCalls("setLaserLed(" + app + ", ");
    return calls.isEmpty() ? QString() : calls.last().section("setLaserLed(" + app + ", ", 1).section(')', 0, 0);
}

void tst_MeasCertMulti::handOver_takesAndGivesBackTheOptics()
{
    unit.setOwner(app);
    QString failure = wait("/MEAS_ACT", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(unit.node("holder").toLower(), app);
    // The link's first state lights the laser-on lamp.
    QVERIFY2(waitFor([&] { return laserLamp() == "1"; }), qPrintable(laserLamp()));
    unit.clearMcuLines();
    unit.setOwner("mpopow");
    failure = wait("/MEAS_ACT", false);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Given back only after the MCU answered the suspend request.
    QVERIFY(!unit.mcuLines("S01E").isEmpty());
    QVERIFY(waitFor([&] { return unit.node("holder").isEmpty(); }));
    // No laser of this application is on any more: the system's lamp is told so.
    QVERIFY2(waitFor([&] { return laserLamp() == "0"; }), qPrintable(laserLamp()));
    unit.setOwner("mfspol");
    QVERIFY(waitFor([&] { return unit.log(app).contains("Application is already deactivated."); }));
}

// Standby while measuring parks the optics and puts the laser-on lamp out; the resume takes the
// optics up again.
void tst_MeasCertMulti::standby_putsTheLaserLampOut()
{
    unit.setOwner(app);
    QString failure = wait("/MEAS_ACT", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(waitFor([&] { return laserLamp() == "1"; }), qPrintable(laserLamp()));
    unit.call(app, "/MEAS_APPL_OBJ", "prepareToStandby");
    QVERIFY(waitFor([&] { return unit.call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "ReadyForStandby"; }));
    QVERIFY2(waitFor([&] { return laserLamp() == "0"; }), qPrintable(laserLamp()));
    unit.call(app, "/MEAS_APPL_OBJ", "resumeFromStandby");
    QVERIFY(waitFor([&] { return unit.call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }));
    QVERIFY2(waitFor([&] { return laserLamp() == "1"; }), qPrintable(laserLamp()));
    // Given back for the tests after this one.
    unit.setOwner("mpopow");
    failure = wait("/MEAS_ACT", false);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(waitFor([&] { return unit.node("holder").isEmpty(); }));
}

// Standby comes while the MCU still works on a command of the link (its busy line up), and the
// resume and the next hand-over before it is done: what they send waits for the MCU and goes out
// once it is free, and the optics are given back.
void tst_MeasCertMulti::standby_whileTheMcuWorksResumesOnceItIsFree()
{
    const auto evaluated = [&] { return unit.fullLog(app).count("No evaluation available / necessary for:  L01S001"); };
    const int before = evaluated();
    unit.setOwner(app);
    QString failure = wait("/MEAS_ACT", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // the link's first command answered and the MCU's busy line down again after it
    QVERIFY(waitFor([&] { return evaluated() > before && unit.node("busy") == "0"; }));
    unit.peer.setHangBusy(true);
    QCOMPARE(unit.nodeControl("mtv410_drv set busy 1"), QStringLiteral("OK"));
    unit.call(app, "/MEAS_APPL_OBJ", "prepareToStandby");
    QVERIFY(waitFor([&] { return unit.call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "ReadyForStandby"; }));
    unit.clearMcuLines();
    unit.call(app, "/MEAS_APPL_OBJ", "resumeFromStandby");
    QVERIFY(waitFor([&] { return unit.call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }));
    const auto told = [&] { return unit.fullLog(app).count("AppId has changed to:  \"mpopow\""); };
    const int toldBefore = told();
    unit.setOwner("mpopow");
    QVERIFY(waitFor([&] { return told() > toldBefore; }));
    // nothing went to the busy MCU
    QVERIFY2(unit.mcuLines().isEmpty(), qPrintable(unit.mcuLines().join(' ')));
    unit.peer.setHangBusy(false);
    QCOMPARE(unit.nodeControl("mtv410_drv set busy 0"), QStringLiteral("OK"));
    failure = wait("/MEAS_ACT", false);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // the calibration, the initialisation request and the link's first command went first
    const QStringList lines = unit.mcuLines();
    QVERIFY2(lines.indexOf("S01E001,1") >= 0 && lines.indexOf("S01E001,1") < lines.indexOf("S01E001,2"), qPrintable(lines.join(' ')));
    QVERIFY(waitFor([&] { return unit.node("holder").isEmpty(); }));
}

void tst_MeasCertMulti::commands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("answer");
    QTest::newRow("create SMF") << ":TEST:CFG:CREA" << QStringList{"single", "SMF"} << "";
    QTest::newRow("create again") << ":TEST:CFG:CREA" << QStringList{"single", "MMF"} << commandError;
    QTest::newRow("create without fiber type") << ":TEST:CFG:CREA" << QStringList{"nofiber"} << commandError;
    QTest::newRow("create lower case") << ":TEST:CFG:CREA" << QStringList{"lower", "smf"} << commandError;
    QTest::newRow("create line break") << ":TEST:CFG:CREA" << QStringList{"two\nlines", "SMF"} << commandError;
    QTest::newRow("copy") << ":TEST:CFG:COPY" << QStringList{"single", "copied"} << "";
    QTest::newRow("copy of nothing") << ":TEST:CFG:COPY" << QStringList{"none", "x"} << commandError;
    QTest::newRow("cable") << ":CBL:LIST:CREA" << QStringList{"Acme", "Trunk", "SMF"} << "";
    QTest::newRow("cable, lower case type") << ":CBL:LIST:CREA" << QStringList{"Acme", "Other", "smf"} << commandError;
    QTest::newRow("cable copy") << ":CBL:LIST:COPY" << QStringList{"Generic MPO SMF", "OS2", "Acme", "Copy"} << "";
    QTest::newRow("cable copy of nothing") << ":CBL:LIST:COPY" << QStringList{"Nobody", "X", "Acme", "Y"} << commandError;
    QTest::newRow("write refused") << ":STOR:WR" << QStringList{"Proj1", "name"} << "Parser Error: -113";
    QTest::newRow("write, second missing") << ":STOR:WR" << QStringList{"Proj1"} << "Parser Error: -109";
    QTest::newRow("powers before a test") << ":FETC:POW:DBM?" << QStringList() << "";
    QTest::newRow("test step without a partner") << ":AUTO:TEST:STEP" << QStringList() << commandError;
    QTest::newRow("test step with a parameter") << ":AUTO:TEST:STEP" << QStringList{"1"} << "Parser Error: -108";
    QTest::newRow("lower-case header") << ":auto:test:step" << QStringList() << "Parser Error: -113";
    QTest::newRow("reference without a partner") << ":SENS:ABS:TO:REF" << QStringList() << commandError;
}

void tst_MeasCertMulti::commands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QTEST(unit.command(app, header, params), "answer");
}

void tst_MeasCertMulti::activeConfiguration_onlyExistingNamesAndItsMarginLimits()
{
    QVERIFY(!unit.call(app, "/TEST_CFG_NAME", "setValue", {"nope"}).toBool());
    QCOMPARE(unit.value(app, "/TEST_CFG_NAME").toString(), QStringLiteral("default"));
    QCOMPARE(unit.command(app, ":TEST:CFG:CREA", {"active", "MMF"}), QString());
    // a new multimode configuration: 2.8 dB/km at 850 nm, 1.0 dB/km at 1300 nm
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getStringValue", {"active", "cableLossWlen1"}).toDouble(), 2.8);
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getStringValue", {"active", "cableLossWlen2"}).toDouble(), 1.0);
    QVERIFY(unit.call(app, "/TEST_CFG_NAME", "setValue", {"active"}).toBool());
    // A change of the active configuration moves the margin limits to its loss limits.
    QVERIFY(unit.call(app, "/TEST_CFG_LIST", "setValue", {"active", "lossLimitWlen2", QVariant::fromValue(QDBusVariant(3.25))})
                .toBool());
    QVERIFY(waitFor([&] { return unit.call(app, "/LOSS_MRGN_UPP_WLEN2", "getUpperLimit").toDouble() == 3.25; }));
    QCOMPARE(unit.call(app, "/LOSS_MRGN_UPP_WLEN1", "getUpperLimit").toDouble(), 1.9);
    QCOMPARE(unit.value(app, "/TEST_CFG_ERR").toInt(), 0);
    // Removing the active configuration brings back "default".
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "removeItem", {"active"}).toInt(), 1);
    const QString failure = wait("/TEST_CFG_NAME", QStringLiteral("default"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_MeasCertMulti::performanceGrade_withoutAStandardRowIsAnError()
{
    QCOMPARE(unit.command(app, ":TEST:CFG:CREA", {"psm4", "SMF"}), QString());
    QVERIFY(unit.call(app, "/TEST_CFG_NAME", "setValue", {"psm4"}).toBool());
    // The only single-mode row is for grade OS1; the configured cable is OS2.
    QVERIFY(unit.call(app, "/TEST_CFG_LIST", "setValue", {"psm4", "limitName", QVariant::fromValue(QDBusVariant("100GBASE-PSM4"))})
                .toBool());
    QCOMPARE(unit.value(app, "/TEST_CFG_ERR").toInt(), 2);
    // The name itself takes its fiber type's first row, whatever the grade.
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getStringValue", {"psm4", "lossLimitWlen1"}).toString(), QStringLiteral("3.3"));
    // Back to the link validation: no error.
    QVERIFY(unit.call(app, "/TEST_CFG_LIST", "setValue", {"psm4", "limitName", QVariant::fromValue(QDBusVariant("Link Validation"))})
                .toBool());
    QCOMPARE(unit.value(app, "/TEST_CFG_ERR").toInt(), 0);
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getStringValue", {"psm4", "limitType"}).toString(), QStringLiteral("User"));
}

void tst_MeasCertMulti::traceCordChange_invalidatesTheReference()
{
    QCOMPARE(unit.value(app, "/SENS_REF_INVL").toBool(), false);
    QVERIFY(unit.call(app, "/TRC_LNGT", "setValue", {3.0}).toBool());
    const QString failure = wait("/SENS_REF_INVL", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The trace cord stays within 2 to 5 m.
    QVERIFY(unit.call(app, "/TRC_LNGT", "setValue", {6.0}).toBool());
    QCOMPARE(unit.value(app, "/TRC_LNGT").toDouble(), 5.0);
}

void tst_MeasCertMulti::importTestConfig_refusesWhatTheListCannotHold_data()
{
    // Each row changes one item of a good configuration (an invalid value removes it).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << "*" << QVariant() << "empty configuration";
    QTest::newRow("too many items") << "+" << QVariant() << "more than 40 items";
    QTest::newRow("missing item") << "lossLimitWlen1" << QVariant() << "missing item lossLimitWlen1";
    QTest::newRow("cabling limit without splices") << "spliceNumb" << QVariant() << "missing item spliceNumb";
    QTest::newRow("fiber type lower case") << "cableFiberType" << QVariant("mmf") << "cableFiberType must be";
    QTest::newRow("fiber type a number") << "cableFiberType" << QVariant(1) << "cableFiberType must be";
    QTest::newRow("item name with markup") << "<b>" << QVariant("x") << "item name \"<b>\" holds '<' or '>'";
    QTest::newRow("nested item") << "extra" << QVariant(QVariantList{1, 2}) << "\"extra\" is no text, number or truth value";
    QTest::newRow("length NaN") << "lengthLimit" << QVariant(qQNaN()) << "lengthLimit is no finite number: \"nan\"";
    QTest::newRow("loss limit inf as text") << "lossLimitWlen2" << QVariant("inf") << "lossLimitWlen2 is no finite number: \"inf\"";
    QTest::newRow("loss limit a boolean") << "lossLimitWlen1" << QVariant(true) << "lossLimitWlen1 is no finite number";
    QTest::newRow("loss limit over the MMF bound") << "lossLimitWlen1" << QVariant(20.0)
                                                   << "lossLimitWlen1 20 is outside 0.01 to 18 for MMF";
    QTest::newRow("connectors not whole") << "connectorNumb" << QVariant(1.5) << "connectorNumb is no whole number: \"1.5\"";
    QTest::newRow("connectors over 15") << "connectorNumb" << QVariant(16) << "connectorNumb 16 is outside 0 to 15 for MMF";
    QTest::newRow("negative connector loss") << "connectorLoss" << QVariant(-0.1) << "connectorLoss is negative: -0.1";
    QTest::newRow("refractive index") << "refractiveIndex" << QVariant(1.7) << "refractiveIndex 1.7 is outside 1.4 to 1.6 for MMF";
    QTest::newRow("polarity D") << "expectedPolarity" << QVariant("D") << "expectedPolarity \"D\" is not allowed for MMF";
    QTest::newRow("limit category") << "limitCategory" << QVariant("Channel") << "limitCategory \"Channel\" is not allowed for MMF";
    QTest::newRow("connector not listed") << "connectorType" << QVariant("LC") << "connectorType \"LC\" is not one of \"MTP/MPO-12\"";
    QTest::newRow("connector of 24 fibers") << "connectorType" << QVariant("MPO24")
                                            << "connectorType \"MPO24\" is not one of \"MTP/MPO-12\"";
    QTest::newRow("no connector") << "connectorType" << QVariant("") << "connectorType \"\" is not one of \"MTP/MPO-12\"";
    QTest::newRow("manufacturer with a line break") << "cableManufacturer" << QVariant("Work\nflow")
                                                    << "cableManufacturer holds a control character";
    QTest::newRow("cable name of 61 characters") << "cableName" << QVariant(QString(61, 'c')) << "cableName longer than 60 characters";
    QTest::newRow("description with markup") << "description" << QVariant("<b>") << "description holds '<' or '>'";
    QTest::newRow("description of 1 MB") << "description" << QVariant(QString(1 << 20, 'd'))
                                         << "description longer than 1000 characters";
    QTest::newRow("nested description") << "description" << QVariant(QVariantMap{{"a", QVariantMap{{"b", 1}}}})
                                        << "description is no text";
    QTest::newRow("eleven fibers") << "lossEvalSelection" << QVariant("TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE")
                                   << "lossEvalSelection needs 12 fibers";
    QTest::newRow("single-mode cable") << "cableManufacturer" << QVariant("Generic MPO SMF")
                                       << "cable \"Generic MPO SMF\" / \"OS2\" is no MMF cable";
}

void tst_MeasCertMulti::importTestConfig_refusesWhatTheListCannotHold()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    QVariantMap config = projectConfig();
    if (key == "*")
        config.clear();
    else if (key == "+")
        for (int i = 0; i < 20; ++i)
            config.insert(QStringLiteral("item%1").arg(i), i);
    else if (!value.isValid())
        config.remove(key);
    else
        config.insert(key, value);
    if (key == "cableManufacturer" && value == QVariant("Generic MPO SMF"))
        config.insert("cableName", "OS2");
    const QVariant configs = unit.call(app, "/TEST_CFG_LIST", "getAllKeys");
    const QVariant cables = unit.call(app, "/CBL_LIST", "getAllKeys");
    const QVariant active = unit.value(app, "/TEST_CFG_NAME");

    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "validateTestConfig", {config}).toBool(), false);
    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "importTestConfig", {config}).toBool(), false);
    const QByteArray line = ("Test configuration refused: " + reason).toUtf8();
    QVERIFY2(waitFor([&] { return unit.log(app).contains(line); }), qPrintable(unit.log(app).right(1000)));
    QCOMPARE(unit.call(app, "/TEST_CFG_LIST", "getAllKeys"), configs);
    QCOMPARE(unit.call(app, "/CBL_LIST", "getAllKeys"), cables);
    QCOMPARE(unit.value(app, "/TEST_CFG_NAME"), active);
}

void tst_MeasCertMulti::importTestConfig_fromTheProjectList()
{
    const QString active = QStringLiteral("Active Test Profile");
    auto property = [&](const char *key) { return unit.call(app, "/TEST_CFG_LIST", "getValue", {active, key}); };
    // Taken over as soon as the project's list names this application; the new cable joins the list.
    QVariantMap config = projectConfig();
    QVERIFY(unit.system("/TEST_CFG_LIST_PROJ", "setValue", {"REVO1MFR", config}).toBool());
    QString failure = wait("/TEST_CFG_NAME", active);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(property("expectedPolarity").toString(), QStringLiteral("B"));
    QCOMPARE(property("lengthLimit").toDouble(), 120.0);
    QCOMPARE(property("connectorType").toString(), QStringLiteral("MTP/MPO-12"));
    QVERIFY(unit.call(app, "/CBL_LIST", "getAllKeys", {"Workflow"}).toStringList().contains("Trunk 12"));
    QCOMPARE(unit.command(app, ":TEST:CFG:FTCH"), QString());
    QCOMPARE(unit.command(app, ":TEST:CFG:VLDT?", {QString::fromUtf8(QJsonDocument::fromVariant(config).toJson())}),
             QStringLiteral("VALID"));

    // A connector the list names otherwise is taken as the list names it.
    config.insert("connectorType", "mpo-12");
    QCOMPARE(unit.command(app, ":TEST:CFG:VLDT?", {QString::fromUtf8(QJsonDocument::fromVariant(config).toJson())}),
             QStringLiteral("VALID"));
    config.insert("connectorType", "MPO12");
    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "importTestConfig", {config}).toBool(), true);
    QCOMPARE(property("connectorType").toString(), QStringLiteral("MTP/MPO-12"));

    // An update to single-mode resets the configuration to the SMF defaults first: what the
    // project gives still ends in it, also where it equals the multimode value it had.
    config.insert("cableFiberType", "SMF");
    config.insert("cableName", "Trunk SM");
    config.insert("lengthLimit", 20000.0);
    config.insert("lossLimitWlen1", 30.0);
    QCOMPARE(unit.command(app, ":TEST:CFG:VLDT?", {QString::fromUtf8(QJsonDocument::fromVariant(config).toJson())}),
             QStringLiteral("VALID"));
    QVERIFY(unit.system("/TEST_CFG_LIST_PROJ", "setValue", {"REVO1MFR", config}).toBool());
    QVERIFY2(waitFor([&] { return property("cableFiberType").toString() == "SMF"; }), qPrintable(unit.log(app)));
    QCOMPARE(property("expectedPolarity").toString(), QStringLiteral("B"));
    QCOMPARE(property("lengthLimit").toDouble(), 20000.0);
    QCOMPARE(property("lossLimitWlen1").toDouble(), 30.0);
    QCOMPARE(property("description").toString(), QStringLiteral("from the project"));
    QCOMPARE(property("cableName").toString(), QStringLiteral("Trunk SM"));
    QCOMPARE(unit.value(app, "/TEST_CFG_NAME").toString(), active);

    // "Tessaron" brings its own link-budget values; a configuration without cable still counts.
    config = projectConfig();
    config.insert("limitName", "Tessaron");
    config.insert("connectorLoss", 0.9);
    config.insert("cableManufacturer", "");
    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "importTestConfig", {config}).toBool(), true);
    QVERIFY(waitFor([&] { return unit.fullLog(app).contains("Don't know how to handle cable data!"); }));
    QCOMPARE(property("cableFiberType").toString(), QStringLiteral("MMF"));
    QCOMPARE(property("connectorLoss").toDouble(), 0.35);
    QCOMPARE(property("cableLossWlen1").toDouble(), 2.8);
    QCOMPARE(property("cableLossWlen2").toDouble(), 1.0);

    // As the system's workflow import writes it: limits of the application without link budget,
    // items of its own, no length limit (brought into its bounds).
    config = projectConfig();
    config.insert("limitCategory", "Application");
    for (const char *key : {"cableLossWlen1", "cableLossWlen2", "connectorLoss", "connectorNumb", "spliceLoss", "spliceNumb"})
        config.remove(key);
    config.insert("cablePerformanceGrade", "OM4");
    config.insert("wavelength1", "850");
    config.insert("lengthLimit", 0.0);
    QVERIFY(unit.system("/TEST_CFG_LIST_PROJ", "setValue", {"REVO1MFR", config}).toBool());
    QVERIFY2(waitFor([&] { return property("limitCategory").toString() == "Application"; }), qPrintable(unit.log(app)));
    QCOMPARE(property("lengthLimit").toDouble(), 1.0);
    QCOMPARE(property("wavelength1").toString(), QStringLiteral("850"));

    // A project entry the list cannot hold is refused as a whole.
    config.insert("lossLimitWlen1", 0.0);
    QVERIFY(unit.system("/TEST_CFG_LIST_PROJ", "setValue", {"REVO1MFR", config}).toBool());
    QCOMPARE(unit.command(app, ":TEST:CFG:FTCH"), QStringLiteral("Parser Error: -221"));
    QCOMPARE(property("lossLimitWlen1").toDouble(), 2.5);
    QCOMPARE(unit.command(app, ":TEST:CFG:VLDT?", {QString(2000, '[') + QString(2000, ']')}),
             QStringLiteral("Parser Error: -220"));
}

// A setting changed over the bus is in the setup file within seconds, and a kill of the
// program does not take it back.
void tst_MeasCertMulti::testConfigRefusal_valuesNotTakenAsGiven_data()
{
    // A value of a configuration from outside (the workflow import asks before it takes a task),
    // and what the receiver answers: empty when it takes it (a connector name it maps).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("length -5") << "lengthLimit" << QVariant(-5.0) << "lengthLimit -5 is outside 1 to 5000 for MMF";
    QTest::newRow("length 0.5") << "lengthLimit" << QVariant(0.5) << "lengthLimit 0.5 is outside 1 to 5000 for MMF";
    QTest::newRow("length 6000") << "lengthLimit" << QVariant(6000.0) << "lengthLimit 6000 is outside 1 to 5000 for MMF";
    QTest::newRow("no length (0)") << "lengthLimit" << QVariant(0.0) << "";
    QTest::newRow("length 5000") << "lengthLimit" << QVariant(5000.0) << "";
    QTest::newRow("connector MTP-12") << "connectorType" << QVariant("MTP-12") << "";
    QTest::newRow("connector MPO-12") << "connectorType" << QVariant("MPO-12") << "";
    QTest::newRow("connector MPO12") << "connectorType" << QVariant("MPO12") << "";
    QTest::newRow("connector MTP-24") << "connectorType" << QVariant("MTP-24")
                                      << "connectorType \"MTP-24\" is not one of \"MTP/MPO-12\"";
    QTest::newRow("connector MTP/MPO-24") << "connectorType" << QVariant("MTP/MPO-24")
                                          << "connectorType \"MTP/MPO-24\" is not one of \"MTP/MPO-12\"";
}

void tst_MeasCertMulti::testConfigRefusal_valuesNotTakenAsGiven()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    QVariantMap config = projectConfig();
    config.insert(key, value);
    QCOMPARE(unit.call(app, "/MEAS_APPL_OBJ", "testConfigRefusal", {config}).toString(), refusal);
    QCOMPARE(unit.call(app, "/REVO1MFR_OBJECT", "validateTestConfig", {config}).toBool(), refusal.isEmpty());
}

void tst_MeasCertMulti::settings_surviveAKill()
{
    QVERIFY(unit.call(app, "/POLZ_COMP_ENAB", "setValue", {false}).toBool());
    const QString setupFile = unit.root() + "/norv/datafs/external/REVO1MFR/settings/SetupStoreFile_revo1mfr.txt";
    const auto stored = [&] {
        QFile file(setupFile);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("/POLZ_COMP_ENAB\n0\n");
    };
    QVERIFY2(waitFor(stored, 15000), qPrintable(unit.log(app)));
    unit.killProgram(app);
    QVERIFY(unit.startProgram("MeasCertMulti", app));
    QCOMPARE(unit.value(app, "/POLZ_COMP_ENAB").toBool(), false);
    // The role is the receiver's own at every start.
    QCOMPARE(unit.value(app, "/DEV_TYPE").toInt(), 0);
    QVERIFY(unit.call(app, "/POLZ_COMP_ENAB", "setValue", {true}).toBool());
}

QTEST_GUILESS_MAIN(tst_MeasCertMulti)
#include "tst_meascertmulti.moc"
