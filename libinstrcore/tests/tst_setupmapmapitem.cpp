#include "componenttestsupport.h"
#include "jsonformatter.h"
#include "messagecapture.h"
#include "setupmapmapitem.h"
#include "setupstringvalidator.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupMapMapItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void setEntryAnnounces();
    void validators_data();
    void validators();
    void validatorLogsRule();
    void stringRuleAsksValidator();
    void replaceInnerMapAllOrNothing();
    void replaceWholeMapAllOrNothing();
    void replaceWholeMapEmpty();
    void removals();
    void defaultsAndMerge();
    void notificationBatch();
    void minMaxEnums();
    void textForms();
    void parseMapString();
    void storeRestore_data();
    void storeRestore();
    void restoreFileOfTheFirstForm();
    void restoreMalformed_data();
    void restoreMalformed();
    void bus();
    void bus_wholeMapAsJson();
    void refusesLineBreaks_data();
    void refusesLineBreaks();

private:
    using Spy = QSignalSpy;
};

void tst_SetupMapMapItem::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

static QList<QVariant> partArgs(const QSignalSpy &spy, int i)
{
    return spy.at(i);
}

void tst_SetupMapMapItem::setEntryAnnounces()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/PROJ_LIST", true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    QSignalSpy part(m, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)));
    QVERIFY(m->setValue("P1", "wlen", QVariant(1310)));
    QCOMPARE(m->getValue("P1"), SettingsMap({{"wlen", 1310}}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(partArgs(part, 0), QList<QVariant>() << "P1" << "wlen" << 1310 << false);
    QVERIFY(m->setValue("P1", "wlen", QVariant(1310)));
    QCOMPARE(changed.count(), 1);
    m->setChangable(false);
    QVERIFY(!m->setValue("P1", "wlen", QVariant(1550)));
    QCOMPARE(m->removeItem("P1"), 0);
}

void tst_SetupMapMapItem::validators_data()
{
    QTest::addColumn<QVariantList>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    const QVariantList intRule{QString("Integer"), 0, 100};
    QTest::newRow("int above") << intRule << QVariant(150) << false;
    QTest::newRow("int text converts") << intRule << QVariant(QString("50")) << true;
    QTest::newRow("int one bound") << QVariantList{QString("Integer"), 0} << QVariant(5) << false;
    QTest::newRow("double in") << QVariantList{QString("Double"), 0.5, 1.5} << QVariant(1.0) << true;
    QTest::newRow("double nan") << QVariantList{QString("Double"), 0.5, 1.5}
                                << QVariant(qQNaN()) << false;
    QTest::newRow("enum in") << QVariantList{QString("Enum"), QString("SM"), QString("MM")}
                             << QVariant(QString("MM")) << true;
    QTest::newRow("enum empty") << QVariantList{QString("Enum")} << QVariant(QString("MM")) << false;
    QTest::newRow("empty list") << QVariantList() << QVariant(1) << false;
}

void tst_SetupMapMapItem::validators()
{
    QFETCH(QVariantList, rule);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QSignalSpy bounds(m, SIGNAL(setupBoundsChanged()));
    m->setValidator("level", rule);
    QCOMPARE(bounds.count(), 1);
    MessageCapture capture;
    QCOMPARE(m->setValue("P1", "level", value), accepted);
    QCOMPARE(m->getValue("P1", "level"), accepted ? value : QVariant());
}

void tst_SetupMapMapItem::validatorLogsRule()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    m->setValidator("level", {QString("Integer"), 0, 100});
    MessageCapture capture;
    QVERIFY(!m->setValue("P1", "level", QVariant(150)));
    QCOMPARE(capture.messages(),
             QStringList() << "SetupMapMapItem::checkSingleItem(): Key  \"level\"  can't be set "
                              "to new value:  QVariant(int, 150)"
                           << "New value:  QVariant(int, 150)"
                           << " ->  QVariant(QString, \"Integer\")"
                           << " ->  QVariant(int, 0)"
                           << " ->  QVariant(int, 100)");
}

