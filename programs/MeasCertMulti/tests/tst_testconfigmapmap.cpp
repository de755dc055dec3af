#include "mpocablelist.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"
#include "tempinstrumentroot.h"
#include "testconfigmapmap.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

// The MPO receiver's test configurations: defaults and bounds per fiber type, the standard
// limits of the factory file and the checks that keep a configuration consistent.
class tst_TestConfigMapMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutFactoryFiles();
    void standardLimitsFile();
    void bounds_data();
    void bounds();
    void fiberTypeChange();
    void unknownFiberType();
    void lengthLimitClamp_data();
    void lengthLimitClamp();
    void limitName();
    void cableCheck_data();
    void cableCheck();
    void createAndCopy();
    void removal();
    void restoreNormalisesLimitType();
    void overTheBus();

private:
    TestConfigMapMap *makeList(const QByteArray &limits = QByteArray());

    TempInstrumentRoot *root = nullptr;
    SetupCableList *cables = nullptr;
};

namespace {
const char *const CablePath = "/norv/data/factorysettings/REVO1MFR/FiberCableList.txt";
const char *const LimitsPath = "/norv/data/factorysettings/REVO1MFR/StandardLimitsList.txt";
const QByteArray Cables = "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.482;OM4;false\n"
                          "Generic MPO MMF;OM3;MMF;MTP/MPO-12;1.483;OM3;false\n"
                          "Generic MPO SMF;OS2;SMF;MTP/MPO-12;1.4677;OS2;false\n"
                          "Mixed;A-single;SMF;MTP/MPO-12;1.47;OS1;false\n"
                          "Mixed;B-multi;MMF;MTP/MPO-12;1.49;OM2;false\n"
                          "OnlySingle;S;SMF;MTP/MPO-12;1.46;OS2;false\n";
const QByteArray Limits = "# type;name;limit type;grade;loss 1;loss 2;length;category\n"
                          "MMF;40GBASE-SR4;Standard;OM4;1.9;1.9;150;Application\n"
                          "MMF;40GBASE-SR4;Standard;OM4;9;9;9;Application\n"
                          "SMF;40GBASE-SR4;Standard;OS2;4;4;10000;Application\n"
                          "MMF;ISO 11801;Standard;OM3;;2.6;3.6;2000;Cabling\n"
                          "MMF;Short;Standard;OM3;1;1;1\n"
                          "MMF;Old;Tsrn;OM3;1;1;1;Cabling\n"
                          "XMF;Odd;Standard;X;1;1;1;Cabling\n";
} // namespace

void tst_TestConfigMapMap::init()
{
    root = new TempInstrumentRoot;
    root->writeFile(CablePath, Cables);
    cables = new SetupCableList("/CBL_LIST", true);
}

void tst_TestConfigMapMap::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    cables = nullptr;
    delete root;
    root = nullptr;
}

TestConfigMapMap *tst_TestConfigMapMap::makeList(const QByteArray &limits)
{
    root->writeFile(LimitsPath, limits.isNull() ? Limits : limits);
    return new TestConfigMapMap("/TEST_CFG_LIST", cables, true, true);
}

void tst_TestConfigMapMap::withoutFactoryFiles()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to open file: .*StandardLimitsList.txt"));
    TestConfigMapMap list("/TEST_CFG_LIST", cables, true, true);
    QCOMPARE(list.getAllKeys(), QStringList{"default"});
    QCOMPARE(list.getValue("default"), list.mmfDefaults());
    QCOMPARE(list.getEnums("default", "limitName"), QStringList{"Link Validation"});
    const SettingsMap mmf = list.mmfDefaults();
    QCOMPARE(mmf.size(), 22);
    QCOMPARE(mmf.value("refractiveIndex").toDouble(), 1.482);
    QCOMPARE(mmf.value("performanceGrade").toString(), QString("OM4"));
    QCOMPARE(mmf.value("lengthLimit"), QVariant(1000.0));
    QCOMPARE(list.smfDefaults().value("cableLossWlen2"), QVariant(0.3));
    QCOMPARE(list.smfDefaults().value("connectorLoss"), QVariant(0.75));
    QCOMPARE(list.getCableFiberType("default"), QString("MMF"));
    QCOMPARE(list.getReferenceMethod("default"), QString("1-cord"));
    QCOMPARE(list.getCableFiberType("none"), QString());
}

