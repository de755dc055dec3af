#include "componenttestsupport.h"
#include "setupcablelist.h"
#include "setupenum.h"
#include "tempinstrumentroot.h"
#include "testsetupconfigmapmap.h"

#include <QSignalSpy>
#include <QTest>

// The Tier 1 test setups: items, allowed values and bounds per fiber mode, item changes with
// the items that follow them, whole test setups and the check of an imported configuration.
class tst_TestSetupConfigMapMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction_data();
    void construction();
    void enumsAndBounds_data();
    void enumsAndBounds();
    void itemChange_data();
    void itemChange();
    void standardForcesReferenceMethod();
    void fiberChange_narrowsAndSignals();
    void methodChange_signals();
    void lengthLimit_copies_data();
    void lengthLimit_copies();
    void cableName_setsRefractionIndex();
    void removeAndReset();
    void addCopyAndRanges();
    void validate_data();
    void validate();
    void checksum();
    void lengthUnitChange();
    void restore_addsRefractionIndex();

private:
    TestSetupConfigMapMap *make(bool mm = true, bool sm = true);

    TempInstrumentRoot root;
    SetupCableList *cables = nullptr;
    SetupEnum *unit = nullptr;
};

namespace {
const EnumStrTable lengthUnits[] = {{0, "m"}, {1, "ft"}};
}

void tst_TestSetupConfigMapMap::init()
{
    root.writeFile("/cables.csv", "OM3;Acme;MMF;1.482\n"
                                  "MMF;Generic;MMF;1.4960\n"
                                  "SMF;Generic;SMF;1.4670\n"
                                  "SM9;Acme;SMF;1.468\n"
                                  "SMF-28;Maker;SMF;1.4677\n");
    cables = new SetupCableList("/CBL_LIST", root.path("/cables.csv"), true, true);
    unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
}

void tst_TestSetupConfigMapMap::cleanup()
{
    SetupComponentManager::releaseInstance();
}

TestSetupConfigMapMap *tst_TestSetupConfigMapMap::make(bool mm, bool sm)
{
    return new TestSetupConfigMapMap("/TEST_STP_LIST", !mm, cables, unit, mm, sm, true, true);
}

void tst_TestSetupConfigMapMap::construction_data()
{
    QTest::addColumn<bool>("mm");
    QTest::addColumn<QString>("measType");
    QTest::addColumn<double>("lengthLimit");
    QTest::addColumn<QString>("connector");
    QTest::addColumn<double>("cableLoss1");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("cable");
    //                               mm     measType       limit     connector cable1 maker      cable
    QTest::newRow("both outputs")   << true << "MM/Remote" << 1000.0 << "MM LC" << 3.0 << "Generic" << "MMF";
    QTest::newRow("single-mode only") << false << "SM/Remote" << 10000.0 << "SM LC" << 1.0 << "Generic" << "SMF";
}

void tst_TestSetupConfigMapMap::construction()
{
    QFETCH(bool, mm);
    TestSetupConfigMapMap *list = make(mm, true);
    QCOMPARE(list->getAllKeys(), QStringList{"default"});
    QCOMPARE(list->currentTestSetupName(), QString("default"));
    const SettingsMap d = list->getValue(QString("default"));
    QTEST(d.value("MeasType").toString(), "measType");
    QTEST(d.value("LengthLimit").toDouble(), "lengthLimit");
    QTEST(d.value("ConnectorName").toString(), "connector");
    QTEST(d.value("CableLossWlen1").toDouble(), "cableLoss1");
    QTEST(d.value("CableManufacturer").toString(), "maker");
    QTEST(d.value("CableName").toString(), "cable");
    QCOMPARE(d.value("LengthLimitMeter").toDouble(), d.value("LengthLimit").toDouble());
    QVERIFY(qAbs(d.value("LengthLimitFeet").toDouble() - d.value("LengthLimit").toDouble() * 3.2808) < 1e-6);
    QCOMPARE(d.size(), 21);
}

