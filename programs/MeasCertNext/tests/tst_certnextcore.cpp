#include "cablecommands.h"
#include "componenttestsupport.h"
#include "configfields.h"
#include "losslimits.h"
#include "resultfiberlength.h"
#include "setupcablelist.h"
#include "setupenum.h"
#include "tempinstrumentroot.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

// The Tier 1 classes that both Tier 1 processes compile in: the fiber-length result and the
// cable list.
class tst_CertNextCore : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fiberLength_data();
    void fiberLength();
    void fiberLength_feetAndUnchangedUnit();

    void cableList_factoryFile();
    void cableList_setCable_data();
    void cableList_setCable();
    void cableList_boundsAndChecksum();
    void cableList_restoreAndDefault();
    void cableCommands_data();
    void cableCommands();
    void lossLimits_data();
    void lossLimits();
    void configFields_data();
    void configFields();

private:
    SetupCableList *cableList(const QByteArray &factory);

    TempInstrumentRoot root;
};

namespace {
const EnumStrTable unitTable[] = {{0, "m"}, {1, "ft"}};
}

void tst_CertNextCore::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_CertNextCore::fiberLength_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("afterSwitch");
    // 123.456 m: 123.46 m or 405.04 ft after the class's rounding, one decimal after the
    // formatter; the switch hands the unrounded other value to the base.
    //                    unit  shown   other unit
    QTest::newRow("m")  << 0 << 123.5 << 405.0;
    QTest::newRow("ft") << 1 << 405.0 << 123.5;
}

void tst_CertNextCore::fiberLength()
{
    QFETCH(int, unit);
    auto *lengthUnit = new SetupEnum("/LNGT_UNIT", 0, unitTable, 2, true, true);
    QVERIFY(lengthUnit->forceSetValue(unit));
    auto *length = new ResultFiberLength("/FIB_LNGT", 0, 328100, lengthUnit, 0);
    length->formatter = 2;
    QSignalSpy converted(length, &ResultFiberLength::lengthConverted);
    length->setValue(123.456);
    QTEST(length->getValue(), "shown");
    QCOMPARE(length->getValueMeter(), 123.456);
    QVERIFY(lengthUnit->forceSetValue(1 - unit));
    QTEST(length->getValue(), "afterSwitch");
    QCOMPARE(converted.size(), 1);
    QCOMPARE(converted.first().first().toString(), QString(unit == 0 ? "ft" : "m"));
}

void tst_CertNextCore::fiberLength_feetAndUnchangedUnit()
{
    auto *lengthUnit = new SetupEnum("/LNGT_UNIT", 0, unitTable, 2, true, true);
    auto *length = new ResultFiberLength("/FIB_LNGT", 0, 328100, lengthUnit, 7);
    length->formatter = 2;
    QSignalSpy converted(length, &ResultFiberLength::lengthConverted);
    // A switch before any length shows 0 and is still announced.
    QVERIFY(lengthUnit->forceSetValue(1));
    QCOMPARE(length->getValue(), 0.0);
    QCOMPARE(converted.size(), 1);
    // A length in feet is shown in feet whatever the unit; the metres follow.
    QVERIFY(lengthUnit->forceSetValue(0));
    length->setLengthValue(1000.0);
    QCOMPARE(length->getValue(), 1000.0);
    QVERIFY(qAbs(length->getValueMeter() - 304.8) < 1e-6);
    // A unit text other than "m" and "ft" leaves the value.
    length->convertLength(0, "yd");
    QCOMPARE(length->getValue(), 1000.0);
    QCOMPARE(converted.last().first().toString(), QString("yd"));
    QCOMPARE(length->tag(), 7);
}

SetupCableList *tst_CertNextCore::cableList(const QByteArray &factory)
{
    root.writeFile("/norv/data/factorysettings/REVO1/FiberCableList.csv", factory);
    return new SetupCableList("/CBL_LIST", root.path("/norv/data/factorysettings/REVO1/FiberCableList.csv"), true, true);
}

