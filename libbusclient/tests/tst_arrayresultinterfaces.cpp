#include "dbusconnector.h"
#include "messagecapture.h"
#include "resultintarrayinterface.h"
#include "resultvararrayinterface.h"
#include "servicefixture.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QTest>

// appService: the framework's own array results; peerService: a stand-in variable array that
// answers the element statuses as a list of variants.
namespace {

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
    void varArray_statusListAsVariants();
    void varArray_absentService();

private:
    void control(const QString &method, const QString &path, const QVariantList &values, int second);
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    ServiceProcess m_app;
    ServiceProcess m_peer;
};

void tst_ArrayResultInterfaces::initTestCase()
{
    QVERIFY(m_app.start(QStringLiteral(COMPONENTSERVICE_PATH), appService));
    QVERIFY(m_peer.start(QStringLiteral(TESTSERVICE_PATH), peerService));
    control(QStringLiteral("setIntArray"), QStringLiteral("/RES_IARR"), {3, -1, 40}, 30);
    control(QStringLiteral("setIntArray"), QStringLiteral("/RES_IARR_EMPTY"), {}, 30);
    // Limits -25 .. -5: the elements -26 and below are under range.
    QVariantList values;
    for (int i = 0; i < 12; ++i)
        values << -20.0 - i;
    control(QStringLiteral("setVarArray"), QStringLiteral("/RES_VARR"), values, 31);
    control(QStringLiteral("setVarArray"), QStringLiteral("/RES_VARR_NOLIMIT"), values, 31);
}

void tst_ArrayResultInterfaces::control(const QString &method, const QString &path,
                                        const QVariantList &values, int second)
{
    QDBusInterface ctrl(appService, QStringLiteral("/TEST_CTRL"), QStringLiteral("com.norv.wyx.TestControl"), bus());
    QDBusReply<bool> reply = ctrl.call(method, path, QVariant(values), second);
    QVERIFY2(reply.isValid() && reply.value(), qPrintable(method + QLatin1Char(' ') + path));
}

void tst_ArrayResultInterfaces::cleanupTestCase()
{
    m_app.stop();
    m_peer.stop();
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
    QCOMPARE(comp.at(26), QVariant(1));
    // The time stamp stays the bus's undecoded date-time structure.
    QCOMPARE(comp.at(27).userType(), qMetaTypeId<QDBusArgument>());
    QCOMPARE(qdbus_cast<QDateTime>(comp.at(27).value<QDBusArgument>()), stamp(31));
}

void tst_ArrayResultInterfaces::varArray_elementsAndLimits()
{
    ResultVarArrayInterface proxy(appService, QStringLiteral("/RES_VARR"), bus());
    MessageCapture log;
    const QList<int> statuses = proxy.getValuesStatus();
    QCOMPARE(statuses, (QList<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
    QCOMPARE(proxy.getValue(4), QVariant(-24.0));
    QCOMPARE(proxy.getValueStatus(7), 2);
    QCOMPARE(proxy.getValueStatus(0), 1);
    QCOMPARE(proxy.getLowerLimit(), QVariant(-25.0));
    QCOMPARE(proxy.getUpperLimit(), QVariant(-5.0));
    QCOMPARE(proxy.size().value(), 12);
    QCOMPARE(proxy.getResultStatus().value(), 1);
    QCOMPARE(proxy.getTimeStamp().value(), stamp(31));

    ResultVarArrayInterface noLimits(appService, QStringLiteral("/RES_VARR_NOLIMIT"), bus());
    QCOMPARE(noLimits.getLowerLimit(), QVariant(QStringLiteral("Invalid type!")));
    QCOMPARE(noLimits.getValuesStatus(), QList<int>() << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1);
    QVERIFY(log.messages().isEmpty());
}

void tst_ArrayResultInterfaces::varArray_statusListAsVariants()
{
    ResultVarArrayInterface proxy(peerService, QStringLiteral("/RES_VARR"), bus());
    const QList<int> statuses = proxy.getValuesStatus();
    QCOMPARE(statuses.size(), 12);
    QCOMPARE(statuses.count(1), 10);
    QCOMPARE(statuses.at(3), 2);
    QCOMPARE(statuses.at(7), 2);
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
