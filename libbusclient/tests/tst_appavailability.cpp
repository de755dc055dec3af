#include "dbusconnector.h"
#include "dbusinterfacemanager.h"
#include "remotecommandinterface.h"
#include "servicefixture.h"
#include "servicename.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

class tst_AppAvailability : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void connector_handsOutConnectedSessionBus();
    void connector_releaseGivesFreshInstance();
    void isMeasAppAvailable_data();
    void isMeasAppAvailable();
    void getMeasAppStatus_followsTheApplication();
    void waitForMeasApp_waitsForTheNameWithoutAsking();
    void registry_keepsFirstEntry();
};

void tst_AppAvailability::cleanup()
{
    DBusInterfaceManager::releaseInstance();
    DBusConnector::releaseInstance();
}

void tst_AppAvailability::connector_handsOutConnectedSessionBus()
{
    QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    QVERIFY(connection.isConnected());
    QCOMPARE(connection.baseService(), QDBusConnection::sessionBus().baseService());
    QCOMPARE(DBusConnector::getInstance(), DBusConnector::getInstance());
}

void tst_AppAvailability::connector_releaseGivesFreshInstance()
{
    DBusConnector::getInstance()->getDBusConnection();
    DBusConnector::releaseInstance();
    DBusConnector::releaseInstance(); // a second release is harmless
    DBusConnector *second = DBusConnector::getInstance();
    QVERIFY(second);
    QVERIFY(second->getDBusConnection().isConnected());

    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    QCOMPARE(DBusInterfaceManager::getInstance(), manager);
    QVERIFY(!manager->getInterface(QStringLiteral("anything")));
}

void tst_AppAvailability::isMeasAppAvailable_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<bool>("available");

    //                                  name on the bus                 asked id    answer
    QTest::newRow("upper-case id")   << "com.norv.wyx.app.razedu"    << "RAZEDU" << true;
    QTest::newRow("lower-case id")   << "com.norv.wyx.app.razedu"    << "razedu" << true;
    QTest::newRow("upper-case name") << "com.norv.wyx.app.RAZEDU"    << "RAZEDU" << false;
    QTest::newRow("other app")       << "com.norv.wyx.app.razedu"    << "SYSTEM" << false;
    QTest::newRow("longer name")     << "com.norv.wyx.app.razedu2"   << "RAZEDU" << false;
    QTest::newRow("empty id")        << "com.norv.wyx.app.razedu"    << ""       << false;
}

void tst_AppAvailability::isMeasAppAvailable()
{
    QFETCH(QString, registered);
    QFETCH(QString, appId);
    QFETCH(bool, available);

    QDBusConnection owner = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                          QStringLiteral("owner")));
    QVERIFY(registerServiceName(owner, registered));
    QCOMPARE(DBusInterfaceManager::getInstance()->isMeasAppAvailable(appId), available);
    QVERIFY(owner.unregisterService(registered));
    QVERIFY(!DBusInterfaceManager::getInstance()->isMeasAppAvailable(QStringLiteral("RAZEDU")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

void tst_AppAvailability::getMeasAppStatus_followsTheApplication()
{
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    QCOMPARE(manager->getMeasAppStatus(QStringLiteral("SYSTEM")), QString());

    ServiceProcess app;
    QVERIFY(app.start(QStringLiteral(TESTSERVICE_PATH), QStringLiteral("com.norv.wyx.app.system")));
    QVERIFY(manager->isMeasAppAvailable(QStringLiteral("SYSTEM")));
    QCOMPARE(manager->getMeasAppStatus(QStringLiteral("SYSTEM")), QStringLiteral("Initializing"));

    RemoteCommandInterface commands(QStringLiteral("com.norv.wyx.app.system"),
                                    QStringLiteral("/MEAS_APPL_OBJ"),
                                    DBusConnector::getInstance()->getDBusConnection());
    commands.executeCommand(QStringLiteral(":TEST:READY"), QStringList());
    QCOMPARE(manager->getMeasAppStatus(QStringLiteral("SYSTEM")), QStringLiteral("Running"));
    QCOMPARE(manager->getMeasAppStatus(QStringLiteral("system")), QStringLiteral("Running"));

    app.stop();
    QVERIFY(!manager->isMeasAppAvailable(QStringLiteral("SYSTEM")));
    QCOMPARE(manager->getMeasAppStatus(QStringLiteral("SYSTEM")), QString());
}

// A GUI waiting for its process (one its peer may never start) does not ask the bus again and
// again: it returns on the name-owner signal of the registration.
void tst_AppAvailability::waitForMeasApp_waitsForTheNameWithoutAsking()
{
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--session"), QStringLiteral("type='method_call',interface='org.freedesktop.DBus'")});
    QVERIFY(monitor.waitForStarted());
    QVERIFY(monitor.waitForReadyRead(10000)); // it monitors

    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    QDBusConnection owner = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner")));
    // Present already: returns at once.
    QVERIFY(registerServiceName(owner, QStringLiteral("com.norv.wyx.app.laser")));
    manager->waitForMeasApp(QStringLiteral("LASER"));
    // Registered 1 s later.
    QTimer::singleShot(1000, [&owner] { registerServiceName(owner, QStringLiteral("com.norv.wyx.app.loss")); });
    QElapsedTimer clock;
    clock.start();
    manager->waitForMeasApp(QStringLiteral("LOSS"));
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(manager->isMeasAppAvailable(QStringLiteral("LOSS")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));

    QTest::qWait(200);
    monitor.terminate();
    QVERIFY(monitor.waitForFinished(5000));
    const QByteArray calls = monitor.readAllStandardOutput();
    const int questions = calls.count("member=ListNames") + calls.count("member=NameHasOwner");
    QVERIFY2(questions <= 4, qPrintable(QStringLiteral("%1 questions to the bus").arg(questions)));
}

void tst_AppAvailability::registry_keepsFirstEntry()
{
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    QVERIFY(!manager->getInterface(QString()));

    QDBusConnection bus = QDBusConnection::sessionBus();
    RemoteCommandInterface first(QStringLiteral("com.norv.wyx.app.a"), QStringLiteral("/MEAS_APPL_OBJ"), bus);
    RemoteCommandInterface second(QStringLiteral("com.norv.wyx.app.b"), QStringLiteral("/MEAS_APPL_OBJ"), bus);
    QVERIFY(manager->addItem(QStringLiteral("cmd"), &first));
    QVERIFY(!manager->addItem(QStringLiteral("cmd"), &second));
    QCOMPARE(manager->getInterface(QStringLiteral("cmd")), &first);
    QVERIFY(!manager->getInterface(QStringLiteral("other")));

    // Releasing the manager leaves the proxies alone (they are on the stack here).
    DBusInterfaceManager::releaseInstance();
    QCOMPARE(first.service(), QStringLiteral("com.norv.wyx.app.a"));
    QVERIFY(!DBusInterfaceManager::getInstance()->getInterface(QStringLiteral("cmd")));
}

QTEST_GUILESS_MAIN(tst_AppAvailability)
#include "tst_appavailability.moc"