void tst_CertNextCore::cableList_factoryFile()
{
    SetupCableList *list = cableList("SMF-28;Maker;SMF;1.4677\n"
                                     "A;;B;C;1.5;extra\r\n"
                                     "X;Acme;SMF;1.46\n"
                                     "SMF;Generic;SMF;1.4670\n"
                                     "Y;Zeta;MMF;1.48\n"
                                     "\n"
                                     "short;line\n"
                                     "MMF;Generic;MMF;1.4960\n"
                                     "SMF-28;Maker;MMF;1.1\n");
    QCOMPARE(list->getAllKeys(), (QStringList{"Generic%2CMMF", "Generic%2CSMF", "Acme%2CX", "B%2CA", "Maker%2CSMF-28",
                                              "Zeta%2CY"}));
    const SettingsMap maker = list->getValue(list->indexOfCable("Maker", "SMF-28"));
    QCOMPARE(maker, (SettingsMap{{"Name", "SMF-28"}, {"Manufacturer", "Maker"}, {"Type", "SMF"},
                                 {"RefractionIndex", "1.4677"}}));
    QCOMPARE(list->getValue(list->indexOfCable("B", "A")).value("Type").toString(), QString("C"));
    QCOMPARE(list->getValue(list->indexOfCable("B", "A")).value("RefractionIndex").toString(), QString("1.5"));
    QCOMPARE(list->indexOfCable("Nobody", "X"), -1);
    QVERIFY(list->containsCable("Generic", "SMF"));

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Unable to read fiber cable data from file .*missing"));
    SetupCableList missing("/CBL_LIST2", root.path("/missing"), true, true);
    QCOMPARE(missing.size(), 0);
}

void tst_CertNextCore::cableList_setCable_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::newRow("new") << "Acme" << "Y" << true;
    QTest::newRow("existing key") << "Generic" << "SMF" << false;
    QTest::newRow("empty name") << "Acme" << "" << false;
    QTest::newRow("empty manufacturer") << "" << "Y" << false;
    QTest::newRow("line break") << "Acme" << "Y\nZ" << false;
    QTest::newRow("key separator") << "Ac%2Cme" << "Y" << false;
    QTest::newRow("configuration separator") << "Acme" << "Y|Z" << false;
    QTest::newRow("10 kB") << "Acme" << QString(10240, 'n') << false;
    QTest::newRow("longest") << "Acme" << QString(100, 'n') << true;
}

void tst_CertNextCore::cableList_setCable()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, name);
    QFETCH(bool, added);
    SetupCableList *list = cableList("SMF;Generic;SMF;1.4670\nZ;Zeta;MMF;1.48\n");
    QSignalSpy changed(list, &SetupCableList::setupChanged);
    const QVariantMap entry{{"Manufacturer", manufacturer}, {"Name", name}, {"Type", "SMF"}, {"RefractionIndex", 1.493}};
    QCOMPARE(list->setCable(manufacturer, name, entry), added);
    QCOMPARE(list->size(), added ? 3 : 2);
    QCOMPARE(changed.isEmpty(), !added);
    if (added) {
        QCOMPARE(list->getAllKeys().first(), QString("Generic%2CSMF"));
        QCOMPARE(list->getAllKeys().at(1), SetupCableList::cableKey(manufacturer, name));
        QCOMPARE(list->getValue(1).value("RefractionIndex").toDouble(), 1.493);
    } else {
        QCOMPARE(list->getValue(0).value("RefractionIndex").toString(), QString("1.4670"));
    }
}

