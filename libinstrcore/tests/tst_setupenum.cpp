#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupenum.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

namespace {
const EnumStrTable modes[] = {{2, "HIGH"}, {0, "LOW"}, {1, "MID"}};
const EnumStrTable dup[] = {{0, "a"}, {1, "b"}, {0, "c"}};
}

class tst_SetupEnum : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void construction();
    void selectByNumberAndText();
    void gateOnlyForNumbers();
    void inhibitList();
    void execute();
    void restore();
    void store();
    void bus();
};

void tst_SetupEnum::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupEnum::construction()
{
    ComponentFixture f;
    MessageCapture capture;
    SetupEnum *e = new SetupEnum("/SENS_MEAS_MODE", 7, modes, 3, true, true);
    QCOMPARE(e->getValue(), 0);  // default missing: the smallest value
    QCOMPARE(e->getValueList(), QString("0:LOW,1:MID,2:HIGH"));
    QVERIFY(capture.contains("SetupEnum  \"/SENS_MEAS_MODE\"  provides:  \"0:LOW,1:MID,2:HIGH\""));
    QCOMPARE(f.driver.updates, QStringList() << "LOW@/SENS_MEAS_MODE");
    QCOMPARE(e->getType(), QString("Enum"));
    SetupEnum *d = new SetupEnum("/DUP", 0, dup, 3, true, true);
    QCOMPARE(d->getValueList(), QString("0:c,1:b"));
}

void tst_SetupEnum::selectByNumberAndText()
{
    ComponentFixture f;
    SetupEnum *e = new SetupEnum("/M", 1, modes, 3, true, true);
    QSignalSpy changed(e, &SetupEnum::setupChanged);
    QVERIFY(e->forceSetValue(1));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!e->forceSetValue(5));
    QVERIFY(!e->setValue(QString("high")));  // case-sensitive
    QVERIFY(e->setValue(QString("HIGH")));
    QCOMPARE(e->getValue(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toString(), QString("HIGH"));
    QCOMPARE(f.driver.updates.last(), QString("HIGH@/M"));
    e->setChangable(false);
    QVERIFY(!e->setValue(2));
    QVERIFY(!e->setValue(QString("HIGH")));
}

void tst_SetupEnum::gateOnlyForNumbers()
{
    ComponentFixture f;
    SetupEnum *e = new SetupEnum("/M", 0, modes, 3, true, true);
    SetupRelevance gate(false);
    e->setSetupRelevance(&gate);
    QVERIFY(!e->forceSetValue(1));
    QVERIFY(e->forceSetValue(QString("MID")));
}

void tst_SetupEnum::inhibitList()
{
    ComponentFixture f;
    SetupEnum *e = new SetupEnum("/M", 0, modes, 3, true, true);
    QVERIFY(!e->setInhibitList({1, 2, 2}));  // as long as the table
    QVERIFY(!e->setInhibitList({0}));         // current and default value
    QVERIFY(e->setInhibitList({2}));
    QVERIFY(!e->setValue(2));
    QVERIFY(!e->setValue(QString("HIGH")));
    QCOMPARE(e->getValueList(), QString("0:LOW,1:MID"));
    QCOMPARE(e->getQuantity(), 2);
    QCOMPARE(e->getMaxValue(), 1);
    QCOMPARE(e->getStringRepresentation(2), QString("HIGH"));
    QCOMPARE(e->getStringRepresentation(9), QString());
}

void tst_SetupEnum::execute()
{
    ComponentFixture f;
    SetupEnum *e = new SetupEnum("/M", 2, modes, 3, true, true);
    QSignalSpy changed(e, &SetupEnum::setupChanged);
    QVERIFY(e->setInhibitList({0}));
    e->execute();
    QCOMPARE(e->getValue(), 1);
    e->execute();
    QCOMPARE(e->getValue(), 2);  // wraps past the inhibited 0
    QCOMPARE(changed.count(), 2);
    QVERIFY(e->setInhibitList({0, 1}));
    e->execute();
    QCOMPARE(e->getValue(), 2);
    QCOMPARE(changed.count(), 2);
}

void tst_SetupEnum::restore()
{
    ComponentFixture f;
    SetupEnum *e = new SetupEnum("/M", 0, modes, 3, true, true);
    e->setInhibitList({2});
    f.driver.updates.clear();
    QString unknown("5");
    e->restore(unknown);
    QCOMPARE(e->getValue(), 5);
    QCOMPARE(f.driver.updates, QStringList() << "@/M");
    QCOMPARE(e->getValueList(), QString("0:LOW,1:MID,5:"));
    QCOMPARE(e->getQuantity(), 3);
    MessageCapture capture;
    QString inhibited("2");
    e->restore(inhibited);
    QCOMPARE(e->getValue(), 5);
    QCOMPARE(capture.messages(), QStringList() << "SetupEnum::restore() unable to restore  \"2\"");
}

void tst_SetupEnum::store()
{
    ComponentFixture f;
    const EnumStrTable neg[] = {{-3, "minus"}, {4, "plus"}};
    SetupEnum *e = new SetupEnum("/N", -3, neg, 2, true, true);
    SetupEnum *unsaved = new SetupEnum("/U", 4, neg, 2, true, false);
    QString text;
    QTextStream stream(&text);
    e->store(stream);
    unsaved->store(stream);
    QCOMPARE(text, QString("/N\n-3\n"));
}

void tst_SetupEnum::bus()
{
    ComponentFixture f;
    new SetupEnum("/SENS_POW_UNIT", 0, modes, 3, true, true);
    BusClient client;
    QVERIFY(client.watch("/SENS_POW_UNIT", "setupChanged"));
    QCOMPARE(client.value("/SENS_POW_UNIT", "setValue", {2}), QVariant(true));
    QCOMPARE(client.value("/SENS_POW_UNIT", "setValue", {QString("MID")}), QVariant(true));
    QCOMPARE(client.value("/SENS_POW_UNIT", "getValueList"), QVariant(QString("0:LOW,1:MID,2:HIGH")));
    QCOMPARE(client.value("/SENS_POW_UNIT", "getStringRepresentation", {2}),
             QVariant(QString("HIGH")));
    client.call("/SENS_POW_UNIT", "execute");
    QCOMPARE(client.value("/SENS_POW_UNIT", "getValue"), QVariant(2));
    QTRY_COMPARE(client.signalsSeen.size(), 3);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("is"));
    QCOMPARE(client.signalsSeen.at(1).arguments(), QList<QVariant>() << 1 << QString("MID"));
}

QTEST_MAIN(tst_SetupEnum)
#include "tst_setupenum.moc"
