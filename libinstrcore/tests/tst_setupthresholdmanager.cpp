#include "componenttestsupport.h"
#include "devdatamgr.h"
#include "messagecapture.h"
#include "setupdevdata.h"
#include "setupthresholdmanager.h"
#include "tempinstrumentroot.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupThresholdManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void defaults();
    void createLocation_data();
    void createLocation();
    void createEmptyAndCopy();
    void deleteLocation();
    void renameLocation();
    void renameRefusedLeavesNoCopy();
    void setValue_data();
    void setValue();
    void descriptions();
    void descriptionsSurviveTheSetupFile();
    void elementTexts();
    void minMaxFromDeviceData();
    void setToDefault();
    void elementNamesByWavelength();
    void storeRestore();
    void restoreFormats();
    void bus();

private:
    static QString storedLine(SetupThresholdManager *m)
    {
        QString text;
        QTextStream stream(&text);
        m->store(stream);
        return text.split('\n').value(1);
    }
};

void tst_SetupThresholdManager::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupThresholdManager::defaults()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/SENS_THRS_MNGR", true, true);
    QCOMPARE(m->getLocationNames(), QStringList() << "OLT" << "ONU");
    QCOMPARE(m->size(), 80);
    QCOMPARE(m->getType(), QString("ThrsMngr"));
    QCOMPARE(m->getString("OLT.B+.POW_THRS_LOW_WLEN2"), QString("1.5"));
    QCOMPARE(m->getValue("ONU.C.POW_THRS_LOW_WLEN3"), -8.0);
    QCOMPARE(m->getAttributes("OLT.User.IL_THRS_UPP_WLEN2"), 5);
    QCOMPARE(m->getValue("NOPE"), 9.91e37);
    QCOMPARE(m->getString("NOPE"), QString("9.91e+37"));
    QCOMPARE(m->getAttributes("NOPE"), 0);
    QVERIFY(!m->isLocationEditable("onu"));
}

void tst_SetupThresholdManager::createLocation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("12 characters") << "ABCDEFGHIJKL" << true;
    QTest::newRow("13 characters") << "ABCDEFGHIJKLM" << false;
    QTest::newRow("dot") << "A.B" << false;
    QTest::newRow("delimiter") << "A%2C%B" << false;
    QTest::newRow("existing, other case") << "olt" << false;
    QTest::newRow("blank and comma") << "a b,c" << true;
    QTest::newRow("line feed") << "A\nB" << false;
    QTest::newRow("carriage return") << "A\rB" << false;
}

void tst_SetupThresholdManager::createLocation()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QCOMPARE(m->createLocation(name, ""), accepted);
    QCOMPARE(m->size(), accepted ? 120 : 80);
}

void tst_SetupThresholdManager::createEmptyAndCopy()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QSignalSpy locations(m, SIGNAL(locationsChanged()));
    QVERIFY(m->createLocation("site1", ""));
    QCOMPARE(m->getValue("SITE1.C+.IL_THRS_LOW_WLEN2"), 0.0);
    QCOMPARE(m->getAttributes("SITE1.C+.IL_THRS_LOW_WLEN2"), 7);
    QCOMPARE(m->getLocationDescription("site1"), QString());
    QVERIFY(m->createLocation("copy", "olt"));
    QCOMPARE(m->getValue("COPY.B.POW_THRS_UPP_WLEN2"), 9.0);
    QCOMPARE(m->getAttributes("COPY.B.POW_THRS_UPP_WLEN2"), 7);
    QCOMPARE(m->getLocationDescription("COPY"), QString("ITU-T G.984 standard thresholds at OLT."));
    QVERIFY(m->createLocation("ZZ", ""));
    QVERIFY(m->createLocation("AA", ""));
    QCOMPARE(m->getLocationNames(),
             QStringList() << "OLT" << "ONU" << "AA" << "COPY" << "SITE1" << "ZZ");
    QCOMPARE(locations.count(), 4);
    QVERIFY(m->isLocationEditable("site1"));
    m->setChangable(false);
    QVERIFY(!m->createLocation("X", ""));
}

void tst_SetupThresholdManager::deleteLocation()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    MessageCapture capture;
    QVERIFY(!m->deleteLocation("OLT"));
    QVERIFY(capture.contains("Locked locations cannot be deleted:  \"OLT\""));
    QVERIFY(!m->deleteLocation("unknown"));
    m->createLocation("site", "");
    QVERIFY(m->deleteLocation("Site"));
    QCOMPARE(m->size(), 80);
    QVERIFY(capture.contains("Number of deleted threshold items:  40  for location:  \"SITE\""));
}

