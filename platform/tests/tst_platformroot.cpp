#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Every simulator of the platform, started by hand on a PC without an instrument root, refuses
// to start (exit status 2 and a message) before it touches a path: otherwise it would serve,
// remove or write the PC's own /dev, /var/run and /var/log. Only its usage (--help) is answered
// without a root (tst_toolusage).
class tst_PlatformRoot : public QObject
{
    Q_OBJECT

private slots:
    void refusesWithoutRoot_data();
    void refusesWithoutRoot();
};

void tst_PlatformRoot::refusesWithoutRoot_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("rootSetEmpty");

    const QString tools = QStringLiteral(SYSTEMTOOLS_DIR);
    QTest::newRow("kerneldrvsim") << QString(KERNELDRVSIM_PROGRAM) << QStringList() << false;
    QTest::newRow("kerneldrvsim, INSTR_ROOT empty") << QString(KERNELDRVSIM_PROGRAM) << QStringList() << true;
    QTest::newRow("displayinput") << QString(DISPLAYINPUT_PROGRAM) << QStringList() << false;
    QTest::newRow("mcusim") << QString(MCUSIM_PROGRAM) << QStringList() << false;
    QTest::newRow("fpgasim") << QString(FPGASIM_PROGRAM) << QStringList() << false;
    QTest::newRow("mpomcusim") << QString(MPOMCUSIM_PROGRAM) << QStringList() << false;
    QTest::newRow("pmgntsim") << QString(PMGNTSIM_PROGRAM) << QStringList() << false;
    QTest::newRow("probesim") << QString(PROBESIM_PROGRAM) << QStringList() << false;
    QTest::newRow("fiberbench") << QString(FIBERBENCH_PROGRAM) << QStringList() << false;
    // The usage needs no root; "-h" as an option's value or after "--" asks for none.
    QTest::newRow("mpomcusim --partner -h")
        << QString(MPOMCUSIM_PROGRAM) << QStringList{QStringLiteral("--partner"), QStringLiteral("-h")} << false;
    QTest::newRow("probesim -- --help")
        << QString(PROBESIM_PROGRAM) << QStringList{QStringLiteral("--"), QStringLiteral("--help")} << false;
    QTest::newRow("systemtools reboot") << tools + QStringLiteral("/reboot") << QStringList() << false;
    QTest::newRow("systemtools mount") << tools + QStringLiteral("/mount") << QStringList() << false;
    QTest::newRow("systemtools flash_erase")
        << tools + QStringLiteral("/flash_erase") << QStringList{QStringLiteral("partition")} << false;
}

void tst_PlatformRoot::refusesWithoutRoot()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, rootSetEmpty);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("INSTR_ROOT"));
    if (rootSetEmpty)
        env.insert(QStringLiteral("INSTR_ROOT"), QString());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    process.start(program, arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    const bool ended = process.waitForFinished(20000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(ended, "the program kept running without an instrument root");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardError().contains("no instrument root"), "no message on standard error");
    // Nothing was written where it ran either (a file named by a relative argument included).
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(tst_PlatformRoot)
#include "tst_platformroot.moc"
