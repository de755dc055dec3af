// The interface manager and the basic commands on every component kind, run as a remote-control
// host does: command lines through the interpreter against a process with one framework
// component of each kind (remotectl_kindservice, application KINDS) on the test's private bus.

#include "interfacemanager.h"
#include "scpiinterpreter.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {
const QString kindService = QStringLiteral("com.norv.wyx.app.kinds");
}

class tst_InterfaceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void componentMap();
    void chopSuffix_data();
    void chopSuffix();
    void prerequisites_data();
    void prerequisites();
    void conversion_data();
    void conversion();
    void extendedCommandFailure();
    void commands_data();
    void commands();

private:
    TempInstrumentRoot m_root;
    QProcess m_service;
    InterfaceManager *m_manager = nullptr;
};

void tst_InterfaceManager::initTestCase()
{
    QVERIFY(m_root.mkpath("/norv/datafs/external/storage/Proj1"));
    m_service.setProcessChannelMode(QProcess::ForwardedChannels);
    m_service.start(QStringLiteral(KINDSERVICE_PATH), QStringList{kindService});
    QVERIFY(m_service.waitForStarted(5000));
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(kindService), 10000);
    m_manager = InterfaceManager::getInstance();
}

void tst_InterfaceManager::cleanupTestCase()
{
    InterfaceManager::releaseInstance();
    m_service.terminate();
    m_service.waitForFinished(5000);
}

void tst_InterfaceManager::componentMap()
{
    m_manager->createComponentMap({kindService, QStringLiteral("com.norv.wyx.app.absent")});
    const QStringList components = m_manager->getAvailableComponents(true);
    QVERIFY(components.contains(QStringLiteral("KINDS/K_INT  (s_Int)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/K_CHILD  (s_ChildMap)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/K_DEV_CAL  (s_DevData)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/K_LIST  (s_MapList)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/K_THRS  (s_ThrsMngr)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/K_STOR  (s_StorElemsMap)")));
    QVERIFY(components.contains(QStringLiteral("KINDS/R_VARR_INV  (r_VarArray)")));
    QVERIFY(m_manager->getAvailableComponents(false).contains(QStringLiteral("KINDS/K_MM")));
    // Keys are in key order; a second reading replaces equal keys rather than adding them.
    const int count = components.size();
    m_manager->createComponentMap({kindService});
    QCOMPARE(m_manager->getAvailableComponents(true).size(), count);
    QStringList sorted = components;
    sorted.sort();
    QCOMPARE(components, sorted);
}

void tst_InterfaceManager::chopSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chopped");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("data") << "SYSTEM/PROJ_DATA" << "SYSTEM/PROJ" << "DATA";
    QTest::newRow("add") << "SYSTEM/IP_ADD" << "SYSTEM/IP" << "ADD";
    QTest::newRow("glued") << "SYSTEM/XBLOC" << "SYSTEM/" << "BLOC";
    QTest::newRow("none") << "SYSTEM/POW_DBM" << "SYSTEM/POW_DBM" << "";
}

void tst_InterfaceManager::chopSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, chopped);
    QFETCH(QString, suffix);
    QCOMPARE(m_manager->chopCompNameSuffix(name), suffix);
    QCOMPARE(name, chopped);
}

void tst_InterfaceManager::prerequisites_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("error");
    QTest::newRow("set result") << int(InterfaceManager::r_Int) << "" << 1 << false << "-110";
    QTest::newRow("suffix on bool") << int(InterfaceManager::s_Bool) << "MAXV" << 0 << true << "-110";
    QTest::newRow("set MINV") << int(InterfaceManager::s_Int) << "MINV" << 0 << false << "-110";
    QTest::newRow("LENG on int") << int(InterfaceManager::s_Int) << "LENG" << 0 << true << "-110";
    QTest::newRow("LENG setting") << int(InterfaceManager::s_ArrayItem) << "LENG" << 1 << false << "-110";
    QTest::newRow("ADD on array") << int(InterfaceManager::s_ArrayItem) << "ADD" << 1 << false << "-110";
    QTest::newRow("BOUN on map") << int(InterfaceManager::s_MapItem) << "BOUN" << 1 << true << "-110";
    QTest::newRow("query with param") << int(InterfaceManager::s_Int) << "" << 1 << true << "-108";
    QTest::newRow("DATA query with params") << int(InterfaceManager::s_ArrayItem) << "DATA" << 3 << true << "";
    QTest::newRow("setting without param") << int(InterfaceManager::s_Int) << "" << 0 << false << "-109";
    QTest::newRow("scalar two params") << int(InterfaceManager::s_String) << "" << 2 << false << "-108";
    QTest::newRow("BOUN query") << int(InterfaceManager::s_MapMapItem) << "BOUN" << 2 << true << "";
    QTest::newRow("DEL on thresholds") << int(InterfaceManager::s_ThrsMngr) << "DEL" << 1 << false << "";
}

