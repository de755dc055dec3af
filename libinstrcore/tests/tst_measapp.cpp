#include "busreply.h"
#include "commandstubs.h"
#include "commoncmdexec.h"
#include "resultdouble.h"
#include "messagecapture.h"
#include "remotecommandparser.h"
#include "servicename.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "setupmapmapiteminterface.h"
#include "setupstring.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "testapp.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QRegularExpression>

#include <future>

// The process skeleton, its standard components and system links, the remote-command dispatch,
// the common commands and the test-configuration hooks, against the system stand-in.
class tst_MeasApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction_initialState();
    void tick_countsFramesAndStamps_data();
    void tick_countsFramesAndStamps();
    void tick_neverEarly();
    void testResultOf_data();
    void testResultOf();
    void numbers_data();
    void numbers();
    void components_standardSetAndPathInfo();
    void processObject_offersNoParser();
    void lifecycle_standbyResumeAndTerminate();
    void lifecycle_startedAfterTheInstrument_data();
    void lifecycle_startedAfterTheInstrument();
    void setups_storeAndRestore();
    void setups_storeOnlyIntoSettingsDirectory_data();
    void setups_storeOnlyIntoSettingsDirectory();
    void childMapsAndHardwareRestore();
    void linkCount_data();
    void linkCount();
    void linkCount_callsAndLabel_data();
    void linkCount_callsAndLabel();
    void linkCount_storageDisabledWritesNothing();
    void linkCount_onceAtStart();
    void linkCount_followsListAndLabel_data();
    void linkCount_followsListAndLabel();
    void systemProxies_madeOnFirstUse_data();
    void systemProxies_madeOnFirstUse();
    void systemQueries();
    void hardwareRevision_askedAgainUntilTheSystemAnswers();
    void reset_data();
    void reset();
    void firmwareSignal_removesOwnEntry();
    void broadcasts_reachSystem();
    void dispatch_data();
    void dispatch();
    void rst_sendsSignal();
    void errorTexts();
    void prepareForStringSplit();
    void systDate_runsToolsWithArguments();
    void systDate_toolErrorIsCommandError();
    void appLock_sequence();
    void calDataRst_data();
    void calDataRst();
    void calDataRst_emptyWordAndUnreadableSettings();
    void extCmdDscr_readsDescriptionOfAnyApp();
    void testConfig_fetch_data();
    void testConfig_fetch();
    void testConfig_mapChangeFetchesAgain();
    void commonExec_idnAndLists();

private:
    QString command(const QString &header, const QStringList &params = {});
    static QDBusMessage busCall(const QString &path, const QString &method, const QVariantList &args = {});
    static QVariant busValue(const QString &path, const QString &method, const QVariantList &args = {});

    TempInstrumentRoot root;
    StandInClient standIn;
    TestApp *app = nullptr;
};

void tst_MeasApp::initTestCase()
{
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(standIn.start());
}

void tst_MeasApp::init()
{
    standIn.setQuiet("/PROJ_NAME", "", "default");
    app = new TestApp;
}

void tst_MeasApp::cleanup()
{
    delete app;
    app = nullptr;
    MeasApp::remoteLockOwner = QStringLiteral("NONE");
    standIn.clearCalls();
}

QString tst_MeasApp::command(const QString &header, const QStringList &params)
{
    QStringList p = params;
    while (p.size() < 4)
        p << QString();
    return app->executeRemoteCommand(header, p.at(0), p.at(1), p.at(2), p.at(3));
}

QDBusMessage tst_MeasApp::busCall(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.tapp", path, "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
}

QVariant tst_MeasApp::busValue(const QString &path, const QString &method, const QVariantList &args)
{
    return BusReply::value(busCall(path, method, args));
}

void tst_MeasApp::construction_initialState()
{
    QCOMPARE(app->getMeasApplicationStatus(), QString("Initializing"));
    QVERIFY(!app->measTimer()->isActive());
    QCOMPARE(app->measTimer()->interval(), 200);
    QCOMPARE(MeasApp::appInstance, app);
    QCOMPARE(app->setupFilePath(), QString("/norv/datafs/WYX-AppDir/settings/SetupStoreFile_tapp.txt"));
    QVERIFY(QFileInfo(root.path("/norv/datafs/external/storage/default")).isDir());
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("com.norv.wyx.app.tapp"));
}

// The tick stamps by the instrument's clock: with its date set (the simulated instrument keeps
// the seconds it is ahead of the PC below its root), every result of the tick carries that time.
void tst_MeasApp::tick_countsFramesAndStamps_data()
{
    QTest::addColumn<QByteArray>("offsetFile");
    QTest::addColumn<qint64>("aheadSeconds");
    QTest::newRow("not set") << QByteArray() << qint64(0);
    QTest::newRow("set ahead") << QByteArray("37152000\n") << qint64(37152000);
    QTest::newRow("set back") << QByteArray("-34560000\n") << qint64(-34560000);
    QTest::newRow("no number") << QByteArray("soon\n") << qint64(0);
}

void tst_MeasApp::tick_countsFramesAndStamps()
{
    QFETCH(QByteArray, offsetFile);
    QFETCH(qint64, aheadSeconds);
    const QString offsetPath = root.path("/var/tmp/clock/offset");
    auto removeOffset = qScopeGuard([&] { QFile::remove(offsetPath); });
    if (!offsetFile.isEmpty())
        QVERIFY(root.writeFile("/var/tmp/clock/offset", offsetFile));
    // Owned by the result registry, which the process object releases.
    auto *reading = new ResultDouble(QStringLiteral("/TICK_READING"), -100, 100);
    const qint64 frames = MeasApp::measFrameCounter;
    app->setMeasTimerInterval(20);
    QVERIFY(!app->measTimer()->isActive());
    app->startMeasTimer();
    QTRY_VERIFY_WITH_TIMEOUT(app->updates >= 3, 5000);
    app->stopMeasTimer();
    reading->setValue(1.5);
    QCOMPARE(MeasApp::measFrameCounter - frames, qint64(app->updates));
    const QDateTime instrument = QDateTime::currentDateTime().addSecs(aheadSeconds);
    QVERIFY2(qAbs(MeasApp::measTimestamp.msecsTo(instrument)) < 1000, qPrintable(MeasApp::measTimestamp.toString(Qt::ISODate)));
    QCOMPARE(reading->getValueComp().value(2).toDateTime(), MeasApp::measTimestamp);
    // A changed interval stops the tick until it is started again.
    app->startMeasTimer();
    app->setMeasTimerInterval(500);
    QVERIFY(!app->measTimer()->isActive());
    QCOMPARE(app->measTimer()->interval(), 500);
}

