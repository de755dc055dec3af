#include "dbusconnector.h"
#include "messagecapture.h"
#include "resultintarrayinterface.h"
#include "resultvararrayinterface.h"
#include "servicefixture.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QtTest>

namespace {
const QString appService = QStringLiteral("com.norv.wyx.app.testapp");
const QString absentService = QStringLiteral("com.norv.wyx.app.absent");

QDateTime stamp(int second) { return QDateTime(QDate(2024, 5, 17), QTime(10, 20, second), Qt::UTC); }

QString failureTail(const QString &path)
{
    return QStringLiteral(" \"%1\"  /  \"%2\"  / Error: \"The name %1 was not provided by any .service files\"")
        .arg(absentService, path);
}
}

class tst_ArrayResultInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void intArray_valuesAndText_data();
    void intArray_valuesAndText();
    void intArray_absentService();
    void varArray_compositeLayout();
    void varArray_elementsAndLimits();
    void varArray_absentService();

private:
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    ServiceProcess m_app;
};

void tst_ArrayResultInterfaces::initTestCase()
{
    QVERIFY(m_app.start(QStringLiteral(TESTSERVICE_PATH), appService));
}

void tst_ArrayResultInterfaces::cleanupTestCase()
{
    m_app.stop();
    DBusConnector::releaseInstance();
}

void tst_ArrayResultInterfaces::intArray_valuesAndText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("text");

    QTest::newRow("three") << "/RES_IARR"       << QVariantList{3, -1, 40} << "3,-1,40";
    QTest::newRow("empty") << "/RES_IARR_EMPTY" << QVariantList()          << "";
}

void tst_ArrayResultInterfaces::intArray_valuesAndText()
{
    QFETCH(QString, path);
    QFETCH(QVariantList, values);
    QFETCH(QString, text);

    ResultIntArrayInterface proxy(appService, path, bus());
    MessageCapture log;
    const QVariantList got = proxy.getValues();
    QCOMPARE(got, values);
    for (const QVariant &value : got)
        QCOMPARE(value.userType(), int(QMetaType::Int));
    QCOMPARE(proxy.getString(), text);
    QCOMPARE(proxy.size().value(), values.size());
    QCOMPARE(proxy.getResultStatus().value(), 1);
    QCOMPARE(proxy.getTimeStamp().value(), stamp(30));
    QVERIFY(log.messages().isEmpty());
}

void tst_ArrayResultInterfaces::intArray_absentService()
{
    ResultIntArrayInterface proxy(absentService, QStringLiteral("/RES_IARR"), bus());
    MessageCapture log;
    QDBusReply<int> size = proxy.size();
    QVERIFY(!size.isValid());
    QCOMPARE(size.value(), 0);
    QVERIFY(!proxy.getTimeStamp().value().isValid());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(proxy.getValues(), QVariantList());
    QCOMPARE(proxy.getString(), QString());
    QCOMPARE(log.messages(), (QStringList{"ResultIntArrayInterface::getValues(): " + failureTail("/RES_IARR"),
                                          "ResultIntArrayInterface::getString(): " + failureTail("/RES_IARR")}));
}

void tst_ArrayResultInterfaces::varArray_compositeLayout()
{
    ResultVarArrayInterface proxy(appService, QStringLiteral("/RES_VARR"), bus());
    const QVariantList comp = proxy.getValueComp();
    QCOMPARE(comp.size(), 28);
    QCOMPARE(comp.at(0), QVariant(QStringLiteral("double")));
    QCOMPARE(comp.at(1), QVariant(12));
    QCOMPARE(comp.mid(2, 12), proxy.getValues());
    QVariantList statuses;
    for (int code : proxy.getValuesStatus())
        statuses << code;
    QCOMPARE(comp.mid(14, 12), statuses);
    QCOMPARE(comp.at(26), QVariant(2));
    // The time stamp stays the bus's undecoded date-time structure.
    QCOMPARE(comp.at(27).userType(), qMetaTypeId<QDBusArgument>());
    QCOMPARE(qdbus_cast<QDateTime>(comp.at(27).value<QDBusArgument>()), stamp(31));
}

void tst_ArrayResultInterfaces::varArray_elementsAndLimits()
{
    ResultVarArrayInterface proxy(appService, QStringLiteral("/RES_VARR"), bus());
    const QList<int> statuses = proxy.getValuesStatus();
    QCOMPARE(statuses.size(), 12);
    QCOMPARE(statuses.count(1), 10);
    QCOMPARE(statuses.at(3), 2);
    QCOMPARE(proxy.getValue(4), QVariant(-24.0));
    QCOMPARE(proxy.getValueStatus(7), 2);
    QCOMPARE(proxy.getValue(12), QVariant(QStringLiteral("Item not in map!"))); // passed on as answered
    QCOMPARE(proxy.getLowerLimit(), QVariant(-25.0));
    QCOMPARE(proxy.getUpperLimit(), QVariant(-5.0));
    QCOMPARE(proxy.size().value(), 12);
    QCOMPARE(proxy.getResultStatus().value(), 2);
    QCOMPARE(proxy.getTimeStamp().value(), stamp(31));

    ResultVarArrayInterface noLimits(appService, QStringLiteral("/RES_VARR_NOLIMIT"), bus());
    QCOMPARE(noLimits.getLowerLimit(), QVariant(QStringLiteral("Invalid type!")));
}

void tst_ArrayResultInterfaces::varArray_absentService()
{
    const QString path = QStringLiteral("/RES_VARR");
    ResultVarArrayInterface proxy(absentService, path, bus());
    MessageCapture log;
    QCOMPARE(proxy.getValues(), QVariantList());
    QCOMPARE(proxy.getValuesStatus(), QList<int>());
    QCOMPARE(proxy.getValueComp(), QVariantList());
    QVERIFY(!proxy.getValue(0).isValid());
    QCOMPARE(proxy.getValueStatus(0), 0);
    QVERIFY(!proxy.getLowerLimit().isValid());
    QVERIFY(!proxy.getUpperLimit().isValid());
    QVERIFY(!proxy.size().isValid());
    QCOMPARE(log.messages(), (QStringList{"ResultVarArrayInterface::getValues(): " + failureTail(path),
                                          "ResultVarArrayInterface::getValuesStatus(): " + failureTail(path),
                                          "ResultVarArrayInterface::getValueComp()" + failureTail(path),
                                          "ResultVarArrayInterface::getValue(): " + failureTail(path),
                                          "ResultVarArrayInterface::getValueStatus(): " + failureTail(path),
                                          "ResultVarArrayInterface::getLowerLimit(): " + failureTail(path),
                                          "ResultVarArrayInterface::getUpperLimit(): " + failureTail(path)}));
}

QTEST_GUILESS_MAIN(tst_ArrayResultInterfaces)
#include "tst_arrayresultinterfaces.moc"
