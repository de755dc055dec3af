#include "componenttestsupport.h"
#include "measapp.h"
#include "messagecapture.h"
#include "resultintarray.h"
#include "resultvararray.h"

#include <QTest>

class tst_ResultArrays : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void intArray_refusesBadInput();
    void intArray_doubleBuffer();
    void intArray_texts();
    void intArray_bus();
    void varArray_statuses();
    void varArray_validation_data();
    void varArray_validation();
    void varArray_partialChanges();
    void varArray_invalidate();
    void varArray_limits();
    void varArray_texts();
    void varArray_bus();

private:
    QDateTime saved;
    const QDateTime tick{QDate(2015, 3, 12), QTime(10, 20, 30)};
    static QVector<QVariant> d3(double a, double b, double c) { return {a, b, c}; }
};

void tst_ResultArrays::init()
{
    saved = MeasApp::measTimestamp;
    MeasApp::measTimestamp = tick;
}

void tst_ResultArrays::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    MeasApp::measTimestamp = saved;
}

void tst_ResultArrays::intArray_refusesBadInput()
{
    ComponentFixture f;
    ResultIntArray *a = new ResultIntArray("/ADC", 4);
    QVERIFY(!a->setValue(7, 4));
    QVERIFY(!a->setValue(7, -1));
    QVector<int> three{1, 2, 3};
    QVERIFY(!a->setValues(three));
    QCOMPARE(a->getValues(), QList<QVariant>() << 0 << 0 << 0 << 0);
    QCOMPARE(a->getResultStatus(), 0);
    QCOMPARE(a->size(), 4);
    QCOMPARE(a->getType(), QString("IntArray"));
}

void tst_ResultArrays::intArray_doubleBuffer()
{
    ComponentFixture f;
    ResultIntArray *a = new ResultIntArray("/ADC", 4);
    QVERIFY(a->setValue(5, 0));
    QCOMPARE(a->getValues().at(0), QVariant(0));  // not published yet
    a->terminateWrite();
    QCOMPARE(a->getValues().at(0), QVariant(5));
    QCOMPARE(a->getResultStatus(), 1);
    a->setValue(6, 1);
    a->terminateWrite();
    QCOMPARE(a->getValues(), QList<QVariant>() << 0 << 6 << 0 << 0);  // position 0 from two cycles back
    a->terminateWrite();  // no write in between: the older cycle again
    QCOMPARE(a->getValues(), QList<QVariant>() << 5 << 0 << 0 << 0);
    ResultComponentManager::getInstance()->makeResultsInvalid();
    QCOMPARE(a->getResultStatus(), 0);
}

void tst_ResultArrays::intArray_texts()
{
    ComponentFixture f;
    ResultIntArray *a = new ResultIntArray("/A", 3);
    QVector<int> v{1, -2, 3};
    a->setValues(v);
    a->terminateWrite();
    QCOMPARE(a->getString(), QString("1,-2,3"));
    ResultIntArray *two = new ResultIntArray("/B", 2);
    QVector<int> w{1, 2};
    two->setValues(w);
    two->terminateWrite();
    QCOMPARE(two->getValueComp(), QList<QVariant>() << 2 << 2 << 1 << 2 << 1 << tick);
    QCOMPARE(two->getResultDataAsString(), QString("2,2,1,2,1,2015-03-12T10:20:30"));
    ResultIntArray *none = new ResultIntArray("/C", 0);
    QCOMPARE(none->getString(), QString());
}

void tst_ResultArrays::intArray_bus()
{
    ComponentFixture f;
    ResultIntArray *a = new ResultIntArray("/ADC", 2);
    QVector<int> v{7, 8};
    a->setValues(v);
    a->terminateWrite();
    BusClient client;
    QCOMPARE(client.list("/ADC", "getValues"), QList<QVariant>() << 7 << 8);
    QCOMPARE(client.value("/ADC", "getString"), QVariant(QString("7,8")));
    QCOMPARE(client.value("/ADC", "size"), QVariant(2));
    QCOMPARE(client.call("/ADC", "getTimeStamp").signature(), QString("((iii)(iiii)i)"));
    QCOMPARE(client.call("/ADC", "getValueComp").type(), QDBusMessage::ErrorMessage);
}

void tst_ResultArrays::varArray_statuses()
{
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/MPO_POW", 0.0, 3, -10.0, 10.0);
    QVector<QVariant> v = d3(1.0, 20.0, -20.0);
    QVERIFY(a->setValues(v));
    QCOMPARE(a->getValuesStatus(), (QList<ResultComponent::ResultStatus>{
                                       ResultComponent::IN_RANGE, ResultComponent::OVER_RANGE,
                                       ResultComponent::UNDER_RANGE}));
    QCOMPARE(a->getResultStatus(), 1);
    QCOMPARE(a->getValueStatus(1), 3);
    QVERIFY(!a->getValue(3).isValid());
    QVERIFY(!a->getValue(-1).isValid());
    QCOMPARE(a->getValueStatus(7), 0);
    a->setResultStatus(ResultComponent::UNDER_RANGE);
    QCOMPARE(a->getValueStatus(0), 1);
    ResultComponentManager::getInstance()->makeResultsInvalid();
    QCOMPARE(a->getValueStatus(0), 0);
    QCOMPARE(a->getValue(1), QVariant(20.0));
}