// The 200 ms tick is a precise timer: tick k comes no earlier than k * 200 ms after the start. A
// coarse one fires up to 5 % (10 ms) early, so its first ticks come at about 190 ms intervals. A
// late tick is what a loaded machine gives and is not checked; an early one is the fault.
void tst_MeasApp::tick_neverEarly()
{
    app->setMeasTimerInterval(200);
    QCOMPARE(app->measTimer()->timerType(), Qt::PreciseTimer);
    QElapsedTimer clock;
    QList<qint64> ticks;
    const auto c = connect(app->measTimer(), &QTimer::timeout, this, [&] { ticks << clock.nsecsElapsed(); });
    clock.start();
    app->startMeasTimer();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 6, 10000);
    app->stopMeasTimer();
    disconnect(c);
    for (int k = 1; k <= ticks.size(); ++k)
        QVERIFY2(ticks.at(k - 1) >= k * 200000000LL - 1000000,
                 qPrintable(QStringLiteral("tick %1 at %2 ns").arg(k).arg(ticks.at(k - 1))));
}

// The header's test result of a stored result judged by one evaluation.
void tst_MeasApp::testResultOf_data()
{
    const QDateTime at(QDate(2028, 2, 29), QTime(9, 37, 33, 942));
    QTest::addColumn<QVariantList>("evaluation");
    QTest::addColumn<QVariantList>("verdict");
    //                                   evaluation (value, text, status, time)     verdict
    QTest::newRow("pass") << QVariantList{0, "PASS", 1, at} << QVariantList{0, "PASS", 1, at};
    QTest::newRow("fail") << QVariantList{1, "FAIL", 1, at} << QVariantList{1, "FAIL", 1, at};
    QTest::newRow("any status but invalid: made") << QVariantList{1, "FAIL", 2, at} << QVariantList{1, "FAIL", 1, at};
    QTest::newRow("not made") << QVariantList{0, "PASS", 0, at} << QVariantList{0, "PASS", 0, at};
    QTest::newRow("other value fails") << QVariantList{7, "", 1, at} << QVariantList{1, "FAIL", 1, at};
    QTest::newRow("no status") << QVariantList{0, "PASS"} << QVariantList{0, "PASS", 0, QVariant()};
    QTest::newRow("empty") << QVariantList() << QVariantList{0, "PASS", 0, QVariant()};
}

void tst_MeasApp::testResultOf()
{
    QFETCH(QVariantList, evaluation);
    QFETCH(QVariantList, verdict);
    QCOMPARE(MeasApp::testResultOf(evaluation, {0}), verdict);
}

void tst_MeasApp::numbers_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    //                              op  value     decimals expected
    QTest::newRow("round 2.5")   << 0 << 2.5     << 0 << 3.0;
    QTest::newRow("round -2.5")  << 0 << -2.5    << 0 << -3.0;
    QTest::newRow("round -1.25") << 0 << -1.25   << 1 << -1.3;
    QTest::newRow("round pi")    << 0 << 3.14159 << 2 << 3.14;
    QTest::newRow("dBm 0")       << 1 << 0.0     << 0 << 1.0;
    QTest::newRow("dBm -10")     << 1 << -10.0   << 0 << 0.1;
    QTest::newRow("mW 1")        << 2 << 1.0     << 0 << 0.0;
    QTest::newRow("mW 0.001")    << 2 << 0.001   << 0 << -30.0;
}

void tst_MeasApp::numbers()
{
    QFETCH(int, op);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double r = op == 0 ? app->roundDblValue(value, unsigned(decimals))
                   : op == 1 ? MeasApp::convertDbmToMilliWatt(value)
                             : MeasApp::convertMilliWattToDbm(value);
    QVERIFY2(qAbs(r - expected) < 1e-12, qPrintable(QString::number(r, 'g', 17)));
}

void tst_MeasApp::components_standardSetAndPathInfo()
{
    app->initApp();
    QCOMPARE(app->getMeasApplicationStatus(), QString("Running"));
    QCOMPARE(app->m_testResultComp.value(1).toString(), QString("PASS"));
    const QString info = busValue("/MEAS_APPL_OBJ", "getMeasAppObjPathInfo").toString();
    for (const char *path : {"/STOR_AVLB,", "/STOR_WR_BUSY,", "/STOR_FULL,", "/STOR_NAMES,", "/MEAS_APP_SHARED,",
                             "/MEAS_APP_RST_DONE,", "/TEST_RSLT,"})
        QVERIFY2(info.contains(path), path);
    QCOMPARE(busValue("/APP_ID", "getValue").toString(), QString("TAPP"));
    QCOMPARE(busValue("/LOC_IDN_INFO", "getValue").toString().split(',').size(), 4);
    for (const char *path : {"/APP_ID,", "/LOC_IDN_INFO,", "/STOR_NOTE,"})
        QVERIFY2(info.contains(path), path);
    for (const char *path : {"/SETT_UI,", "/SETT_UI_TMP,"})
        QVERIFY2(info.contains(path), path);
    QVERIFY(info.contains(",r_"));
    QCOMPARE(busValue("/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QString("TestApp / Version: 1.00"));
}

// The process object offers its slots on the bus, but not the parser pointer, which could not
// travel there (introspection would complain about it on every look).
void tst_MeasApp::processObject_offersNoParser()
{
    MessageCapture capture;
    app->initApp();
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.tapp", "/MEAS_APPL_OBJ",
                                                    "org.freedesktop.DBus.Introspectable", "Introspect");
    const QString xml = BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000)).toString();
    QVERIFY(xml.contains("executeRemoteCommand"));
    QVERIFY(!xml.contains("getParser"));
    const QStringList complaints = capture.messages().filter("Invalid");
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join('\n')));
}