void tst_SetupMapMapItem::stringRuleAsksValidator()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    SetupStringValidator len(SetupStringValidator::VALIDATE_MAX_LENGTH);
    len.maxLength = 3;
    m->setValidator("name", {QString("String"), QVariant::fromValue(static_cast<void *>(&len))});
    QVERIFY(m->setValue("P1", "name", QString("abc")));
    MessageCapture capture;
    QVERIFY(!m->setValue("P1", "name", QString("abcd")));
    m->setValidator("name", {QString("String"), QVariant::fromValue(static_cast<void *>(nullptr))});
    QVERIFY(!m->setValue("P1", "name", QString("a")));
}

void tst_SetupMapMapItem::replaceInnerMapAllOrNothing()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QVERIFY(m->setValue("P1", "level", QVariant(5)));
    m->setValidator("level", {QString("Integer"), 0, 100});
    MessageCapture capture;
    QVERIFY(!m->setValue("P1", SettingsMap{{"level", 500}, {"other", 1}}));
    QCOMPARE(m->getValue("P1"), SettingsMap({{"level", 5}}));
}

void tst_SetupMapMapItem::replaceWholeMapAllOrNothing()
{
    ComponentFixture f;
    SettingsMapMap projects{{"A", {{"level", 1}}}, {"B", {{"level", 2}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/PROJ_LIST", projects, true, true);
    m->setValidator("level", {QString("Integer"), 0, 100});
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    MessageCapture capture;
    // The second inner map is bad: nothing of the replacement applies and nothing is lost.
    QVERIFY(!m->setValue(SettingsMapMap{{"C", {{"level", 3}}}, {"D", {{"level", 300}}}}));
    QCOMPARE(m->getValue(), projects);
    QCOMPARE(changed.count(), 0);
    const SettingsMapMap next{{"C", {{"level", 3}}}, {"D", {{"level", 4}}}};
    QSignalSpy part(m, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)));
    QVERIFY(m->setValue(next));
    QCOMPARE(m->getValue(), next);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(part.count(), 1);
    QCOMPARE(partArgs(part, 0), QList<QVariant>() << "" << "" << 0 << false);
}

void tst_SetupMapMapItem::replaceWholeMapEmpty()
{
    ComponentFixture f;
    SettingsMapMap projects{{"A", {{"level", 1}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/M", projects, true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    QVERIFY(!m->forceSetValue(SettingsMapMap()));  // empties, announces, answers false
    QCOMPARE(m->size(), 0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!m->forceSetValue(SettingsMapMap()));
    QCOMPARE(changed.count(), 1);
}

void tst_SetupMapMapItem::removals()
{
    ComponentFixture f;
    SettingsMapMap projects{{"P1", {{"a", 1}}}, {"P2", {{"b", 2}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/M", projects, true, true);
    QSignalSpy part(m, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)));
    QSignalSpy removed(m, SIGNAL(mapEntryRemoved(QString)));
    QCOMPARE(m->removeItem("P1", "a"), 1);
    QCOMPARE(m->getAllKeys(), QStringList() << "P1" << "P2");
    QCOMPARE(partArgs(part, 0), QList<QVariant>() << "P1" << "a" << 0 << true);
    QCOMPARE(m->forceRemoveItem("NOPE"), 0);
    QCOMPARE(m->removeItem("P2"), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(partArgs(part, 1), QList<QVariant>() << "P2" << "" << 0 << true);
    m->forceClearMap(true);
    QCOMPARE(partArgs(part, 2), QList<QVariant>() << "" << "" << 0 << true);
    m->forceClearMap(true);  // empty: nothing
    QCOMPARE(part.count(), 3);
}

void tst_SetupMapMapItem::defaultsAndMerge()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    QVERIFY(!m->mergeFromDefaultMap());
    MessageCapture capture;
    QVERIFY(m->setDefaultMap("P1", SettingsMap{{"a", 1}, {"b", 2}}));
    QCOMPARE(capture.messages(),
             QStringList() << "Setup  \"/M\"  add key  \"P1\"  to default map.");
    m->setValue("P1", "a", QVariant(9));
    changed.clear();
    QVERIFY(m->mergeFromDefaultMap("P1"));
    QCOMPARE(m->getValue("P1"), SettingsMap({{"a", 9}, {"b", 2}}));
    QCOMPARE(changed.count(), 0);
    m->setToDefault();
    QCOMPARE(m->getValue("P1"), SettingsMap({{"a", 1}, {"b", 2}}));
    m->setToDefault();  // equal already: still announced
    QCOMPARE(changed.count(), 2);
    // A setting that is not changeable keeps its default map and merges nothing.
    m->setChangable(false);
    QVERIFY(!m->setDefaultMap("P2", SettingsMap{{"a", 3}}));
    QVERIFY(!m->setDefaultMap(SettingsMapMap{{"P2", {{"a", 3}}}}));
    QVERIFY(!m->mergeFromDefaultMap("P1"));
    m->setChangable(true);
    m->setToDefault();
    QCOMPARE(m->getValue(), SettingsMapMap({{"P1", {{"a", 1}, {"b", 2}}}}));
}

void tst_SetupMapMapItem::notificationBatch()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    QSignalSpy part(m, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)));
    m->notification(false);
    QVERIFY(m->setValue("P1", "a", QVariant(1)));
    QCOMPARE(changed.count(), 0);
    m->notification(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(part.count(), 0);
    m->notify();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(part.count(), 1);
}

void tst_SetupMapMapItem::minMaxEnums()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    m->setValidator("level", {QString("Integer"), 0, 100});
    m->setValidator("fiber", {QString("Enum"), QString("SM"), QString("MM")});
    QCOMPARE(m->getMin("x", "level"), QVariant(0));
    QCOMPARE(m->getMax("x", "level"), QVariant(100));
    QVERIFY(!m->getMin("x", "fiber").isValid());
    QCOMPARE(m->getEnums("x", "level"), QStringList() << "0" << "100");
    QCOMPARE(m->getEnums("x", "fiber"), QStringList() << "SM" << "MM");
    QVERIFY(m->getEnums("x", "none").isEmpty());
}

void tst_SetupMapMapItem::textForms()
{
    ComponentFixture f;
    SettingsMapMap two{{"P1", {{"x", 1}}}, {"P2", {{"z", 2}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/M", two, true, true);
    QCOMPARE(m->getString(), QString("{\"P1\",{\"x\",1},{\"P2\",{\"z\",2}}"));
    QCOMPARE(m->getString("P1"), QString("{\"x\",1}"));
    m->forceSetValue("P1", SettingsMap{{"x", 1}, {"y", QString("on")}});
    QCOMPARE(m->getString("P1"), QString("{\"x\",1},{\"y\",\"on\"}"));
    SettingsMapMap emptyInner{{"P1", {}}};
    SetupMapMapItem *e = new SetupMapMapItem("/E", emptyInner, true, true);
    QCOMPARE(e->getString(), QString("{\"P1\"}"));
    QCOMPARE(e->getStringMap("P1"), SettingsStringMap());
}

void tst_SetupMapMapItem::parseMapString()
{
    QCOMPARE(SetupMapMapItem::parseMapString("{\"a\",\"1\"},{\"b\",\"x\"}"),
             SettingsStringMap({{"a", "1"}, {"b", "x"}}));
    QCOMPARE(SetupMapMapItem::parseMapString("{\"a\",\"1\"}"), SettingsStringMap({{"a", "1"}}));
    QCOMPARE(SetupMapMapItem::parseMapString(""), SettingsStringMap());
    QCOMPARE(SetupMapMapItem::parseMapStringField("b", "{\"a\",\"1\"},{\"b\",\"x\"}"), QString("x"));
    QCOMPARE(SetupMapMapItem::parseMapStringField("c", "{\"a\",\"1\"},{\"b\",\"x\"}"), QString());
}

void tst_SetupMapMapItem::storeRestore_data()
{
    QTest::addColumn<SettingsMapMap>("map");
    QTest::addColumn<QString>("line");
    QTest::addColumn<SettingsMapMap>("restored");
    const SettingsMapMap mixed{{"P1", {{"x", 1}, {"y", QString("a,b")}}}};
    QTest::newRow("int and text") << mixed << "1,P1,2,x,1,2,y,a%20%b,10," << mixed;
    QTest::newRow("bool comes back as text")
        << SettingsMapMap{{"P1", {{"on", true}}}} << "1,P1,1,on,true,1"
        << SettingsMapMap{{"P1", {{"on", QString("true")}}}};
    QTest::newRow("two groups")
        << SettingsMapMap{{"P1", {{"on", 2.5}}}, {"P2", {}}} << "2,P1,1,on,2.5,6,P2,0,"
        << SettingsMapMap{{"P1", {{"on", 2.5}}}, {"P2", {}}};
    QTest::newRow("quotes") << SettingsMapMap{{"P\"1", {{"k", QString("say \"hi\"")}}}}
                            << "1,P%40%1,1,k,say %40%hi%40%,10"
                            << SettingsMapMap{{"P\"1", {{"k", QString("say \"hi\"")}}}};
    QTest::newRow("empty") << SettingsMapMap() << "0," << SettingsMapMap();
    // Texts that hold '%' are written after a '"' with '%' as "%25%": the escapes themselves, and
    // what only looks like them, read back as written.
    const SettingsMapMap percent{{"R%20%Site", {{"idPrefix", QString("F%20%")}, {"note", QString("X%40%1 100%, \"%25%\"")}}},
                                 {"%", {{"%%", QString("%20")}}}};
    QTest::newRow("escapes in the texts")
        << percent
        << "2,\"%25%,1,\"%25%%25%,\"%25%20,10,\"R%25%20%25%Site,2,idPrefix,\"F%25%20%25%,10,"
           "note,\"X%25%40%25%1 100%25%%20% %40%%25%25%25%%40%,10,"
        << percent;
    QTest::newRow("a text beginning with a quotation mark")
        << SettingsMapMap{{"\"P", {{"k", QString("\"")}}}} << "1,%40%P,1,k,%40%,10"
        << SettingsMapMap{{"\"P", {{"k", QString("\"")}}}};
}

// A line of a file written before the second form (no field begins with '"') reads as it did:
// "%20%" and "%40%" as ',' and '"', every other '%' as it stands.
void tst_SetupMapMapItem::restoreFileOfTheFirstForm()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QString line = "2,R%20%Site,1,idPrefix,F%20%,10,Q%40%R,1,note,100% %25 %2C,10,";
    m->restore(line);
    const SettingsMapMap expected{{"R,Site", {{"idPrefix", QString("F,")}}}, {"Q\"R", {{"note", QString("100% %25 %2C")}}}};
    QCOMPARE(m->getValue(), expected);
}

void tst_SetupMapMapItem::storeRestore()
{
    QFETCH(SettingsMapMap, map);
    QFETCH(QString, line);
    QFETCH(SettingsMapMap, restored);
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", map, true, true);
    QString text;
    QTextStream stream(&text);
    m->store(stream);
    QCOMPARE(text, "/M\n" + line + "\n");
    SettingsMapMap junk{{"junk", {{"j", 1}}}};
    SetupMapMapItem *fresh = new SetupMapMapItem("/F", junk, true, true);
    QSignalSpy changed(fresh, SIGNAL(setupChanged()));
    fresh->restore(line);
    QCOMPARE(fresh->getValue(), restored);
    QCOMPARE(changed.count(), 0);
}

void tst_SetupMapMapItem::restoreMalformed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<SettingsMapMap>("result");
    QTest::addColumn<QString>("message");
    const SettingsMapMap old{{"old", {{"o", 1}}}};
    QTest::newRow("no count") << "x" << old
                              << "SetupMapMapItem::restore() unable to fetch number of primaryKeys!";
    QTest::newRow("bad second count")
        << "2,P1,1,a,5,2,P2,q" << SettingsMapMap{{"P1", {{"a", 5}}}}
        << "SetupMapMapItem::restore() unable to convert countSecond!";
    QTest::newRow("unknown type") << "1,P1,2,a,1,3,b,2,2" << SettingsMapMap{{"P1", {{"b", 2}}}}
                                  << "SetupMapMapItem::restore() unknown data type!";
    QTest::newRow("conversion") << "1,P1,1,a,abc,2" << SettingsMapMap{{"P1", {{"a", 0}}}}
                                << "SetupMapMapItem::restore() data conversion Error!";
    QTest::newRow("counts beyond line") << "1,P1,3,a,1,2" << SettingsMapMap()
                                        << "SetupMapMapItem::restore() unable to convert type!";
}

void tst_SetupMapMapItem::restoreMalformed()
{
    QFETCH(QString, line);
    QFETCH(SettingsMapMap, result);
    QFETCH(QString, message);
    ComponentFixture f;
    SettingsMapMap old{{"old", {{"o", 1}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/M", old, true, true);
    MessageCapture capture;
    m->restore(line);
    QCOMPARE(m->getValue(), result);
    QVERIFY(capture.contains(message));
    SetupMapMapItem *locked = new SetupMapMapItem("/L", old, false, true);
    QString valid("0,");
    locked->restore(valid);
    QCOMPARE(locked->getValue(), old);
}

void tst_SetupMapMapItem::bus()
{
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/PROJ_LIST", true, true);
    m->setValidator("level", {QString("Integer"), 0, 100});
    BusClient client;
    QVERIFY(client.watch("/PROJ_LIST", "setupChangedPart"));
    QVERIFY(client.watch("/PROJ_LIST", "mapEntryRemoved"));
    const QString p = "/PROJ_LIST";
    QCOMPARE(client.value(p, "setValue", {QString("P1"), QString("level"),
                                          QVariant::fromValue(QDBusVariant(50))}),
             QVariant(true));
    QCOMPARE(client.value(p, "setValue", {QString("P1"), QString("name"), QString("Site A")}),
             QVariant(true));
    QCOMPARE(client.value(p, "setValue", {QString("P1"), QString("level"),
                                          QVariant::fromValue(QDBusVariant(500))}),
             QVariant(false));
    QCOMPARE(client.value(p, "getValue", {QString("P1"), QString("level")}), QVariant(50));
    QCOMPARE(client.value(p, "getValue", {QString("P1"), QString("none")}),
             QVariant(QString("Key not in map!")));
    QCOMPARE(client.value(p, "getMax", {QString("P1"), QString("name")}),
             QVariant(QString("Key not in map!")));
    QCOMPARE(client.value(p, "getStringValue", {QString("P9"), QString("x")}), QVariant(QString()));
    QCOMPARE(client.call(p, "getStringMap", {QString("P1")}).signature(), QString("a{ss}"));
    QCOMPARE(client.call(p, "getValue", {QString("P1")}).signature(), QString("a{sv}"));
    QCOMPARE(client.call(p, "getBaseElement").signature(), QString("a{sv}"));
    QCOMPARE(client.value(p, "removeItem", {QString("P1")}), QVariant(1));
    QStringList expected{"method setValue(sa{sv}) -> b", "method setValue(ssv) -> b",
                         "method setValue(sss) -> b", "method setValue(a{sv}) -> b",
                         "method setDefaultMap(a{sv}) -> b", "method setDefaultMap(sa{sv}) -> b",
                         "method mergeFromDefaultMap() -> b", "method mergeFromDefaultMap(s) -> b",
                         "method getAllKeys() -> as", "method getAllKeys(s) -> as",
                         "method isKeyAvailable(s) -> b", "method isChangeable() -> b",
                         "method getValue(s) -> a{sv}", "method getValue(ss) -> v",
                         "method getStringValue(ss) -> s", "method getMin(ss) -> v",
                         "method getMax(ss) -> v", "method getEnums(ss) -> as",
                         "method getStringMap(s) -> a{ss}", "method getBaseElement() -> a{sv}",
                         "method getString() -> s", "method getString(s) -> s",
                         "method size() -> i", "method removeItem(s) -> i",
                         "method removeItem(ss) -> i", "method setToDefault()",
                         "signal setupChanged()", "signal setupChangedPart(ssvb)",
                         "signal mapEntryRemoved(s)", "signal setupBoundsChanged()"};
    expected.sort();
    QCOMPARE(client.introspect(p), expected);  // 26 methods, 4 signals
    QTRY_COMPARE(client.signalsSeen.size(), 4);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("ssvb"));
    QCOMPARE(client.signalsSeen.at(3).member(), QString("mapEntryRemoved"));
}

void tst_SetupMapMapItem::bus_wholeMapAsJson()
{
    ComponentFixture f;
    SettingsMapMap projects{{"A", {{"level", 1}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/PROJ_LIST", projects, true, true);
    BusClient client;
    const SettingsMap inner{{"level", 7}, {"ratio", 0.5}, {"on", true}};
    SettingsMap whole{{"B", JsonFormatter::getJson(inner)}};
    QCOMPARE(client.value("/PROJ_LIST", "setValue", {QVariant::fromValue(whole)}), QVariant(true));
    QCOMPARE(m->getValue(), SettingsMapMap({{"B", inner}}));
    QCOMPARE(m->getValue("B", "level").userType(), int(QMetaType::Int));
    QCOMPARE(m->getValue("B", "on").userType(), int(QMetaType::Bool));
    // One inner map that is no JSON object refuses the whole message.
    SettingsMap bad{{"C", JsonFormatter::getJson(inner)}, {"D", QString("{broken")}};
    QCOMPARE(client.value("/PROJ_LIST", "setValue", {QVariant::fromValue(bad)}), QVariant(false));
    QCOMPARE(m->getValue(), SettingsMapMap({{"B", inner}}));
    QCOMPARE(client.value("/PROJ_LIST", "setDefaultMap", {QVariant::fromValue(whole)}),
             QVariant(true));
    // A text with a line break inside the JSON of an inner map refuses the whole message.
    SettingsMap broken{{"C", QString("{\"note\": \"two\\nlines\"}")}};
    QCOMPARE(client.value("/PROJ_LIST", "setValue", {QVariant::fromValue(broken)}), QVariant(false));
    SettingsMap brokenKey{{"C", QString("{\"a\\rb\": 1}")}};
    QCOMPARE(client.value("/PROJ_LIST", "setValue", {QVariant::fromValue(brokenKey)}), QVariant(false));
    QCOMPARE(m->getValue(), SettingsMapMap({{"B", inner}}));
}

// Keys and texts with a line break cannot be kept on the setup-file line.
void tst_SetupMapMapItem::refusesLineBreaks_data()
{
    QTest::addColumn<QString>("primaryKey");
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("primary key") << "P\n1" << "k" << QVariant(1);
    QTest::newRow("secondary key") << "P1" << "k\r" << QVariant(1);
    QTest::newRow("text value") << "P1" << "k" << QVariant("a\nb");
    QTest::newRow("text list value") << "P1" << "k" << QVariant(QStringList{"a\nb"});
    QTest::newRow("NUL in primary key") << QString::fromUtf8("a\0b", 3) << "k" << QVariant(1);
    QTest::newRow("tab in secondary key") << "P1" << "k\tl" << QVariant(1);
}

void tst_SetupMapMapItem::refusesLineBreaks()
{
    QFETCH(QString, primaryKey);
    QFETCH(QString, secondKey);
    QFETCH(QVariant, value);
    ComponentFixture f;
    SettingsMapMap start{{"P0", {{"k", 0}}}};
    SetupMapMapItem *m = new SetupMapMapItem("/SETT_UI", start, true, true);
    QSignalSpy changed(m, SIGNAL(setupChanged()));
    QVERIFY(!m->setValue(primaryKey, secondKey, value));
    QVERIFY(!m->setValue(primaryKey, SettingsMap{{secondKey, value}}));
    QVERIFY(!m->forceSetValue(primaryKey, SettingsMap{{secondKey, value}}));
    QVERIFY(!m->setValue(SettingsMapMap{{"P2", {{"k", 2}}}, {primaryKey, {{secondKey, value}}}}));
    if (value.type() == QVariant::String)
        QVERIFY(!m->setValue(primaryKey, secondKey, value.toString()));
    // The default map is what a reset brings: it takes the same checks.
    QVERIFY(!m->setDefaultMap(primaryKey, SettingsMap{{secondKey, value}}));
    QVERIFY(!m->setDefaultMap(SettingsMapMap{{"P0", {{"k", 0}}}, {primaryKey, {{secondKey, value}}}}));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m->getValue(), start);
    m->setToDefault();
    QCOMPARE(m->getValue(), start);
}

QTEST_MAIN(tst_SetupMapMapItem)
#include "tst_setupmapmapitem.moc"