void tst_ResultArrays::varArray_validation_data()
{
    QTest::addColumn<QVector<QVariant>>("vec");
    QTest::addColumn<QString>("message");
    QTest::newRow("size") << QVector<QVariant>{1.0, 2.0}
                          << "ResultVarArray: Size mismatch in given vector. Expected 3  / available:  2";
    QTest::newRow("type") << QVector<QVariant>{1.0, 2, 3.0}
                          << "ResultVarArray: Type mismatch in given vector";
}

void tst_ResultArrays::varArray_validation()
{
    QFETCH(QVector<QVariant>, vec);
    QFETCH(QString, message);
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/A", 0.0, 3, -10.0, 10.0);
    MeasApp::measTimestamp = tick.addSecs(9);
    MessageCapture capture;
    QVERIFY(!a->setValues(vec));
    QVERIFY(capture.messages().first().startsWith(message));
    QCOMPARE(a->getValueComp().last(), QVariant(tick));  // time stamp untouched
}

void tst_ResultArrays::varArray_partialChanges()
{
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/A", 0.0, 3, -10.0, 10.0);
    QVector<QVariant> v = d3(1.0, 2.0, 3.0);
    QList<int> one{1};
    QVERIFY(a->setValues(v, one));
    QCOMPARE(a->getValues(), QList<QVariant>() << 1.0 << 0.0 << 3.0);
    QCOMPARE(a->getValueStatus(1), 0);
    QVector<QVariant> w = d3(7.0, 8.0, 9.0);
    QList<int> two{2};
    QVERIFY(a->changeValues(w, two));
    QCOMPARE(a->getValues(), QList<QVariant>() << 1.0 << 0.0 << 9.0);
    MessageCapture capture;
    QList<int> outside{3};
    QVERIFY(!a->changeValues(w, outside));
    QList<int> four{0, 1, 2, 0};
    QVERIFY(!a->changeValues(w, four));
    QCOMPARE(capture.messages(), QStringList()
                                     << "ResultVarArray: Number of invalid positions  1"
                                     << "ResultVarArray: Number of invalid positions  1");
}

void tst_ResultArrays::varArray_invalidate()
{
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/A", 0.0, 3, -10.0, 10.0);
    QVector<QVariant> v = d3(1.0, 2.0, 3.0);
    a->setValues(v);
    QList<int> first{0};
    QVERIFY(a->invalidateValues(first));
    QCOMPARE(a->getResultStatus(), 1);
    QList<int> repeated{0, 0, 1};
    QVERIFY(a->invalidateValues(repeated));
    QCOMPARE(a->getResultStatus(), 0);
    MeasApp::measTimestamp = tick.addSecs(3);
    QList<int> none;
    QVERIFY(a->invalidateValues(none));
    QCOMPARE(a->getValueComp().last(), QVariant(tick.addSecs(3)));
}

void tst_ResultArrays::varArray_limits()
{
    ComponentFixture f;
    ResultVarArray *noLimits = new ResultVarArray("/A", 0.0, 2, QVariant(), QVariant());
    QVector<QVariant> v{100.0, -100.0};
    noLimits->setValues(v);
    QCOMPARE(noLimits->getValueStatus(0), 1);
    ResultVarArray *intLimits = new ResultVarArray("/B", 0.0, 2, -1, 1);
    intLimits->setValues(v);
    QCOMPARE(intLimits->getValueStatus(1), 1);
    ResultVarArray *ints = new ResultVarArray("/C", 0, 2, 0, 10);
    QVector<QVariant> iv{5, 11};
    ints->setValues(iv);
    QCOMPARE(ints->getValueStatus(1), 3);
    ints->setUpperLimit(20);  // judged again only with the next change
    QCOMPARE(ints->getValueStatus(1), 3);
}

void tst_ResultArrays::varArray_texts()
{
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/A", 0.0, 2, -10.0, 10.0);
    QVector<QVariant> v{1.5, 20.0};
    a->setValues(v);
    QCOMPARE(a->getResultDataAsString(), QString("1.5,1,20,3"));
    QCOMPARE(a->getValueComp(),
             QList<QVariant>() << QString("double") << 2 << 1.5 << 20.0 << 1 << 3 << 1 << tick);
    QVector<QVariant> neg{0.5, -0.0001};
    a->setValues(neg);
    QVERIFY(a->hasNegativeValues());
    ResultVarArray *texts = new ResultVarArray("/T", QString(""), 1, QVariant(), QVariant());
    MessageCapture capture;
    QVERIFY(!texts->hasNegativeValues());
    QCOMPARE(capture.messages(), QStringList() << "No detection of negative values implemented "
                                                  "for:  \"/T\"  / Type:  QString");
}

void tst_ResultArrays::varArray_bus()
{
    ComponentFixture f;
    ResultVarArray *a = new ResultVarArray("/MPO_POW", 0.0, 2, QVariant(), QVariant());
    QVector<QVariant> v{1.5, 2.5};
    a->setValues(v);
    BusClient client;
    QCOMPARE(client.value("/MPO_POW", "getValue", {1}), QVariant(2.5));
    QCOMPARE(client.value("/MPO_POW", "getValue", {5}), QVariant(QString("Item not in map!")));
    QCOMPARE(client.value("/MPO_POW", "getLowerLimit"), QVariant(QString("Invalid type!")));
    const QDBusMessage statuses = client.call("/MPO_POW", "getValuesStatus");
    QCOMPARE(statuses.signature(), QString("ai"));
    QCOMPARE(client.list("/MPO_POW", "getValues"), QList<QVariant>() << 1.5 << 2.5);
    QCOMPARE(client.value("/MPO_POW", "size"), QVariant(2));
}

QTEST_MAIN(tst_ResultArrays)
#include "tst_resultarrays.moc"