void tst_MeasApp::lifecycle_standbyResumeAndTerminate()
{
    MessageCapture capture;
    app->initApp();
    standIn.emitSystemSignal("instStartComplete");
    QTRY_VERIFY(capture.contains("MeasApp::instStartupComplete()"));
    const QString setupFile = root.path("/norv/datafs/external/TAPP/settings/SetupStoreFile_tapp.txt");
    QFile::remove(setupFile);
    standIn.emitSystemSignal("standbyRequested");
    QTRY_COMPARE(app->getMeasApplicationStatus(), QString("ReadyForStandby"));
    QVERIFY(QFile::exists(setupFile));
    standIn.emitSystemSignal("resumeFromStandby");
    QTRY_COMPARE(app->getMeasApplicationStatus(), QString("Running"));

    QCOMPARE(busValue("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    app->terminateMeasApplication();
    QCOMPARE(app->getMeasApplicationStatus(), QString("Terminating"));
}

void tst_MeasApp::lifecycle_startedAfterTheInstrument_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("updating");
    QTest::newRow("start-up complete before") << true << false;
    QTest::newRow("a software update still running") << true << true;
    QTest::newRow("start-up not complete yet") << false << false;
}

// A process started once the instrument is up asks the system process instead of waiting for its
// broadcast of long ago; otherwise the broadcast tells it. Either way it hears it once.
void tst_MeasApp::lifecycle_startedAfterTheInstrument()
{
    QFETCH(bool, started);
    QFETCH(bool, updating);
    standIn.setQuiet("/INST_STRT_CMPL", QString(), started);
    standIn.setQuiet("/SW_UPDT", QString(), updating);
    MessageCapture capture;
    app->initApp();
    auto heard = [&] { return capture.matching("MeasApp::instStartupComplete()").size(); };
    if (started && !updating) {
        QTRY_COMPARE(heard(), 1);
    } else {
        QTest::qWait(500);
        QCOMPARE(heard(), 0);
        standIn.emitSystemSignal("instStartComplete");
        QTRY_COMPARE(heard(), 1);
    }
    standIn.setQuiet("/INST_STRT_CMPL", QString(), false);
    standIn.setQuiet("/SW_UPDT", QString(), false);
    QTest::qWait(300);
    QCOMPARE(heard(), 1);
}

void tst_MeasApp::setups_storeAndRestore()
{
    app->initApp();
    const QString setupFile = root.path(app->setupFilePath());
    QFile::remove(setupFile);
    app->storeSetups(QString());
    QVERIFY(QFile::exists(setupFile));
    QVERIFY(root.readFile(app->setupFilePath()).startsWith("Software Version\n1.00\n"));

    standIn.clearCalls();
    app->restoreSetups(QString());
    // Even without a file the link count follows.
    QCOMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue").size(), 1);

    QFile::remove(setupFile);
    QCOMPARE(command(":SAVE:CFG"), QString());
    QVERIFY(QFile::exists(setupFile));
}

// Setup and result overview files named over the bus are written into the settings directory
// only; other places of the instrument stay untouched.
void tst_MeasApp::setups_storeOnlyIntoSettingsDirectory_data()
{
    QTest::addColumn<QString>("fileName");  // "<settings>" stands for the settings directory
    QTest::addColumn<bool>("written");
    QTest::newRow("own file") << "<settings>/SetupStoreFile_tapp.txt" << true;
    QTest::newRow("other name") << "<settings>/copy.txt" << true;
    QTest::newRow("calibration file") << "/norv/calibfs/ConfigFile_tapp.dat" << false;
    QTest::newRow("climbing out") << "<settings>/../../../../calibfs/ConfigFile_tapp.dat" << false;
    QTest::newRow("sub-directory") << "<settings>/sub/x.txt" << false;
    QTest::newRow("the directory") << "<settings>/.." << false;
    QTest::newRow("relative") << "x.txt" << false;
}

void tst_MeasApp::setups_storeOnlyIntoSettingsDirectory()
{
    QFETCH(QString, fileName);
    QFETCH(bool, written);
    app->initApp();
    fileName.replace("<settings>", QFileInfo(app->setupFilePath()).path());
    QVERIFY(root.mkpath(QFileInfo(app->setupFilePath()).path() + "/sub"));
    const QString target = QDir::isAbsolutePath(fileName) ? root.path(fileName) : fileName;
    const QByteArray before = root.readFile("/norv/calibfs/ConfigFile_tapp.dat");
    if (written)
        QFile::remove(target);
    const bool thereBefore = QFileInfo(target).isFile();
    for (const char *method : {"storeSetups", "storeResults"}) {
        MessageCapture capture;
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.tapp", "/MEAS_APPL_OBJ",
                                                        "com.norv.wyx.MeasApplInterface", method);
        m.setArguments({fileName});
        QCOMPARE(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(QFileInfo(target).isFile(), written || thereBefore);
        QCOMPARE(capture.messages().filter("refused, not in the settings directory").size(), written ? 0 : 1);
        if (written)
            QVERIFY(QFile::remove(target));
    }
    QCOMPARE(root.readFile("/norv/calibfs/ConfigFile_tapp.dat"), before);
    QVERIFY(!before.isEmpty());
}

void tst_MeasApp::childMapsAndHardwareRestore()
{
    app->initApp();
    SettingsMapMap defaults{{"gui", SettingsMap{{"zoom", 2}, {"unit", "dBm"}}}};
    auto *child = new SetupMapMapItem("/TAPP_CHILD", defaults, true, true);
    child->setValue(QString("gui"), QString("zoom"), QVariant(5));
    child->removeItem(QString("gui"), QString("unit"));
    app->addChildMapName("/NOT_THERE");
    app->addChildMapName("/TAPP_CHILD");
    app->synchronizeChildMaps();
    // Keys missing against the default map come back; changed values stay.
    QCOMPARE(child->getValue("gui", "unit"), QVariant("dBm"));
    QCOMPARE(child->getValue("gui", "zoom"), QVariant(5));

    auto *note = qobject_cast<SetupString *>(SetupComponentManager::getInstance()->getSetupItemPtr("/STOR_NOTE"));
    QVERIFY(note);
    note->setValue("n1");
    app->driver.updates.clear();
    QVector<SetupComponent *> components{note};
    MessageCapture capture;
    app->restoreHardwareSettings(components);
    QCOMPARE(app->driver.updates, QStringList{"n1@/STOR_NOTE"});
    QVERIFY(capture.contains("Restore:  \"/STOR_NOTE\""));
}

void tst_MeasApp::linkCount_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("labelProj");
    QTest::addColumn<int>("count");
    QTest::newRow("test tool label from prefix and index") << "TEST_TOOL" << "Other" << 2;
    QTest::newRow("workflow label from LBL_PROJ") << "WORKFLOW" << "F7" << 2;
    QTest::newRow("label with blank, encoded") << "WORKFLOW" << "Fiber 1" << 1;
    QTest::newRow("no file of the label") << "WORKFLOW" << "Nope" << 0;
}