void tst_TestSetupConfigMapMap::enumsAndBounds_data()
{
    QTest::addColumn<bool>("singleMode");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("enums");
    QTest::addColumn<QVariant>("min");
    QTest::addColumn<QVariant>("max");
    const QStringList standards{"TIA 568.3", "TIA-568-C.3", "TIA-568.3-D", "ISO 11801", "ISO 14763-3", "Link Validation"};
    //                                              sm     item              enums                     min      max
    QTest::newRow("MM connectors") << false << "ConnectorName" << QStringList{"MM SC", "MM LC", "MM ST"}
                                   << QVariant(QString()) << QVariant(QString());
    QTest::newRow("SM connectors") << true << "ConnectorName" << QStringList{"SM SC", "SM LC", "SM ST", "SM FC"}
                                   << QVariant(QString()) << QVariant(QString());
    QTest::newRow("MM standards") << false << "Standard" << standards << QVariant(QString()) << QVariant(QString());
    QTest::newRow("SM standards") << true << "Standard" << standards << QVariant(QString()) << QVariant(QString());
    QTest::newRow("MM cable loss") << false << "CableLossWlen1" << QStringList{"0.1", "3.5"} << QVariant(0.1) << QVariant(3.5);
    QTest::newRow("SM cable loss") << true << "CableLossWlen1" << QStringList{"0.1", "1"} << QVariant(0.1) << QVariant(1.0);
    QTest::newRow("connectors count") << true << "ConnectorNumb" << QStringList{"0", "15"} << QVariant(0) << QVariant(15);
    QTest::newRow("MM makers") << false << "CableManufacturer" << QStringList{"Generic", "Acme"}
                               << QVariant(QString()) << QVariant(QString());
    QTest::newRow("SM makers") << true << "CableManufacturer" << QStringList{"Generic", "Acme", "Maker"}
                               << QVariant(QString()) << QVariant(QString());
    QTest::newRow("SM cable names") << true << "CableName" << QStringList{"SMF"} << QVariant(QString()) << QVariant(QString());
    QTest::newRow("description") << false << "Description" << QStringList() << QVariant() << QVariant();
}

void tst_TestSetupConfigMapMap::enumsAndBounds()
{
    QFETCH(bool, singleMode);
    QFETCH(QString, item);
    TestSetupConfigMapMap *list = make();
    if (singleMode)
        QVERIFY(list->setValue(QString("default"), QString("MeasType"), QVariant("SM/Remote")));
    QTEST(list->getEnums("default", item), "enums");
    QTEST(list->getMin("default", item), "min");
    QTEST(list->getMax("default", item), "max");
}

void tst_TestSetupConfigMapMap::itemChange_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    //                                            item               value                 accepted
    QTest::newRow("loss at the lower bound")  << "CableLossWlen1" << QVariant(0.1)      << true;
    QTest::newRow("loss at the upper bound")  << "CableLossWlen1" << QVariant(3.5)      << true;
    QTest::newRow("loss above")               << "CableLossWlen1" << QVariant(3.51)     << false;
    QTest::newRow("loss as text")             << "ConnectorLoss"  << QVariant("0.5")    << true;
    QTest::newRow("loss not a number")        << "ConnectorLoss"  << QVariant("x")      << false;
    QTest::newRow("count")                    << "SpliceNumb"     << QVariant(15)       << true;
    QTest::newRow("count above")              << "SpliceNumb"     << QVariant(16)       << false;
    QTest::newRow("SM connector in MM")       << "ConnectorName"  << QVariant("SM SC")  << false;
    QTest::newRow("standard")                 << "Standard"       << QVariant("ISO 11801") << true;
    QTest::newRow("standard in lower case")   << "Standard"       << QVariant("iso 11801") << false;
    QTest::newRow("item without range")       << "Colour"         << QVariant("red")    << false;
    QTest::newRow("description, any text")    << "Description"    << QVariant("a|b,c")  << true;
}

void tst_TestSetupConfigMapMap::itemChange()
{
    QFETCH(QString, item);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    TestSetupConfigMapMap *list = make();
    const SettingsMap before = list->getValue(QString("default"));
    QCOMPARE(list->setValue(QString("default"), item, value), accepted);
    SettingsMap expected = before;
    if (accepted)
        expected.insert(item, value);
    QCOMPARE(list->getValue(QString("default")), expected);
    QVERIFY(!list->setValue(QString("missing"), item, value));
}

void tst_TestSetupConfigMapMap::standardForcesReferenceMethod()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->setValue(QString("default"), QString("RefMethod"), QVariant("2 Jumper")));
    QVERIFY(list->setValue(QString("default"), QString("Standard"), QVariant("ISO 14763-3")));
    QCOMPARE(list->getValue(QString("default"), QString("RefMethod")).toString(), QString("1 Jumper"));
    QVERIFY(!list->setValue(QString("default"), QString("RefMethod"), QVariant("2 Jumper")));
    QVERIFY(list->setValue(QString("default"), QString("RefMethod"), QVariant("3 Jumper")));
}