void tst_InterfaceManager::prerequisites()
{
    QFETCH(int, type);
    QFETCH(QString, suffix);
    QFETCH(int, count);
    QFETCH(bool, query);
    QFETCH(QString, error);
    QCOMPARE(m_manager->checkPrerequisites(InterfaceManager::t_InterfaceType(type), suffix, count, query), error);
}

void tst_InterfaceManager::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool 2") << "2" << int(QVariant::Bool) << true << QVariant(true);
    QTest::newRow("bool 0") << "0" << int(QVariant::Bool) << true << QVariant(false);
    QTest::newRow("bool on") << "on" << int(QVariant::Bool) << true << QVariant(true);
    QTest::newRow("bool Off") << "Off" << int(QVariant::Bool) << true << QVariant(false);
    QTest::newRow("bool TRUE") << "TRUE" << int(QVariant::Bool) << true << QVariant(true);
    QTest::newRow("bool maybe") << "maybe" << int(QVariant::Bool) << false << QVariant();
    QTest::newRow("bool empty") << "" << int(QVariant::Bool) << false << QVariant();
    QTest::newRow("int") << "-42" << int(QVariant::Int) << true << QVariant(-42);
    QTest::newRow("int 1.5") << "1.5" << int(QVariant::Int) << false << QVariant();
    QTest::newRow("int huge") << "99999999999" << int(QVariant::Int) << false << QVariant();
    QTest::newRow("double 1e3") << "1e3" << int(QVariant::Double) << true << QVariant(1000.0);
    QTest::newRow("double nan") << "nan" << int(QVariant::Double) << false << QVariant();
    QTest::newRow("string") << "a,b" << int(QVariant::String) << true << QVariant(QStringLiteral("a,b"));
    QTest::newRow("other type") << "1" << int(QVariant::Map) << false << QVariant();
}

void tst_InterfaceManager::conversion()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    QVariant result;
    QCOMPARE(m_manager->stringToVariant(text, QVariant::Type(type), result), ok);
    if (ok)
        QCOMPARE(result, value);
}

void tst_InterfaceManager::extendedCommandFailure()
{
    bool ok = true;
    bool known = true;
    QCOMPARE(m_manager->executeExtendedCommand(":X:Y?", {}, "ABSENT", &ok, &known), QStringLiteral("-310"));
    QVERIFY(!ok);
    QVERIFY(known);
    QCOMPARE(m_manager->executeExtendedCommand(":X:Y", {"1", "2", "3", "4", "5"}, "KINDS", &ok, &known),
             QStringLiteral("-220"));
    QVERIFY(!ok);
    QCOMPARE(m_manager->executeExtendedCommand(":X:Y", {}, "KINDS", &ok, &known), QStringLiteral("-113"));
    QVERIFY(!ok);
    QVERIFY(!known);
}