void tst_SetupThresholdManager::renameLocation()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    m->createLocation("a", "onu");
    m->setValue("A.User.POW_THRS_UPP_WLEN2", -7);
    QSignalSpy renamed(m, SIGNAL(locationNameChanged(QString,QString)));
    QVERIFY(m->renameLocation("a", "a name of twenty chr"));  // the new name's length is free
    QCOMPARE(renamed.at(0), QList<QVariant>() << "A" << "A NAME OF TWENTY CHR");
    QCOMPARE(m->getValue("A NAME OF TWENTY CHR.User.POW_THRS_UPP_WLEN2"), -7.0);
    QCOMPARE(m->getLocationNames(), QStringList() << "OLT" << "ONU" << "A NAME OF TWENTY CHR");
    QCOMPARE(m->getLocationDescription("A NAME OF TWENTY CHR"),
             QString("ITU-T G.984 standard thresholds at ONU."));
    QVERIFY(!m->renameLocation("OLT", "X"));
    m->createLocation("b", "");
    QVERIFY(!m->renameLocation("b", "onu"));
    QVERIFY(!m->renameLocation("b", "x.y"));
    QVERIFY(!m->renameLocation("b", "x\ny"));
    QVERIFY(!m->renameLocation("b", "x\ry"));
    QVERIFY(!m->renameLocation("b", "x%2c%y"));
    QCOMPARE(m->getLocationNames(), QStringList() << "OLT" << "ONU" << "A NAME OF TWENTY CHR" << "B");
}

void tst_SetupThresholdManager::renameRefusedLeavesNoCopy()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    // A location read from a file whose elements may not be removed.
    QString line = QStringLiteral("FV01.00%2c%0%2c%40");
    const QStringList classes = m->getClassNames();
    const QStringList elements = m->getThresholdElementNames();
    for (const QString &c : classes)
        for (const QString &e : elements)
            line += "%2c%KEEP." + c + "." + e + "%2c%1%2c%5";
    m->restore(line);
    QCOMPARE(m->size(), 120);
    MessageCapture capture;
    QVERIFY(!m->renameLocation("keep", "moved"));
    QCOMPARE(m->size(), 120);
    QVERIFY(!m->getLocationNames().contains("MOVED"));
    QVERIFY(!storedLine(m).contains("MOVED"));
    QVERIFY(!capture.matching("Could not delete location").isEmpty());
}

void tst_SetupThresholdManager::setValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("locked class") << "OLT.B.POW_THRS_UPP_WLEN2" << 10.0 << false;
    QTest::newRow("equal to lower") << "OLT.User.POW_THRS_UPP_WLEN2" << 3.0 << true;
    QTest::newRow("below lower") << "OLT.User.POW_THRS_UPP_WLEN2" << 2.9 << false;
    QTest::newRow("lower above upper") << "OLT.User.POW_THRS_LOW_WLEN2" << 7.5 << false;
    QTest::newRow("lower ok") << "OLT.User.POW_THRS_LOW_WLEN2" << 6.0 << true;
    QTest::newRow("other case") << "OLT.USER.POW_THRS_UPP_WLEN2" << 8.0 << false;
    QTest::newRow("nan") << "OLT.User.POW_THRS_UPP_WLEN2" << qQNaN() << false;
}

void tst_SetupThresholdManager::setValue()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged(QString,double)));
    QCOMPARE(m->setValue(key, value), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QVERIFY(m->setValue("OLT.User.POW_THRS_UPP_WLEN1", -12));  // current value: nothing emitted
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void tst_SetupThresholdManager::descriptions()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    m->createLocation("site", "");
    QVERIFY(m->setLocationDescription("site", QString(60, 'd')));
    QVERIFY(!m->setLocationDescription("site", QString(61, 'd')));
    QVERIFY(!m->setLocationDescription("OLT", "x"));
    QVERIFY(!m->setLocationDescription("nowhere", "x"));
    // Texts that the setup-file line cannot hold are refused.
    QVERIFY(!m->setLocationDescription("site", "a%2c%b"));
    QVERIFY(!m->setLocationDescription("site", "two\nlines"));
    QVERIFY(!m->setLocationDescription("site", "two\rlines"));
    // Followed by the delimiter, this tail would read as a delimiter one place early.
    QVERIFY(!m->setLocationDescription("site", "tail %2c"));
    QCOMPARE(m->getLocationDescription("SITE"), QString(60, 'd'));
}

