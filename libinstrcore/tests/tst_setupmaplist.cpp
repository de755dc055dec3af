#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupmaplist.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupMapList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void templateAndRestore();
    void addRows();
    void refusesLineBreaks();
    void changeField();
    void removal();
    void texts();
    void storeRestoreRoundTrip();
    void storeFormat();
    void restoreMalformed();
    void setToDefault();
    void bus();

private:
    static SettingsMap templ() { return {{"Name", QString()}, {"Type", QString("SM")}}; }
    static QString storedLine(SetupMapList *list)
    {
        QString text;
        QTextStream stream(&text);
        list->store(stream);
        return text.split('\n').value(1);
    }
};

void tst_SetupMapList::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupMapList::templateAndRestore()
{
    ComponentFixture f;
    SettingsMap t = templ();
    SetupMapList *l = new SetupMapList("/FIB_LIST", t, "NEW", true, true);
    QCOMPARE(l->getAllKeys(), QStringList() << "NEW");
    QCOMPARE(l->getType(), QString("MapList"));
    QString line("1,A,1,Name,x,10");
    l->restore(line);
    QCOMPARE(l->getAllKeys(), QStringList() << "A");
    QCOMPARE(l->getValue(0), SettingsMap({{"Name", "x"}, {"Type", "SM"}}));
    QVERIFY(f.driver.updates.isEmpty());  // a list drives no hardware
}

void tst_SetupMapList::addRows()
{
    ComponentFixture f;
    SetupMapList *l = new SetupMapList("/L", true, true);
    QSignalSpy changed(l, SIGNAL(setupChanged()));
    QSignalSpy bounds(l, SIGNAL(setupBoundsChanged()));
    QVERIFY(l->setValue("C", SettingsMap{{"v", 1}}));
    QVERIFY(l->setValue("B", SettingsMap{{"v", 2}}));
    QVERIFY(l->setValue("a", SettingsMap{{"v", 3}}));
    QCOMPARE(l->getAllKeys(), QStringList() << "B" << "C" << "a");
    QVERIFY(!l->setValue("B", SettingsMap{{"v", 9}}));
    QCOMPARE(l->getValue(0, "v"), QVariant(2));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(bounds.count(), 3);
    QVERIFY(l->addToList("A", SettingsMap()));
    QCOMPARE(l->getAllKeys().last(), QString("A"));  // unsorted until the next sort
    QCOMPARE(changed.count(), 3);
    QCOMPARE(l->getKeyPosition("A"), 3);
    QCOMPARE(l->getKeyPosition("none"), -1);
}

// A row name, field name or text with a line break cannot be kept on the setup-file line.
void tst_SetupMapList::refusesLineBreaks()
{
    ComponentFixture f;
    SetupMapList *l = new SetupMapList("/L", true, true);
    QVERIFY(l->setValue("R", SettingsMap{{"Name", "x"}}));
    QSignalSpy changed(l, SIGNAL(setupChanged()));
    QVERIFY(!l->setValue("two\nlines", SettingsMap{{"Name", "x"}}));
    QVERIFY(!l->setValue("cr\r", SettingsMap{{"Name", "x"}}));
    QVERIFY(!l->setValue("S", SettingsMap{{"Na\nme", "x"}}));
    QVERIFY(!l->setValue("S", SettingsMap{{"Name", "a\nb"}}));
    QVERIFY(!l->setValue("S", SettingsMap{{"Name", QStringList{"a\rb"}}}));
    QVERIFY(!l->setValue(0, "Name", QVariant("a\nb")));
    QVERIFY(!l->setValue(0, "Fi\reld", QVariant(1)));
    QVERIFY(!l->addToList("T\n", SettingsMap()));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(l->getAllKeys(), QStringList{"R"});
    QCOMPARE(l->getValue(0), (SettingsMap{{"Name", "x"}}));
    // Commas, quotes and blanks are escaped and stay allowed.
    QVERIFY(l->setValue("a, \"b\"", SettingsMap{{"Name", "x, \"y\""}}));
}

void tst_SetupMapList::changeField()
{
    ComponentFixture f;
    SettingsMap t = templ();
    SetupMapList *l = new SetupMapList("/L", t, "NEW", true, true);
    QVERIFY(l->setValue(0, "Extra", QVariant(5)));
    QCOMPARE(l->getValue(0, "Extra"), QVariant(5));
    QVERIFY(!l->setValue(1, "Extra", QVariant(5)));
    QVERIFY(!l->getValue(0, "none").isValid());
    QCOMPARE(l->getStringValue(0, "none"), QString());
    QCOMPARE(l->getMin(-1, "x"), QVariant(0.0));
}

void tst_SetupMapList::removal()
{
    ComponentFixture f;
    SettingsMap t = templ();
    SetupMapList *l = new SetupMapList("/L", t, "NEW", true, true);
    QVERIFY(!l->forceRemoveItem(0));  // the last row stays
    l->setValue("B", SettingsMap());
    QSignalSpy bounds(l, SIGNAL(setupBoundsChanged()));
    QVERIFY(l->removeItem(0));
    QCOMPARE(l->getAllKeys(), QStringList() << "NEW");
    QCOMPARE(bounds.count(), 1);
    l->setChangable(false);
    l->forceSetValue("C", SettingsMap());
    QVERIFY(!l->removeItem(0));
}

