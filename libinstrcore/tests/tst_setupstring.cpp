#include "componenttestsupport.h"
#include "messagecapture.h"
#include "remotecommandparser.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringvalidator.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupString : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void validator_lists();
    void validator_missingTargetsRefuse();
    void validator_maxLengthAndJson();
    void validator_mapKeysFollowChanges();
    void validator_fileNameAndUnknownType();
    void string_constructors();
    void string_validatorAndCurrentValue();
    void string_restore();
    void string_storeKeepsOneLine();
    void ip_conformity_data();
    void ip_conformity();
    void ip_constructorFallsBack();
    void listed_closestMatch();
    void listed_emptyTextOnlyForEmptyList();
    void bus();
};

void tst_SetupString::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupString::validator_lists()
{
    QStringList names{"Proj"};
    SetupStringValidator notIn(SetupStringValidator::VALIDATE_NOT_IN_LIST);
    notIn.stringList = &names;
    QVERIFY(!notIn.isValid("Proj"));
    QVERIFY(notIn.isValid("PROJ"));
    SetupStringValidator in(SetupStringValidator::VALIDATE_IN_LIST);
    in.stringList = &names;
    QVERIFY(in.isValid("Proj"));
    QVERIFY(!in.isValid("proj"));
}

void tst_SetupString::validator_missingTargetsRefuse()
{
    for (auto type : {SetupStringValidator::VALIDATE_MAP_KEY, SetupStringValidator::VALIDATE_MAP_MAP_KEY,
                      SetupStringValidator::VALIDATE_IN_LIST, SetupStringValidator::VALIDATE_NOT_IN_LIST}) {
        SetupStringValidator v(type);
        QVERIFY(!v.isValid("x"));
    }
}

void tst_SetupString::validator_maxLengthAndJson()
{
    SetupStringValidator len(SetupStringValidator::VALIDATE_MAX_LENGTH);
    QVERIFY(len.isValid(""));
    QVERIFY(!len.isValid("a"));
    len.maxLength = 3;
    QVERIFY(len.isValid("abc"));
    QVERIFY(!len.isValid("abcd"));
    SetupStringValidator json(SetupStringValidator::VALIDATE_JSON);
    QVERIFY(json.isValid("{}"));
    QVERIFY(!json.isValid("{not json"));
}

void tst_SetupString::validator_mapKeysFollowChanges()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults{{"A", 1}};
    SetupMapItem *map = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    SetupMapMapItem *mapMap = new SetupMapMapItem("/MAPMAP", true, true);
    SetupStringValidator keys(SetupStringValidator::VALIDATE_MAP_KEY);
    keys.mapItem = map;
    SetupStringValidator primaries(SetupStringValidator::VALIDATE_MAP_MAP_KEY);
    primaries.mapMapItem = mapMap;
    QVERIFY(!keys.isValid("B"));
    map->setValue("B", 2);
    QVERIFY(keys.isValid("B"));
    QVERIFY(!primaries.isValid("P1"));
    mapMap->setValue("P1", "x", QVariant(1));
    QVERIFY(primaries.isValid("P1"));
}

void tst_SetupString::validator_fileNameAndUnknownType()
{
    RemoteCommandParser parser;
    SetupStringValidator file(SetupStringValidator::VALIDATE_FILE_NAME);
    MessageCapture capture;
    QVERIFY(file.isValid("Project_1"));
    QVERIFY(!file.isValid("a/b"));
    SetupStringValidator odd(SetupStringValidator::t_validator(9));
    capture.clear();
    QVERIFY(!odd.isValid("x"));
    QCOMPARE(capture.messages(), QStringList() << "SetupStringValidator doesn't support type  9");
}

void tst_SetupString::string_constructors()
{
    ComponentFixture f;
    SetupString *empty = new SetupString("/EMPTY", true, true);
    QVERIFY(f.driver.updates.isEmpty());
    QCOMPARE(empty->getValue(), QString());
    SetupString *s = new SetupString("/TEST_CONF", "Default", true, true);
    QCOMPARE(f.driver.updates, QStringList() << "Default@/TEST_CONF");
    QCOMPARE(s->getType(), QString("String"));
}

void tst_SetupString::string_validatorAndCurrentValue()
{
    ComponentFixture f;
    SetupString *s = new SetupString("/S", "abc", true, true);
    s->validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAX_LENGTH);
    s->validator->maxLength = 2;
    QSignalSpy changed(s, &SetupString::setupChanged);
    QVERIFY(s->setValue("abc"));  // current text: validator not asked
    QVERIFY(!s->setValue("xyz"));
    QVERIFY(s->setValue("xy"));
    QCOMPARE(changed.count(), 1);
    s->setToDefault();  // restores the default even though the validator refuses it
    QCOMPARE(s->getValue(), QString("abc"));
    SetupRelevance gate(false);
    s->setSetupRelevance(&gate);
    QVERIFY(!s->setValue("abc"));
}

