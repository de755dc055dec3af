#include "dbusconnector.h"
#include "messagecapture.h"
#include "remotecommandinterface.h"
#include "servicefixture.h"

#include <QTest>

namespace {
const QString processPath = QStringLiteral("/MEAS_APPL_OBJ");
}

class tst_RemoteCommandInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sendsFiveArguments_data();
    void sendsFiveArguments();
    void answers_data();
    void answers();
    void moreThanFourParameters_sendsNothingAndFails();
    void absentService_fails();
    void serviceGoneDuringCall_fails();
    void shortForms_touchNothing();

private:
    ServiceProcess m_app;
};

void tst_RemoteCommandInterface::initTestCase()
{
    QVERIFY(m_app.start(QStringLiteral(TESTSERVICE_PATH), appService));
}

void tst_RemoteCommandInterface::cleanupTestCase()
{
    m_app.stop();
    DBusConnector::releaseInstance();
}

void tst_RemoteCommandInterface::sendsFiveArguments_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("received"); // the five arguments joined with '|' by the service

    QTest::newRow("none")  << QStringList()                     << ":TEST:ECHO?||||";
    QTest::newRow("two")   << QStringList{"a", "b"}             << ":TEST:ECHO?|a|b||";
    QTest::newRow("four")  << QStringList{"1", "2", "3", "4"}   << ":TEST:ECHO?|1|2|3|4";
    QTest::newRow("blank") << QStringList{" x ", ""}            << ":TEST:ECHO?| x |||";
}

void tst_RemoteCommandInterface::sendsFiveArguments()
{
    QFETCH(QStringList, params);
    QFETCH(QString, received);

    RemoteCommandInterface proxy(appService, processPath, QDBusConnection::sessionBus());
    bool ok = false;
    QString errorCode = QStringLiteral("untouched");
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:ECHO?"), params, &ok, &errorCode), received);
    QVERIFY(ok);
    QCOMPARE(errorCode, QStringLiteral("untouched"));
}

void tst_RemoteCommandInterface::answers_data()
{
    QTest::addColumn<QString>("answer");       // what the application answers
    QTest::addColumn<QString>("errorBefore");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorAfter");
    QTest::addColumn<bool>("logged");

    //                                  answer                        errorBefore  result                    ok     errorAfter        logged
    QTest::newRow("plain answer")    << "12.5"                     << ""        << "12.5"                 << true  << ""             << false;
    QTest::newRow("empty answer")    << ""                         << ""        << ""                     << true  << ""             << false;
    QTest::newRow("parser error")    << "Parser Error: -113"       << ""        << ""                     << false << "-113"         << true;
    QTest::newRow("appended code")   << "Parser Error: -220"       << "prev "   << ""                     << false << "prev -220"    << true;
    QTest::newRow("leading blank")   << " Parser Error: -113"      << ""        << " Parser Error: -113"  << true  << ""             << false;
    QTest::newRow("other case")      << "parser error: -113"       << ""        << "parser error: -113"   << true  << ""             << false;
    QTest::newRow("prefix twice")    << "Parser Error: Parser Error: -100" << "" << ""                    << false << "-100"         << true;
}

void tst_RemoteCommandInterface::answers()
{
    QFETCH(QString, answer);
    QFETCH(QString, errorBefore);
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(QString, errorAfter);
    QFETCH(bool, logged);

    RemoteCommandInterface proxy(appService, processPath, QDBusConnection::sessionBus());
    MessageCapture log;
    bool okFlag = !ok;
    QString errorCode = errorBefore;
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:ANSWER"), QStringList{answer}, &okFlag, &errorCode),
             result);
    QCOMPARE(okFlag, ok);
    QCOMPARE(errorCode, errorAfter);
    if (logged) {
        QCOMPARE(log.messages(),
                 QStringList{QStringLiteral("RemoteCommandInterface::executeCommand()  \":TEST:ANSWER\"  / Error PARSER_ERROR:  \"%1\"")
                                 .arg(answer)});
    } else {
        QVERIFY(log.messages().isEmpty());
    }
}

void tst_RemoteCommandInterface::moreThanFourParameters_sendsNothingAndFails()
{
    RemoteCommandInterface proxy(appService, processPath, QDBusConnection::sessionBus());
    bool ok = true;
    QString errorCode;
    // ":TEST:EXIT" would end the service if it were sent.
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:EXIT"), QStringList{"1", "2", "3", "4", "5"},
                                  &ok, &errorCode),
             QString());
    QVERIFY(!ok);
    QVERIFY(errorCode.isEmpty());
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:ECHO?"), QStringList(), &ok), QStringLiteral(":TEST:ECHO?||||"));
    QVERIFY(ok);
}

void tst_RemoteCommandInterface::absentService_fails()
{
    RemoteCommandInterface proxy(QStringLiteral("com.norv.wyx.app.absent"), processPath,
                                 QDBusConnection::sessionBus());
    MessageCapture log;
    bool ok = true;
    QString errorCode;
    QCOMPARE(proxy.executeCommand(QStringLiteral(":STOR:RD?"), QStringList{"a"}, &ok, &errorCode), QString());
    QVERIFY(!ok);
    QVERIFY(errorCode.isEmpty());
    QVERIFY(log.messages().isEmpty());
}

void tst_RemoteCommandInterface::serviceGoneDuringCall_fails()
{
    ServiceProcess dying;
    const QString service = QStringLiteral("com.norv.wyx.app.dying");
    QVERIFY(dying.start(QStringLiteral(TESTSERVICE_PATH), service));
    RemoteCommandInterface proxy(service, processPath, QDBusConnection::sessionBus());
    bool ok = false;
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:SLOW"), QStringList{"300"}, &ok), QStringLiteral("done"));
    QVERIFY(ok);
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:EXIT"), QStringList(), &ok), QString());
    QVERIFY(!ok);
    QVERIFY(dying.waitForExit());
}

void tst_RemoteCommandInterface::shortForms_touchNothing()
{
    RemoteCommandInterface proxy(appService, processPath, QDBusConnection::sessionBus());
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:ANSWER"), QStringList{"Parser Error: -109"}), QString());
    QCOMPARE(proxy.executeCommand(QStringLiteral(":TEST:ANSWER"), QStringList{"7"}), QStringLiteral("7"));
    bool ok = true;
    QCOMPARE(proxy.executeCommand(QStringLiteral(":UNKNOWN"), QStringList(), &ok), QString());
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(tst_RemoteCommandInterface)
#include "tst_remotecommandinterface.moc"
