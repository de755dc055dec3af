#include "commandrunner.h"
#include "commandstubs.h"

#include <QElapsedTimer>
#include <QTest>

class tst_CommandRunner : public QObject
{
    Q_OBJECT

private slots:
    void run_argumentsReachProgramUnchanged();
    void run_exitStatus_data();
    void run_exitStatus();
    void run_missingProgram();
    void run_timeoutKills();
    void run_standardInput();
};

void tst_CommandRunner::run_argumentsReachProgramUnchanged()
{
    CommandStubs stubs;
    stubs.add("sync");
    const QStringList args{"$(touch /tmp/x)", "a b", "; reboot", "*", ""};
    const CommandResult r = CommandRunner::run("sync", args);
    QVERIFY(r.succeeded());
    QCOMPARE(stubs.calls("sync"), QList<QStringList>() << args);
}

void tst_CommandRunner::run_exitStatus_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("255") << 255 << false;
}

void tst_CommandRunner::run_exitStatus()
{
    QFETCH(int, exitCode);
    QFETCH(bool, succeeded);
    CommandStubs stubs;
    stubs.add("df", "out\n", exitCode, "err\n");
    const CommandResult r = CommandRunner::run("df", {"-k"});
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.succeeded(), succeeded);
    QCOMPARE(r.standardOutput, QByteArray("out\n"));
    QCOMPARE(r.standardError, QByteArray("err\n"));
}

void tst_CommandRunner::run_missingProgram()
{
    const CommandResult r = CommandRunner::run("no-such-program-here", {}, 2000);
    QVERIFY(!r.started);
    QVERIFY(!r.succeeded());
}

void tst_CommandRunner::run_timeoutKills()
{
    QElapsedTimer t;
    t.start();
    const CommandResult r = CommandRunner::run("sleep", {"20"}, 300);
    QVERIFY(r.started);
    QVERIFY(r.timedOut);
    QVERIFY(!r.succeeded());
    QVERIFY(t.elapsed() < 5000);
}

void tst_CommandRunner::run_standardInput()
{
    const CommandResult r = CommandRunner::run("cat", {}, 5000, "line 1\nline 2\n");
    QVERIFY(r.succeeded());
    QCOMPARE(r.standardOutput, QByteArray("line 1\nline 2\n"));
}

QTEST_GUILESS_MAIN(tst_CommandRunner)
#include "tst_commandrunner.moc"
