#include "dbusconnector.h"
#include "messagecapture.h"
#include "resultboolinterface.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"
#include "servicefixture.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTest>

#include <functional>

namespace {
// The time stamp of a composite list arrives undecoded; this decodes it.
QDateTime timeOf(const QVariant &element)
{
    if (element.userType() != qMetaTypeId<QDBusArgument>())
        return QDateTime();
    return qdbus_cast<QDateTime>(element.value<QDBusArgument>());
}
}

class tst_ResultInterfaces : public ComponentServiceTestCase
{
    Q_OBJECT

public:
    tst_ResultInterfaces()
        : ComponentServiceTestCase(appService)
    {
    }

private slots:
    void composite_absentServiceLogsOneLine_data();
    void composite_absentServiceLogsOneLine();
    void replyStyle_absentServiceIsSilent();
    void intResult_valueAboveUpperLimit();
    void intResult_minMaxRecord();
    void doubleResult_underRange();
    void boolResult_fixedLimitsAndMinMax();
    void enumResult_indexTextStatusTime();

private:
    void setResult(const QString &path, const QVariant &value, int second);
};

void tst_ResultInterfaces::setResult(const QString &path, const QVariant &value, int second)
{
    QDBusInterface control(appService, QStringLiteral("/TEST_CTRL"), QStringLiteral("com.norv.wyx.TestControl"), bus());
    QDBusReply<bool> answer = control.call(QStringLiteral("setResult"), path, QVariant::fromValue(QDBusVariant(value)), second);
    QVERIFY(answer.isValid());
    QVERIFY(answer.value());
}

void tst_ResultInterfaces::composite_absentServiceLogsOneLine_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("lineStart"); // what the line holds before the service

    for (const char *cls : {"ResultIntInterface", "ResultDoubleInterface", "ResultBoolInterface"}) {
        for (const char *method : {"getValueComp", "getMinValueComp", "getMaxValueComp",
                                   "getStringComp", "getMinStringComp", "getMaxStringComp"}) {
            const QString name = QStringLiteral("%1::%2").arg(cls, method);
            QTest::newRow(qPrintable(name)) << name << QStringLiteral("\"%1::\" %2():  ").arg(cls, method);
        }
    }
    QTest::newRow("ResultEnumInterface::getValueComp")
        << "ResultEnumInterface::getValueComp" << "ResultEnumInterface::getValueComp():  ";
}

void tst_ResultInterfaces::composite_absentServiceLogsOneLine()
{
    QFETCH(QString, method);
    QFETCH(QString, lineStart);

    const QString path = QStringLiteral("/FQM_PERC");
    ResultIntInterface intProxy(absentService, path, bus());
    ResultDoubleInterface doubleProxy(absentService, path, bus());
    ResultBoolInterface boolProxy(absentService, path, bus());
    ResultEnumInterface enumProxy(absentService, path, bus());
    const QHash<QString, std::function<QVariantList()>> calls{
        {"ResultIntInterface::getValueComp", [&] { return intProxy.getValueComp(); }},
        {"ResultIntInterface::getMinValueComp", [&] { return intProxy.getMinValueComp(); }},
        {"ResultIntInterface::getMaxValueComp", [&] { return intProxy.getMaxValueComp(); }},
        {"ResultIntInterface::getStringComp", [&] { return intProxy.getStringComp(); }},
        {"ResultIntInterface::getMinStringComp", [&] { return intProxy.getMinStringComp(); }},
        {"ResultIntInterface::getMaxStringComp", [&] { return intProxy.getMaxStringComp(); }},
        {"ResultDoubleInterface::getValueComp", [&] { return doubleProxy.getValueComp(); }},
        {"ResultDoubleInterface::getMinValueComp", [&] { return doubleProxy.getMinValueComp(); }},
        {"ResultDoubleInterface::getMaxValueComp", [&] { return doubleProxy.getMaxValueComp(); }},
        {"ResultDoubleInterface::getStringComp", [&] { return doubleProxy.getStringComp(); }},
        {"ResultDoubleInterface::getMinStringComp", [&] { return doubleProxy.getMinStringComp(); }},
        {"ResultDoubleInterface::getMaxStringComp", [&] { return doubleProxy.getMaxStringComp(); }},
        {"ResultBoolInterface::getValueComp", [&] { return boolProxy.getValueComp(); }},
        {"ResultBoolInterface::getMinValueComp", [&] { return boolProxy.getMinValueComp(); }},
        {"ResultBoolInterface::getMaxValueComp", [&] { return boolProxy.getMaxValueComp(); }},
        {"ResultBoolInterface::getStringComp", [&] { return boolProxy.getStringComp(); }},
        {"ResultBoolInterface::getMinStringComp", [&] { return boolProxy.getMinStringComp(); }},
        {"ResultBoolInterface::getMaxStringComp", [&] { return boolProxy.getMaxStringComp(); }},
        {"ResultEnumInterface::getValueComp", [&] { return enumProxy.getValueComp(); }},
    };
    QVERIFY(calls.contains(method));

    MessageCapture log;
    QVERIFY(calls.value(method)().isEmpty());
    const QStringList lines = log.messages();
    QCOMPARE(lines.size(), 1);
    const QString expectedTail = QStringLiteral("\"%1\"  /  \"%2\"  / Error: \"The name %1 was not provided by any .service files\"")
                                     .arg(absentService, path);
    QCOMPARE(lines.at(0), lineStart + expectedTail);
}