void tst_CertNextCore::cableList_boundsAndChecksum()
{
    SetupCableList *list = cableList("SMF;Generic;SMF;1.4670\n");
    QCOMPARE(list->getMin(0, "RefractionIndex").toDouble(), 1.4);
    QCOMPARE(list->getMax(0, "RefractionIndex").toDouble(), 1.5);
    QCOMPARE(list->getMin(0, "Type").toDouble(), 0.0);
    QCOMPARE(list->getMax(1, "RefractionIndex").toDouble(), 0.0);
    QCOMPARE(list->getMin(-1, "RefractionIndex").toDouble(), 0.0);
    // The digest of the lines "key:value" in key order, as the partner computes it.
    const QByteArray lines = "Manufacturer:Generic\nName:SMF\nRefractionIndex:1.4670\nType:SMF\n";
    QCOMPARE(list->getCableMd5Sum("Generic", "SMF"),
             QString::fromLatin1(QCryptographicHash::hash(lines, QCryptographicHash::Md5).toHex()));
    QCOMPARE(list->getCableMd5Sum("Nobody", "X"), QString("d41d8cd98f00b204e9800998ecf8427e"));
}

void tst_CertNextCore::cableList_restoreAndDefault()
{
    SetupCableList *list = cableList("SMF;Generic;SMF;1.4670\nZ;Zeta;MMF;1.48\n");
    QVERIFY(list->setCable("Acme", "Q", {{"Manufacturer", "Acme"}, {"Name", "Q"}, {"Type", "MMF"}}));
    QString text;
    QTextStream out(&text);
    list->store(out);
    out.flush();
    QString line = text.section('\n', 1, 1);
    // The stored content comes back in place of the factory content, Generic first.
    SetupCableList *other = new SetupCableList("/CBL_LIST2", root.path("/missing"), true, true);
    other->restore(line);
    QCOMPARE(other->getAllKeys(), (QStringList{"Generic%2CSMF", "Acme%2CQ", "Zeta%2CZ"}));
    // A reset brings the factory content back.
    list->setToDefault();
    QCOMPARE(list->getAllKeys(), (QStringList{"Generic%2CSMF", "Zeta%2CZ"}));
}

void tst_CertNextCore::cableCommands_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("index");
    //                                                params                                  added   type   index
    QTest::newRow("create SMF")        << QStringList{"Acme", "N1", "SMF"}                  << true  << "SMF" << "1.493";
    QTest::newRow("create lower case") << QStringList{"Acme", "N1", "smf"}                  << false << "" << "";
    QTest::newRow("create existing")   << QStringList{"Generic", "SMF", "SMF"}              << false << "" << "";
    QTest::newRow("create empty name") << QStringList{"Acme", "", "MMF"}                    << false << "" << "";
    QTest::newRow("copy")              << QStringList{"Generic", "SMF", "Acme", "N2"}       << true  << "SMF" << "1.4670";
    QTest::newRow("copy missing source") << QStringList{"Nobody", "X", "Acme", "N2"}        << false << "" << "";
    QTest::newRow("copy onto existing") << QStringList{"Generic", "SMF", "Generic", "SMF"}  << false << "" << "";
    QTest::newRow("copy, name with |") << QStringList{"Generic", "SMF", "Acme", "N|2"}      << false << "" << "";
    QTest::newRow("two parameters")    << QStringList{"Acme", "N1"}                         << false << "" << "";
}

void tst_CertNextCore::cableCommands()
{
    QFETCH(QStringList, params);
    QFETCH(bool, added);
    SetupCableList *list = cableList("SMF;Generic;SMF;1.4670\n");
    QCOMPARE(CableCommands::addCable(*list, nullptr, params), added);
    QCOMPARE(list->size(), added ? 2 : 1);
    if (added) {
        const SettingsMap cable = list->getValue(list->indexOfCable(params.size() == 4 ? params.at(2) : params.at(0),
                                                                    params.size() == 4 ? params.at(3) : params.at(1)));
        QTEST(cable.value("Type").toString(), "type");
        QTEST(cable.value("RefractionIndex").toString(), "index");
    }
}

