#include "dbusconnector.h"
#include "rozidiveactioncontainer.h"
#include "rozidiveresultcontainer.h"
#include "rozidivesetupcontainer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.pon");
const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");
const QString mockIface = QStringLiteral("org.freedesktop.DBus.Mock");
}

// The two answers of MeasPonWatt the GUI must not take for granted, with python-dbusmock
// playing the measurement process on the test's bus: the second read of a power in watt mode,
// and the answer of the reference command.
class tst_PonWattFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wattRead_secondCallChecked_data();
    void wattRead_secondCallChecked();
    void abs2Ref_answerChecked_data();
    void abs2Ref_answerChecked();
    void thresholdSets_emptyList();

private:
    bool mock(const QString &path, const QString &method, const QString &in, const QString &out, const QString &code);

    QProcess m_mock;
    QStringList m_objects;
    ROZIdiveActionContainer *m_actions = nullptr;
    ROZIdiveSetupContainer *m_setup = nullptr;
    ROZIdiveResultContainer *m_results = nullptr;
};

// Adds (or replaces) a method of a mock object; the object is made on first use.
bool tst_PonWattFaults::mock(const QString &path, const QString &method, const QString &in, const QString &out,
                             const QString &code)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // AddObject takes its method list as a(ssss): given empty in the bus tool's text form.
    if (path != QLatin1String("/POW_WLEN1") && !m_objects.contains(path)) {
        const int made = QProcess::execute(QStringLiteral("gdbus"),
                                           {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), service,
                                            QStringLiteral("--object-path"), QStringLiteral("/POW_WLEN1"), QStringLiteral("--method"),
                                            mockIface + QStringLiteral(".AddObject"), path, iface, QStringLiteral("@a{sv} {}"),
                                            QStringLiteral("@a(ssss) []")});
        if (made != 0)
            return false;
        m_objects << path;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, mockIface, QStringLiteral("AddMethod"));
    m.setArguments({iface, method, in, out, code});
    const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

void tst_PonWattFaults::initTestCase()
{
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), service, QStringLiteral("/POW_WLEN1"), iface});
    QVERIFY(m_mock.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(), 10000);
    QVERIFY(mock(QStringLiteral("/SENS_MEAS_MODE"), QStringLiteral("getString"), QString(), QStringLiteral("s"),
                 QStringLiteral("ret = 'Absolute'")));
    QVERIFY(mock(QStringLiteral("/SENS_POW_UNIT"), QStringLiteral("getString"), QString(), QStringLiteral("s"),
                 QStringLiteral("ret = 'Watt'")));
    QVERIFY(mock(QStringLiteral("/POW_WLEN1"), QStringLiteral("getValueComp"), QString(), QStringLiteral("av"),
                 QStringLiteral("ret = [dbus.Double(2e-05, variant_level=1), dbus.Int32(1, variant_level=1), "
                                "dbus.String('', variant_level=1)]")));
    m_actions = new ROZIdiveActionContainer;
    m_setup = new ROZIdiveSetupContainer(m_actions);
    m_results = new ROZIdiveResultContainer(m_setup);
}

void tst_PonWattFaults::cleanupTestCase()
{
    delete m_results;
    delete m_setup;
    delete m_actions;
    m_mock.terminate();
    m_mock.waitForFinished(5000);
    DBusConnector::releaseInstance();
}

void tst_PonWattFaults::wattRead_secondCallChecked_data()
{
    QTest::addColumn<QString>("getValue"); // the mock's code for the second read
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::newRow("second read answers") << "ret = 2e-05" << "20.00" << "uW";
    QTest::newRow("second read fails") << "raise dbus.exceptions.DBusException('gone', name='org.freedesktop.DBus.Error.Failed')"
                                      << "--" << "uW";
    QTest::newRow("second read answers again") << "ret = 3e-09" << "3.0" << "nW";
}

// A failed second read shows no value (not "0.0 pW") and leaves the unit as it was.
void tst_PonWattFaults::wattRead_secondCallChecked()
{
    QFETCH(QString, getValue);
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QVERIFY(mock(QStringLiteral("/POW_WLEN1"), QStringLiteral("getValue"), QString(), QStringLiteral("d"), getValue));
    QCOMPARE(m_results->powerLevelWlen1(), text);
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), unit);
}

void tst_PonWattFaults::abs2Ref_answerChecked_data()
{
    QTest::addColumn<QString>("answer"); // the mock's code for executeRemoteCommand
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty answer") << "ret = ''" << true;
    QTest::newRow("settings conflict") << "ret = 'Parser Error: -221'" << false;
    QTest::newRow("bus failure") << "raise dbus.exceptions.DBusException('gone', name='org.freedesktop.DBus.Error.Failed')"
                                 << false;
    QTest::newRow("unexpected answer") << "ret = 'busy'" << false;
}

void tst_PonWattFaults::abs2Ref_answerChecked()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QVERIFY(mock(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"), QStringLiteral("sssss"),
                 QStringLiteral("s"), answer));
    QCOMPARE(m_actions->Abs2Ref(), taken);
}

// No set listed (or the list unreadable): an empty menu, still announced.
void tst_PonWattFaults::thresholdSets_emptyList()
{
    QVERIFY(mock(QStringLiteral("/SENS_THRS_NAMES"), QStringLiteral("getAllKeys"), QString(), QStringLiteral("as"),
                 QStringLiteral("ret = dbus.Array([], signature='s')")));
    QSignalSpy changed(m_setup, &ROZIdiveSetupContainer::thrsSelectionModelChanged);
    m_setup->updateThrsSelectionModel();
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_setup->thrsSelectionModel().isEmpty());
    QVERIFY(m_setup->thrsNames().isEmpty());
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    tst_PonWattFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ponwattfaults.moc"