void tst_TestSetupConfigMapMap::fiberChange_narrowsAndSignals()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->setValue(QString("default"), QString("CableManufacturer"), QVariant("Acme")));
    QCOMPARE(list->getValue(QString("default"), QString("CableName")).toString(), QString("OM3"));
    QCOMPARE(list->getValue(QString("default"), QString("RefractionIndex")).toString(), QString("1.482"));
    QVERIFY(list->setValue(QString("default"), QString("MeasType"), QVariant("MM/Loopback")));

    QList<QString> order;
    connect(list, &TestSetupConfigMapMap::currentMeasTypeChanged, this,
            [&order](TestSetupConfigMapMap::t_measType t) { order << QString("type %1").arg(int(t)); });
    connect(list, &TestSetupConfigMapMap::currentMeasMethodChanged, this,
            [&order](TestSetupConfigMapMap::t_measMethod m) { order << QString("method %1").arg(int(m)); });
    connect(list, &TestSetupConfigMapMap::currentTestSetupChanged, this, [&order](QString n) { order << "setup " + n; });
    QSignalSpy bounds(list, &TestSetupConfigMapMap::setupBoundsChanged);
    QVERIFY(list->setValue(QString("default"), QString("MeasType"), QVariant("SM/Remote")));
    QCOMPARE(order, (QStringList{"type 1", "method 0", "setup default"}));
    QVERIFY(!bounds.isEmpty());
    const SettingsMap d = list->getValue(QString("default"));
    QCOMPARE(d.value("ConnectorName").toString(), QString("SM SC"));
    QCOMPARE(d.value("CableLossWlen1").toDouble(), 1.0);
    QCOMPARE(d.value("LengthLimit").toDouble(), 1000.0);
    QCOMPARE(d.value("CableManufacturer").toString(), QString("Acme"));
    QCOMPARE(d.value("CableName").toString(), QString("SM9"));
    QCOMPARE(d.value("RefractionIndex").toString(), QString("1.468"));
}

void tst_TestSetupConfigMapMap::methodChange_signals()
{
    TestSetupConfigMapMap *list = make();
    QSignalSpy type(list, &TestSetupConfigMapMap::currentMeasTypeChanged);
    QSignalSpy method(list, &TestSetupConfigMapMap::currentMeasMethodChanged);
    QSignalSpy changed(list, &TestSetupConfigMapMap::currentTestSetupChanged);
    QVERIFY(list->setValue(QString("default"), QString("MeasType"), QVariant("MM/Loopback")));
    QCOMPARE(type.size(), 0);
    QCOMPARE(method.size(), 1);
    QCOMPARE(changed.size(), 1);
    // Not the current test setup: stored, no signal.
    QVERIFY(list->addTestSetup("other"));
    QVERIFY(list->setValue(QString("other"), QString("MeasType"), QVariant("SM/Loopback")));
    QCOMPARE(type.size() + method.size() + changed.size(), 2);
}

void tst_TestSetupConfigMapMap::lengthLimit_copies_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("feet");
    QTest::addColumn<double>("metres");
    QTest::newRow("m")  << 0 << 328.08 << 100.0;
    QTest::newRow("ft") << 1 << 100.0  << 100.0 / 3.2808;
}

void tst_TestSetupConfigMapMap::lengthLimit_copies()
{
    QFETCH(int, unit);
    TestSetupConfigMapMap *list = make();
    QVERIFY(this->unit->forceSetValue(unit));
    QSignalSpy changed(list, &TestSetupConfigMapMap::currentTestSetupChanged);
    QVERIFY(list->setValue(QString("default"), QString("LengthLimit"), QVariant(100.0)));
    const SettingsMap d = list->getValue(QString("default"));
    QCOMPARE(d.value("LengthLimit").toDouble(), 100.0);
    QTEST(d.value("LengthLimitFeet").toDouble(), "feet");
    QFETCH(double, metres);
    QVERIFY(qAbs(d.value("LengthLimitMeter").toDouble() - metres) < 1e-9);
    QCOMPARE(changed.size(), 3);
}

void tst_TestSetupConfigMapMap::cableName_setsRefractionIndex()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->setValue(QString("default"), QString("MeasType"), QVariant("SM/Remote")));
    QVERIFY(!list->setValue(QString("default"), QString("CableName"), QVariant("SMF-28"))); // Maker's cable
    QVERIFY(list->setValue(QString("default"), QString("CableManufacturer"), QVariant("Maker")));
    QCOMPARE(list->getValue(QString("default"), QString("CableName")).toString(), QString("SMF-28"));
    QCOMPARE(list->getValue(QString("default"), QString("RefractionIndex")).toString(), QString("1.4677"));
}