void tst_CertNextCore::lossLimits_data()
{
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("limit1");
    QTest::addColumn<double>("limit2");
    auto setup = [](const char *type, const char *method, const char *standard, int connectors, int splices) {
        return QVariantMap{{"MeasType", type},          {"RefMethod", method},    {"Standard", standard},
                           {"ConnectorLoss", 0.75},      {"ConnectorNumb", connectors}, {"SpliceLoss", 0.3},
                           {"SpliceNumb", splices},      {"CableLossWlen1", 3.5},  {"CableLossWlen2", 1.5},
                           {"UserLossLimitWlen1", 3.0},  {"UserLossLimitWlen2", 2.3}};
    };
    // Worked figures: TIA-568.3-D multimode, 1 jumper, 2 connectors, 200 m: 2 x 0.3 + 1.5 + 0.2 x 3.5.
    QTest::newRow("TIA-568.3-D MM 1 Jumper") << setup("MM/Remote", "1 Jumper", "TIA-568.3-D", 2, 0) << 200.0
                                             << 2.8 << 2.4;
    QTest::newRow("TIA-568.3-D SM 1 Jumper") << setup("SM/Remote", "1 Jumper", "TIA-568.3-D", 0, 0) << 0.0
                                             << 1.0 << 1.0;
    QTest::newRow("TIA 568.3 2 Jumper splices") << setup("MM/Remote", "2 Jumper", "TIA 568.3", 0, 2) << 1000.0
                                                << 0.75 + 0.6 + 3.5 << 0.75 + 0.6 + 1.5;
    QTest::newRow("ISO 14763-3 SM 3 Jumper") << setup("SM/Loopback", "3 Jumper", "ISO 14763-3", 0, 0) << 0.0
                                             << 0.6 << 0.6;
    QTest::newRow("ISO 14763-3 MM 3 Jumper") << setup("MM/Remote", "3 Jumper", "ISO 14763-3", 1, 0) << 0.0
                                             << 0.4 + 0.75 << 0.4 + 0.75;
    QTest::newRow("ISO 14763-3 MM 1 Jumper") << setup("MM/Remote", "1 Jumper", "ISO 14763-3", 0, 0) << 0.0
                                             << 0.6 << 0.6;
    QTest::newRow("ISO 14763-3 SM 1 Jumper") << setup("SM/Remote", "1 Jumper", "ISO 14763-3", 0, 0) << 0.0
                                             << 1.0 << 1.0;
    QTest::newRow("ISO 14763-3 2 Jumper") << setup("SM/Remote", "2 Jumper", "ISO 14763-3", 2, 0) << 1000.0
                                          << 3.5 << 1.5;
    QTest::newRow("other standard 3 Jumper") << setup("SM/Remote", "3 Jumper", "ISO 11801", 0, 0) << 0.0
                                             << 0.0 << 0.0;
    QTest::newRow("Link Validation, 10 km") << setup("SM/Remote", "1 Jumper", "Link Validation", 4, 4) << 10000.0
                                            << 3.0 << 2.3;
    QTest::newRow("unknown fiber kind") << setup("XX/Remote", "1 Jumper", "TIA 568.3", 2, 0) << 1000.0
                                        << 3.5 << 1.5;
}

void tst_CertNextCore::lossLimits()
{
    QFETCH(QVariantMap, setup);
    QFETCH(double, metres);
    const QPair<double, double> limits = LossLimits::calculate(setup, metres);
    QTEST(limits.first, "limit1");
    QTEST(limits.second, "limit2");
}

void tst_CertNextCore::configFields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    //                                       fields                          text
    QTest::newRow("plain, as before")     << QStringList{"default", "m"} << "default|m";
    QTest::newRow("empty project kept")   << QStringList{"a", "", "c"}   << "a||c";
    QTest::newRow("empty last field")     << QStringList{"a", ""}        << "a|";
    QTest::newRow("bar in a name")        << QStringList{"A|B", "x"}     << "A\\|B|x";
    QTest::newRow("backslash in a name")  << QStringList{"C:\\x", "y"}   << "C:\\\\x|y";
    QTest::newRow("backslash at the end") << QStringList{"x\\"}          << "x\\\\";
    QTest::newRow("one empty field")      << QStringList{""}             << "";
}

void tst_CertNextCore::configFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QCOMPARE(ConfigFields::join(fields), text);
    QCOMPARE(ConfigFields::split(text), fields);
}

QTEST_GUILESS_MAIN(tst_CertNextCore)
#include "tst_certnextcore.moc"
