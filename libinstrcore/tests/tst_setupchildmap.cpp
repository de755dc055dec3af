#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupchildmap.h"
#include "setupmapitem.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupChildMap : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void followsParentKeys();
    void setValueRules();
    void lockedChild();
    void sizeMismatchResets();
    void storeAndRestore();
    void restore_data();
    void restore();
    void bus();

private:
    static QMap<QString, QVariant> wlens() { return {{"1310", 1}, {"1550", 2}}; }
};

void tst_SetupChildMap::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupChildMap::followsParentKeys()
{
    ComponentFixture f;
    QMap<QString, QVariant> d = wlens();
    SetupMapItem *parent = new SetupMapItem("/WLEN_MAP", d, QVariant(0), true, true);
    SetupChildMap *child = new SetupChildMap("/REF_MAP", parent, QVariant(0.0), true, true);
    QCOMPARE(child->getString(), QString("1310,0,1550,0"));
    QCOMPARE(child->getType(), QString("ChildMap"));
    child->setValue("1310", -1.5);
    QSignalSpy changed(child, SIGNAL(setupChanged()));
    MessageCapture capture;
    parent->setValue("1625", 3);
    QCOMPARE(child->getAllKeys(), QStringList() << "1310" << "1550" << "1625");
    QCOMPARE(child->getValue("1310"), QVariant(-1.5));
    QCOMPARE(changed.count(), 1);
    QVERIFY(capture.contains("Add entry:  \"1625\""));
    parent->removeItem("1310");
    QCOMPARE(child->getAllKeys(), QStringList() << "1550" << "1625");
    QCOMPARE(changed.count(), 2);
    parent->setValue("1550", 9);  // same keys: nothing in the child
    QCOMPARE(changed.count(), 2);
}

void tst_SetupChildMap::setValueRules()
{
    ComponentFixture f;
    QMap<QString, QVariant> d = wlens();
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    SetupChildMap *child = new SetupChildMap("/C", parent, QVariant(0.0), true, true);
    QSignalSpy changed(child, SIGNAL(setupChanged()));
    QVERIFY(!child->setValue("9999", 1.0));
    QVERIFY(!child->setValue("1310", 0.0));
    QVERIFY(child->setValue("1310", 1.0));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!child->setValue("1550", QString("a,b")));  // not storable on the one file line
    QCOMPARE(child->removeItem("1310"), 0);
    QCOMPARE(child->size(), 2);
}

void tst_SetupChildMap::lockedChild()
{
    ComponentFixture f;
    QMap<QString, QVariant> d = wlens();
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    SetupChildMap *child = new SetupChildMap("/C", parent, QVariant(0.0), false, true);
    QVERIFY(!child->setValue("1310", 1.0));
    QString line("6,1,1310,5");
    child->restore(line);
    QCOMPARE(child->getValue("1310"), QVariant(0.0));
    parent->setValue("1625", 1);  // still follows the parent
    QCOMPARE(child->size(), 3);
}

void tst_SetupChildMap::sizeMismatchResets()
{
    ComponentFixture f;
    QMap<QString, QVariant> d{{"a", 2}, {"b", 1}, {"c", 2}};
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    parent->setSortOrder(SetupMapItem::SORT_BY_VALUE);  // lists fewer keys than it holds
    SetupChildMap *child = new SetupChildMap("/C", parent, QVariant(0.0), true, true);
    QSignalSpy changed(child, SIGNAL(setupChanged()));
    MessageCapture capture;
    parent->setValue("d", 5);
    QVERIFY(capture.contains("SetupChildMap::updateMap() failed. Create default map."));
    QCOMPARE(changed.count(), 2);
}