void tst_MeasApp::linkCount()
{
    QFETCH(QString, type);
    QFETCH(QString, labelProj);
    QFETCH(int, count);
    for (const char *name : {"F7.1.tap", "F7.2.tap", "F7.tap", "F70.1.tap", "F7.3.pow", "Fiber%201.000001.tap"})
        QVERIFY(root.writeFile(QString("/norv/datafs/external/storage/P1/") + name, "x"));
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    standIn.setQuiet("/LBL_PROJ", "", labelProj);
    standIn.setQuiet("/PROJ_LIST", "P1", QVariantMap{{"type", type}, {"idPrefix", "F"}, {"idIndex", 7}});
    app->initApp();
    standIn.clearCalls();
    app->updateLinkCountMap();
    QCOMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue"),
             QStringList{QString("/STOR_LNK_CNT setValue(TAPP, %1)").arg(count)});
}

// What the system process sees of one count, in order, and the count it gets: after the project,
// its type, index and prefix and the label are asked together (whatever the project's kind),
// the count is sent without waiting for its answer. A project without prefix and index keeps the
// meaning of the system's "Key not in map!" answer: it is read as the label's text (and index 0),
// as it always was.
void tst_MeasApp::linkCount_callsAndLabel_data()
{
    QTest::addColumn<QVariantMap>("project");
    QTest::addColumn<QStringList>("calls");
    const QString name = "/PROJ_NAME getValue()";
    const QString type = "/PROJ_LIST getValue(P5, type)";
    const QString index = "/PROJ_LIST getValue(P5, idIndex)";
    const QString prefix = "/PROJ_LIST getValue(P5, idPrefix)";
    const QString label = "/LBL_PROJ getValue()";
    QTest::newRow("test tool") << QVariantMap{{"type", "TEST_TOOL"}, {"idPrefix", "F"}, {"idIndex", 7}}
                               << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 2)"};
    QTest::newRow("test tool, no prefix and index")
        << QVariantMap{{"type", "TEST_TOOL"}}
        << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 1)"};
    // the number as its digits, as the store dialogs write it
    QTest::newRow("test tool, typed zeros") << QVariantMap{{"type", "TEST_TOOL"}, {"idPrefix", "C"}, {"idIndex", "007"}}
                                            << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 1)"};
    QTest::newRow("test tool, beyond int") << QVariantMap{{"type", "TEST_TOOL"}, {"idPrefix", "F"}, {"idIndex", "12345678901"}}
                                           << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 3)"};
    QTest::newRow("workflow") << QVariantMap{{"type", "WORKFLOW"}}
                              << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 2)"};
    QTest::newRow("project without a type") << QVariantMap{{"idPrefix", "X"}}
                                            << QStringList{name, type, index, prefix, label, "/STOR_LNK_CNT setValue(TAPP, 2)"};
}

void tst_MeasApp::linkCount_callsAndLabel()
{
    QFETCH(QVariantMap, project);
    QFETCH(QStringList, calls);
    for (const char *name : {"F7.1.tap", "F7.2.tap", "F7.tap", "X0.1.tap", "Key%20not%20in%20map%210.000001.tap", "C007.000001.tap",
                             "C7.000001.tap", "F12345678901.000001.tap", "F12345678901.000002.tap", "F12345678901.000003.tap"})
        QVERIFY(root.writeFile(QString("/norv/datafs/external/storage/P5/") + name, "x"));
    standIn.setQuiet("/PROJ_NAME", "", "P5");
    standIn.setQuiet("/LBL_PROJ", "", "F7");
    standIn.setQuiet("/PROJ_LIST", "P5", project);
    app->initApp();
    standIn.clearCalls();
    app->updateLinkCountMap();
    // The stand-in answers in the order it is called; this call of the test comes after the
    // count's own calls, so they are all recorded by the time it is answered.
    const QRegularExpression countCall("^/(PROJ_NAME|PROJ_LIST|LBL_PROJ|STOR_LNK_CNT) ");
    QCOMPARE(standIn.calls().filter(countCall), calls);
}

void tst_MeasApp::linkCount_storageDisabledWritesNothing()
{
    app->storage = false;
    app->initApp();
    standIn.clearCalls();
    MessageCapture capture;
    app->updateLinkCountMap();
    QVERIFY(capture.contains("(DEV) virtual void MeasApp::updateLinkCountMap() :"));
    QVERIFY(standIn.callsMatching("/STOR_LNK_CNT").isEmpty());
}

// A program counts its result links once while it starts (with its setups restored), not again
// for the first reading of the project's directory; once it runs, every change of the list counts.
void tst_MeasApp::linkCount_onceAtStart()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P3/F7.1.tap", "x"));
    standIn.setQuiet("/PROJ_NAME", "", "P3");
    standIn.setQuiet("/LBL_PROJ", "", "F7");
    standIn.setQuiet("/PROJ_LIST", "P3", QVariantMap{{"type", "WORKFLOW"}});
    standIn.clearCalls();
    app->startLikeProgram();
    QCOMPARE(app->getMeasApplicationStatus(), QString("Running"));
    QCOMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue"), QStringList{"/STOR_LNK_CNT setValue(TAPP, 1)"});
    QCOMPARE(app->m_storNames->getValues(), QStringList{"F7.1"});
    // The project is read once at start: the count's reading serves the directory as well.
    QCOMPARE(standIn.callsMatching("/PROJ_NAME getValue").size(), 1);
    // Once running, the project is asked for again.
    standIn.setQuiet("/PROJ_NAME", "", "P4");
    QCOMPARE(app->currentProjectName(), QString("P4"));
    standIn.setQuiet("/PROJ_NAME", "", "P3");

    QVERIFY(root.writeFile("/norv/datafs/external/storage/P3/F7.2.tap", "x"));
    app->m_storNames->changeActDir("P3");
    QCOMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue"),
             (QStringList{"/STOR_LNK_CNT setValue(TAPP, 1)", "/STOR_LNK_CNT setValue(TAPP, 2)"}));

    // Setups restored over the bus later count at once, and so does the next list change.
    app->restoreSetups(QString());
    app->m_storNames->changeActDir("P3");
    QCOMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue").size(), 4);

    // The project asked while the program started serves that first count only.
    standIn.setQuiet("/PROJ_NAME", "", "P6");
    standIn.setQuiet("/PROJ_LIST", "P6", QVariantMap{{"type", "WORKFLOW"}});
    app->restoreSetups(QString());
    QTRY_COMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue").value(4), QString("/STOR_LNK_CNT setValue(TAPP, 0)"));
}