// Descriptions that end in a leading part of the delimiter, or hold its letters otherwise,
// come back from the setup file unchanged, and so do the fields after them.
void tst_SetupThresholdManager::descriptionsSurviveTheSetupFile()
{
    ComponentFixture f;
    const QStringList tails{"ends in %", "ends in %2", "ends in %2C", "%2c at start", "mid %2c x"};
    QString line;
    {
        SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
        for (int i = 0; i < tails.size(); ++i) {
            const QString location = QString("L%1").arg(i);
            QVERIFY(m->createLocation(location, ""));
            QVERIFY2(m->setLocationDescription(location, tails.at(i)), qPrintable(tails.at(i)));
        }
        QString text;
        QTextStream stream(&text);
        m->store(stream);
        stream.flush();
        line = text.section('\n', 1, 1);
        delete m;
    }
    SetupThresholdManager *fresh = new SetupThresholdManager("/T", true, true);
    fresh->restore(line);
    for (int i = 0; i < tails.size(); ++i)
        QCOMPARE(fresh->getLocationDescription(QString("L%1").arg(i)), tails.at(i));
    QCOMPARE(fresh->getLocationNames().size(), 2 + tails.size());
}

void tst_SetupThresholdManager::elementTexts()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    m->createLocation("s", "");
    m->setValue("S.B.POW_THRS_UPP_WLEN2", 1e-07);
    const QStringList pairs = m->getThresholdElementsForLocation("s").split(',');
    QCOMPARE(pairs.size(), 80);
    QSet<QString> texts;
    for (int i = 0; i < pairs.size(); i += 2)
        texts << pairs.at(i) + "=" + pairs.at(i + 1);
    QVERIFY(texts.contains("\"S.B.POW_THRS_UPP_WLEN2\"=1e-07"));
    QVERIFY(texts.contains("\"S.User.IL_THRS_LOW_WLEN2\"=0"));
    QCOMPARE(m->getAllThresholdElements().split(',').size(), 240);
    QCOMPARE(m->getThresholdElementsForLocation("none"), QString());
}

void tst_SetupThresholdManager::minMaxFromDeviceData()
{
    TempInstrumentRoot root;
    root.mkpath("/norv/calibfs");
    DevDataMgr mgr(root.path("/norv/calibfs/ConfigFile_pon.dat"));
    mgr.addToParamTable("PowMaxWlen2", 348, 8, DevDataMgr::DOUBLE);
    mgr.setValue("PowMaxWlen2", 12.5);
    ComponentFixture f;
    SetupComponentManager::getInstance()->setDeviceDataInterface(&mgr);
    new SetupDevData("/DEV_DATA_POW_VAL_MAX_WLEN2", "PowMaxWlen2");
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QCOMPARE(m->getMaxValue("ONU.C.POW_THRS_LOW_WLEN2"), 12.5);
    QCOMPARE(m->getMinValue("ONU.C.POW_THRS_LOW_WLEN2"), 0.0);  // no such setting
    MessageCapture capture;
    QCOMPARE(m->getMaxValue("bad"), 0.0);
    QCOMPARE(capture.messages().size(), 1);
}

void tst_SetupThresholdManager::setToDefault()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", false, true);
    m->setChangable(true);
    m->createLocation("x", "");
    m->setValue("OLT.User.POW_THRS_UPP_WLEN2", 8);
    m->setChangable(false);
    QSignalSpy locations(m, SIGNAL(locationsChanged()));
    m->setToDefault();  // neither changeable nor inhibitDefault is consulted
    QCOMPARE(m->getLocationNames(), QStringList() << "OLT" << "ONU");
    QCOMPARE(m->getValue("OLT.User.POW_THRS_UPP_WLEN2"), 7.0);
    QCOMPARE(locations.count(), 1);
}

void tst_SetupThresholdManager::elementNamesByWavelength()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QCOMPARE(m->getPowThrsLowElemName(3), QString("POW_THRS_LOW_WLEN3"));
    QCOMPARE(m->getIlThrsUppElemName(1), QString("IL_THRS_UPP_WLEN1"));
    MessageCapture capture;
    QCOMPARE(m->getIlThrsUppElemName(0), QString());
    QCOMPARE(capture.messages(),
             QStringList() << "SetupThresholdManager::getIlThrsUppElemName(int wlen) Parameter wlen = 0 not allowed.");
}

