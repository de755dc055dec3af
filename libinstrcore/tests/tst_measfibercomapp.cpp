#include "busreply.h"
#include "devdatamgr.h"
#include "hwdriverinterface.h"
#include "instrroot.h"
#include "jsonformatter.h"
#include "measfibercomapp.h"
#include "messagecapture.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QState>
#include <QStateMachine>
#include <QTest>
#include <QTimer>

// A Tier 1 process for the base's tests: it records what it sends instead of framing it, and
// evaluates the messages the test hands it as the Tier 1 processes do.
class FiberApp : public MeasFiberComApp
{
    Q_OBJECT

public:
    class Driver : public HWDriverInterface
    {
    public:
        Driver() : HWDriverInterface(QStringLiteral("HWDriverInterface.fapp")) {}
        bool updateSettings(QString) override { return true; }
        QList<QVariant> getRawResult(QString) override { return {}; }
        void setDeviceData() override {}
    };

    FiberApp()
        : MeasFiberComApp(QStringLiteral("fapp"))
    {
        theSoftwareVersion = QStringLiteral("1.00");
        storSuffix = QStringLiteral(".fap");
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
        devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_fapp.dat")));
        DevDataMgr systemFile(InstrumentRoot::path(DevDataMgr::getSystemConfigFileName()));
        registerDevDataManager(devData);
    }
    ~FiberApp() override { delete devData; }

    void initApp() override
    {
        registerDriver(&driver);
        createComponents(QStringLiteral(".fap"), 5, true);
        createDBusIfcConnections();
        m_qsmTimeoutTimer = new QTimer(this);
        m_qsmTimeoutTimer->setInterval(IdleTimeoutMs);
        connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &FiberApp::evaluateFiberComMessage);
        setStatus(QStringLiteral("Running"));
    }
    // Runs the state machine in one top-level state of that name.
    void enterState(const QString &name)
    {
        auto *state = new QState(m_stateMachine);
        state->setObjectName(name);
        m_stateMachine->setInitialState(state);
        m_stateMachine->start();
        QTRY_VERIFY(m_stateMachine->isRunning());
    }
    void updateResults() override {}
    void measInit() override {}
    void measTask() override {}
    void actCalibrationData() override {}
    void createResultComponents() override {}
    void verifyDeviceDriver() override {}
    QString getGeneralInfo() override { return QStringLiteral("FiberApp"); }

    void sendFiberComMessage(QString msgId, QString payload) override
    {
        if (msgId.contains('<') || msgId.contains('>') || payload.contains('<') || payload.contains('>'))
            return;
        sent << msgId + QLatin1Char('|') + payload;
    }
    // What the Tier 1 processes do with a received synchronisation message.
    void receive(const QString &msgId, const QString &payload)
    {
        incoming = {msgId, payload};
        emit fiberComMsgAvlb();
    }
    void evaluateFiberComMessage() override { importSyncMessage(incoming.first, incoming.second, true); }
    QStringList sentIds() const
    {
        QStringList ids;
        for (const QString &s : sent)
            ids << s.section('|', 0, 0);
        return ids;
    }

    using MeasFiberComApp::m_devTypeSetup;
    using MeasFiberComApp::m_enhIdleTmoActive;
    using MeasFiberComApp::m_enhIdleTmoTimeCounter;
    using MeasFiberComApp::m_ignoreCableSetChange;
    using MeasFiberComApp::m_ignoreProjectChange;
    using MeasFiberComApp::m_instSyncSetup;
    using MeasFiberComApp::m_autoTestRsltSvdSetup;
    using MeasFiberComApp::m_qsmTimeoutTimer;
    using MeasFiberComApp::m_stateMachine;

    Driver driver;
    DevDataMgr *devData = nullptr;
    QStringList sent;
    QPair<QString, QString> incoming;
};