void tst_SetupMapList::texts()
{
    ComponentFixture f;
    SetupMapList *l = new SetupMapList("/L", true, true);
    l->setValue("A", SettingsMap{{"Name", "x"}, {"Type", "SM"}});
    QCOMPARE(l->getString(0), QString("{\"Name\",\"x\"},{\"Type\",\"SM\"}"));
    QCOMPARE(l->getString(4), QString());
}

void tst_SetupMapList::storeRestoreRoundTrip()
{
    ComponentFixture f;
    SetupMapList *l = new SetupMapList("/L", true, true);
    l->setValue("Maker, \"Cable\" 1", SettingsMap{{"Index", 1.4682}, {"Name", "x, \"y\""}, {"N", 3}});
    l->setValue("B", SettingsMap{{"Name", "q,r"}});
    const QString line = storedLine(l);
    SetupMapList *fresh = new SetupMapList("/F", true, true);
    QString copy = line;
    fresh->restore(copy);
    QCOMPARE(fresh->getAllKeys(), l->getAllKeys());
    QCOMPARE(fresh->getValue(0), l->getValue(0));
    QCOMPARE(fresh->getValue(1), l->getValue(1));
    QCOMPARE(fresh->getValue(1, "N").userType(), int(QMetaType::Int));
}

void tst_SetupMapList::storeFormat()
{
    ComponentFixture f;
    SetupMapList *one = new SetupMapList("/L", true, true);
    QCOMPARE(storedLine(one), QString("0,"));
    one->setValue("A", SettingsMap{{"Index", 1.5}, {"Name", "x y"}});
    QCOMPARE(storedLine(one), QString("1,A,2,Index,1.5,6,Name,x y,10,"));
    SetupMapList *two = new SetupMapList("/M", true, true);
    two->setValue("A", SettingsMap{{"Name", "p"}});
    two->setValue("B", SettingsMap{{"Name", "q,r"}});
    const QString line = storedLine(two);
    QVERIFY(line == "2,A,1,Name,p,10,B,1,Name,q%20%r,10" || line == "2,B,1,Name,q%20%r,10,A,1,Name,p,10");
}

void tst_SetupMapList::restoreMalformed()
{
    ComponentFixture f;
    SettingsMap t = templ();
    SetupMapList *l = new SetupMapList("/L", t, "NEW", true, true);
    MessageCapture capture;
    QString bad("x,");
    l->restore(bad);
    QCOMPARE(l->getAllKeys(), QStringList() << "NEW");
    QCOMPARE(capture.messages(), QStringList() << "SetupMapList::restore() unable to fetch number of primaryKeys!");
    capture.clear();
    QString threeRows("3,A,0,B,y,C,0,");
    l->restore(threeRows);
    QCOMPARE(l->getAllKeys(), QStringList() << "A");
    QCOMPARE(capture.messages(), QStringList() << "SetupMapList::restore() unable to convert countSecond!");
    capture.clear();
    QString conversion("1,A,1,Index,abc,6");
    l->restore(conversion);
    QCOMPARE(l->getValue(0, "Index"), QVariant(0.0));
    QCOMPARE(capture.messages(), QStringList() << "SetupMapList::restore() data conversion Error!");
    QString empty("0,");
    l->restore(empty);
    QCOMPARE(l->size(), 0);
}

void tst_SetupMapList::setToDefault()
{
    ComponentFixture f;
    SetupMapList *plain = new SetupMapList("/P", true, true);
    plain->setToDefault();
    QCOMPARE(plain->getAllKeys(), QStringList() << "");
    SettingsMap t = templ();
    SetupMapList *l = new SetupMapList("/L", t, "NEW", true, true);
    QSignalSpy changed(l, SIGNAL(setupChanged()));
    QSignalSpy bounds(l, SIGNAL(setupBoundsChanged()));
    l->setToDefault();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(bounds.count(), 0);
    l->setInhibitDefault(true);
    l->setValue("B", SettingsMap());
    l->setToDefault();
    QCOMPARE(l->size(), 2);
}

void tst_SetupMapList::bus()
{
    ComponentFixture f;
    SettingsMap t = templ();
    new SetupMapList("/FIB_LIST", t, "NEW", true, true);
    BusClient client;
    QVERIFY(client.watch("/FIB_LIST", "setupChanged"));
    const QString p = "/FIB_LIST";
    QCOMPARE(client.value(p, "setValue", {QString("A"), QVariant::fromValue(SettingsMap{{"Name", "x"}})}),
             QVariant(true));
    QCOMPARE(client.value(p, "setValue", {0, QString("Name"), QVariant::fromValue(QDBusVariant(QString("y")))}),
             QVariant(true));
    QCOMPARE(client.value(p, "getStringValue", {0, QString("Name")}), QVariant(QString("y")));
    QCOMPARE(client.value(p, "getValue", {0, QString("none")}), QVariant(QString("Item not in map!")));
    QCOMPARE(client.value(p, "getMin", {-1, QString("none")}), QVariant(0.0));
    QCOMPARE(client.call(p, "getValue", {0}).signature(), QString("a{sv}"));
    QCOMPARE(client.value(p, "getKeyPosition", {QString("NEW")}), QVariant(1));
    QCOMPARE(client.value(p, "removeItem", {0}), QVariant(true));
    QTRY_COMPARE(client.signalsSeen.size(), 3);
}

QTEST_MAIN(tst_SetupMapList)
#include "tst_setupmaplist.moc"
