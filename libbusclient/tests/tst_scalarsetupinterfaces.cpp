#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupstringinterface.h"

#include <QDBusInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QSignalSpy>

#include <limits>

// appService: the framework's own settings; peerService: a stand-in that counts the calls
// reaching it, changes its bounds on request and answers late.

class tst_ScalarSetupInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void intSetValue_data();
    void intSetValue();
    void intGetValue_absentServiceLogsThreeLines();
    void intGetString_absentServiceLogsOneLine();
    void boolGetValue_absentServiceLogsNothing();
    void stringGetValue_absentServiceLogsThreeLines();
    void readers_answerRemoteValues();
    void doubleSetValue_nanNeverReachesTheBus();
    void doubleSetValue_infinityIsSent();
    void doubleSetToDefault_silentOnFailure();
    void doubleBoundsChanged_relayed();
    void enumRemoteNamesAndSignal();
    void stringAsyncChangeArrivesAsSignal();
    void slowService_blockingCallWaitsForAnswer();

private:
    int setValueCalls(const QString &path);
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    ServiceProcess m_app;
    ServiceProcess m_peer;
};

void tst_ScalarSetupInterfaces::initTestCase()
{
    QVERIFY(m_app.start(QStringLiteral(COMPONENTSERVICE_PATH), appService));
    QVERIFY(m_peer.start(QStringLiteral(TESTSERVICE_PATH), peerService));
}

void tst_ScalarSetupInterfaces::cleanupTestCase()
{
    m_app.stop();
    m_peer.stop();
    DBusConnector::releaseInstance();
}

int tst_ScalarSetupInterfaces::setValueCalls(const QString &path)
{
    QDBusInterface probe(peerService, path, QStringLiteral("com.norv.wyx.MeasApplInterface"), bus());
    QDBusReply<int> count = probe.call(QStringLiteral("testCallCount"));
    return count.isValid() ? count.value() : -1;
}

void tst_ScalarSetupInterfaces::intSetValue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("signalled");

    //                             path            value  accepted stored signalled
    QTest::newRow("locked")     << "/LOCKED_INT" << 20  << false << 10  << false;
    QTest::newRow("on grid")    << "/INT_SET"    << 20  << true  << 20  << true;
    QTest::newRow("off grid")   << "/INT_SET"    << 13  << false << 20  << false;
    QTest::newRow("same value") << "/INT_SET"    << 20  << true  << 20  << false;
    QTest::newRow("above max")  << "/INT_SET"    << 200 << true  << 100 << true;
}

void tst_ScalarSetupInterfaces::intSetValue()
{
    QFETCH(QString, path);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    QFETCH(bool, signalled);

    SetupIntInterface proxy(appService, path, bus());
    QSignalSpy changed(&proxy, &SetupIntInterface::setupChanged);
    QDBusReply<bool> reply = proxy.setValue(value);
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), accepted);
    QCOMPARE(proxy.getValue().value(), stored);
    if (signalled) {
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.takeFirst().at(0).toInt(), stored);
    } else {
        // A change would have arrived before the answer of the next call on this connection.
        proxy.getString();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }
}

void tst_ScalarSetupInterfaces::intGetValue_absentServiceLogsThreeLines()
{
    SetupIntInterface proxy(absentService, QStringLiteral("/INT_SET"), bus());
    MessageCapture log;
    QDBusReply<int> reply = proxy.getValue();
    QVERIFY(!reply.isValid());
    QCOMPARE(reply.value(), 0);
    const QStringList lines = log.messages();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("SetupIntInterface::getValue() Error!  \"%1\"")
                              .arg(reply.error().message()));
    QCOMPARE(lines.at(1), QStringLiteral("SetupIntInterface::getValue() Interface  \"com.norv.wyx.MeasApplInterface\""));
    QCOMPARE(lines.at(2), QStringLiteral("SetupIntInterface::getValue() Path  \"/INT_SET\""));
}

void tst_ScalarSetupInterfaces::intGetString_absentServiceLogsOneLine()
{
    SetupIntInterface proxy(absentService, QStringLiteral("/INT_SET"), bus());
    MessageCapture log;
    QDBusReply<QString> reply = proxy.getString();
    QVERIFY(!reply.isValid());
    QVERIFY(reply.value().isEmpty());
    QCOMPARE(log.messages(), QStringList{QStringLiteral("SetupIntInterface::getString() Error!  \"%1\"")
                                             .arg(reply.error().message())});
    // Other readers stay silent.
    log.clear();
    QCOMPARE(proxy.getMinValue().value(), 0);
    QVERIFY(!proxy.isChangeable().isValid());
    QVERIFY(!proxy.setToDefault().isValid());
    QVERIFY(log.messages().isEmpty());
}