void tst_TestConfigMapMap::standardLimitsFile()
{
    QTest::ignoreMessage(QtWarningMsg, "Size mismatch, don't know how to handle:  \"MMF;Short;Standard;OM3;1;1;1\"");
    QTest::ignoreMessage(QtWarningMsg, "Size mismatch, don't know how to handle:  \"\"");
    QTest::ignoreMessage(QtDebugMsg, "Don't know how to handle  (\"MMF\", \"Old\", \"Tsrn\", \"OM3\", \"1\", \"1\", \"1\", \"Cabling\")");
    QTest::ignoreMessage(QtDebugMsg, "(DEV) void TestConfigMapMap::createStandardLimits() : Unexpected Fiber Type:  \"XMF\"");
    TestConfigMapMap *list = makeList(Limits + "MMF;;Doubled;Standard;OM3;2;2;300;Cabling;\n\n");
    QCOMPARE(list->getEnums("default", "limitName"), (QStringList{"Link Validation", "40GBASE-SR4", "ISO 11801", "Doubled"}));
    QVERIFY(list->createTestConfig("single", "SMF"));
    QCOMPARE(list->getEnums("single", "limitName"), (QStringList{"Link Validation", "40GBASE-SR4"}));
    QCOMPARE(list->standardLimitRows().size(), 6); // the odd fiber type stays in the table
    delete list;
}

void tst_TestConfigMapMap::bounds_data()
{
    QTest::addColumn<QString>("fiberType");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("min");
    QTest::addColumn<QVariant>("max");
    QTest::addColumn<QStringList>("enums");
    QTest::newRow("MMF length") << "MMF" << "lengthLimit" << QVariant(1.0) << QVariant(5000.0) << QStringList{"1", "5000"};
    QTest::newRow("SMF length") << "SMF" << "lengthLimit" << QVariant(1.0) << QVariant(50000.0) << QStringList{"1", "50000"};
    QTest::newRow("SMF loss") << "SMF" << "lossLimitWlen2" << QVariant(0.01) << QVariant(36.0) << QStringList{"0.01", "36"};
    QTest::newRow("connectors") << "SMF" << "connectorNumb" << QVariant(0) << QVariant(15) << QStringList{"0", "15"};
    QTest::newRow("one connector type") << "MMF" << "connectorType" << QVariant() << QVariant() << QStringList{"MTP/MPO-12"};
    QTest::newRow("polarity") << "MMF" << "expectedPolarity" << QVariant() << QVariant() << QStringList{"A", "B", "C"};
    QTest::newRow("limit type, two texts") << "SMF" << "limitType" << QVariant("User") << QVariant("Standard")
                                           << QStringList{"User", "Standard"};
    QTest::newRow("no bounds") << "MMF" << "description" << QVariant() << QVariant() << QStringList();
}

void tst_TestConfigMapMap::bounds()
{
    QFETCH(QString, fiberType);
    QFETCH(QString, property);
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->createTestConfig("c", fiberType));
    QTEST(list->getMin("c", property), "min");
    QTEST(list->getMax("c", property), "max");
    QTEST(list->getEnums("c", property), "enums");
    delete list;
}

void tst_TestConfigMapMap::fiberTypeChange()
{
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->setValue(QString("default"), QString("description"), QVariant("rack 4")));
    QVERIFY(list->setValue(QString("default"), QString("lossLimitWlen1"), QVariant(3.0)));
    QSignalSpy fiberType(list, &TestConfigMapMap::fiberCableTypeChanged);
    QVERIFY(list->setValue(QString("default"), QString("cableFiberType"), QVariant("SMF")));
    QCOMPARE(list->getValue("default"), list->smfDefaults());
    QCOMPARE(fiberType.size(), 1);
    QCOMPARE(fiberType.at(0), (QVariantList{"default", "SMF"}));
    QVERIFY(list->setValue(QString("default"), QString("cableFiberType"), QVariant("SMF")));
    QCOMPARE(fiberType.size(), 1);
    delete list;
}

void tst_TestConfigMapMap::unknownFiberType()
{
    TestConfigMapMap *list = makeList("");
    QSignalSpy fiberType(list, &TestConfigMapMap::fiberCableTypeChanged);
    QTest::ignoreMessage(QtDebugMsg, "(DEV) void TestConfigMapMap::checkCableFiberType(QString, QString, QVariant) : "
                                     "Unknown value:  \"OMX\" for  \"cableFiberType\"");
    QVERIFY(list->setValue(QString("default"), QString("cableFiberType"), QVariant("OMX")));
    QCOMPARE(list->getCableFiberType("default"), QString("OMX"));
    QCOMPARE(fiberType.size(), 1);
    QCOMPARE(list->getEnums("default", "expectedPolarity"), QStringList());
    QVERIFY(!list->getMin("default", "lengthLimit").isValid());
    delete list;
}