// A change of the project list or of the label counts again; a change of another object of the
// system process does not.
void tst_MeasApp::linkCount_followsListAndLabel_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QStringList>("counts");
    QTest::newRow("project list") << "/PROJ_LIST" << QVariantList{"P7", QVariantMap{{"type", "WORKFLOW"}}}
                                  << QStringList{"/STOR_LNK_CNT setValue(TAPP, 1)"};
    QTest::newRow("label") << "/LBL_PROJ" << QVariantList{"F8"} << QStringList{"/STOR_LNK_CNT setValue(TAPP, 2)"};
    QTest::newRow("label lists") << "/LBL_LISTS" << QVariantList{"K", QVariantMap{{"a", 1}}} << QStringList();
}

void tst_MeasApp::linkCount_followsListAndLabel()
{
    QFETCH(QString, path);
    QFETCH(QVariantList, args);
    QFETCH(QStringList, counts);
    for (const char *name : {"F7.1.tap", "F8.1.tap", "F8.2.tap"})
        QVERIFY(root.writeFile(QString("/norv/datafs/external/storage/P7/") + name, "x"));
    standIn.setQuiet("/PROJ_NAME", "", "P7");
    standIn.setQuiet("/LBL_PROJ", "", "F7");
    standIn.setQuiet("/PROJ_LIST", "P7", QVariantMap{{"type", "WORKFLOW"}});
    app->startLikeProgram();
    standIn.clearCalls();
    standIn.call(path, "setValue", args);
    if (counts.isEmpty())
        QTest::qWait(300);
    QTRY_COMPARE(standIn.callsMatching("/STOR_LNK_CNT setValue"), counts);
}

// Proxies to the system process that only some commands use are not made while a program
// starts. The first use makes one, a child of the process object, that answers and relays its
// partial changes as one made at start does; later uses get the same proxy.
void tst_MeasApp::systemProxies_madeOnFirstUse_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"/PROJ_LIST", "/TEST_CFG_LIST_PROJ", "/CBL_SET_LISTS", "/LBL_LISTS", "/TEST_PRF_LIST",
                             "/STOR_TEST_RSLT_INFO", "/STOR_TEST_RSLT_INFO_SYNC"})
        QTest::newRow(path) << QString(path);
}

void tst_MeasApp::systemProxies_madeOnFirstUse()
{
    QFETCH(QString, path);
    using Member = MeasAppLazyProxy<SetupMapMapItemInterface> MeasApp::*;
    const QMap<QString, Member> members{{"/PROJ_LIST", &TestApp::m_projListIf},
                                        {"/TEST_CFG_LIST_PROJ", &TestApp::m_testCfgListProjIf},
                                        {"/CBL_SET_LISTS", &TestApp::m_cableSetListsIf},
                                        {"/LBL_LISTS", &TestApp::m_labelListsIf},
                                        {"/TEST_PRF_LIST", &TestApp::m_testProfileListIf},
                                        {"/STOR_TEST_RSLT_INFO", &TestApp::m_testResultInfoIf},
                                        {"/STOR_TEST_RSLT_INFO_SYNC", &TestApp::m_testResultInfoSyncIf}};
    app->startLikeProgram();
    QStringList made;
    for (const QDBusAbstractInterface *proxy :
         app->findChildren<QDBusAbstractInterface *>(QString(), Qt::FindDirectChildrenOnly))
        made << proxy->path();
    made.sort();
    // Only the project's name, which programs follow, is a proxy from the start.
    QCOMPARE(made, QStringList{"/PROJ_NAME"});

    MeasAppLazyProxy<SetupMapMapItemInterface> &lazy = app->*members.value(path);
    QVERIFY(!lazy.isMade());
    standIn.setQuiet(path, "K", QVariantMap{{"a", 1}});
    QCOMPARE(lazy->getValue("K", "a").toInt(), 1);
    QVERIFY(lazy.isMade());
    SetupMapMapItemInterface *proxy = lazy;
    QCOMPARE(proxy->parent(), app);
    QCOMPARE(proxy->path(), path);
    QCOMPARE(proxy->service(), QString("com.norv.wyx.app.system"));

    QSignalSpy parts(proxy, QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                                &SetupMapMapItemInterface::setupChangedPart));
    standIn.call(path, "setValue", {"K", "a", QVariant::fromValue(QDBusVariant(2))});
    QTRY_COMPARE(parts.size(), 1);
    QCOMPARE(parts.at(0), (QVariantList{"K", "a", 2, false}));
    QCOMPARE(lazy.get(), proxy);
    QCOMPARE(app->findChildren<SetupMapMapItemInterface *>(QString(), Qt::FindDirectChildrenOnly).count(proxy), 1);
}

void tst_MeasApp::systemQueries()
{
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "123456/789");
    QCOMPARE(MeasApp::getFullInstrumentNumber(), QString("123456/789"));
    QCOMPARE(MeasApp::getBaseInstrumentNumber(), QString("123456"));
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "123456");
    QCOMPARE(MeasApp::getBaseInstrumentNumber(), QString("123456"));

    QString revision;
    standIn.setQuiet("/DEV_DATA_DEV_HW_REV", "", "REV 12");
    QCOMPARE(app->getDeviceHwRevision(revision), 12);
    QCOMPARE(revision, QString("REV 12"));
    standIn.setQuiet("/DEV_DATA_DEV_HW_REV", "", "REV ");
    QCOMPARE(app->getDeviceHwRevision(revision), -1);
    QCOMPARE(revision, QString("REV "));

    const QStringList ids = MeasApp::getAvailableZelApplications().split(',');
    QVERIFY(ids.contains("SYSTEM"));
    QVERIFY(ids.contains("TAPP"));
}

