#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "setupdevdatainterface.h"
#include "setupthresholdmanagerinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QtTest>

namespace {
// Stand-in of the threshold manager.
const QString peerService = QStringLiteral("com.norv.wyx.app.peer");
// The framework's device-data items over a device-data file of a temporary instrument root.
const QString appService = QStringLiteral("com.norv.wyx.app.testapp");
const QString absentService = QStringLiteral("com.norv.wyx.app.absent");
const QString thresholdPath = QStringLiteral("/THRS_MGR");

// Answers the name limit itself, without asking the remote object.
class LocalLimits : public SetupThresholdManagerInterface
{
    Q_OBJECT

public:
    using SetupThresholdManagerInterface::SetupThresholdManagerInterface;

    QDBusReply<int> getMaxLocationNameCharacterCount() override
    {
        QDBusMessage request = QDBusMessage::createMethodCall(service(), path(), interface(),
                                                              QStringLiteral("local"));
        return request.createReply(QVariantList{8});
    }
};
}

class tst_ThresholdDevDataInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void thresholdReaders();
    void thresholdSetValue_data();
    void thresholdSetValue();
    void thresholdLocations();
    void thresholdVirtualSlots_reachOverride();
    void thresholdAbsentService_silent();
    void devData_valuesAndSignal();
    void devData_absentServiceLogs();

private:
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    TempInstrumentRoot m_root;
    ServiceProcess m_app;
    ServiceProcess m_peer;
};

void tst_ThresholdDevDataInterfaces::initTestCase()
{
    QVERIFY(m_peer.start(QStringLiteral(TESTSERVICE_PATH), peerService));
    QVERIFY(m_app.start(QStringLiteral(COMPONENTSERVICE_PATH), appService));
}

void tst_ThresholdDevDataInterfaces::cleanupTestCase()
{
    m_app.stop();
    m_peer.stop();
    DBusConnector::releaseInstance();
}

void tst_ThresholdDevDataInterfaces::init()
{
    SetupThresholdManagerInterface proxy(peerService, thresholdPath, bus());
    proxy.setToDefault(); // waits for the object, answer dropped
}

void tst_ThresholdDevDataInterfaces::thresholdReaders()
{
    SetupThresholdManagerInterface proxy(peerService, thresholdPath, bus());
    MessageCapture log;
    QCOMPARE(proxy.getMaxLocationNameCharacterCount().value(), 12);
    QCOMPARE(proxy.getMaxLocationDescriptionCharacterCount().value(), 60);
    QCOMPARE(proxy.getValue(QStringLiteral("SITE1.1490.LOW")).value(), -30.0);
    QDBusReply<double> unknown = proxy.getValue(QStringLiteral("NOWHERE.1490.LOW"));
    QVERIFY(unknown.isValid());
    QCOMPARE(unknown.value(), 9.91e37);
    QCOMPARE(proxy.getString(QStringLiteral("NOWHERE.1490.LOW")).value(), QStringLiteral("9.91e+37"));
    QCOMPARE(proxy.getString(QStringLiteral("SITE1.1490.UPP")).value(), QStringLiteral("-10"));
    QCOMPARE(proxy.getAttributes(QStringLiteral("SITE1.1490.LOW")).value(), 1);
    QCOMPARE(proxy.getAttributes(QStringLiteral("NOWHERE")).value(), 0);
    QCOMPARE(proxy.getMinValue(QStringLiteral("SITE1.1490.LOW")).value(), -50.0);
    QCOMPARE(proxy.getMaxValue(QStringLiteral("SITE1.1490.LOW")).value(), 10.0);
    QCOMPARE(proxy.getThresholdElementsForLocation(QStringLiteral("SITE1")).value(),
             QStringLiteral("\"SITE1.1490.LOW\",-30,\"SITE1.1490.UPP\",-10"));
    QCOMPARE(proxy.getAllThresholdElements().value().count(QLatin1Char('"')), 8);
    QCOMPARE(proxy.getLocationNames().value(), (QStringList{"DEFAULT", "SITE1"}));
    QCOMPARE(proxy.getLocationDescription(QStringLiteral("DEFAULT")).value(), QStringLiteral("Factory"));
    QCOMPARE(proxy.size().value(), 4);
    QVERIFY(proxy.isChangeable().value());
    QVERIFY(log.messages().isEmpty());
}

