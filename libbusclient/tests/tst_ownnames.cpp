// Qt's bus thread adds the names the bus announces to a connection to the connection's own list
// without the lock every outgoing call reads that list under. The connections of the programs and
// the tests are settled first (settleOwnNames, registerServiceName): run under helgrind, which
// orders two accesses by the locks, waits and wake-ups it sees between them, not by the time they
// happened to take, the probe's calls must never meet that write unordered. The probe's
// unsettled connections show the detector sees the race where it is left.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_OwnNames : public QObject
{
    Q_OBJECT

private slots:
    void callsNeverMeetTheNamesBeingAdded_data();
    void callsNeverMeetTheNamesBeingAdded();
};

void tst_OwnNames::callsNeverMeetTheNamesBeingAdded_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("settled");
    QTest::newRow("connectToBus, settled") << "connect" << true;
    QTest::newRow("session bus, settled, event loop") << "session" << true;
    QTest::newRow("the programs' shared connection") << "connector" << true;
    QTest::newRow("a name registered, own name called") << "register" << true;
    QTest::newRow("connections first taken in another thread") << "thread" << true;
    QTest::newRow("start-up: session bus name before the event loop") << "startup" << true;
    QTest::newRow("connectToBus, unsettled") << "unsettled" << false;
}

void tst_OwnNames::callsNeverMeetTheNamesBeingAdded()
{
    QFETCH(QString, mode);
    QFETCH(bool, settled);
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    QVERIFY2(!valgrind.isEmpty(), "valgrind not found (scripts/setup.sh installs it)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("INSTR_ROOT"), root.path());
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(valgrind, {QStringLiteral("--tool=helgrind"), QStringLiteral(OWNNAMESPROBE_PATH), mode});
    QVERIFY2(probe.waitForFinished(240000), "the probe under helgrind did not end within 240 s");
    const QString output = QString::fromLocal8Bit(probe.readAll());
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, qPrintable(output.right(2000)));
    QVERIFY2(output.contains(QStringLiteral("ownnamesprobe ") + mode + QStringLiteral(": answered")), qPrintable(output.right(2000)));
    // a call's look at the list (QStringList::contains) in a race report
    const int races = output.count(QStringLiteral("QStringList_contains"));
    if (settled)
        QVERIFY2(races == 0, qPrintable(output.left(6000)));
    else
        QVERIFY2(races > 0, "helgrind reported no race on unsettled connections: the test cannot see the fault");
}

QTEST_GUILESS_MAIN(tst_OwnNames)
#include "tst_ownnames.moc"