// The fiber-communication base and its synchronisation messages, against the system stand-in.
class tst_MeasFiberComApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void components_roleAndFlags();
    void stateMachineStatus();
    void enhanceTimeout_overlapping();
    void enhanceTimeout_resetFiresLater();
    void syncCondition();
    void project_exportAndEscape();
    void project_import_data();
    void project_import();
    void cableSet_importSuppressesEcho();
    void import_badPayloads_data();
    void import_badPayloads();
    void dataCount_import_data();
    void dataCount_import();
    void testResultInfo_changes();
    void testResultInfo_partImport();
    void testResultInfo_fullRoundTrip();
    void autoTestRsltSaved_localOnly();
    void checksumExchange();
    void codec_data();
    void codec();
    void md5_data();
    void md5();
    void plainAck_data();
    void plainAck();

private:
    QVariant system(const QString &path, const QString &method, const QVariantList &args = {});
    void setProjectData();
    static QVariant busCall(const QString &path, const QString &method, const QVariantList &args);

    TempInstrumentRoot root;
    StandInClient standIn;
    FiberApp *app = nullptr;
};

void tst_MeasFiberComApp::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(standIn.start());
}

void tst_MeasFiberComApp::init()
{
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    standIn.setQuiet("/DEV_TYPE", "", 0);
    app = new FiberApp;
    app->initApp();
}

void tst_MeasFiberComApp::cleanup()
{
    delete app;
    app = nullptr;
    SetupComponentManager::releaseInstance();
    for (const char *p : {"/PROJ_LIST", "/CBL_SET_LISTS", "/LBL_LISTS", "/TEST_PRF_LIST", "/STOR_TEST_RSLT_INFO",
                          "/STOR_TEST_RSLT_INFO_SYNC"}) {
        for (const char *k : {"P1", "P2", "Other", "TP1"})
            standIn.call(p, "removeItem", {k});
    }
    standIn.clearCalls();
}

QVariant tst_MeasFiberComApp::system(const QString &path, const QString &method, const QVariantList &args)
{
    return standIn.call(path, method, args);
}

QVariant tst_MeasFiberComApp::busCall(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.fapp", path, "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000));
}

// Project P1 with cable set CS1, whose text names label list LL1 and test profile TP1.
void tst_MeasFiberComApp::setProjectData()
{
    standIn.setQuiet("/PROJ_LIST", "P1", QVariantMap{{"cableSet", "CS1"}, {"type", "Tier1"}, {"note", "a"}});
    standIn.setQuiet("/CBL_SET_LISTS", "P1",
                     QVariantMap{{"CS1", "{\"labelList\": \"LL1\", \"testProfile\": \"TP1\"}"}});
    standIn.setQuiet("/LBL_LISTS", "P1", QVariantMap{{"LL1", "F1,F2"}});
    standIn.setQuiet("/TEST_PRF_LIST", "TP1", QVariantMap{{"limit", 3}, {"std", "ISO <x>"}});
}

void tst_MeasFiberComApp::components_roleAndFlags()
{
    // The role starts as "Remote" and reaches the system process at once.
    QCOMPARE(app->m_devTypeSetup->getValue(), 1);
    QCOMPARE(system("/DEV_TYPE", "getValue").toInt(), 1);
    QVERIFY(standIn.callsMatching("/DEV_TYPE setValue(1)").size() >= 1);
    // A reset of all setups keeps it.
    QVERIFY(app->m_devTypeSetup->setValue(0));
    QCOMPARE(system("/DEV_TYPE", "getValue").toInt(), 0);
    SetupComponentManager::getInstance()->setToDefault();
    QCOMPARE(app->m_devTypeSetup->getValue(), 0);
    // The status flags refuse writes from the bus.
    for (const char *flag : {"/INST_SYNC", "/AUTO_TEST_RSLT_SVD", "/AUTO_TEST_RSLT_AVLB"}) {
        const bool before = busCall(flag, "getValue", {}).toBool();
        busCall(flag, "setValue", {!before});
        QCOMPARE(busCall(flag, "getValue", {}), QVariant(before));
    }
    QCOMPARE(busCall("/AUTO_TEST_RSLT_SVD", "getValue", {}).toBool(), true);
}