void tst_TestConfigMapMap::lengthLimitClamp_data()
{
    QTest::addColumn<QString>("fiberType");
    QTest::addColumn<QString>("property");
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("kept");
    QTest::newRow("MMF over") << "MMF" << "lengthLimit" << 6000.0 << 5000.0;
    QTest::newRow("MMF under") << "MMF" << "lengthLimit" << 0.5 << 1.0;
    QTest::newRow("MMF inside") << "MMF" << "lengthLimit" << 1.0 << 1.0;
    QTest::newRow("SMF inside") << "SMF" << "lengthLimit" << 6000.0 << 6000.0;
    QTest::newRow("SMF infinite") << "SMF" << "lengthLimit" << qInf() << 50000.0;
    QTest::newRow("not a number") << "SMF" << "lengthLimit" << qQNaN() << 1.0;
    QTest::newRow("loss is not clamped") << "MMF" << "lossLimitWlen1" << 100.0 << 100.0;
}

void tst_TestConfigMapMap::lengthLimitClamp()
{
    QFETCH(QString, fiberType);
    QFETCH(QString, property);
    QFETCH(double, written);
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->createTestConfig("c", fiberType));
    QVERIFY(list->setValue(QString("c"), property, QVariant(written)));
    QTEST(list->getValue("c", property).toDouble(), "kept");
    delete list;
}

void tst_TestConfigMapMap::limitName()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Size mismatch"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Don't know how to handle"));
    TestConfigMapMap *list = makeList();
    QVERIFY(list->setValue(QString("default"), QString("limitName"), QVariant("40GBASE-SR4")));
    // The first row of the name and fiber type gives the limits, as texts.
    QCOMPARE(list->getValue("default", "limitType"), QVariant("Standard"));
    QCOMPARE(list->getValue("default", "lossLimitWlen1"), QVariant("1.9"));
    QCOMPARE(list->getValue("default", "lengthLimit"), QVariant("150"));
    QCOMPARE(list->getValue("default", "limitCategory"), QVariant("Application"));
    QVERIFY(list->setValue(QString("default"), QString("limitName"), QVariant("Link Validation")));
    QCOMPARE(list->getValue("default", "lengthLimit"), QVariant("150"));
    QCOMPARE(list->getValue("default", "limitName"), QVariant("Link Validation"));
    // The row of a name for a cable's grade: the first in the file, none for another grade.
    QStringList row;
    QVERIFY(list->findStandardRow("MMF", "40GBASE-SR4", "OM4", &row));
    QCOMPARE(row.at(6), QString("150"));
    QVERIFY(!list->findStandardRow("MMF", "40GBASE-SR4", "OM3", &row));
    QVERIFY(!list->findStandardRow("MMF", "Link Validation", "OM4", &row));
    // The same name under single mode takes the single-mode row.
    QVERIFY(list->createTestConfig("s", "SMF"));
    QVERIFY(list->setValue(QString("s"), QString("limitName"), QVariant("40GBASE-SR4")));
    QCOMPARE(list->getValue("s", "lossLimitWlen2"), QVariant("4"));
    QCOMPARE(list->getValue("s", "lengthLimit"), QVariant("10000"));
    delete list;
}

void tst_TestConfigMapMap::cableCheck_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("cable");
    QTest::addColumn<double>("index");
    QTest::addColumn<QString>("grade");
    QTest::newRow("cable of the fiber type") << "cableName" << "OM3" << "Generic MPO MMF" << "OM3" << 1.483 << "OM3";
    QTest::newRow("maker with a cable of the type") << "cableManufacturer" << "Mixed" << "Mixed" << "B-multi" << 1.49 << "OM2";
    QTest::newRow("no cable of the type") << "cableManufacturer" << "OnlySingle" << "OnlySingle" << "OM4" << 1.45 << "";
}