void tst_SetupThresholdManager::storeRestore()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    const QString fresh = storedLine(m);
    QVERIFY(fresh.startsWith("FV01.00%2c%0%2c%16%2c%"));
    const QStringList fields = fresh.split("%2c%");
    QCOMPARE(fields.size(), 3 + 16 * 3 + 2 + 2 * 2);
    m->createLocation("site1", "");
    m->setValue("SITE1.B.POW_THRS_UPP_WLEN2", 12.3456789);
    m->setLocationDescription("site1", "North, street 5");
    const QString line = storedLine(m);
    QVERIFY(line.contains("%2c%SITE1.B.POW_THRS_UPP_WLEN2%2c%12.3457%2c%7"));
    QVERIFY(line.contains("%2c%0%2c%56%2c%"));
    SetupThresholdManager *other = new SetupThresholdManager("/U", true, true);
    QString copy = line;
    other->restore(copy);
    QCOMPARE(other->getLocationNames(), QStringList() << "OLT" << "ONU" << "SITE1");
    QCOMPARE(other->getValue("SITE1.B.POW_THRS_UPP_WLEN2"), 12.3457);
    QCOMPARE(other->getAttributes("SITE1.B.POW_THRS_UPP_WLEN2"), 7);
    QCOMPARE(other->getLocationDescription("SITE1"), QString("North, street 5"));
    QString original = fresh;
    SetupThresholdManager *third = new SetupThresholdManager("/V", true, true);
    third->restore(original);
    const QStringList again = storedLine(third).split("%2c%");
    const QStringList before = fresh.split("%2c%");
    QCOMPARE(QSet<QString>(again.begin(), again.end()), QSet<QString>(before.begin(), before.end()));
}

void tst_SetupThresholdManager::restoreFormats()
{
    ComponentFixture f;
    SetupThresholdManager *m = new SetupThresholdManager("/T", true, true);
    QString alone("FV01.00");
    m->restore(alone);
    QCOMPARE(m->size(), 80);
    MessageCapture capture;
    QString wrong("FV02.00%2c%0%2c%0");
    m->restore(wrong);
    QCOMPARE(capture.typedMessages().first().first, QtWarningMsg);
    QString section2("FV01.00%2c%0%2c%1%2c%NEW.B.X%2c%1%2c%7%2c%2%2c%0");
    m->restore(section2);
    QCOMPARE(m->getValue("NEW.B.X"), 1.0);
    QVERIFY(capture.contains("SetupThresholdManager::restore(QString &valueStr) : Element type ' 2 ' not supported"));
    QString shortLine("FV01.00%2c%0%2c%3%2c%K.B.Y%2c%2");
    m->restore(shortLine);  // runs out of fields: stops, reads nothing beyond
    QCOMPARE(m->getValue("K.B.Y"), 9.91e37);
    SetupThresholdManager *locked = new SetupThresholdManager("/L", false, true);
    QString valid("FV01.00%2c%0%2c%1%2c%NEW.B.X%2c%1%2c%7");
    locked->restore(valid);
    QCOMPARE(locked->size(), 80);
}

void tst_SetupThresholdManager::bus()
{
    ComponentFixture f;
    new SetupThresholdManager("/SENS_THRS_MNGR", true, true);
    BusClient client;
    const QString p = "/SENS_THRS_MNGR";
    QVERIFY(client.watch(p, "setupChanged"));
    QVERIFY(client.watch(p, "locationNameChanged"));
    QCOMPARE(client.value(p, "createLocation", {QString("site"), QString("")}), QVariant(true));
    QCOMPARE(client.value(p, "renameLocation", {QString("site"), QString("home")}), QVariant(true));
    QCOMPARE(client.value(p, "setValue", {QString("HOME.B.POW_THRS_UPP_WLEN2"), 4.0}), QVariant(true));
    QCOMPARE(client.value(p, "setValue", {QString("HOME.B.POW_THRS_UPP_WLEN2"), 4.0}), QVariant(true));
    QCOMPARE(client.value(p, "getLocationNames"), QVariant(QStringList{"OLT", "ONU", "HOME"}));
    QCOMPARE(client.value(p, "getMaxLocationNameCharacterCount"), QVariant(12));
    QCOMPARE(client.value(p, "size"), QVariant(120));
    QCOMPARE(client.call(p, "getClassNames").type(), QDBusMessage::ErrorMessage);
    // create: setupChanged; rename: setupChanged + locationNameChanged; one value change:
    // setupChanged() and setupChanged(s,d). The unchanged value sends nothing.
    QTRY_COMPARE(client.signalsSeen.size(), 5);
    QStringList signatures;
    for (const QDBusMessage &m : qAsConst(client.signalsSeen))
        signatures << m.member() + "(" + m.signature() + ")";
    QCOMPARE(signatures, QStringList() << "setupChanged()" << "setupChanged()"
                                       << "locationNameChanged(ss)" << "setupChanged()"
                                       << "setupChanged(sd)");
}

QTEST_MAIN(tst_SetupThresholdManager)
#include "tst_setupthresholdmanager.moc"