void tst_MeasFiberComApp::stateMachineStatus()
{
    QCOMPARE(app->getStateMachineStatus(), QString("Stopped"));
    app->enterState("MeasIdle");
    QCOMPARE(app->getStateMachineStatus(), QString("MeasIdle"));
    auto *outer = new QState(app->m_stateMachine);
    auto *inner = new QState(outer);
    outer->setInitialState(inner);
    auto *idle = qobject_cast<QState *>(*app->m_stateMachine->configuration().begin());
    idle->addTransition(app, &FiberApp::fiberComMsgAvlb, outer);
    emit app->fiberComMsgAvlb();
    QTRY_COMPARE(app->getStateMachineStatus(), QString("Unknown"));
}

void tst_MeasFiberComApp::enhanceTimeout_overlapping()
{
    app->enterState("ResultTransfer");
    QTimer *timer = app->m_qsmTimeoutTimer;
    // A stopped timer gets the longer interval and stays stopped.
    app->enhanceTimeout();
    QCOMPARE(timer->interval(), 12000);
    QVERIFY(!timer->isActive());
    timer->start();
    app->enhanceTimeout();
    QCOMPARE(app->m_enhIdleTmoTimeCounter, 2);
    // The first reset only takes one extension back.
    app->resetExtendedIdleTimeout();
    QCOMPARE(app->m_enhIdleTmoTimeCounter, 1);
    QVERIFY(app->m_enhIdleTmoActive);
    QCOMPARE(timer->interval(), 12000);
    app->resetExtendedIdleTimeout();
    QCOMPARE(app->m_enhIdleTmoTimeCounter, 0);
    QVERIFY(!app->m_enhIdleTmoActive);
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(timer->isActive());
}

void tst_MeasFiberComApp::enhanceTimeout_resetFiresLater()
{
    app->enterState("MeasIdle");
    app->enhanceTimeout();
    QCOMPARE(app->m_qsmTimeoutTimer->interval(), 12000);
    QTest::qWait(11000);
    QCOMPARE(app->m_enhIdleTmoTimeCounter, 1);
    QTRY_COMPARE_WITH_TIMEOUT(app->m_enhIdleTmoTimeCounter, 0, 10000);
    QCOMPARE(app->m_qsmTimeoutTimer->interval(), 1619);
}

void tst_MeasFiberComApp::syncCondition()
{
    setProjectData();
    // Not synchronised, machine stopped: nothing goes out.
    app->syncProject();
    app->syncDataCount();
    app->syncTestResultInfo();
    QCOMPARE(app->sent, QStringList());
    // "MeasIdle" suffices for the test-result information only.
    app->enterState("MeasIdle");
    app->syncDataCount();
    app->syncTestResultInfo();
    QCOMPARE(app->sentIds(), (QStringList{"TMO_ENH", "TEST_RSLT_INFO"}));
    // Synchronised: a change of the project list goes out by itself.
    app->sent.clear();
    app->m_instSyncSetup->forceSetValue(true);
    system("/PROJ_LIST", "setValue", {"P1", QVariantMap{{"cableSet", "CS1"}, {"note", "b"}}});
    QTRY_VERIFY(app->sentIds().contains("PROJECT"));
    QCOMPARE(app->sentIds().mid(0, 2), (QStringList{"TMO_ENH", "PROJECT"}));
}

void tst_MeasFiberComApp::project_exportAndEscape()
{
    setProjectData();
    const QString payload = app->exportProjectMessage();
    QVERIFY(!payload.contains('<') && !payload.contains('>'));
    const QVariantMap m = JsonFormatter::getSettingsMap(payload);
    QCOMPARE(m.value("projectName").toString(), QString("P1"));
    QCOMPARE(m.value("cableSetName").toString(), QString("CS1"));
    QCOMPARE(m.value("labelListName").toString(), QString("LL1"));
    QCOMPARE(m.value("labelList").toString(), QString("F1,F2"));
    QCOMPARE(m.value("testProfileName").toString(), QString("TP1"));
    QCOMPARE(JsonFormatter::getSettingsMap(m.value("testProfile").toString()),
             (QVariantMap{{"limit", "3"}, {"std", "ISO <x>"}}));
    QCOMPARE(JsonFormatter::getSettingsMap(m.value("project").toString()).value("note").toString(), QString("a"));
    QCOMPARE(m.size(), 8);
    // Sent in full: the name with angle brackets no longer stops the change.
    app->m_instSyncSetup->forceSetValue(true);
    app->syncProject();
    QCOMPARE(app->sentIds(), (QStringList{"TMO_ENH", "PROJECT"}));
}

