#include "appmanager.h"
#include "appstarter.h"
#include "commandstubs.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

// The app starter and the app manager start and stop real stand-in programs under a temporary
// instrument root; mknod, modprobe and mount are recording stand-ins.
class tst_AppStarter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void measStarter_loadsDriverThenStarts_data();
    void measStarter_loadsDriverThenStarts();
    void guiStarter_programTable();
    void refusedStarts_data();
    void refusedStarts();
    void stop_onlyLastInstance();
    void finishedProcessIsReleased();
    void missingProgram_reportsError();
    void outputIsAppended();

    void appIds_data();
    void appIds();
    void appIds_unsetValuesAreLogged();
    void startAndStopApps();
    void fileSystems_data();
    void fileSystems();

private:
    void install(const QString &program);
    QString output(const QString &program) const;
    bool waitForOutput(const QString &program, int lines = 1);

    TempInstrumentRoot *m_root = nullptr;
    CommandStubs *m_stubs = nullptr;
};

void tst_AppStarter::init()
{
    m_root = new TempInstrumentRoot;
    m_stubs = new CommandStubs;
    m_stubs->add(QStringLiteral("mknod"));
    m_stubs->add(QStringLiteral("modprobe"));
    QVERIFY(m_root->mkpath(QStringLiteral("/norv/bin")));
}

void tst_AppStarter::cleanup()
{
    delete m_stubs;
    delete m_root;
}

void tst_AppStarter::install(const QString &program)
{
    QVERIFY(QFile::link(QStringLiteral(STANDINPROGRAM_PATH), m_root->path(QStringLiteral("/norv/bin/") + program)));
}

QString tst_AppStarter::output(const QString &program) const
{
    return QString::fromLocal8Bit(m_root->readFile(QStringLiteral("/var/log/output") + program + QStringLiteral(".txt")));
}

bool tst_AppStarter::waitForOutput(const QString &program, int lines)
{
    QElapsedTimer timer;
    timer.start();
    while (output(program).count(QLatin1Char('\n')) < lines) {
        if (timer.hasExpired(10000))
            return false;
        QTest::qWait(20);
    }
    return true;
}

void tst_AppStarter::measStarter_loadsDriverThenStarts_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QStringList>("mknod");
    QTest::addColumn<QString>("module");
    QTest::newRow("SYSTEM") << "SYSTEM" << QStringList{"/dev/system_drv", "c", "62", "0"} << "system_drv";
    QTest::newRow("DORI1ZE") << "DORI1ZE" << QStringList{"/dev/kvx410_drv", "c", "124", "0"} << "kvx410_drv";
    QTest::newRow("REVO1") << "REVO1" << QStringList{"/dev/kvx410_drv", "c", "124", "0"} << "kvx410_drv";
    QTest::newRow("PMGNT no driver") << "PMGNT" << QStringList() << "";
    QTest::newRow("RAZEDU empty entry") << "RAZEDU" << QStringList() << "";
}

void tst_AppStarter::measStarter_loadsDriverThenStarts()
{
    QFETCH(QString, appId);
    QFETCH(QStringList, mknod);
    QFETCH(QString, module);
    const QString program = QStringLiteral("Meas") + appId;
    install(program);
    AppStarter starter(appId, QStringLiteral("Meas"));
    QCOMPARE(starter.getAppID(), appId);
    starter.startApp();
    QVERIFY(starter.process());
    QVERIFY(waitForOutput(program));
    QCOMPARE(output(program), QStringLiteral("started %1 in %2\n").arg(program, m_root->path(QStringLiteral("/norv/bin"))));
    const QList<QStringList> nodes = m_stubs->calls(QStringLiteral("mknod"));
    const QList<QStringList> modules = m_stubs->calls(QStringLiteral("modprobe"));
    if (mknod.isEmpty()) {
        QVERIFY(nodes.isEmpty());
        QVERIFY(modules.isEmpty());
    } else {
        mknod[0] = m_root->path(mknod.at(0));
        QCOMPARE(nodes, QList<QStringList>{mknod});
        QCOMPARE(modules, QList<QStringList>{{module}});
    }
    starter.stopApp();
    QVERIFY(!starter.process());
}

void tst_AppStarter::guiStarter_programTable()
{
    install(QStringLiteral("GUICertNext"));
    AppStarter starter(QStringLiteral("DORI1ZE"), QStringLiteral("GUI"));
    QCOMPARE(starter.programName(), QStringLiteral("GUICertNext"));
    starter.startApp();
    QVERIFY(waitForOutput(QStringLiteral("GUICertNext")));
    QVERIFY(m_stubs->calls(QStringLiteral("mknod")).isEmpty());
    starter.stopApp();
    QCOMPARE(AppStarter(QStringLiteral("SYSTEM"), QStringLiteral("GUI")).programName(), QStringLiteral("GUILobby"));
    QCOMPARE(AppStarter(QStringLiteral("NGPON2DWDM"), QStringLiteral("GUI")).programName(), QStringLiteral("GUINg2Dwdm"));
}