void tst_SetupString::string_restore()
{
    ComponentFixture f;
    SetupString *s = new SetupString("/S", "old", true, true);
    const QString long81(81, 'x');
    QVERIFY(s->setValue(long81));
    QString stored;
    QTextStream stream(&stored);
    s->store(stream);
    QCOMPARE(stored, "/S\n" + long81 + "\n");
    QVERIFY(s->setValue("before"));
    f.driver.updates.clear();
    MessageCapture capture;
    QString line = long81;
    s->restore(line);  // over 80 characters: refused and logged, hardware updated
    QCOMPARE(s->getValue(), QString("before"));
    QCOMPARE(capture.messages().size(), 1);
    QVERIFY(capture.messages().first().startsWith("SetupString::restore() unable to restore "));
    QCOMPARE(f.driver.updates, QStringList() << "before@/S");
    s->validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAX_LENGTH);
    s->validator->maxLength = 3;
    f.driver.updates.clear();
    QString refused("toolong");
    s->restore(refused);
    QCOMPARE(s->getValue(), QString("before"));
    QVERIFY(f.driver.updates.isEmpty());
}

void tst_SetupString::string_storeKeepsOneLine()
{
    ComponentFixture f;
    SetupString *s = new SetupString("/S", "", true, true);
    QVERIFY(!s->setValue("first\nsecond"));  // cannot be kept in the file: refused
    QCOMPARE(s->getValue(), QString(""));
    s->initializeValues("first\nsecond");  // the process may; the file keeps the first line
    QString stored;
    QTextStream stream(&stored);
    s->store(stream);
    QCOMPARE(stored, QString("/S\nfirst\n"));
}

void tst_SetupString::ip_conformity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("zeros") << "0.0.0.0" << true;
    QTest::newRow("255s") << "255.255.255.255" << true;
    QTest::newRow("256") << "192.168.1.256" << false;
    QTest::newRow("three parts") << "10.0.1" << false;
    QTest::newRow("five parts") << "10.0.0.1.5" << false;
    QTest::newRow("empty part") << "10..0.1" << false;
    QTest::newRow("trailing dot") << "10.0.0." << false;
}

void tst_SetupString::ip_conformity()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    ComponentFixture f;
    SetupIp *ip = new SetupIp("/IP_ADDR", "10.0.0.1", true, true);
    QCOMPARE(ip->setValue(text), ok);
    QCOMPARE(ip->getValue(), ok ? text : QString("10.0.0.1"));
}

void tst_SetupString::ip_constructorFallsBack()
{
    ComponentFixture f;
    SetupIp *ip = new SetupIp("/IP_GATE", "nonsense", false, true);
    QCOMPARE(ip->getValue(), QString("0.0.0.0"));
    QCOMPARE(f.driver.updates, QStringList() << "0.0.0.0@/IP_GATE");
    QVERIFY(!ip->setValue("10.0.0.1"));  // not changeable
    QString bad("1.2.3");
    ip->setChangable(true);
    ip->restore(bad);  // restore takes it as it is
    QCOMPARE(ip->getValue(), QString("1.2.3"));
}

void tst_SetupString::listed_closestMatch()
{
    ComponentFixture f;
    QMap<QString, QVariant> profiles{{"Default", 0}, {"default", 0}, {"SM-Fiber", 0}, {"MM-Fiber", 0}};
    SetupMapItem *map = new SetupMapItem("/PROFILES", profiles, QVariant(0), true, true);
    SetupListedString *s = new SetupListedString("/PROFILE", "nothing", map, true, true);
    QCOMPARE(s->getValue(), QString());  // no match: empty
    QVERIFY(s->setValue("default"));
    QCOMPARE(s->getValue(), QString("default"));  // exact beats case-insensitive
    QVERIFY(s->setValue("DEFAULT"));
    QCOMPARE(s->getValue(), QString("Default"));  // first in key order
    QVERIFY(s->setValue("Fiber"));
    QCOMPARE(s->getValue(), QString("MM-Fiber"));  // contained, first key
    QVERIFY(s->setValue("sm-"));
    QCOMPARE(s->getValue(), QString("SM-Fiber"));
    QVERIFY(!s->setValue("xyz"));
    QCOMPARE(s->getValue(), QString("SM-Fiber"));
}

void tst_SetupString::listed_emptyTextOnlyForEmptyList()
{
    ComponentFixture f;
    QMap<QString, QVariant> none;
    SetupMapItem *map = new SetupMapItem("/TIPS", none, QVariant(0), true, true);
    SetupListedString *s = new SetupListedString("/TIP", "", map, true, true);
    QVERIFY(s->setValue(""));
    map->setValue("A", 1);
    QVERIFY(s->setValue("a"));
    QVERIFY(!s->setValue(""));
    QCOMPARE(s->getValue(), QString("A"));
}

void tst_SetupString::bus()
{
    ComponentFixture f;
    new SetupString("/APPL_FRONT", "MeasBbPow", true, true);
    BusClient client;
    QVERIFY(client.watch("/APPL_FRONT", "setupChanged"));
    QCOMPARE(client.value("/APPL_FRONT", "setValue", {QString("MeasLs")}), QVariant(true));
    QCOMPARE(client.value("/APPL_FRONT", "getString"), QVariant(QString("MeasLs")));
    client.call("/APPL_FRONT", "setToDefault");
    QCOMPARE(client.value("/APPL_FRONT", "getValue"), QVariant(QString("MeasBbPow")));
    QTRY_COMPARE(client.signalsSeen.size(), 2);
    QCOMPARE(client.signalsSeen.at(0).arguments(), QList<QVariant>() << QString("MeasLs"));
}

QTEST_MAIN(tst_SetupString)
#include "tst_setupstring.moc"