void tst_MeasFiberComApp::project_import_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("cableSetName");
    QTest::addColumn<QVariantMap>("details");
    QTest::addColumn<bool>("written");       // label list, cable set written
    QTest::addColumn<bool>("profileWritten");
    QTest::addColumn<QVariantMap>("projectAfter");
    QTest::addColumn<QString>("activeAfter");

    const QVariantMap own{{"cableSet", "CS1"}, {"type", "Tier1"}, {"note", "a"}};
    //                                        role  project cable  received details
    QTest::newRow("local, other project")  << 0 << "P2" << "CS1" << QVariantMap{{"note", "z"}}
                                           << false << false << QVariantMap() << "P1";
    QTest::newRow("local, only own keys differ") << 0 << "P1" << "CS1"
                                           << QVariantMap{{"cableSet", "X"}, {"type", "Y"}, {"note", "a"}}
                                           << true << false << own << "P1";
    QTest::newRow("local, other detail") << 0 << "P1" << "CS1"
                                           << QVariantMap{{"cableSet", "X"}, {"type", "Y"}, {"note", "b"}}
                                           << true << false
                                           << QVariantMap{{"cableSet", "CS1"}, {"type", "Tier1"}, {"note", "b"}} << "P1";
    QTest::newRow("remote, other cable set name") << 1 << "P2" << "CS9"
                                           << QVariantMap{{"cableSet", "CS9"}, {"note", "r"}}
                                           << true << true << QVariantMap{{"cableSet", "CS9"}, {"note", "r"}} << "P2";
}

void tst_MeasFiberComApp::project_import()
{
    QFETCH(int, role);
    QFETCH(QString, project);
    QFETCH(QString, cableSetName);
    QFETCH(QVariantMap, details);
    QFETCH(bool, written);
    QFETCH(bool, profileWritten);
    QFETCH(QVariantMap, projectAfter);
    setProjectData();
    app->m_devTypeSetup->forceSetValue(role);
    const QString cableSet = "{\"labelList\": \"LL2\", \"testProfile\": \"TP1\", \"x\": \"<new>\"}";
    QVariantMap message{{"projectName", project},
                        {"project", JsonFormatter::getJson(details)},
                        {"cableSetName", cableSetName},
                        {"cableSet", cableSet},
                        {"labelListName", "LL2"},
                        {"labelList", "G1"},
                        {"testProfileName", "TP1"},
                        {"testProfile", JsonFormatter::getJson(QVariantMap{{"limit", "4"}})}};
    app->receive("PROJECT", MeasFiberComApp::linkJson(message));
    QCOMPARE(system("/LBL_LISTS", "getValue", {project, "LL2"}).toString() == "G1", written);
    QCOMPARE(system("/CBL_SET_LISTS", "getValue", {project, cableSetName}).toString() == cableSet, written);
    QCOMPARE(app->m_ignoreCableSetChange, written ? 1 : 0);
    QCOMPARE(system("/TEST_PRF_LIST", "getValue", {"TP1", "limit"}).toString() == "4", profileWritten);
    if (!projectAfter.isEmpty())
        QCOMPARE(system("/PROJ_LIST", "getValue", {project}).toMap(), projectAfter);
    const bool projectWritten = !standIn.callsMatching("/PROJ_LIST setValue").isEmpty();
    QCOMPARE(app->m_ignoreProjectChange, projectWritten ? 1 : 0);
    QTEST(system("/PROJ_NAME", "getValue").toString(), "activeAfter");
    if (QByteArray(QTest::currentDataTag()) == "local, only own keys differ")
        QVERIFY(!projectWritten);
}