void tst_ThresholdDevDataInterfaces::thresholdSetValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("signalled");

    //                                 key                  value  accepted signalled
    QTest::newRow("lower")          << "SITE1.1490.LOW"   << -35.0 << true  << true;
    QTest::newRow("same")           << "SITE1.1490.LOW"   << -30.0 << true  << false;
    QTest::newRow("lower>upper")    << "SITE1.1490.LOW"   << -5.0  << false << false;
    QTest::newRow("upper<lower")    << "SITE1.1490.UPP"   << -31.0 << false << false;
    QTest::newRow("not editable")   << "DEFAULT.1490.LOW" << -29.0 << false << false;
    QTest::newRow("unknown key")    << "SITE2.1490.LOW"   << -29.0 << false << false;
}

void tst_ThresholdDevDataInterfaces::thresholdSetValue()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QFETCH(bool, signalled);

    SetupThresholdManagerInterface proxy(peerService, thresholdPath, bus());
    QSignalSpy plain(&proxy, QOverload<>::of(&SetupThresholdManagerInterface::setupChanged));
    QSignalSpy keyed(&proxy, QOverload<const QString &, double>::of(&SetupThresholdManagerInterface::setupChanged));
    QDBusReply<bool> reply = proxy.setValue(key, value);
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), accepted);
    proxy.size(); // any change signal arrives before this answer
    QCoreApplication::processEvents();
    QTRY_COMPARE(keyed.count(), signalled ? 1 : 0);
    QCOMPARE(plain.count(), signalled ? 1 : 0);
    if (signalled) {
        QCOMPARE(keyed.at(0).at(0).toString(), key);
        QCOMPARE(keyed.at(0).at(1).toDouble(), value);
    }
}

void tst_ThresholdDevDataInterfaces::thresholdLocations()
{
    SetupThresholdManagerInterface proxy(peerService, thresholdPath, bus());
    QSignalSpy locations(&proxy, &SetupThresholdManagerInterface::locationsChanged);
    QSignalSpy renamed(&proxy, &SetupThresholdManagerInterface::locationNameChanged);

    QVERIFY(proxy.createLocation(QStringLiteral("SITE2"), QStringLiteral("DEFAULT")).value());
    QDBusReply<bool> existing = proxy.createLocation(QStringLiteral("SITE1"), QStringLiteral("DEFAULT"));
    QVERIFY(existing.isValid());
    QVERIFY(!existing.value());
    QVERIFY(!proxy.createLocation(QStringLiteral("THIRTEENCHARS"), QStringLiteral("DEFAULT")).value());
    QCOMPARE(proxy.getValue(QStringLiteral("SITE2.1490.UPP")).value(), -8.0);
    QVERIFY(locations.wait(2000));

    QVERIFY(proxy.renameLocation(QStringLiteral("SITE2"), QStringLiteral("SITE3")).value());
    QVERIFY(!proxy.renameLocation(QStringLiteral("DEFAULT"), QStringLiteral("OTHER")).value());
    QVERIFY(renamed.wait(2000));
    QCOMPARE(renamed.at(0), (QVariantList{"SITE2", "SITE3"}));

    QVERIFY(proxy.setLocationDescription(QStringLiteral("SITE3"), QStringLiteral("Street cabinet")).value());
    QVERIFY(!proxy.setLocationDescription(QStringLiteral("SITE3"), QString(61, QLatin1Char('x'))).value());
    QCOMPARE(proxy.getLocationDescription(QStringLiteral("SITE3")).value(), QStringLiteral("Street cabinet"));
    QVERIFY(proxy.isLocationEditable(QStringLiteral("SITE3")).value());
    QVERIFY(!proxy.isLocationEditable(QStringLiteral("DEFAULT")).value());

    QVERIFY(!proxy.deleteLocation(QStringLiteral("DEFAULT")).value());
    QVERIFY(proxy.deleteLocation(QStringLiteral("SITE3")).value());
    QTRY_COMPARE(locations.count(), 2);
    QCOMPARE(proxy.getLocationNames().value(), (QStringList{"DEFAULT", "SITE1"}));

    // The asynchronous reset returns before the object has done its work; its signal follows.
    QSignalSpy changed(&proxy, QOverload<>::of(&SetupThresholdManagerInterface::setupChanged));
    proxy.setToDefaultAsync();
    QVERIFY(changed.wait(2000));
}