void tst_InterfaceManager::commands_data()
{
    QTest::addColumn<QStringList>("setup"); // lines that must succeed first
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer"); // or the error number queued
    QTest::addColumn<bool>("ok");

    auto row = [](const char *name, QStringList setup, const QString &line, const QString &answer, bool ok) {
        QTest::newRow(name) << setup << line << answer << ok;
    };
    // Scalar settings
    row("bool query", {}, ":K:BOOL?", "0", true);
    row("bool on", {":K:BOOL on"}, ":K:BOOL?", "1", true);
    row("bool 2", {}, ":K:BOOL 2", "-220", false);
    row("bool maybe", {}, ":K:BOOL maybe", "-220", false);
    row("bool locked", {}, ":K:LOCKED:BOOL 0", "-113", false);
    row("bool suffix", {}, ":K:BOOL:MAXV?", "-110", false);
    row("int set", {":K:INT 50"}, ":K:INT?", "50", true);
    row("int above", {}, ":K:INT 150", "-222", false);
    row("int below", {}, ":K:INT -1", "-222", false);
    row("int text", {}, ":K:INT 5x", "-224", false);
    row("int huge", {}, ":K:INT 99999999999", "-224", false);
    row("int max", {}, ":K:INT:MAXV?", "100", true);
    row("int query param", {}, ":K:INT? 1", "-108", false);
    row("int set MINV", {}, ":K:INT:MINV", "-110", false);
    row("int two params", {}, ":K:INT 1,2", "-108", false);
    row("double set", {":K:DBL 2.5"}, ":K:DBL?", "2.5", true);
    row("double above", {}, ":K:DBL 150", "-222", false);
    row("double text", {}, ":K:DBL 5x", "-220", false);
    row("double nan", {}, ":K:DBL nan", "-220", false);
    row("double inf", {}, ":K:DBL inf", "-222", false);
    row("double max", {}, ":K:DBL:MAXV?", "100", true);
    row("enum ieee", {}, ":K:ENUM?", "2,\"1550 nm\"", true);
    row("enum plain", {":APPM:OUTP:FORM:IEEE OFF"}, ":K:ENUM?", "2 | \"1550 nm\"", true);
    row("enum by text", {":K:ENUM '1310 nm'"}, ":K:ENUM?", "0,\"1310 nm\"", true);
    row("enum bad index", {}, ":K:ENUM 7", "-221", false);
    row("string ieee", {}, ":K:STR?", "\"say \"\"hi\"\"\"", true);
    row("string plain", {":APPM:OUTP:FORM:IEEE OFF"}, ":K:STR?", "say \"hi\"", true);
    row("string set", {":K:STR 'a,b'"}, ":K:STR?", "\"a,b\"", true);
    row("string quoted empty", {":K:STR ''"}, ":K:STR?", "\"\"", true);
    row("devdata query", {}, ":K:DEV:CAL?", "C7", true);
    // Device data is written without a changeability test (the locked one too); what the
    // parameter cannot hold is refused and leaves the value.
    row("devdata open written", {":K:DEV:OPEN C3"}, ":K:DEV:OPEN?", "C3", true);
    row("devdata locked written", {":K:DEV:CAL X9"}, ":K:DEV:CAL?", "X9", true);
    row("devdata too long", {}, ":K:DEV:CAL 123456789", "-221", false);
    row("devdata kept", {}, ":K:DEV:CAL?", "X9", true);
    // Results
    row("result double", {}, ":R:DBL?", "-3.5", true);
    row("result invalid", {}, ":R:INT?", "9.91E37", true);
    row("result min invalid", {}, ":R:BOOL:MINV?", "9.91E37", true);
    // A reading outside the measuring range is no number to answer.
    row("result over range", {}, ":R:DBL:HIGH?", "-230", false);
    row("result under range", {}, ":R:DBL:LOW?", "-230", false);
    row("result max over range", {}, ":R:DBL:HIGH:MAXV?", "-230", false);
    row("result not a number", {}, ":R:DBL:NAN?", "-230", false);
    row("result int over range", {}, ":R:INT:HIGH?", "-230", false);
    row("result set", {}, ":R:INT 5", "-110", false);
    row("result enum", {}, ":R:ENUM?", "1 | \"B\"", true);
    row("int array", {}, ":R:IARR?", "5,6,7,8", true);
    row("int array data", {}, ":R:IARR:DATA? 1", "6", true);
    row("int array no index", {}, ":R:IARR:DATA?", "-220", false);
    row("int array at size", {}, ":R:IARR:DATA? 4", "-222", false);
    row("int array negative", {}, ":R:IARR:DATA? -1", "-222", false);
    row("int array last check", {}, ":R:IARR:DATA? 99,1", "-222", false);
    row("int array count", {}, ":R:IARR:DATA? 1,99", "-220", false);
    row("int array length", {}, ":R:IARR:LENG?", "4", true);
    row("invalid int array length", {}, ":R:IARR:INV:LENG?", "4", true);
    row("invalid int array", {}, ":R:IARR:INV?", "9.91E37", true);
    row("invalid var array length", {}, ":R:VARR:INV:LENG?", "9.91E37", true);
    // Arrays
    row("array", {}, ":K:ARR?", "1,2,3", true);
    row("array min", {}, ":K:ARR:MINV?", "", true);
    row("array length", {}, ":K:ARR:LENG?", "3", true);
    row("array block", {":K:ARR:BLOC 4,5,6"}, ":K:ARR:BLOC?", "4,5,6", true);
    row("array block short", {}, ":K:ARR:BLOC 1,2", "-109", false);
    row("array block long", {}, ":K:ARR:BLOC 1,2,3,4", "-220", false);
    row("array block bad", {}, ":K:ARR:BLOC 1,x,3", "-220", false);
    row("array unchanged", {}, ":K:ARR?", "4,5,6", true);
    row("array data", {":K:ARR:DATA 1,9"}, ":K:ARR:DATA? 1", "9", true);
    row("array data range", {}, ":K:ARR:DATA 5,1", "-222", false);
    row("array data negative", {}, ":K:ARR:DATA -1,1", "-222", false);
    row("array query negative", {}, ":K:ARR:DATA? -1", "-222", false);
    row("array data index text", {}, ":K:ARR:DATA x,1", "-220", false);
    row("array plain setting", {}, ":K:ARR 1", "-100", false);
    // Maps
    row("map ieee", {}, ":K:MAP?", "\"a\",1,\"b\",2", true);
    row("map add", {":K:MAP:ADD c,3"}, ":K:MAP:DATA? c", "3", true);
    row("map add existing", {":K:MAP:ADD c,4"}, ":K:MAP:DATA? c", "4", true);
    row("map length", {}, ":K:MAP:LENG?", "3", true);
    row("map delete", {":K:MAP:DEL c"}, ":K:MAP:LENG?", "2", true);
    row("map delete missing", {}, ":K:MAP:DEL zz", "-221", false);
    row("map data missing", {}, ":K:MAP:DATA zz,1", "-221", false);
    row("map data bad value", {}, ":K:MAP:DATA a,x", "-220", false);
    row("map data one param", {}, ":K:MAP:DATA a", "-109", false);
    row("map plain setting", {}, ":K:MAP 1", "-100", false);
    row("child data missing", {}, ":K:CHILD:DATA zz,1", "-224", false);
    row("text map", {":K:TXTMAP:ADD b,x"}, ":K:TXTMAP?", "\"a\",1,\"b\",\"x\"", true);
    row("map of maps", {}, ":K:MM?", "", true);
    row("map of maps length", {}, ":K:MM:LENG?", "0", true);
    row("map of maps plain setting", {}, ":K:MM x", "-100", false);
    row("map of maps two params", {}, ":K:MM:DATA a,b", "-109", false);
    row("map of maps unknown key", {}, ":K:MM:DATA a,b,c", "-221", false);
    row("map of maps bounds", {}, ":K:MM:BOUN? a", "-220", false);
    row("map list", {}, ":K:LIST?", "\"Default\"", true);
    row("map list length", {}, ":K:LIST:LENG?", "1", true);
    row("map list negative", {}, ":K:LIST:DATA? -1", "-222", false);
    row("map list text", {}, ":K:LIST:DATA? x", "-220", false);
    row("map list setting", {}, ":K:LIST:DATA 0,x", "-100", false);
    row("storage", {}, ":K:STOR?", "", true);
    row("storage length", {}, ":K:STOR:LENG?", "-110", false);
    row("thresholds data text", {}, ":K:THRS:DATA a,x", "-224", false);
    row("thresholds add two", {}, ":K:THRS:ADD a,b", "-220", false);
    row("thresholds block", {}, ":K:THRS:BLOC 1", "-113", false);
    row("thresholds plain", {}, ":K:THRS 1", "-100", false);
    row("unknown component", {}, ":K:NONE?", "-113", false);
}

void tst_InterfaceManager::commands()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    ScpiInterpreter scpi(20);
    for (const QString &setupLine : setup)
        QVERIFY2(scpi.Interpret(setupLine), qPrintable(setupLine + " " + scpi.getError()));
    QCOMPARE(scpi.Interpret(line), ok);
    if (ok) {
        QCOMPARE(scpi.getAnswer(), answer);
        QCOMPARE(scpi.getError(), QStringLiteral("0,\"No error\""));
    } else {
        QCOMPARE(scpi.getAnswer(), QString());
        QCOMPARE(scpi.getError().section(QLatin1Char(','), 0, 0), answer);
    }
    m_manager->m_ieeeFormat = true;
}

QTEST_GUILESS_MAIN(tst_InterfaceManager)
#include "tst_interfacemanager.moc"
