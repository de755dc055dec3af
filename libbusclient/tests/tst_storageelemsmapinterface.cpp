#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "storageelemsmapinterface.h"

#include <QDBusInterface>
#include <QtTest>

namespace {
const QString appService = QStringLiteral("com.norv.wyx.app.testapp");
const QString storagePath = QStringLiteral("/STOR_NAMES");
}

class tst_StorageElemsMapInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void sortOrder_data();
    void sortOrder();
    void sameSortOrder_announcesNothing();
    void setToDefaultAsync_changesArriveLater();
    void addedEntry_followsList();
    void absentService_invalidReplies();

private:
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    ServiceProcess m_app;
};

void tst_StorageElemsMapInterface::initTestCase()
{
    QVERIFY(m_app.start(QStringLiteral(TESTSERVICE_PATH), appService));
}

void tst_StorageElemsMapInterface::cleanupTestCase()
{
    m_app.stop();
    DBusConnector::releaseInstance();
}

void tst_StorageElemsMapInterface::init()
{
    StorageElemsMapInterface proxy(appService, storagePath, bus());
    proxy.setToDefault();
    QCOMPARE(proxy.getSortOrder().value(), QStringLiteral("RevTime"));
}

void tst_StorageElemsMapInterface::sortOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("AZ")   << "AZ"   << QStringList{"Fiber_A", "Fiber_B", "Fiber_C"};
    QTest::newRow("ZA")   << "ZA"   << QStringList{"Fiber_C", "Fiber_B", "Fiber_A"};
    QTest::newRow("Time") << "Time" << QStringList{"Fiber_A", "Fiber_B", "Fiber_C"};
}

void tst_StorageElemsMapInterface::sortOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, entries);

    StorageElemsMapInterface proxy(appService, storagePath, bus());
    QStringList seen;
    connect(&proxy, &StorageElemsMapInterface::sortOrderChanged, this,
            [&](const QString &o) { seen << "sortOrderChanged " + o; });
    connect(&proxy, &StorageElemsMapInterface::setupChanged, this,
            [&](const QString &action, int index, int count, const QStringList &list) {
                seen << QStringLiteral("setupChanged %1 %2 %3 %4").arg(action).arg(index).arg(count).arg(list.join(','));
            });

    QVERIFY(proxy.setSortOrder(order).isValid());
    QCOMPARE(proxy.getSortOrder().value(), order);
    QCOMPARE(proxy.getValues().value(), entries);
    QCOMPARE(proxy.count().value(), entries.size());
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen, (QStringList{"sortOrderChanged " + order,
                                "setupChanged update 0 0 " + entries.join(',')}));
}

void tst_StorageElemsMapInterface::sameSortOrder_announcesNothing()
{
    StorageElemsMapInterface proxy(appService, storagePath, bus());
    QVERIFY(proxy.setSortOrder(QStringLiteral("Time")).isValid());
    QSignalSpy order(&proxy, &StorageElemsMapInterface::sortOrderChanged);
    QSignalSpy changed(&proxy, &StorageElemsMapInterface::setupChanged);
    QDBusReply<void> reply = proxy.setSortOrder(QStringLiteral("Time"));
    QVERIFY(reply.isValid());
    proxy.count(); // a signal would have come before this answer
    QCoreApplication::processEvents();
    QCOMPARE(order.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_StorageElemsMapInterface::setToDefaultAsync_changesArriveLater()
{
    StorageElemsMapInterface proxy(appService, storagePath, bus());
    QVERIFY(proxy.setSortOrder(QStringLiteral("AZ")).isValid());
    QSignalSpy order(&proxy, &StorageElemsMapInterface::sortOrderChanged);
    QSignalSpy changed(&proxy, &StorageElemsMapInterface::setupChanged);
    proxy.setToDefaultAsync();
    QCOMPARE(order.count(), 0); // nothing yet: the call did not wait
    QVERIFY(changed.wait(2000));
    QCOMPARE(order.count(), 1);
    QCOMPARE(order.at(0).at(0).toString(), QStringLiteral("RevTime"));
    QCOMPARE(changed.at(0).at(3).toStringList(), (QStringList{"Fiber_C", "Fiber_B", "Fiber_A"}));
}

void tst_StorageElemsMapInterface::addedEntry_followsList()
{
    StorageElemsMapInterface proxy(appService, storagePath, bus());
    QSignalSpy changed(&proxy, &StorageElemsMapInterface::setupChanged);
    QDBusInterface control(appService, storagePath, QStringLiteral("com.norv.wyx.MeasApplInterface"), bus());
    control.call(QStringLiteral("testAdd"), QStringLiteral("Fiber_D"), 4);
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0), (QVariantList{"add", 0, 1, QStringList{"Fiber_D"}}));
    QCOMPARE(proxy.count().value(), proxy.getValues().value().size());
    QCOMPARE(proxy.getValues().value().first(), QStringLiteral("Fiber_D"));
}

void tst_StorageElemsMapInterface::absentService_invalidReplies()
{
    StorageElemsMapInterface proxy(QStringLiteral("com.norv.wyx.app.absent"), storagePath, bus());
    MessageCapture log;
    QDBusReply<QStringList> values = proxy.getValues();
    QVERIFY(!values.isValid());
    QVERIFY(values.value().isEmpty());
    QCOMPARE(proxy.count().value(), 0);
    QVERIFY(proxy.getSortOrder().value().isEmpty());
    QVERIFY(!proxy.setSortOrder(QStringLiteral("AZ")).isValid());
    proxy.setToDefault();
    proxy.setToDefaultAsync();
    QVERIFY(log.messages().isEmpty());
}

QTEST_GUILESS_MAIN(tst_StorageElemsMapInterface)
#include "tst_storageelemsmapinterface.moc"