void tst_ScalarSetupInterfaces::boolGetValue_absentServiceLogsNothing()
{
    SetupBoolInterface proxy(absentService, QStringLiteral("/BOOL_SET"), bus());
    MessageCapture log;
    QDBusReply<bool> reply = proxy.getValue();
    QVERIFY(!reply.isValid());
    QCOMPARE(reply.value(), false);
    QCOMPARE(reply.error().type(), QDBusError::ServiceUnknown);
    QVERIFY(log.messages().isEmpty());
}

void tst_ScalarSetupInterfaces::stringGetValue_absentServiceLogsThreeLines()
{
    SetupStringInterface proxy(absentService, QStringLiteral("/STR_SET"), bus());
    MessageCapture log;
    QDBusReply<QString> reply = proxy.getValue();
    QVERIFY(!reply.isValid());
    QVERIFY(reply.value().isEmpty());
    QCOMPARE(log.messages().size(), 3);
    QCOMPARE(log.messages().at(1), QStringLiteral("SetupStringInterface::getValue() Interface  \"com.norv.wyx.MeasApplInterface\""));
    QCOMPARE(log.messages().at(2), QStringLiteral("SetupStringInterface::getValue() Path  \"/STR_SET\""));
}

void tst_ScalarSetupInterfaces::readers_answerRemoteValues()
{
    SetupBoolInterface boolProxy(appService, QStringLiteral("/BOOL_SET"), bus());
    QSignalSpy boolChanged(&boolProxy, &SetupBoolInterface::setupChanged);
    QVERIFY(boolProxy.setValue(true).value());
    QVERIFY(boolProxy.getValue().value());
    QCOMPARE(boolProxy.getString().value(), QStringLiteral("TRUE"));
    QVERIFY(boolProxy.isChangeable().value());
    QVERIFY(boolProxy.setToDefault().isValid());
    QVERIFY(!boolProxy.getValue().value());
    QTRY_COMPARE(boolChanged.count(), 2);
    QCOMPARE(boolChanged.at(0).at(0).toBool(), true);
    QCOMPARE(boolChanged.at(1).at(0).toBool(), false);

    SetupIntInterface intProxy(appService, QStringLiteral("/LOCKED_INT"), bus());
    QCOMPARE(intProxy.getMinValue().value(), 0);
    QCOMPARE(intProxy.getMaxValue().value(), 100);
    QCOMPARE(intProxy.getGranularity().value(), 5);
    QCOMPARE(intProxy.isChangeable().value(), false);
    QCOMPARE(intProxy.getString().value(), QStringLiteral("10"));

    SetupDoubleInterface doubleProxy(appService, QStringLiteral("/DBL_SET"), bus());
    QCOMPARE(doubleProxy.getValue().value(), 1.5);
    QCOMPARE(doubleProxy.getMinValue().value(), -10.0);
    QCOMPARE(doubleProxy.getMaxValue().value(), 10.0);
    QCOMPARE(doubleProxy.getGranularity().value(), 0.5);
    QCOMPARE(doubleProxy.getString().value(), QStringLiteral("1.5"));

    // A reply of another type than the proxy expects is an invalid reply.
    SetupIntInterface wrongKind(appService, QStringLiteral("/DBL_SET"), bus());
    QDBusReply<int> mismatch = wrongKind.getMinValue();
    QVERIFY(!mismatch.isValid());
    QCOMPARE(mismatch.error().type(), QDBusError::InvalidSignature);
}

void tst_ScalarSetupInterfaces::doubleSetValue_nanNeverReachesTheBus()
{
    SetupDoubleInterface proxy(peerService, QStringLiteral("/DBL_SET"), bus());
    const int before = setValueCalls(QStringLiteral("/DBL_SET"));
    QVERIFY(before >= 0);

    MessageCapture log;
    QDBusReply<bool> reply = proxy.setValue(std::numeric_limits<double>::quiet_NaN());
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), false);
    QCOMPARE(log.messages(), QStringList{QStringLiteral("SetupDoubleInterface::setValue(): Value is NaN!")});

    proxy.setValueAsync(std::numeric_limits<double>::quiet_NaN());
    proxy.setValueAsync(-std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(setValueCalls(QStringLiteral("/DBL_SET")), before);
    QCOMPARE(proxy.getValue().value(), 1.5);
}

