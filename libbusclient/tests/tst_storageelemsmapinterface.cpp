#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "storageelemsmapinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusInterface>
#include <QFile>
#include <QTest>
#include <QSignalSpy>

namespace {
const QString storagePath = QStringLiteral("/STOR_NAMES");
const QString projectDir = QStringLiteral("/norv/datafs/external/storage/Proj1");
}

// The list of stored results of the framework, served by a second process over a project
// directory of a temporary instrument root.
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
    bool writeResult(const QString &name, int minutesAgo);
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    TempInstrumentRoot m_root;
    ServiceProcess m_app;
};

bool tst_StorageElemsMapInterface::writeResult(const QString &name, int minutesAgo)
{
    const QString file = projectDir + QLatin1Char('/') + name + QStringLiteral(".exm");
    if (!m_root.writeFile(file, "APPNAME\nexmp\n"))
        return false;
    QFile result(m_root.path(file));
    if (!result.open(QIODevice::ReadWrite))
        return false;
    return result.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                              QFileDevice::FileModificationTime);
}

void tst_StorageElemsMapInterface::initTestCase()
{
    QVERIFY(m_root.mkpath(projectDir));
    QVERIFY(writeResult(QStringLiteral("Fiber_A.000001"), 30));
    QVERIFY(writeResult(QStringLiteral("Fiber_B.000001"), 20));
    QVERIFY(writeResult(QStringLiteral("Fiber_C.000001"), 10));
    // The service process inherits the instrument root.
    QVERIFY(m_app.start(QStringLiteral(COMPONENTSERVICE_PATH), appService));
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

    QTest::newRow("AZ")   << "AZ"   << QStringList{"Fiber_A.000001", "Fiber_B.000001", "Fiber_C.000001"};
    QTest::newRow("ZA")   << "ZA"   << QStringList{"Fiber_C.000001", "Fiber_B.000001", "Fiber_A.000001"};
    QTest::newRow("Time") << "Time" << QStringList{"Fiber_A.000001", "Fiber_B.000001", "Fiber_C.000001"};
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
                Q_UNUSED(list); // the list's text is the serving process's own
                seen << QStringLiteral("setupChanged %1 %2 %3").arg(action).arg(index).arg(count);
            });

    QVERIFY(proxy.setSortOrder(order).isValid());
    QCOMPARE(proxy.getSortOrder().value(), order);
    QCOMPARE(proxy.getValues().value(), entries);
    QCOMPARE(proxy.count().value(), entries.size());
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen, (QStringList{"sortOrderChanged " + order, "setupChanged update 0 0"}));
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
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(order.count(), 1);
    QCOMPARE(order.at(0).at(0).toString(), QStringLiteral("RevTime"));
    const QVariantList update = changed.last();
    QCOMPARE(update.at(0).toString(), QStringLiteral("update"));
    QCOMPARE(proxy.getValues().value(), (QStringList{"Fiber_C.000001", "Fiber_B.000001", "Fiber_A.000001"}));
}

void tst_StorageElemsMapInterface::addedEntry_followsList()
{
    StorageElemsMapInterface proxy(appService, storagePath, bus());
    QSignalSpy changed(&proxy, &StorageElemsMapInterface::setupChanged);
    QVERIFY(writeResult(QStringLiteral("Fiber_D.000001"), 0));
    QDBusInterface control(appService, QStringLiteral("/TEST_CTRL"), QStringLiteral("com.norv.wyx.TestControl"), bus());
    QCOMPARE(control.call(QStringLiteral("rescanStorage")).type(), QDBusMessage::ReplyMessage);
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.at(0), (QVariantList{"add", 0, 1, QStringList{"Fiber_D.000001"}}));
    QCOMPARE(proxy.count().value(), proxy.getValues().value().size());
    QCOMPARE(proxy.getValues().value().first(), QStringLiteral("Fiber_D.000001"));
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