void tst_SetupChildMap::storeAndRestore()
{
    ComponentFixture f;
    QMap<QString, QVariant> d = wlens();
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    SetupChildMap *child = new SetupChildMap("/C", parent, QVariant(0.0), true, true);
    QString text;
    QTextStream stream(&text);
    child->store(stream);
    QCOMPARE(text, QString("/C\n6,2,1310,0,1550,0\n"));
    child->setValue("1310", 0.5);
    child->setValue("1550", -1.25);
    QString second;
    QTextStream secondStream(&second);
    child->store(secondStream);
    QCOMPARE(second, QString("/C\n6,2,1310,0.5,1550,-1.25\n"));
    QMap<QString, QVariant> none;
    SetupMapItem *emptyParent = new SetupMapItem("/E", none, QVariant(0), true, true);
    SetupChildMap *emptyChild = new SetupChildMap("/EC", emptyParent, QVariant(0.0), true, true);
    QString third;
    QTextStream thirdStream(&third);
    emptyChild->store(thirdStream);
    QCOMPARE(third, QString("/EC\n0,0,\n"));
}

void tst_SetupChildMap::restore_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVariantMap>("entries");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("conversion")
        << "6,2,1310,0.5,1550,x" << QVariantMap{{"1310", 0.5}, {"1550", 0.0}, {"1625", 0.0}}
        << QStringList{"SetupChildMap::restore(): Data conversion Error!"};
    QTest::newRow("bool")
        << "1,1,a,TRUE" << QVariantMap{{"1310", 0.0}, {"1550", 0.0}, {"1625", 0.0}, {"a", false}}
        << QStringList();
    QTest::newRow("unknown type")
        << "3,1,a,1" << QVariantMap{{"1310", 0.0}, {"1550", 0.0}, {"1625", 0.0}}
        << QStringList{"SetupChildMap::restore() unknown data type!"};
    QTest::newRow("one key only")
        << "6,1,1550,7" << QVariantMap{{"1310", 0.0}, {"1550", 7.0}, {"1625", 0.0}} << QStringList();
    QTest::newRow("empty") << "0,0," << QVariantMap{{"1310", 0.0}, {"1550", 0.0}, {"1625", 0.0}}
                           << QStringList();
}

void tst_SetupChildMap::restore()
{
    QFETCH(QString, line);
    QFETCH(QVariantMap, entries);
    QFETCH(QStringList, messages);
    ComponentFixture f;
    QMap<QString, QVariant> d{{"1310", 1}, {"1550", 2}, {"1625", 3}};
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    SetupChildMap *child = new SetupChildMap("/C", parent, QVariant(0.0), true, true);
    MessageCapture capture;
    child->restore(line);
    QCOMPARE(capture.messages(), messages);
    QVariantMap actual;
    for (const QString &key : child->getAllKeys())
        actual.insert(key, child->getValue(key));
    QCOMPARE(actual, entries);
    child->synchronizeMapItems();
    QCOMPARE(child->getAllKeys(), parent->getAllKeys());
}

void tst_SetupChildMap::bus()
{
    ComponentFixture f;
    QMap<QString, QVariant> d = wlens();
    SetupMapItem *parent = new SetupMapItem("/P", d, QVariant(0), true, true);
    new SetupChildMap("/REF_MAP", parent, QVariant(0.0), true, true);
    BusClient client;
    QVERIFY(client.watch("/REF_MAP", "setupChanged"));
    QCOMPARE(client.value("/REF_MAP", "setValue", {QString("1310"), QVariant::fromValue(QDBusVariant(2.5))}),
             QVariant(true));
    QCOMPARE(client.value("/REF_MAP", "getValue", {QString("1310")}), QVariant(2.5));
    QCOMPARE(client.value("/REF_MAP", "getValue", {QString("x")}), QVariant(QString("Key not in map!")));
    QCOMPARE(client.value("/REF_MAP", "removeItem", {QString("1310")}), QVariant(0));
    QCOMPARE(client.value("/REF_MAP", "getBaseElement"), QVariant(0.0));
    QTRY_COMPARE(client.signalsSeen.size(), 1);
}

QTEST_MAIN(tst_SetupChildMap)
#include "tst_setupchildmap.moc"
