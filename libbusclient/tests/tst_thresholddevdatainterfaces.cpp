#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "setupdevdatainterface.h"
#include "setupthresholdmanagerinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <QSignalSpy>

namespace {
// appService: the framework's threshold manager (locked locations OLT and ONU with the classes B, B+, C,
// C+ and User; only the User elements are editable) and its device-data items over a
// device-data file of a temporary instrument root.
const QString userLow = QStringLiteral("OLT.User.POW_THRS_LOW_WLEN1");  // -32
const QString userUpp = QStringLiteral("OLT.User.POW_THRS_UPP_WLEN1");  // -12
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

class tst_ThresholdDevDataInterfaces : public ComponentServiceTestCase
{
    Q_OBJECT

public:
    tst_ThresholdDevDataInterfaces()
        : ComponentServiceTestCase(appService)
    {
    }

private slots:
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
    TempInstrumentRoot m_root;
};

void tst_ThresholdDevDataInterfaces::init()
{
    SetupThresholdManagerInterface proxy(appService, thresholdPath, bus());
    proxy.setToDefault(); // waits for the object, answer dropped
}

void tst_ThresholdDevDataInterfaces::thresholdReaders()
{
    SetupThresholdManagerInterface proxy(appService, thresholdPath, bus());
    MessageCapture log;
    QCOMPARE(proxy.getMaxLocationNameCharacterCount().value(), 12);
    QCOMPARE(proxy.getMaxLocationDescriptionCharacterCount().value(), 60);
    QCOMPARE(proxy.getValue(userLow).value(), -32.0);
    QDBusReply<double> unknown = proxy.getValue(QStringLiteral("NOWHERE.User.POW_THRS_LOW_WLEN1"));
    QVERIFY(unknown.isValid());
    QCOMPARE(unknown.value(), 9.91e37);
    QCOMPARE(proxy.getString(userUpp).value(), QStringLiteral("-12"));
    QCOMPARE(proxy.getAttributes(userLow).value(), 5);
    QCOMPARE(proxy.getAttributes(QStringLiteral("NOWHERE")).value(), 0);
    QVERIFY(proxy.getMinValue(userLow).isValid());
    QVERIFY(proxy.getMaxValue(userLow).value() >= proxy.getMinValue(userLow).value());
    QVERIFY(proxy.getThresholdElementsForLocation(QStringLiteral("OLT")).value()
                .contains(QStringLiteral("\"OLT.User.POW_THRS_LOW_WLEN1\",-32")));
    QVERIFY(!proxy.getThresholdElementsForLocation(QStringLiteral("OLT")).value().contains(QStringLiteral("ONU.")));
    QCOMPARE(proxy.getAllThresholdElements().value().count(QStringLiteral("\",")), 80);
    QCOMPARE(proxy.getLocationNames().value(), (QStringList{"OLT", "ONU"}));
    QCOMPARE(proxy.getLocationDescription(QStringLiteral("OLT")).value(),
             QStringLiteral("ITU-T G.984 standard thresholds at OLT."));
    QCOMPARE(proxy.size().value(), 80);
    QVERIFY(proxy.isChangeable().value());
    QVERIFY(log.messages().isEmpty());
}

void tst_ThresholdDevDataInterfaces::thresholdSetValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("signalled");

    //                               key                               value  accepted signalled
    QTest::newRow("lower")        << "OLT.User.POW_THRS_LOW_WLEN1" << -35.0 << true  << true;
    QTest::newRow("same")         << "OLT.User.POW_THRS_LOW_WLEN1" << -32.0 << true  << false;
    QTest::newRow("lower>upper")  << "OLT.User.POW_THRS_LOW_WLEN1" << -5.0  << false << false;
    QTest::newRow("upper<lower")  << "OLT.User.POW_THRS_UPP_WLEN1" << -40.0 << false << false;
    QTest::newRow("not editable") << "OLT.B.POW_THRS_LOW_WLEN1"    << -29.0 << false << false;
    QTest::newRow("unknown key")  << "SITE2.User.POW_THRS_LOW_WLEN1" << -29.0 << false << false;
}

void tst_ThresholdDevDataInterfaces::thresholdSetValue()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QFETCH(bool, signalled);

    SetupThresholdManagerInterface proxy(appService, thresholdPath, bus());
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
    SetupThresholdManagerInterface proxy(appService, thresholdPath, bus());
    QSignalSpy locations(&proxy, &SetupThresholdManagerInterface::locationsChanged);
    QSignalSpy renamed(&proxy, &SetupThresholdManagerInterface::locationNameChanged);

    QVERIFY(proxy.createLocation(QStringLiteral("SITE2"), QStringLiteral("OLT")).value());
    QDBusReply<bool> existing = proxy.createLocation(QStringLiteral("ONU"), QStringLiteral("OLT"));
    QVERIFY(existing.isValid());
    QVERIFY(!existing.value());
    QVERIFY(!proxy.createLocation(QStringLiteral("THIRTEENCHARS"), QStringLiteral("OLT")).value());
    QCOMPARE(proxy.getValue(QStringLiteral("SITE2.User.POW_THRS_UPP_WLEN1")).value(), -12.0);
    QVERIFY(locations.wait(2000));

    QVERIFY(proxy.renameLocation(QStringLiteral("SITE2"), QStringLiteral("SITE3")).value());
    QVERIFY(!proxy.renameLocation(QStringLiteral("OLT"), QStringLiteral("OTHER")).value());
    QVERIFY(renamed.wait(2000));
    QCOMPARE(renamed.at(0), (QVariantList{"SITE2", "SITE3"}));

    QVERIFY(proxy.setLocationDescription(QStringLiteral("SITE3"), QStringLiteral("Street cabinet")).value());
    QVERIFY(!proxy.setLocationDescription(QStringLiteral("SITE3"), QString(61, QLatin1Char('x'))).value());
    QCOMPARE(proxy.getLocationDescription(QStringLiteral("SITE3")).value(), QStringLiteral("Street cabinet"));
    QVERIFY(proxy.isLocationEditable(QStringLiteral("SITE3")).value());
    QVERIFY(!proxy.isLocationEditable(QStringLiteral("OLT")).value());

    QVERIFY(!proxy.deleteLocation(QStringLiteral("OLT")).value());
    QVERIFY(proxy.deleteLocation(QStringLiteral("SITE3")).value());
    QTRY_COMPARE(locations.count(), 2);
    QCOMPARE(proxy.getLocationNames().value(), (QStringList{"OLT", "ONU"}));
}

void tst_ThresholdDevDataInterfaces::thresholdVirtualSlots_reachOverride()
{
    LocalLimits proxy(appService, thresholdPath, bus());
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