void tst_ScalarSetupInterfaces::doubleSetValue_infinityIsSent()
{
    SetupDoubleInterface proxy(peerService, QStringLiteral("/DBL_SET"), bus());
    const int before = setValueCalls(QStringLiteral("/DBL_SET"));
    QDBusReply<bool> reply = proxy.setValue(std::numeric_limits<double>::infinity());
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), false); // refused by the setting's limits, not by the proxy
    QCOMPARE(setValueCalls(QStringLiteral("/DBL_SET")), before + 1);

    QSignalSpy changed(&proxy, &SetupDoubleInterface::setupChanged);
    QVERIFY(proxy.setValue(2.5).value());
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0).at(0).toDouble(), 2.5);
    proxy.setToDefault();
    QCOMPARE(proxy.getValue().value(), 1.5);
}

void tst_ScalarSetupInterfaces::doubleSetToDefault_silentOnFailure()
{
    SetupDoubleInterface proxy(absentService, QStringLiteral("/DBL_SET"), bus());
    MessageCapture log;
    proxy.setToDefault();
    proxy.setToDefaultAsync();
    proxy.setValueAsync(1.0);
    QVERIFY(log.messages().isEmpty());
}

void tst_ScalarSetupInterfaces::doubleBoundsChanged_relayed()
{
    SetupDoubleInterface proxy(peerService, QStringLiteral("/DBL_SET"), bus());
    QSignalSpy bounds(&proxy, &SetupDoubleInterface::setupBoundsChanged);
    QDBusInterface control(peerService, QStringLiteral("/DBL_SET"),
                           QStringLiteral("com.norv.wyx.MeasApplInterface"), bus());
    control.call(QStringLiteral("testSetBounds"), -20.0, 20.0);
    QVERIFY(bounds.wait(2000));
    QCOMPARE(bounds.at(0).at(0).toDouble(), -20.0);
    QCOMPARE(bounds.at(0).at(1).toDouble(), 20.0);
    QCOMPARE(proxy.getMaxValue().value(), 20.0);
}

void tst_ScalarSetupInterfaces::enumRemoteNamesAndSignal()
{
    SetupEnumInterface proxy(appService, QStringLiteral("/LANG"), bus());
    SetupEnumInterface other(appService, QStringLiteral("/LANG"), bus());
    QSignalSpy changed(&proxy, &SetupEnumInterface::setupChanged);

    QCOMPARE(proxy.getEnumValueList().value(), QStringLiteral("0:en_US,1:de_DE,2:fr_FR"));
    QCOMPARE(proxy.getEnumQuantity().value(), 3);
    QCOMPARE(proxy.getStringRepresentation(2).value(), QStringLiteral("fr_FR"));

    QVERIFY(proxy.execute().isValid());                    // this proxy's own change
    QVERIFY(other.setValue(QStringLiteral("fr_FR")).value()); // another proxy's change
    QVERIFY(!other.setValue(QStringLiteral("xx_XX")).value());
    other.setValueAsync(0);
    QTRY_COMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0), (QVariantList{1, QStringLiteral("de_DE")}));
    QCOMPARE(changed.at(1), (QVariantList{2, QStringLiteral("fr_FR")}));
    QCOMPARE(changed.at(2), (QVariantList{0, QStringLiteral("en_US")}));
    QCOMPARE(proxy.getValue().value(), 0);
    QCOMPARE(proxy.getString().value(), QStringLiteral("en_US"));
}

void tst_ScalarSetupInterfaces::stringAsyncChangeArrivesAsSignal()
{
    SetupStringInterface proxy(appService, QStringLiteral("/STR_SET"), bus());
    QSignalSpy changed(&proxy, &SetupStringInterface::setupChanged);
    proxy.setValueAsync(QStringLiteral("Fiber A"));
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Fiber A"));
    QCOMPARE(proxy.getValue().value(), QStringLiteral("Fiber A"));
    proxy.setToDefaultAsync();
    QVERIFY(changed.wait(2000));
    QCOMPARE(proxy.getString().value(), QStringLiteral("Project1"));
}

void tst_ScalarSetupInterfaces::slowService_blockingCallWaitsForAnswer()
{
    SetupIntInterface proxy(peerService, QStringLiteral("/SLOW_INT"), bus());
    QElapsedTimer timer;
    timer.start();
    QDBusReply<int> reply = proxy.getValue(); // the service answers after 400 ms
    QVERIFY(timer.elapsed() >= 350);
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), 10);
}

QTEST_GUILESS_MAIN(tst_ScalarSetupInterfaces)
#include "tst_scalarsetupinterfaces.moc"