namespace {
// A system process that comes onto the bus late, with the hardware revision only.
class LateRevision : public QDBusVirtualObject
{
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("getString"))
            return false;
        connection.send(message.createReply(QStringLiteral("REV 7")));
        return true;
    }
    QString introspect(const QString &) const override { return QString(); }
};
} // namespace

// The system process not answering yet (not on the bus, as while it starts): the hardware
// revision is asked again until it answers, not taken for an incorrect one.
void tst_MeasApp::hardwareRevision_askedAgainUntilTheSystemAnswers()
{
    const QString system = QStringLiteral("com.norv.wyx.app.system");
    standIn.kill();
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(system));
    auto restoreStandIn = qScopeGuard([&] { QVERIFY(standIn.start()); });
    QDBusConnection late = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("late-system")));
    auto closeLate = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("late-system")); });
    LateRevision revisionObject;
    QVERIFY(late.registerVirtualObject(QStringLiteral("/DEV_DATA_DEV_HW_REV"), &revisionObject));
    QString revision;
    auto read = std::async(std::launch::async, [&] { return app->getDeviceHwRevision(revision); });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000 && read.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(20);
    QVERIFY2(read.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready, "taken before the system answered");
    QVERIFY(registerServiceName(late, system));
    while (read.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < 30000)
        QTest::qWait(20);
    QVERIFY(read.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
    QCOMPARE(read.get(), 7);
    QCOMPARE(revision, QStringLiteral("REV 7"));
    late.unregisterService(system);
    late.unregisterObject(QStringLiteral("/DEV_DATA_DEV_HW_REV"));
}

void tst_MeasApp::reset_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<bool>>("activations");
    QTest::newRow("no sharing") << 0 << QList<bool>{false};
    QTest::newRow("shared inactive") << 1 << QList<bool>{true, false};
    QTest::newRow("shared active") << 2 << QList<bool>{false};
}

void tst_MeasApp::reset()
{
    QFETCH(int, entry);
    QFETCH(QList<bool>, activations);
    app->initApp();
    standIn.setQuiet("/RST_AVLB_APPS", "com.norv.wyx.app.tapp", entry);
    standIn.clearCalls();
    const QDBusMessage resetReply = busCall("/MEAS_APPL_OBJ", "resetMeasApplication");
    QCOMPARE(resetReply.type(), QDBusMessage::ReplyMessage);
    QVERIFY(BusReply::value(resetReply).isNull());
    QCOMPARE(app->activations, activations);
    QCOMPARE(standIn.callsMatching("/RST_AVLB_APPS removeItem"),
             QStringList{"/RST_AVLB_APPS removeItem(com.norv.wyx.app.tapp)"});
    QCOMPARE(standIn.call("/RST_AVLB_APPS", "isKeyAvailable", {"com.norv.wyx.app.tapp"}).toBool(), false);
}

void tst_MeasApp::firmwareSignal_removesOwnEntry()
{
    app->initApp();
    standIn.clearCalls();
    standIn.emitSystemSignal("updateFirmware");
    QTRY_COMPARE(standIn.callsMatching("/APP_FW_UPD_MAP"), QStringList{"/APP_FW_UPD_MAP removeItem(tapp)"});
}

void tst_MeasApp::broadcasts_reachSystem()
{
    MeasApp::setActiveLed("TAPP", 1);
    MeasApp::setLaserLed("TAPP", 2);
    MeasApp::measResultsStored("tapp", {"a.000001.tap", "b.000001.tap"}, "P1");
    MeasApp::measResultsDeleted("P1", "tapp", {"a.000001"});
    QTRY_COMPARE(standIn.callsMatching("signal "),
                 (QStringList{"signal setActiveLed -> updateActiveLed(TAPP, 1)",
                              "signal setLaserLed -> setLaserLed(TAPP, 2)",
                              "signal measResultsStored -> callNewResultsSaved(tapp, [\"a.000001.tap\",\"b.000001.tap\"], P1)",
                              "signal measResultsDeleted -> callResultsDeleted(P1, tapp, [\"a.000001\"])"}));
}

void tst_MeasApp::dispatch_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::newRow("unknown header") << ":NO:SUCH" << QStringList() << "Parser Error: -113";
    QTest::newRow("lower case header") << "*idn?" << QStringList() << "Parser Error: -113";
    QTest::newRow("*RST with parameter") << "*RST" << QStringList{"x"} << "Parser Error: -108";
    QTest::newRow("validation without json") << ":TEST:CFG:VLDT?" << QStringList() << "Parser Error: -109";
    QTest::newRow("validation of no json") << ":TEST:CFG:VLDT?" << QStringList{"{"} << "Parser Error: -220";
    QTest::newRow("validation of empty object") << ":TEST:CFG:VLDT?" << QStringList{"{}"} << "VALID";
    QTest::newRow("own row before common row") << "*IDN?" << QStringList() << "own idn";
    QTest::newRow("eval CON") << ":EVAL:FILE:NAME?" << QStringList{"CON"} << "false";
    QTest::newRow("eval Trace01") << ":EVAL:FILE:NAME?" << QStringList{"Trace01"} << "true";
    QTest::newRow("eval empty") << ":EVAL:FILE:NAME?" << QStringList{""} << "false";
    QTest::newRow("dscr never ran") << ":EXT:CMD:DSCR?" << QStringList{"neverran"} << "";
    QTest::newRow("dscr id with path") << ":EXT:CMD:DSCR?" << QStringList{"../../etc/x"} << "Parser Error: -220";
    QTest::newRow("date 2024-2-30") << ":SYST:DATE" << QStringList{"2024", "2", "30"} << "Parser Error: -220";
    // The years the clock and the stored time stamps hold: 1970 to 9999.
    QTest::newRow("date year 1969") << ":SYST:DATE" << QStringList{"1969", "12", "31"} << "Parser Error: -220";
    QTest::newRow("date year 10000") << ":SYST:DATE" << QStringList{"10000", "1", "1"} << "Parser Error: -220";
    QTest::newRow("date year 99999") << ":SYST:DATE" << QStringList{"99999", "1", "1"} << "Parser Error: -220";
    QTest::newRow("date year -5") << ":SYST:DATE" << QStringList{"-5", "1", "1"} << "Parser Error: -220";
    QTest::newRow("time 24:00:00") << ":SYST:TIME" << QStringList{"24", "0", "0"} << "Parser Error: -220";
    QTest::newRow("lock owner free") << ":APP:LOCK:OWN?" << QStringList() << "NONE";
    QTest::newRow("common storage row not reached") << ":STOR:RD?" << QStringList{"nop", "x", "000001"}
                                                     << "Parser Error: -100";
}