void tst_ThresholdDevDataInterfaces::thresholdVirtualSlots_reachOverride()
{
    LocalLimits proxy(peerService, thresholdPath, bus());
    QDBusReply<int> viaMetaObject;
    QVERIFY(QMetaObject::invokeMethod(&proxy, "getMaxLocationNameCharacterCount", Qt::DirectConnection,
                                      Q_RETURN_ARG(QDBusReply<int>, viaMetaObject)));
    QVERIFY(viaMetaObject.isValid());
    QCOMPARE(viaMetaObject.value(), 8);
    QDBusReply<int> remote;
    QVERIFY(QMetaObject::invokeMethod(&proxy, "getMaxLocationDescriptionCharacterCount", Qt::DirectConnection,
                                      Q_RETURN_ARG(QDBusReply<int>, remote)));
    QCOMPARE(remote.value(), 60);
}

void tst_ThresholdDevDataInterfaces::thresholdAbsentService_silent()
{
    SetupThresholdManagerInterface proxy(absentService, thresholdPath, bus());
    MessageCapture log;
    QDBusReply<double> value = proxy.getValue(QStringLiteral("SITE1.1490.LOW"));
    QVERIFY(!value.isValid());
    QCOMPARE(value.value(), 0.0);
    QVERIFY(!proxy.createLocation(QStringLiteral("A"), QStringLiteral("B")).value());
    QVERIFY(proxy.getLocationNames().value().isEmpty());
    proxy.setToDefault();
    proxy.setToDefaultAsync();
    QVERIFY(log.messages().isEmpty());
}

void tst_ThresholdDevDataInterfaces::devData_valuesAndSignal()
{
    SetupDevDataInterface number(appService, QStringLiteral("/DEV_INSTR_NR"), bus());
    SetupDevDataInterface revision(appService, QStringLiteral("/DEV_HW_REV"), bus());
    const QVariant plain = number.getValue();
    QCOMPARE(plain.userType(), int(QMetaType::Int));
    QCOMPARE(plain.toInt(), 123456);
    QCOMPARE(number.getString(), QStringLiteral("123456"));
    QCOMPARE(revision.getValue(), QVariant(QStringLiteral("B2")));

    QSignalSpy changed(&number, &SetupDevDataInterface::setupChanged);
    QDBusReply<bool> same = number.setValue(123456);
    QVERIFY(same.isValid());
    QVERIFY(same.value());
    QDBusReply<bool> refused = number.setValue(QStringLiteral("many")); // not a number
    QVERIFY(refused.isValid());
    QVERIFY(!refused.value());
    QVERIFY(number.setValue(654321).value());
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.count(), 1); // the unchanged write sent nothing
    QCOMPARE(changed.at(0).at(0).value<QDBusVariant>().variant(), QVariant(654321));
    number.setValueAsync(7);
    QVERIFY(changed.wait(2000));
    QCOMPARE(number.getValue(), QVariant(7));
}

void tst_ThresholdDevDataInterfaces::devData_absentServiceLogs()
{
    SetupDevDataInterface proxy(absentService, QStringLiteral("/DEV_INSTR_NR"), bus());
    MessageCapture log;
    proxy.setValueAsync(1);
    QVERIFY(!proxy.setValue(1).isValid());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(proxy.getString(), QString());
    QVERIFY(!proxy.getValue().isValid());
    const QString tail = QStringLiteral(" \"%1\"  /  \"/DEV_INSTR_NR\"  / Error: \"The name %1 was not provided by any .service files\"")
                             .arg(absentService);
    QCOMPARE(log.messages(), (QStringList{"SetupDevDataInterface::getString(): " + tail,
                                          "SetupDevDataInterface::getValue(): " + tail}));
}

QTEST_GUILESS_MAIN(tst_ThresholdDevDataInterfaces)
#include "tst_thresholddevdatainterfaces.moc"