void tst_MeasFiberComApp::cableSet_importSuppressesEcho()
{
    setProjectData();
    app->m_instSyncSetup->forceSetValue(true);
    const QVariantMap wrong{{"projectName", "P1"}, {"cableSetName", "CS2"}, {"cableSetJson", "{}"}};
    MessageCapture capture;
    app->receive("CBL_SET", MeasFiberComApp::linkJson(wrong));
    QVERIFY(!capture.matching("ERROR!!! Invalid sync of cableset with not matching projectName or cableSetName").isEmpty());
    QCOMPARE(app->m_ignoreCableSetChange, 0);

    const QVariantMap right{{"projectName", "P1"}, {"cableSetName", "CS1"}, {"cableSetJson", "{\"labelList\": \"L9\"}"}};
    app->receive("CBL_SET", MeasFiberComApp::linkJson(right));
    QCOMPARE(system("/CBL_SET_LISTS", "getValue", {"P1", "CS1"}).toString(), QString("{\"labelList\": \"L9\"}"));
    // The echo of the write is swallowed; the next real change goes out.
    QTRY_COMPARE(app->m_ignoreCableSetChange, 0);
    QCOMPARE(app->sentIds(), QStringList());
    system("/CBL_SET_LISTS", "setValue", {"P1", "CS1", "{\"labelList\": \"L10\"}"});
    QTRY_COMPARE(app->sentIds(), QStringList{"CBL_SET"});
}

void tst_MeasFiberComApp::import_badPayloads_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("payload");
    QString deep;
    for (int i = 0; i < 300; ++i)
        deep += "{\"a\": ";
    deep += "1" + QString(300, '}');
    QTest::newRow("PROJECT 300 deep") << "PROJECT" << deep;
    QTest::newRow("PROJECT not JSON") << "PROJECT" << "no json";
    QTest::newRow("PROJECT name with a slash")
        << "PROJECT" << MeasFiberComApp::linkJson({{"projectName", "../etc"}, {"project", "{}"}});
    QTest::newRow("PROJECT empty name") << "PROJECT" << MeasFiberComApp::linkJson({{"projectName", ""}});
    QTest::newRow("CBL_SET 300 deep") << "CBL_SET" << deep;
    QTest::newRow("TEST_RSLT_INFO not Base64") << "TEST_RSLT_INFO" << "%%%";
    QTest::newRow("TEST_RSLT_INFO_PART 300 deep") << "TEST_RSLT_INFO_PART" << deep;
}

void tst_MeasFiberComApp::import_badPayloads()
{
    // Nothing is written to the system process (a message that does not decode does not wipe
    // the partner copy), and the active project stays.
    QFETCH(QString, id);
    QFETCH(QString, payload);
    setProjectData();
    app->m_devTypeSetup->forceSetValue(1);
    standIn.clearCalls();
    app->receive(id, payload);
    const QStringList writes = standIn.callsMatching(" setValue(") + standIn.callsMatching(" removeItem(");
    for (const QString &w : writes)
        QVERIFY2(w.startsWith("/DEV_TYPE"), qPrintable(w));
    QCOMPARE(system("/PROJ_NAME", "getValue").toString(), QString("P1"));
}

void tst_MeasFiberComApp::dataCount_import_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("two pairs") << "a,3,b,5" << QStringList{"setValue(a, 3)", "setValue(b, 5)"};
    QTest::newRow("trailing key") << "a,3,b" << QStringList{"setValue(a, 3)"};
    QTest::newRow("one part") << "a" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("not a number") << "a,x" << QStringList{"setValue(a, 0)"};
    QTest::newRow("empty key") << ",4" << QStringList{"setValue(, 4)"};
}

void tst_MeasFiberComApp::dataCount_import()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, calls);
    standIn.clearCalls();
    app->receive("DATA_COUNT", payload);
    QStringList got = standIn.callsMatching("/STOR_LNK_CNT_SYNC setValue");
    got.replaceInStrings("/STOR_LNK_CNT_SYNC ", "");
    QCOMPARE(got, calls);
}