void tst_TestSetupConfigMapMap::removeAndReset()
{
    TestSetupConfigMapMap *list = make();
    QSignalSpy removed(list, &TestSetupConfigMapMap::currentTestSetupRemoved);
    QVERIFY(list->addTestSetup("A"));
    QVERIFY(!list->addTestSetup("A"));
    QVERIFY(list->setValue(QString("default"), QString("SpliceNumb"), QVariant(3)));
    QCOMPARE(list->removeItem("A"), 1);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(list->removeItem("default"), 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(list->getValue(QString("default"), QString("SpliceNumb")).toInt(), 0);

    QVERIFY(list->addTestSetup("B"));
    list->changeConfigSelection("nothing yet");
    QSignalSpy reset(list, &TestSetupConfigMapMap::resetedDefaultTestSetup);
    list->setToDefault();
    QCOMPARE(list->getAllKeys(), QStringList{"default"});
    QCOMPARE(reset.size(), 1);
}

void tst_TestSetupConfigMapMap::addCopyAndRanges()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->setValue(QString("default"), QString("SpliceNumb"), QVariant(4)));
    QVERIFY(!list->copyTestSetup("missing", "X"));
    QVERIFY(list->copyTestSetup("default", "X"));
    QCOMPARE(list->getValue(QString("X"), QString("SpliceNumb")).toString(), QString("4"));
    QVERIFY(!list->setValue(QString("Y"), SettingsStringMap{{"MeasType", "MM/Remote"}}));

    list->addRangeListValue("MMF", "CableManufacturer", "Newco");
    QCOMPARE(list->getEnums("default", "CableManufacturer"), (QStringList{"Newco", "Generic", "Acme"}));
    list->addRangeListValue("SMF", "CableManufacturer", "Generic");
    QCOMPARE(list->rangeEntry("CableManufacturer").values.last().toString(), QString("Generic"));
    // A cable added to the list reaches the ranges on a refresh only.
    QVERIFY(cables->setCable("Zed", "Z1", {{"Manufacturer", "Zed"}, {"Name", "Z1"}, {"Type", "MMF"}}));
    list->refreshCableRanges();
    QCOMPARE(list->getEnums("default", "CableManufacturer"), (QStringList{"Generic", "Acme", "Zed"}));
}

void tst_TestSetupConfigMapMap::validate_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("single-mode, 32808 ft") << QVariantMap() << true;
    QTest::newRow("32809 ft") << QVariantMap{{"lengthLimit", 32809}} << false;
    QTest::newRow("10000 m") << QVariantMap{{"lengthLimit", 10000}, {"lengthUnit", "m"}} << true;
    QTest::newRow("unit yd") << QVariantMap{{"lengthUnit", "yd"}} << false;
    QTest::newRow("wavelength 1300") << QVariantMap{{"wavelength1", 1300}} << false;
    QTest::newRow("wavelength not a number") << QVariantMap{{"wavelength2", "x"}} << false;
    QTest::newRow("unknown type") << QVariantMap{{"measType", "SM/Other"}} << false;
    QTest::newRow("extra key") << QVariantMap{{"colour", "red"}} << true;
    QTest::newRow("loss above") << QVariantMap{{"cableLossWlen1", 1.01}} << false;
    QTest::newRow("loss missing") << QVariantMap{{"spliceLoss", QVariant()}} << false;
    QTest::newRow("count above") << QVariantMap{{"connectorNumb", 16}} << false;
    QTest::newRow("MM connector any mode") << QVariantMap{{"connectorName", "MM SC"}} << true;
    QTest::newRow("ISO with 2 Jumper") << QVariantMap{{"standard", "ISO 14763-3"}, {"refMethod", "2 Jumper"}} << false;
}

void tst_TestSetupConfigMapMap::validate()
{
    QFETCH(QVariantMap, changes);
    TestSetupConfigMapMap *list = make();
    QVariantMap config{{"measType", "SM/Remote"}, {"wavelength1", 1310}, {"wavelength2", 1550},
                       {"lengthLimit", 32808}, {"lengthUnit", "ft"}, {"cableLossWlen1", 1.0},
                       {"cableLossWlen2", 0.5}, {"userLossLimitWlen1", 38}, {"userLossLimitWlen2", 2.3},
                       {"spliceLoss", 0.3}, {"connectorLoss", 0.75}, {"refractionIndex", 1.4677},
                       {"spliceNumb", 0}, {"connectorNumb", 2}, {"connectorName", "SM LC"},
                       {"direction", "Bi"}, {"refMethod", "1 Jumper"}, {"standard", "TIA-568.3-D"},
                       {"modalBw", "2000MHz*km"}, {"cableManufacturer", "Maker"}, {"cableName", "SMF-28"},
                       {"description", "x"}};
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            config.insert(it.key(), it.value());
        else
            config.remove(it.key());
    }
    const SettingsMap before = list->getValue(QString("default"));
    QTEST(list->validateTestSetup(config), "valid");
    QCOMPARE(list->getValue(QString("default")), before);
}