void tst_MeasApp::dispatch()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    app->initApp();
    QCOMPARE(command(header, params), reply);
}

void tst_MeasApp::rst_sendsSignal()
{
    app->initApp();
    QCOMPARE(command("*RST"), QString());
    QTRY_COMPARE(standIn.callsMatching("rstInstrument"),
                 QStringList{"signal rstInstrument -> performInstrumentReset()"});
    // The system then resets this process, which removes its entry from the reset map.
    QTRY_COMPARE(standIn.callsMatching("/RST_AVLB_APPS removeItem"),
                 QStringList{"/RST_AVLB_APPS removeItem(com.norv.wyx.app.tapp)"});
    QCOMPARE(app->activations, QList<bool>{false});
}

void tst_MeasApp::errorTexts()
{
    QString reply = "earlier reply";
    MeasApp::createMediaFullError(reply);
    QCOMPARE(reply, QString("Parser Error: -254"));
    MeasApp::createSettingsConflictError(reply);
    QCOMPARE(reply, QString("Parser Error: -221"));
    MeasApp::createMemoryUseError(reply);
    QCOMPARE(reply, QString("Parser Error: -290"));
    MeasApp::createIllegalParamValueError(reply);
    QCOMPARE(reply, QString("Parser Error: -224"));
    MeasApp::createParameterError(reply);
    QCOMPARE(reply, QString("Parser Error: -220"));
    MeasApp::createCommandError(reply);
    QCOMPARE(reply, QString("Parser Error: -100"));
}

void tst_MeasApp::prepareForStringSplit()
{
    QString quoted = "\"a b\",\"c\"";
    QCOMPARE(MeasApp::prepareForStringSplit(quoted), QString("\",\""));
    QCOMPARE(quoted.split("\",\""), (QStringList{"a b", "c"}));
    QString plain = "a,b";
    QCOMPARE(MeasApp::prepareForStringSplit(plain), QString(","));
    QCOMPARE(plain, QString("a,b"));
}

void tst_MeasApp::systDate_runsToolsWithArguments()
{
    CommandStubs stubs;
    stubs.add("date");
    stubs.add("hwclock");
    app->initApp();
    QCOMPARE(command(":SYST:DATE", {"2024", "2", "29"}), QString());
    const QList<QStringList> dateCalls = stubs.calls("date");
    QCOMPARE(dateCalls.size(), 1);
    QCOMPARE(dateCalls.first().size(), 2);
    QCOMPARE(dateCalls.first().at(0), QString("--set"));
    QVERIFY(QRegularExpression("^2024-2-29 \\d\\d:\\d\\d:\\d\\d$").match(dateCalls.first().at(1)).hasMatch());
    QCOMPARE(stubs.calls("hwclock"), QList<QStringList>{QStringList{"--systohc"}});

    QCOMPARE(command(":SYST:TIME", {"23", "5", "9"}), QString());
    QCOMPARE(stubs.calls("date").last(), (QStringList{"--set", "23:5:9"}));

    // The first and the last year the date page offers.
    QCOMPARE(command(":SYST:DATE", {"1970", "1", "1"}), QString());
    QVERIFY(stubs.calls("date").last().value(1).startsWith("1970-1-1 "));
    QCOMPARE(command(":SYST:DATE", {"9999", "12", "31"}), QString());
    QVERIFY(stubs.calls("date").last().value(1).startsWith("9999-12-31 "));
}

void tst_MeasApp::systDate_toolErrorIsCommandError()
{
    CommandStubs stubs;
    stubs.add("date", QByteArray(), 1, "date: cannot set date: Operation not permitted\n");
    stubs.add("hwclock");
    app->initApp();
    QCOMPARE(command(":SYST:DATE", {"2024", "3", "5"}), QString("Parser Error: -100"));
    QVERIFY(stubs.calls("hwclock").isEmpty());
    QCOMPARE(command(":SYST:DATE?"), QDate::currentDate().toString("yyyy,MM,dd"));
    QVERIFY(QRegularExpression("^\\d\\d,\\d\\d,\\d\\d$").match(command(":SYST:TIME?")).hasMatch());
}

void tst_MeasApp::appLock_sequence()
{
    app->initApp();
    QCOMPARE(command(":APP:LOCK:REL", {"NONE"}), QString());
    QCOMPARE(command(":APP:LOCK", {"A"}), QString());
    QCOMPARE(command(":APP:LOCK", {"B"}), QString("Parser Error: -100"));
    QCOMPARE(command(":APP:LOCK", {"A"}), QString("Parser Error: -100"));
    QCOMPARE(command(":APP:LOCK:OWN?"), QString("A"));
    QCOMPARE(command(":APP:LOCK:REL", {"B"}), QString("Parser Error: -100"));
    MessageCapture capture;
    QCOMPARE(command(":APP:LOCK:REL", {MeasApp::lockOverrideWord()}), QString());
    QCOMPARE(command(":APP:LOCK:OWN?"), QString("NONE"));
    for (const QString &line : capture.messages())
        QVERIFY(!line.contains(MeasApp::lockOverrideWord()));
    // The override word is a setting of the instrument.
    QVERIFY(root.writeFile("/norv/datafs/settings/remote_access.conf", "[General]\nlockOverrideWord=OTHER\n"));
    QCOMPARE(command(":APP:LOCK", {"A"}), QString());
    QCOMPARE(command(":APP:LOCK:REL", {"UNLCK"}), QString("Parser Error: -100"));
    QCOMPARE(command(":APP:LOCK:REL", {"OTHER"}), QString());
    // An empty override word disables the override: no name releases a lock held by another.
    QVERIFY(root.writeFile("/norv/datafs/settings/remote_access.conf", "[General]\nlockOverrideWord=\n"));
    QCOMPARE(command(":APP:LOCK", {"A"}), QString());
    QCOMPARE(command(":APP:LOCK:REL", {""}), QString("Parser Error: -100"));
    QCOMPARE(command(":APP:LOCK:REL", {"UNLCK"}), QString("Parser Error: -100"));
    QCOMPARE(command(":APP:LOCK:OWN?"), QString("A"));
    QCOMPARE(command(":APP:LOCK:REL", {"A"}), QString());
    QFile::remove(root.path("/norv/datafs/settings/remote_access.conf"));
}