void tst_AppStarter::refusedStarts_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("appType");
    QTest::addColumn<QString>("message");
    QTest::newRow("GUI PMGNT") << "PMGNT" << "GUI" << "AppStarter::startApp() : Error!!! AppID  \"PMGNT\"  is not known to AppStarter";
    QTest::newRow("gui lower case") << "SYSTEM" << "gui" << "AppStarter::startApp() : Error!!! Invalid AppType";
    QTest::newRow("meas lower case") << "SYSTEM" << "meas" << "AppStarter::startApp() : Error!!! Invalid AppType";
    QTest::newRow("path in id") << "../../bin/sh" << "Meas" << "AppStarter::startApp() : Error!!! AppID  \"../../bin/sh\"  is not a valid AppID";
    QTest::newRow("lower-case id") << "system" << "Meas" << "AppStarter::startApp() : Error!!! AppID  \"system\"  is not a valid AppID";
    QTest::newRow("empty id") << "" << "Meas" << "AppStarter::startApp() : Error!!! AppID  \"\"  is not a valid AppID";
}

void tst_AppStarter::refusedStarts()
{
    QFETCH(QString, appId);
    QFETCH(QString, appType);
    QFETCH(QString, message);
    MessageCapture capture;
    AppStarter starter(appId, appType);
    starter.startApp();
    QVERIFY(!starter.process());
    QVERIFY2(capture.contains(message), qPrintable(capture.messages().join('\n')));
    QVERIFY(m_stubs->calls(QStringLiteral("mknod")).isEmpty());
    QVERIFY(m_stubs->calls(QStringLiteral("modprobe")).isEmpty());
    starter.stopApp(); // nothing started: nothing happens
}

void tst_AppStarter::stop_onlyLastInstance()
{
    install(QStringLiteral("MeasPMGNT"));
    AppStarter starter(QStringLiteral("PMGNT"), QStringLiteral("Meas"));
    starter.startApp();
    QPointer<QProcess> first = starter.process();
    starter.startApp();
    QPointer<QProcess> second = starter.process();
    QVERIFY(first != second);
    QVERIFY(waitForOutput(QStringLiteral("MeasPMGNT"), 2));
    // Both programs run; the first one's QProcess may not have seen its start yet.
    QVERIFY(first->waitForStarted(5000));
    starter.stopApp();
    QCOMPARE(first->state(), QProcess::Running);
    const qint64 firstPid = first->processId();
    first->kill();
    QTRY_VERIFY(first.isNull());
    QVERIFY(firstPid > 0);
}

void tst_AppStarter::finishedProcessIsReleased()
{
    install(QStringLiteral("MeasPMGNT"));
    auto *starter = new AppStarter(QStringLiteral("PMGNT"), QStringLiteral("Meas"));
    starter->startApp();
    QPointer<QProcess> process = starter->process();
    QVERIFY(process->waitForStarted(5000));
    // The starter goes; the program keeps running; when it ends its process object goes too.
    delete starter;
    QCOMPARE(process->state(), QProcess::Running);
    process->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(process.isNull(), 10000);
}

void tst_AppStarter::missingProgram_reportsError()
{
    MessageCapture capture;
    AppStarter starter(QStringLiteral("LOSS"), QStringLiteral("GUI"));
    starter.startApp();
    QTRY_VERIFY(capture.contains(QStringLiteral("AppStarter::processError() number  0")));
    QTRY_VERIFY(!starter.process());
}

void tst_AppStarter::outputIsAppended()
{
    QVERIFY(m_root->writeFile(QStringLiteral("/var/log/outputMeasPMGNT.txt"), "earlier run\n"));
    install(QStringLiteral("MeasPMGNT"));
    AppStarter starter(QStringLiteral("PMGNT"), QStringLiteral("Meas"));
    starter.startApp();
    QVERIFY(waitForOutput(QStringLiteral("MeasPMGNT"), 2));
    QVERIFY(output(QStringLiteral("MeasPMGNT")).startsWith(QLatin1String("earlier run\nstarted MeasPMGNT")));
    starter.stopApp();
}

void tst_AppStarter::appIds_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("number wins") << "4801/11" << "CONFIG_LASER" << QStringList{"PON", "BBPOW", "RAZEDU"};
    QTest::newRow("number with blank") << "4801/11 " << "CONFIG_LASER" << QStringList{"LASER", "RAZEDU"};
    QTest::newRow("REVO1_ZOV by name") << "1234/56" << "CONFIG_REVO1_ZOV"
                                       << QStringList{"REVO1", "BBPOWFULL", "LASER", "RAZEDU", "ZOV"};
    QTest::newRow("4805/31") << "4805/31" << "" << QStringList{"DORI1ZE", "RETURNLOSS", "BBPOWFULL", "LASER", "RAZEDU"};
    QTest::newRow("4831/90.99") << "4831/90.99" << "" << QStringList{"PDA12TEST", "RAZEDU"};
    QTest::newRow("9999/99") << "9999/99" << "" << QStringList{"REVO1MFR", "MPOPOW", "RAZEDU"};
    QTest::newRow("4808206") << "4808206" << "" << QStringList();
    QTest::newRow("unknown both") << "0000/00" << "CONFIG_NONE" << QStringList();
}