void tst_TestSetupConfigMapMap::checksum()
{
    TestSetupConfigMapMap *a = make();
    const QString sum = a->getTestSetupMd5Sum("default");
    QCOMPARE(sum.size(), 32);
    // A second unit with the same items as texts: the same sum; any change, a different one.
    SettingsMap texts;
    for (auto it = a->getValue(QString("default")).cbegin(); it != a->getValue(QString("default")).cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    QVERIFY(a->setConfigFromLocal("copy", texts));
    QVERIFY(a->getTestSetupMd5Sum("copy") != sum); // the name is part of it
    TestSetupConfigMapMap *b = new TestSetupConfigMapMap("/TEST_STP_LIST2", false, cables, unit, true, true, true, true);
    QVERIFY(b->setConfigFromLocal("default", texts));
    QCOMPARE(b->getTestSetupMd5Sum("default"), sum);
    QVERIFY(b->setValue(QString("default"), QString("SpliceNumb"), QVariant(1)));
    QVERIFY(b->getTestSetupMd5Sum("default") != sum);
    // MD5 of "nothing" and a line feed.
    QCOMPARE(a->getTestSetupMd5Sum("nothing"), QString("3618634fc7650e537697fd7f542002c0"));
}

void tst_TestSetupConfigMapMap::lengthUnitChange()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->addTestSetup("sm"));
    QVERIFY(list->setValue(QString("sm"), QString("MeasType"), QVariant("SM/Remote")));
    QSignalSpy bounds(list, &TestSetupConfigMapMap::setupBoundsChanged);
    QVERIFY(unit->forceSetValue(1));
    QCOMPARE(bounds.size(), 1);
    QCOMPARE(list->getValue(QString("default"), QString("LengthLimit")).toDouble(), 3280.8);
    QCOMPARE(list->getMax("default", "LengthLimit").toDouble(), 3280.8);
    QCOMPARE(list->getMax("sm", "LengthLimit").toDouble(), 32808.0);
    QVERIFY(unit->forceSetValue(0));
    QCOMPARE(list->getValue(QString("default"), QString("LengthLimit")).toDouble(), 1000.0);
    QCOMPARE(list->getMax("sm", "LengthLimit").toDouble(), 10000.0);
}

void tst_TestSetupConfigMapMap::restore_addsRefractionIndex()
{
    TestSetupConfigMapMap *list = make();
    QVERIFY(list->addTestSetup("lost"));
    QVERIFY(list->setConfigFromLocal("lost", [&] {
        SettingsMap m = list->getValue(QString("lost"));
        m.insert("CableManufacturer", "Gone");
        m.insert("CableName", "X");
        return m;
    }()));
    for (const QString &name : list->getAllKeys())
        list->forceRemoveItem(name, "RefractionIndex");
    QString text;
    QTextStream out(&text);
    list->store(out);
    out.flush();
    QString line = text.section('\n', 1, 1);
    QVERIFY(!line.contains("RefractionIndex"));

    TestSetupConfigMapMap *restored = new TestSetupConfigMapMap("/TEST_STP_LIST2", false, cables, unit, true, true, true, true);
    restored->restore(line);
    // Entered as doubles (type 6): the cable's index, or 1.4 for a cable the list does not know.
    QCOMPARE(restored->getValue(QString("default"), QString("RefractionIndex")).toDouble(), 1.496);
    QCOMPARE(restored->getValue(QString("lost"), QString("RefractionIndex")).toDouble(), 1.4);
    QCOMPARE(restored->getValue(QString("default"), QString("CableName")).toString(), QString("MMF"));
    // A line that has the item anywhere is taken as it is.
    QString withIndex;
    QTextStream again(&withIndex);
    restored->store(again);
    again.flush();
    QString stored = withIndex.section('\n', 1, 1);
    TestSetupConfigMapMap *third = new TestSetupConfigMapMap("/TEST_STP_LIST3", false, cables, unit, true, true, true, true);
    third->restore(stored);
    QCOMPARE(third->getValue(QString("lost")), restored->getValue(QString("lost")));
}

QTEST_GUILESS_MAIN(tst_TestSetupConfigMapMap)
#include "tst_testsetupconfigmapmap.moc"