void tst_ResultInterfaces::replyStyle_absentServiceIsSilent()
{
    ResultIntInterface intProxy(absentService, QStringLiteral("/RES_INT"), bus());
    ResultDoubleInterface doubleProxy(absentService, QStringLiteral("/RES_DBL"), bus());
    ResultEnumInterface enumProxy(absentService, QStringLiteral("/RES_ENUM"), bus());
    MessageCapture log;
    QDBusReply<int> intValue = intProxy.getValue();
    QVERIFY(!intValue.isValid());
    QCOMPARE(intValue.value(), 0);
    QDBusReply<double> doubleValue = doubleProxy.getUpperLimit();
    QVERIFY(!doubleValue.isValid());
    QCOMPARE(doubleValue.value(), 0.0);
    QVERIFY(!enumProxy.getString().isValid());
    QVERIFY(enumProxy.getString().value().isEmpty());
    QVERIFY(!intProxy.resetMinMaxValues().isValid());
    QVERIFY(log.messages().isEmpty());
}

void tst_ResultInterfaces::intResult_valueAboveUpperLimit()
{
    setResult(QStringLiteral("/RES_INT"), 150, 5);
    ResultIntInterface proxy(appService, QStringLiteral("/RES_INT"), bus());
    QCOMPARE(proxy.getLowerLimit().value(), 0);
    QCOMPARE(proxy.getUpperLimit().value(), 100);
    QCOMPARE(proxy.getValue().value(), 150);
    QCOMPARE(proxy.getString().value(), QStringLiteral("150"));

    const QVariantList comp = proxy.getValueComp();
    QCOMPARE(comp.size(), 3);
    QCOMPARE(comp.at(0), QVariant(150));
    QCOMPARE(comp.at(1), QVariant(3));
    // The time stamp is handed on as the bus delivered it, not as a date-time.
    QCOMPARE(comp.at(2).userType(), qMetaTypeId<QDBusArgument>());
    QCOMPARE(timeOf(comp.at(2)), stamp(5));

    const QVariantList text = proxy.getStringComp();
    QCOMPARE(text.size(), 3);
    QCOMPARE(text.at(0), QVariant(QStringLiteral("150")));
    QCOMPARE(text.at(1), QVariant(3));
    QCOMPARE(timeOf(text.at(2)), stamp(5));
}