void tst_MeasFiberComApp::testResultInfo_changes()
{
    app->m_instSyncSetup->forceSetValue(true);
    // Another project: nothing.
    system("/STOR_TEST_RSLT_INFO", "setValue", {"Other", "k", 1});
    // A second-level entry of the active project: the part.
    system("/STOR_TEST_RSLT_INFO", "setValue", {"P1", "k", 2});
    QTRY_COMPARE(app->sentIds(), QStringList{"TEST_RSLT_INFO_PART"});
    const QVariantMap part = JsonFormatter::getSettingsMap(app->sent.first().section('|', 1));
    QCOMPARE(part, (QVariantMap{{"primaryKey", "P1"}, {"secondaryKey", "k"}, {"newValue", 2}, {"deleted", false}}));
    // The whole entry: the extension and everything.
    app->sent.clear();
    system("/STOR_TEST_RSLT_INFO", "setValue", {"P1", QVariantMap{{"k", 3}}});
    QTRY_COMPARE(app->sentIds(), (QStringList{"TMO_ENH", "TEST_RSLT_INFO"}));
}

void tst_MeasFiberComApp::testResultInfo_partImport()
{
    standIn.setQuiet("/STOR_TEST_RSLT_INFO_SYNC", "P1", QVariantMap{{"a", 1}, {"b", 2}});
    auto part = [](const QString &pk, const QString &sk, const QVariant &v, bool deleted) {
        return MeasFiberComApp::linkJson(
            QVariantMap{{"primaryKey", pk}, {"secondaryKey", sk}, {"newValue", v}, {"deleted", deleted}});
    };
    app->receive("TEST_RSLT_INFO_PART", part("P1", "", QVariant(), false));
    app->receive("TEST_RSLT_INFO_PART", part("P1", "c", "<3>", false));
    app->receive("TEST_RSLT_INFO_PART", part("P1", "a", QVariant(), true));
    QCOMPARE(system("/STOR_TEST_RSLT_INFO_SYNC", "getValue", {"P1"}).toMap(),
             (QVariantMap{{"b", 2}, {"c", "<3>"}}));
    app->receive("TEST_RSLT_INFO_PART", part("P1", "", QVariant(), true));
    QCOMPARE(system("/STOR_TEST_RSLT_INFO_SYNC", "getValue", {"P1"}).toMap(), QVariantMap());
}

void tst_MeasFiberComApp::testResultInfo_fullRoundTrip()
{
    // The own information goes out compressed and lands in the partner copy; the checksums of
    // the two copies then agree.
    standIn.setQuiet("/STOR_TEST_RSLT_INFO", "P1", QVariantMap{{"F1", "PASS"}, {"F2", "<FAIL>"}, {"n", 7}});
    app->enterState("MeasIdle");
    app->syncTestResultInfo();
    QCOMPARE(app->sentIds(), (QStringList{"TMO_ENH", "TEST_RSLT_INFO"}));
    app->receive("TEST_RSLT_INFO", app->sent.last().section('|', 1));
    QCOMPARE(system("/STOR_TEST_RSLT_INFO_SYNC", "getValue", {"P1"}).toMap(),
             (QVariantMap{{"F1", "PASS"}, {"F2", "<FAIL>"}, {"n", 7}}));
    QCOMPARE(app->calculateMd5Sum(app->exportTestResultInfoMessage(false)),
             app->calculateMd5Sum(app->exportTestResultInfoMessage(true)));
}

void tst_MeasFiberComApp::autoTestRsltSaved_localOnly()
{
    app->m_instSyncSetup->forceSetValue(true);
    app->m_autoTestRsltSvdSetup->forceSetValue(false);
    QCOMPARE(app->sent, QStringList()); // "Remote"
    app->m_devTypeSetup->forceSetValue(0);
    app->m_autoTestRsltSvdSetup->forceSetValue(true);
    QCOMPARE(app->sent, QStringList{"AUTO_TEST_RSLT_SAVED|TRUE"});
}