// An empty reset word disables the calibration reset; settings that cannot be read are logged
// and the built-in words stand in.
void tst_MeasApp::calDataRst_emptyWordAndUnreadableSettings()
{
    app->initApp();
    const QString calFile = root.path("/norv/calibfs/ConfigFile_tapp.dat");
    QVERIFY(QFile::exists(calFile));
    const QString conf("/norv/datafs/settings/remote_access.conf");
    QVERIFY(root.writeFile(conf, "[General]\ncalibrationResetWord=\n"));
    QCOMPARE(command(":CAL:DATA:RST", {""}), QString("Parser Error: -220"));
    QCOMPARE(command(":CAL:DATA:RST", {"NRV-Cal"}), QString("Parser Error: -220"));
    QVERIFY(QFile::exists(calFile));
    QVERIFY(QFile::remove(root.path(conf)));
    QVERIFY(root.mkpath(conf));  // a directory where the file should be: unreadable
    {
        MessageCapture capture;
        QCOMPARE(MeasApp::calibrationResetWord(), QString("NRV-Cal"));
        QVERIFY(capture.messages().filter("remote access settings cannot be read").size() == 1);
    }
    QVERIFY(QDir(root.path(conf)).removeRecursively());
}

void tst_MeasApp::calDataRst_data()
{
    QTest::addColumn<bool>("rightWord");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("fileAfter");
    QTest::newRow("wrong word") << false << true << "Parser Error: -220" << true;
    QTest::newRow("right word") << true << true << "" << false;
    QTest::newRow("right word, no file") << true << false << "Parser Error: -100" << false;
}

void tst_MeasApp::calDataRst()
{
    QFETCH(bool, rightWord);
    QFETCH(bool, fileThere);
    QFETCH(QString, reply);
    QFETCH(bool, fileAfter);
    app->initApp();
    const QString calFile = root.path("/norv/calibfs/ConfigFile_tapp.dat");
    if (!fileThere)
        QFile::remove(calFile);
    QCOMPARE(QFile::exists(calFile), fileThere);
    MessageCapture capture;
    const QString word = MeasApp::calibrationResetWord();
    QCOMPARE(word.size(), 7);
    QCOMPARE(command(":CAL:DATA:RST", {rightWord ? word : QString("ABC-Xyz")}), reply);
    QCOMPARE(QFile::exists(calFile), fileAfter);
    for (const QString &line : capture.messages())
        QVERIFY(!line.contains(word));
}

void tst_MeasApp::extCmdDscr_readsDescriptionOfAnyApp()
{
    app->initApp();
    QVERIFY(root.writeFile("/var/log/ExtendedRcCommands.other", ":A{int};\n:B?{};\n"));
    QCOMPARE(command(":EXT:CMD:DSCR?", {"OTHER"}), QString(":A{int};:B?{};"));
    const QString own = command(":EXT:CMD:DSCR?", {"tapp"});
    QVERIFY(own.startsWith("*IDN?{};:STOR:NAMES:SYNC{};:STOR:DEL{pname,ename,fname};"));
    QVERIFY(own.contains(":SYST:DATE{int,int,int};:SYST:DATE?{};"));
}

void tst_MeasApp::testConfig_fetch_data()
{
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("validations");
    QTest::addColumn<int>("imports");
    QTest::newRow("no entry") << false << true << "Parser Error: -221" << 0 << 0;
    QTest::newRow("entry, base hooks") << true << true << "" << 1 << 1;
    QTest::newRow("entry, invalid") << true << false << "Parser Error: -221" << 1 << 0;
}

void tst_MeasApp::testConfig_fetch()
{
    QFETCH(bool, entry);
    QFETCH(bool, valid);
    QFETCH(QString, reply);
    QFETCH(int, validations);
    QFETCH(int, imports);
    if (entry)
        standIn.setQuiet("/TEST_CFG_LIST_PROJ", "TAPP", QVariantMap{{"wl", 1310}});
    else
        standIn.call("/TEST_CFG_LIST_PROJ", "removeItem", {"TAPP"});
    app->initApp();
    app->validateResult = valid;
    MessageCapture capture;
    QCOMPARE(command(":TEST:CFG:FTCH"), reply);
    QCOMPARE(app->validated.size(), validations);
    QCOMPARE(app->imported.size(), imports);
    if (imports) {
        QCOMPARE(app->imported.first().value("wl").toInt(), 1310);
        const QStringList lines = capture.matching("not implemented for");
        QCOMPARE(lines, (QStringList{"MeasApp::validateTestConfig() not implemented for  \"TAPP\"",
                                     "MeasApp::importTestConfig() not implemented for  \"TAPP\""}));
    }
}

void tst_MeasApp::testConfig_mapChangeFetchesAgain()
{
    app->initApp();
    QCOMPARE(command(":TEST:CFG:VLDT?", {"[1, 2]"}), QString("VALID"));
    QCOMPARE(app->validated.size(), 1);
    QVERIFY(app->validated.first().isEmpty());
    app->validated.clear();
    standIn.call("/TEST_CFG_LIST_PROJ", "setValue", {"TAPP", "wl", QVariant::fromValue(QDBusVariant(1550))});
    QTRY_COMPARE(app->imported.size(), 1);
    QCOMPARE(app->imported.first().value("wl").toInt(), 1550);
}

void tst_MeasApp::commonExec_idnAndLists()
{
    app->initApp();
    CommonCmdExec exec(MeasApp::deviceDataMgr);
    QCOMPARE(exec.ExecQIdn(), "Norvatec," + MeasApp::deviceDataMgr->getIdnString(','));
    QCOMPARE(exec.ExecQUserCmdList(), app->getMeasAppObjPathInfo());
    MessageCapture capture;
    QCOMPARE(exec.executeCommonCommand(":NOT:COMMON", {}, {}, {}, {}), QString());
    QVERIFY(capture.contains("CommonCmdExec: Command  \":NOT:COMMON\"  not found!"));
    QCOMPARE(exec.executeCommonCommand(":STOR:DEL", "p", "l", "000001", {}), QString());
}

QTEST_GUILESS_MAIN(tst_MeasApp)
#include "tst_measapp.moc"