void tst_AppStarter::appIds()
{
    QFETCH(QString, number);
    QFETCH(QString, configuration);
    QFETCH(QStringList, ids);
    AppManager manager;
    manager.setInstrumentNumber(number);
    manager.setInstrumentConfiguration(configuration);
    MessageCapture capture;
    QCOMPARE(manager.getInstrumentAppIds(), ids);
    manager.setCalModeEnab(true);
    QCOMPARE(manager.getInstrumentAppIds(), ids);
    if (ids.isEmpty())
        QVERIFY(capture.contains(QStringLiteral("\"AppManager::getInstrumentAppIds() : Error Unknown Configuration ")
                                 + (number == "4808206" ? QString() : configuration) + QStringLiteral(" !!!\"")));
}

void tst_AppStarter::appIds_unsetValuesAreLogged()
{
    AppManager manager;
    MessageCapture capture;
    QVERIFY(manager.getInstrumentAppIds().isEmpty());
    QCOMPARE(capture.messages(),
             (QStringList{"AppManager::getInstrumentAppIds() : Error Instrument Number wasn't set!!!",
                          "AppManager::getInstrumentAppIds() : Error Configuration String wasn't set!!!",
                          "\"AppManager::getInstrumentAppIds() : Error Unknown Configuration  !!!\""}));
    manager.startApps();
    QVERIFY(manager.applicationStarters().isEmpty());
}

void tst_AppStarter::startAndStopApps()
{
    for (const char *program : {"GUIAttenuation", "GUIPowerPlus", "GUIEmitter", "GUIScope", "GUIBulletin",
                                "GUITuneboard", "GUICableControl", "GUILanControl"})
        install(QString::fromLatin1(program));
    AppManager manager;
    manager.setInstrumentNumber(QStringLiteral("0000/00"));
    manager.setInstrumentConfiguration(QStringLiteral("CONFIG_KTV"));
    manager.stopApps(); // before any start: nothing
    manager.startApps();
    manager.startBulletin();
    manager.startTuneboard();
    manager.startRemoteUSB();
    manager.startRemoteEthernet();
    QCOMPARE(manager.applicationStarters().keys(), (QStringList{"BBPOWFULL", "LASER", "LOSS", "RAZEDU"}));
    for (const char *program : {"GUIAttenuation", "GUIPowerPlus", "GUIEmitter", "GUIScope", "GUIBulletin",
                                "GUITuneboard", "GUICableControl", "GUILanControl"})
        QVERIFY(waitForOutput(QString::fromLatin1(program)));
    QList<QPointer<QProcess>> processes;
    for (AppStarter *starter : manager.applicationStarters())
        processes << starter->process();
    manager.stopRemoteUSB();
    manager.stopApps();
    for (AppStarter *starter : manager.applicationStarters())
        QVERIFY(!starter->process());
    for (const QPointer<QProcess> &process : processes)
        QTRY_VERIFY(process.isNull());
    QVERIFY(m_stubs->calls(QStringLiteral("mknod")).isEmpty());
}

void tst_AppStarter::fileSystems_data()
{
    QTest::addColumn<QByteArray>("mountOutput");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("both") << QByteArray("ubi1:calib on /norv/calibfs type ubifs\nubi2:data on /norv/datafs type ubifs\n")
                          << true << QStringList();
    QTest::newRow("data only") << QByteArray("ubi2:data on /norv/datafs type ubifs\n") << false
                               << QStringList{"\"ubi1:calib\"  not yet available"};
    QTest::newRow("none") << QByteArray() << false
                          << QStringList{"\"ubi1:calib\"  not yet available", "\"ubi2:data\"  not yet available"};
}

void tst_AppStarter::fileSystems()
{
    QFETCH(QByteArray, mountOutput);
    QFETCH(bool, ready);
    QFETCH(QStringList, lines);
    m_stubs->add(QStringLiteral("mount"), mountOutput);
    MessageCapture capture;
    QCOMPARE(AppManager::areFileSystemsReady(), ready);
    QCOMPARE(capture.messages(), lines);
    QCOMPARE(m_stubs->calls(QStringLiteral("mount")), QList<QStringList>{QStringList()});
}

QTEST_GUILESS_MAIN(tst_AppStarter)
#include "tst_appstarter.moc"