void tst_MeasFiberComApp::checksumExchange()
{
    // Unit B (this one) holds a partner copy; A's sum of its own information arrives.
    standIn.setQuiet("/STOR_TEST_RSLT_INFO_SYNC", "P1", QVariantMap{{"F1", "PASS"}});
    app->enterState("MeasIdle");
    MessageCapture capture;
    app->receive("TEST_RSLT_INFO_MD5_SUM", app->calculateMd5Sum(app->exportTestResultInfoMessage(false)));
    QCOMPARE(app->sent, QStringList()); // the copies agree
    QCOMPARE(capture.matching("(DEV)").filter("MD5 sums").size(), 1);
    QVERIFY(!capture.matching("MD5 sums match!!!").isEmpty());
    app->receive("TEST_RSLT_INFO_MD5_SUM", "0123456789abcdef0123456789abcdef");
    QCOMPARE(app->sent, QStringList{"TEST_RSLT_INFO_REQ|"});
    QVERIFY(!capture.matching("MD5 sums don't match!!!").isEmpty());
    QVERIFY(capture.matching("MD5 sums don't match!!!").first().startsWith("(DEV) "));
    // Asked for it, a unit sends its whole information.
    app->sent.clear();
    app->receive("TEST_RSLT_INFO_REQ", "");
    QCOMPARE(app->sentIds(), (QStringList{"TMO_ENH", "TEST_RSLT_INFO"}));
    QVERIFY(!app->importSyncMessage("IDLE_MSG", "", true));
    QVERIFY(!app->importSyncMessage("TEST_RSLT_INFO_REQ", "", false));
}

void tst_MeasFiberComApp::codec_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("json") << "{\"F1\": \"PASS\", \"n\": 7}";
    QTest::newRow("latin-1") << QString::fromLatin1("\xe9\xff\x01 text");
    QTest::newRow("long") << QString(100000, 'x');
}

void tst_MeasFiberComApp::codec()
{
    QFETCH(QString, text);
    const QString packed = app->compressMessage(text);
    QVERIFY(!packed.contains('<') && !packed.contains('>') && !packed.contains('\n'));
    QCOMPARE(app->uncompressMessage(packed), text);
    QCOMPARE(app->uncompressMessage("not base64 !"), QString());
    QByteArray claim = qCompress(QByteArray("x"));
    claim[0] = char(0xff);
    QCOMPARE(app->uncompressMessage(QString::fromLatin1(claim.toBase64())), QString());
}

void tst_MeasFiberComApp::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("UTF-8") << QString::fromUtf8("\xc3\xa9") << "66ddcd97cfdeabb2f6fb8a999b4bc76f";
}

void tst_MeasFiberComApp::md5()
{
    QFETCH(QString, text);
    QTEST(app->calculateMd5Sum(text), "digest");
}

void tst_MeasFiberComApp::plainAck_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("plain");
    QTest::newRow("as this unit writes it") << JsonFormatter::getJson(QVariantMap{{"Command", "MSG_ACK"}}) << true;
    QTest::newRow("written otherwise") << QString("{ \"Command\" : \"MSG_ACK\", \"Note\": 1 }") << true;
    QTest::newRow("a request") << JsonFormatter::getJson(QVariantMap{{"Command", "LOSS_LENGTH_MEAS"}}) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no JSON") << QString("MSG_ACK") << false;
}

// The plain acknowledgement every idle message gets is made once, and known without reading it.
void tst_MeasFiberComApp::plainAck()
{
    QFETCH(QString, json);
    QFETCH(bool, plain);
    QCOMPARE(MeasFiberComApp::isPlainAck(json), plain);
    const QString &ack = MeasFiberComApp::plainAckJson();
    QCOMPARE(ack, JsonFormatter::getJson(QVariantMap{{"Command", "MSG_ACK"}}));
    QCOMPARE(MeasFiberComApp::plainAckJson().constData(), ack.constData()); // the same text, not made again
}

QTEST_GUILESS_MAIN(tst_MeasFiberComApp)
#include "tst_measfibercomapp.moc"
