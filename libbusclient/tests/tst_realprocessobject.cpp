// The application-availability manager and the remote-command proxy against a real measurement
// process: the framework's example measurement program with the system stand-in, on the test's
// private bus and a temporary instrument root.

#include "dbusconnector.h"
#include "dbusinterfacemanager.h"
#include "messagecapture.h"
#include "remotecommandinterface.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QProcess>
#include <QTest>

namespace {
const QString exampleService = QStringLiteral("com.norv.wyx.app.exmp");
const QString processPath = QStringLiteral("/MEAS_APPL_OBJ");
}

class tst_RealProcessObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void availabilityAndStatus();
    void commands_data();
    void commands();

private:
    TempInstrumentRoot m_root;
    StandInClient m_system;
    QProcess m_process;
};

void tst_RealProcessObject::initTestCase()
{
    QVERIFY(m_root.mkpath("/var/log"));
    QVERIFY(m_root.mkpath("/norv/datafs/external/storage/Proj1"));
    QVERIFY(m_system.start());
    m_system.setQuiet("/PROJ_NAME", "", "Proj1");
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(EXAMPLEMEAS_PATH), QStringList());
    QVERIFY(m_process.waitForStarted(5000));
}

void tst_RealProcessObject::cleanupTestCase()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    m_system.stop();
    DBusInterfaceManager::releaseInstance();
    DBusConnector::releaseInstance();
}

void tst_RealProcessObject::availabilityAndStatus()
{
    DBusInterfaceManager *manager = DBusInterfaceManager::getInstance();
    QTRY_VERIFY_WITH_TIMEOUT(manager->isMeasAppAvailable(QStringLiteral("EXMP")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(manager->getMeasAppStatus(QStringLiteral("EXMP")), QStringLiteral("Running"), 10000);
    QVERIFY(manager->isMeasAppAvailable(QStringLiteral("SYSTEM")));
    QVERIFY(!manager->isMeasAppAvailable(QStringLiteral("EXMP2")));
}

void tst_RealProcessObject::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorCode"); // after starting from "E:"

    //                                   command          params          answer   ok      error code
    QTest::newRow("own command")     << ":EXMP:PING?"  << QStringList() << "pong" << true  << "E:";
    QTest::newRow("no answer")       << ":APP:LOCK"    << QStringList{"GUI"} << "" << true << "E:";
    QTest::newRow("undefined")       << ":NO:SUCH"     << QStringList() << ""     << false << "E:-113";
    QTest::newRow("param not allowed") << ":EXMP:PING?" << QStringList{"1"} << "" << false << "E:-108";
}

void tst_RealProcessObject::commands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, params);
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, errorCode);

    QTRY_COMPARE_WITH_TIMEOUT(DBusInterfaceManager::getInstance()->getMeasAppStatus(QStringLiteral("EXMP")),
                              QStringLiteral("Running"), 10000);
    RemoteCommandInterface proxy(exampleService, processPath, DBusConnector::getInstance()->getDBusConnection());
    MessageCapture log;
    bool okFlag = !ok;
    QString code = QStringLiteral("E:");
    QCOMPARE(proxy.executeCommand(command, params, &okFlag, &code), answer);
    QCOMPARE(okFlag, ok);
    QCOMPARE(code, errorCode);
    QCOMPARE(log.matching(QStringLiteral("PARSER_ERROR")).size(), ok ? 0 : 1);
}

QTEST_GUILESS_MAIN(tst_RealProcessObject)
#include "tst_realprocessobject.moc"