void tst_ResultInterfaces::intResult_minMaxRecord()
{
    ResultIntInterface proxy(appService, QStringLiteral("/RES_INT"), bus());
    QVERIFY(proxy.resetMinMaxValues().isValid());
    QCOMPARE(proxy.getMinValue().value(), 100); // upper limit until a value is set
    QCOMPARE(proxy.getMaxValue().value(), 0);
    QCOMPARE(proxy.getMinValueComp().value(1), QVariant(0));

    QVERIFY(proxy.stopMinMaxEval().isValid());
    setResult(QStringLiteral("/RES_INT"), 50, 8);
    QCOMPARE(proxy.getMinValue().value(), 100);
    QVERIFY(proxy.continueMinMaxEval().isValid());
    setResult(QStringLiteral("/RES_INT"), 40, 9);
    setResult(QStringLiteral("/RES_INT"), 120, 10);
    setResult(QStringLiteral("/RES_INT"), 60, 11);

    const QVariantList min = proxy.getMinValueComp();
    QCOMPARE(min.mid(0, 2), (QVariantList{40, 1}));
    QCOMPARE(timeOf(min.at(2)), stamp(9));
    const QVariantList max = proxy.getMaxValueComp();
    QCOMPARE(max.mid(0, 2), (QVariantList{120, 3}));
    QCOMPARE(timeOf(max.at(2)), stamp(10));
    QCOMPARE(proxy.getMinString().value(), QStringLiteral("40"));
    QCOMPARE(proxy.getMaxString().value(), QStringLiteral("120"));
    QCOMPARE(proxy.getMinStringComp().mid(0, 2), (QVariantList{QStringLiteral("40"), 1}));
    QCOMPARE(proxy.getMaxStringComp().mid(0, 2), (QVariantList{QStringLiteral("120"), 3}));
}

void tst_ResultInterfaces::doubleResult_underRange()
{
    setResult(QStringLiteral("/RES_DBL"), -60.5, 12);
    ResultDoubleInterface proxy(appService, QStringLiteral("/RES_DBL"), bus());
    QCOMPARE(proxy.getValue().value(), -60.5);
    QCOMPARE(proxy.getLowerLimit().value(), -50.0);
    const QVariantList comp = proxy.getValueComp();
    QCOMPARE(comp.size(), 3);
    QCOMPARE(comp.at(0), QVariant(-60.5));
    QCOMPARE(comp.at(1), QVariant(2));
    QCOMPARE(timeOf(comp.at(2)), stamp(12));
    QCOMPARE(proxy.getStringComp().value(0), QVariant(QStringLiteral("-60.5")));
    QCOMPARE(proxy.getMinValueComp().mid(0, 2), (QVariantList{-60.5, 2}));
}

void tst_ResultInterfaces::boolResult_fixedLimitsAndMinMax()
{
    ResultBoolInterface proxy(appService, QStringLiteral("/RES_BOOL"), bus());
    QDBusReply<bool> lower = proxy.getLowerLimit();
    QDBusReply<bool> upper = proxy.getUpperLimit();
    QVERIFY(lower.isValid() && upper.isValid());
    QCOMPARE(lower.value(), false);
    QCOMPARE(upper.value(), true);

    setResult(QStringLiteral("/RES_BOOL"), true, 20);
    QCOMPARE(proxy.getString().value(), QStringLiteral("TRUE"));
    QCOMPARE(proxy.getMinValue().value(), false);
    QCOMPARE(proxy.getMaxValue().value(), true);
    QCOMPARE(proxy.getMaxStringComp().mid(0, 2), (QVariantList{QStringLiteral("TRUE"), 1}));
    QCOMPARE(proxy.getMinStringComp().mid(0, 2), (QVariantList{QStringLiteral("FALSE"), 0}));
    QCOMPARE(proxy.getValueComp().mid(0, 2), (QVariantList{true, 1}));
}

void tst_ResultInterfaces::enumResult_indexTextStatusTime()
{
    setResult(QStringLiteral("/RES_ENUM"), 2, 7);
    ResultEnumInterface proxy(appService, QStringLiteral("/RES_ENUM"), bus());
    QCOMPARE(proxy.getValue().value(), 2);
    QCOMPARE(proxy.getString().value(), QStringLiteral("C"));
    const QVariantList comp = proxy.getValueComp();
    QCOMPARE(comp.size(), 4);
    QCOMPARE(comp.mid(0, 3), (QVariantList{2, QStringLiteral("C"), 1}));
    QCOMPARE(timeOf(comp.at(3)), stamp(7));
}

QTEST_GUILESS_MAIN(tst_ResultInterfaces)
#include "tst_resultinterfaces.moc"
