#include "componenttestsupport.h"
#include "measapp.h"
#include "messagecapture.h"
#include "resultbool.h"
#include "tempinstrumentroot.h"

#include <QTest>
#include <QPointer>

class tst_ResultComponent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setResultStatus_overloads();
    void registry_basics();
    void registry_makeResultsInvalid();
    void registry_storeOverviewFile();
    void bool_newResult();
    void bool_minMaxRecords();
    void bool_resultDataAsString();
    void bool_bus();

private:
    QDateTime savedStamp;
};

void tst_ResultComponent::init()
{
    savedStamp = MeasApp::measTimestamp;
}

void tst_ResultComponent::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    MeasApp::measTimestamp = savedStamp;
}

void tst_ResultComponent::setResultStatus_overloads()
{
    ComponentFixture f;
    ResultBool *r = new ResultBool("/R");
    r->setResultStatus(5);
    QCOMPARE(r->getStatus(), ResultComponent::INVALID);
    r->setResultStatus(2);
    QCOMPARE(r->getStatus(), ResultComponent::UNDER_RANGE);
    r->setResultStatus(ResultComponent::ResultStatus(5));
    QCOMPARE(int(r->getStatus()), 5);
    QCOMPARE(ResultComponent::getResultStatusAsString(r->getStatus()), QString("Unknown"));
    QCOMPARE(ResultComponent::getResultStatusAsString(ResultComponent::OVER_RANGE),
             QString("OverRange"));
}

void tst_ResultComponent::registry_basics()
{
    ComponentFixture f;
    auto *reg = ResultComponentManager::getInstance();
    QCOMPARE(reg->getResultComponentInfo(), QString(""));
    reg->makeResultsInvalid();  // empty: nothing
    ResultBool *first = new ResultBool("/TEST_RSLT");
    MessageCapture capture;
    ResultBool *second = new ResultBool("/TEST_RSLT");
    new ResultBool("/FIB_OK");
    QCOMPARE(reg->getResultItemPtr("/TEST_RSLT"), first);
    QCOMPARE(reg->getResultComponentInfo(), QString("/FIB_OK,r_Bool,/TEST_RSLT,r_Bool"));
    QCOMPARE(reg->getHWDriverInterface(), &f.driver);
    delete second;
    QPointer<ResultBool> p = first;
    ResultComponentManager::releaseInstance();
    QVERIFY(p.isNull());
}

void tst_ResultComponent::registry_makeResultsInvalid()
{
    ComponentFixture f;
    ResultBool *a = new ResultBool("/A");
    ResultBool *b = new ResultBool("/B");
    a->setValue(true);
    b->setValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
    QCOMPARE(a->getStatus(), ResultComponent::INVALID);
    QCOMPARE(b->getStatus(), ResultComponent::INVALID);
}

void tst_ResultComponent::registry_storeOverviewFile()
{
    TempInstrumentRoot root;
    ComponentFixture f;
    const QString path = root.path("/var/tmp/results.xml");
    root.mkpath("/var/tmp");
    ResultComponentManager::getInstance()->store(path);
    QCOMPARE(root.readFile("/var/tmp/results.xml"),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    new ResultBool("/B");
    new ResultBool("/A");
    ResultComponentManager::getInstance()->store(path);
    QCOMPARE(root.readFile("/var/tmp/results.xml"),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<Results>\n"
                        "    <ResultObject>/A</ResultObject>\n"
                        "    <Value>Not yet implemented</Value>\n"
                        "</Results>\n"
                        "<Results>\n"
                        "    <ResultObject>/B</ResultObject>\n"
                        "    <Value>Not yet implemented</Value>\n"
                        "</Results>\n"));
}

void tst_ResultComponent::bool_newResult()
{
    ComponentFixture f;
    MeasApp::measTimestamp = QDateTime(QDate(2015, 3, 12), QTime(10, 20, 30));
    ResultBool *r = new ResultBool("/R");
    QCOMPARE(r->getType(), QString("Bool"));
    QCOMPARE(r->getValueComp(),
             QList<QVariant>() << false << 0 << QDateTime(QDate(2015, 3, 12), QTime(10, 20, 30)));
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << false << 0 << QDateTime());
    QCOMPARE(r->getMinString(), QString("FALSE"));
}

void tst_ResultComponent::bool_minMaxRecords()
{
    ComponentFixture f;
    ResultBool *r = new ResultBool("/R");
    const QDateTime t1(QDate(2020, 1, 1), QTime(1, 0));
    MeasApp::measTimestamp = t1;
    r->setValue(true);
    QCOMPARE(r->getValueComp(), QList<QVariant>() << true << 1 << t1);
    QCOMPARE(r->getMaxValueComp(), QList<QVariant>() << true << 1 << t1);
    QCOMPARE(r->getMinValueComp().at(1), QVariant(0));
    r->stopMinMaxEval();
    const QDateTime t2 = t1.addSecs(5);
    MeasApp::measTimestamp = t2;
    r->setValue(false);
    QCOMPARE(r->getValueComp(), QList<QVariant>() << false << 1 << t2);
    QCOMPARE(r->getMinValueComp().at(1), QVariant(0));
    r->continueMinMaxEval();
    r->setValue(false);
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << false << 1 << t2);
    r->resetMinMaxValues();
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << false << 0 << t2);
    QCOMPARE(r->getMaxValueComp(), QList<QVariant>() << true << 0 << t1);
    QCOMPARE(r->getStringComp().at(0), QVariant(QString("FALSE")));
    QCOMPARE(r->getMinStringComp().at(0), QVariant(false));  // a bool, not a text
}

void tst_ResultComponent::bool_resultDataAsString()
{
    ComponentFixture f;
    MeasApp::measTimestamp = QDateTime(QDate(2015, 3, 12), QTime(10, 20, 30));
    ResultBool *r = new ResultBool("/R");
    r->setValue(true);
    QCOMPARE(r->getResultDataAsString(), QString("true,1,2015-03-12T10:20:30"));
}

void tst_ResultComponent::bool_bus()
{
    ComponentFixture f;
    const QDateTime t(QDate(2021, 6, 1), QTime(8, 0, 0));
    MeasApp::measTimestamp = t;
    ResultBool *r = new ResultBool("/PASS");
    r->setValue(true);
    BusClient client;
    QCOMPARE(client.value("/PASS", "getValue"), QVariant(true));
    QCOMPARE(client.value("/PASS", "getMaxString"), QVariant(QString("TRUE")));
    QCOMPARE(client.call("/PASS", "getValueComp").signature(), QString("av"));
    QCOMPARE(client.list("/PASS", "getValueComp"), QList<QVariant>() << true << 1 << t);
    QCOMPARE(client.list("/PASS", "getMinStringComp").at(0), QVariant(false));
    client.call("/PASS", "resetMinMaxValues");
    QCOMPARE(r->getMaxValueComp().at(1), QVariant(0));
    // No way to write a result over the bus.
    QCOMPARE(client.call("/PASS", "setValue", {false}).type(), QDBusMessage::ErrorMessage);
    QCOMPARE(client.call("/PASS", "getTimeStamp").type(), QDBusMessage::ErrorMessage);
}

QTEST_MAIN(tst_ResultComponent)
#include "tst_resultcomponent.moc"