void tst_TestConfigMapMap::cableCheck()
{
    QFETCH(QString, property);
    QFETCH(QString, written);
    TestConfigMapMap *list = makeList("");
    if (QTest::currentDataTag() == QByteArray("no cable of the type"))
        QTest::ignoreMessage(QtDebugMsg, "(DEV) void TestConfigMapMap::checkCable(QString, QString, QVariant) : "
                                         "Error: no suitable cable found!");
    QVERIFY(list->setValue(QString("default"), property, QVariant(written)));
    QTEST(list->getValue("default", "cableManufacturer").toString(), "manufacturer");
    QTEST(list->getValue("default", "cableName").toString(), "cable");
    QTEST(list->getValue("default", "refractiveIndex").toDouble(), "index");
    QTEST(list->getValue("default", "performanceGrade").toString(), "grade");
    delete list;
}

void tst_TestConfigMapMap::createAndCopy()
{
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->createTestConfig("s", "SMF"));
    QVERIFY(!list->createTestConfig("s", "MMF"));
    QVERIFY(!list->createTestConfig("m", "mmf"));
    QVERIFY(!list->createTestConfig("", "MMF"));
    QVERIFY(!list->createTestConfig("two\nlines", "MMF"));
    QCOMPARE(list->getCableFiberType("s"), QString("SMF"));
    QVERIFY(!list->copyTestConfig("none", "x"));
    QVERIFY(list->copyTestConfig("s", "default"));
    QCOMPARE(list->getCableFiberType("default"), QString("SMF"));
    QCOMPARE(list->getValue("default", "lengthLimit"), QVariant("10000")); // numbers come back as texts
    QCOMPARE(list->getAllKeys(), (QStringList{"default", "s"}));
    delete list;
}

void tst_TestConfigMapMap::removal()
{
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->setValue(QString("default"), QString("description"), QVariant("x")));
    QSignalSpy removed(list, &TestConfigMapMap::activeTestConfigurationRemoved);
    QCOMPARE(list->removeItem("default"), 1);
    QCOMPARE(list->getValue("default"), list->mmfDefaults());
    QCOMPARE(removed.size(), 0);
    QVERIFY(list->createTestConfig("a", "MMF"));
    QVERIFY(list->createTestConfig("b", "MMF"));
    list->changeConfigSelection("b");
    QCOMPARE(list->removeItem("a"), 1);
    QCOMPARE(removed.size(), 0);
    QTest::ignoreMessage(QtDebugMsg, "(DEV) virtual int TestConfigMapMap::removeItem(QString) : "
                                     "Active Test Configuration:  \"b\"  has beeen deleted.");
    QCOMPARE(list->removeItem("b"), 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(list->removeItem("nothing"), 0);
    list->setToDefault();
    QCOMPARE(list->getAllKeys(), QStringList{"default"});
    delete list;
}

void tst_TestConfigMapMap::restoreNormalisesLimitType()
{
    TestConfigMapMap *list = makeList("");
    QVERIFY(list->createTestConfig("a", "MMF"));
    QString text;
    QTextStream stream(&text);
    list->store(stream);
    stream.flush();
    QString line = text.split('\n').at(1);
    QVERIFY(line.contains("limitType,User,"));
    line.replace("limitType,User,", "limitType,USER,");
    list->restore(line);
    // The first stored value is normalised from its second letter on; the second one stays.
    QCOMPARE(list->getValue("a", "limitType"), QVariant("User"));
    QCOMPARE(list->getValue("default", "limitType"), QVariant("USER"));
    delete list;
}

void tst_TestConfigMapMap::overTheBus()
{
    TestConfigMapMap *list = makeList("");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface remote(bus.baseService(), "/TEST_CFG_LIST", "com.norv.wyx.MeasApplInterface", bus);
    QVERIFY(remote.isValid());
    QCOMPARE(QDBusReply<QDBusVariant>(remote.call("getMax", "default", "lengthLimit")).value().variant(), QVariant(5000.0));
    QCOMPARE(QDBusReply<QDBusVariant>(remote.call("getMin", "default", "connectorType")).value().variant(),
             QVariant("Key not in map!"));
    QCOMPARE(QDBusReply<QStringList>(remote.call("getEnums", "default", "referenceMethod")).value(),
             (QStringList{"1-cord", "3-cord"}));
    QVERIFY(QDBusReply<bool>(remote.call("setValue", "default", "lengthLimit", QVariant::fromValue(QDBusVariant(9000.0))))
                .value());
    QCOMPARE(list->getValue("default", "lengthLimit"), QVariant(5000.0));
    QCOMPARE(QDBusReply<int>(remote.call("removeItem", "default")).value(), 1);
    QCOMPARE(list->getValue("default"), list->mmfDefaults());
    delete list;
}

QTEST_GUILESS_MAIN(tst_TestConfigMapMap)
#include "tst_testconfigmapmap.moc"
