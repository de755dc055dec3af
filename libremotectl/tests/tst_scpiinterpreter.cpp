// The interpreter against a real measurement process: the framework's example program (EXMP)
// with the system stand-in (SYSTEM) on the test's private bus. Application selection and
// prefixes, extended commands, the remote-control lock between two interpreters, the lock
// override word of the remote access settings, and a process that leaves.

#include "scpiinterpreter.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {
const QString exampleService = QStringLiteral("com.norv.wyx.app.exmp");
}

class tst_ScpiInterpreter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void applications();
    void selection();
    void extendedCommands_data();
    void extendedCommands();
    void lockBetweenClients();
    void lockOverrideWord_data();
    void lockOverrideWord();
    void applicationGone();

private:
    void startExample();
    QStringList drain(ScpiInterpreter &scpi);

    TempInstrumentRoot m_root;
    StandInClient m_system;
    QProcess m_example;
};

void tst_ScpiInterpreter::startExample()
{
    m_example.setProcessChannelMode(QProcess::ForwardedChannels);
    m_example.start(QStringLiteral(EXAMPLEMEAS_PATH), QStringList());
    QVERIFY(m_example.waitForStarted(5000));
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(exampleService), 10000);
}

void tst_ScpiInterpreter::initTestCase()
{
    QVERIFY(m_root.mkpath("/var/log"));
    QVERIFY(m_root.mkpath("/norv/datafs/external/storage/Proj1"));
    QVERIFY(m_system.start());
    m_system.setQuiet("/PROJ_NAME", "", "Proj1");
    startExample();
}

void tst_ScpiInterpreter::cleanupTestCase()
{
    if (m_example.state() != QProcess::NotRunning) {
        m_example.kill();
        m_example.waitForFinished(3000);
    }
    m_system.stop();
}

void tst_ScpiInterpreter::init()
{
    // Every case starts with a free example process.
    ScpiInterpreter scpi(10, QStringLiteral("com.norv.wyx.RemoteControl.init"));
    scpi.Interpret(QStringLiteral(":EXMP:APP:LOCK:REL UNLCK"));
}

QStringList tst_ScpiInterpreter::drain(ScpiInterpreter &scpi)
{
    QStringList errors;
    for (int i = 0; i < 100; ++i) {
        const QString error = scpi.getError();
        if (error == QLatin1String("0,\"No error\""))
            break;
        errors << error;
    }
    return errors;
}

void tst_ScpiInterpreter::applications()
{
    ScpiInterpreter scpi(10);
    QVERIFY(scpi.Interpret(QStringLiteral(":SYST:ERR?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("0,\"No error\""));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:LIST?")));
    QStringList apps = scpi.getAnswer().split(QLatin1Char(','));
    apps.sort();
    QCOMPARE(apps, (QStringList{"EXMP", "SYSTEM"}));
    // The interpreter marks its presence on the bus under its name.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("com.norv.wyx.RemoteControl")));
}

void tst_ScpiInterpreter::selection()
{
    ScpiInterpreter scpi(10);
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL SYSTEM")));
    // A prefix in any case, with a trailing blank, selects the application and stays in force.
    QVERIFY(scpi.Interpret(QStringLiteral(":exmp:exmp:ping? ")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("pong"));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("EXMP"));
    QVERIFY(scpi.Interpret(QStringLiteral("*IDN?")));
    QVERIFY(!scpi.getAnswer().isEmpty());

    // Selected by a lower-case id, the application is still reached under its upper-case id:
    // component commands find its components.
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL system")));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL exmp")));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("EXMP"));
    QVERIFY(scpi.Interpret(QStringLiteral(":STOR:WR:BUSY?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("0"));

    // An unknown command under a prefix does not change the selection.
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL SYSTEM")));
    QVERIFY(!scpi.Interpret(QStringLiteral(":EXMP:NO:SUCH?")));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("SYSTEM"));
    QCOMPARE(drain(scpi), QStringList{"-113,\"Undefined header\""});
}

void tst_ScpiInterpreter::extendedCommands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("own row") << ":EXMP:EXMP:PING?" << true << "pong" << QStringList();
    QTest::newRow("parser error") << ":EXMP:EXMP:PING? 1" << false << "" << QStringList{"-108,\"Parameter not allowed\""};
    QTest::newRow("lock owner") << ":APP:LOCK:OWN?" << true << "NONE" << QStringList();
    QTest::newRow("component query") << ":STOR:WR:BUSY?" << true << "0" << QStringList();
    QTest::newRow("component of a prefix") << ":EXMP:STOR:WR:BUSY?" << true << "0" << QStringList();
    QTest::newRow("unknown") << ":NO:SUCH:CMD" << false << "" << QStringList{"-113,\"Undefined header\""};
    // Never offered to the parser: the component refuses five values for one setting.
    QTest::newRow("five parameters") << ":STOR:AVLB 1,2,3,4,5" << false << ""
                                     << QStringList{"-108,\"Parameter not allowed\""};
    QTest::newRow("result") << ":EXMP:EXMP:POW?" << true << "9.91E37" << QStringList();
}

void tst_ScpiInterpreter::extendedCommands()
{
    QFETCH(QString, line);
    QFETCH(bool, result);
    QFETCH(QString, answer);
    QFETCH(QStringList, errors);
    ScpiInterpreter scpi(10);
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL EXMP")));
    QCOMPARE(scpi.Interpret(line), result);
    if (QTest::currentDataTag() != QLatin1String("result"))
        QCOMPARE(scpi.getAnswer(), answer);
    QCOMPARE(drain(scpi), errors);
}

void tst_ScpiInterpreter::lockBetweenClients()
{
    ScpiInterpreter a(10, QStringLiteral("com.norv.wyx.RemoteControl.a"));
    ScpiInterpreter b(10, QStringLiteral("com.norv.wyx.RemoteControl.b"));
    QVERIFY(a.Interpret(QStringLiteral(":APPM:SEL EXMP")));
    QVERIFY(b.Interpret(QStringLiteral(":APPM:SEL EXMP")));

    QVERIFY(a.Interpret(QStringLiteral(":APP:LOCK A")));
    QVERIFY(a.Interpret(QStringLiteral(":EXMP:EXMP:PING?")));
    QCOMPARE(a.getAnswer(), QStringLiteral("pong"));
    // Locked again by its own holder: refused before it reaches the application.
    QVERIFY(!a.Interpret(QStringLiteral(":APP:LOCK A")));
    QCOMPARE(drain(a), QStringList{"-360,\"Communication error\""});

    QVERIFY(!b.Interpret(QStringLiteral(":EXMP:EXMP:PING?")));
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK:OWN?")));
    QCOMPARE(b.getAnswer(), QStringLiteral("A"));
    QVERIFY(!b.Interpret(QStringLiteral(":APP:LOCK:REL B")));
    QCOMPARE(drain(b), (QStringList{"-360,\"Communication error\"", "-360,\"Communication error\""}));
    // The override word of the settings (built-in while there are none) frees the application.
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK:REL UNLCK")));
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK:OWN?")));
    QCOMPARE(b.getAnswer(), QStringLiteral("NONE"));
    QVERIFY(b.Interpret(QStringLiteral(":EXMP:EXMP:PING?")));

    // Locking without a name is let through; the application then holds an empty owner name,
    // which is not the interpreter's own ("NONE" while it never named itself).
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK")));
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK:OWN?")));
    QCOMPARE(b.getAnswer(), QString());
    QVERIFY(!b.Interpret(QStringLiteral(":EXMP:EXMP:PING?")));
    QCOMPARE(drain(b), QStringList{"-360,\"Communication error\""});
}

void tst_ScpiInterpreter::lockOverrideWord_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("released");

    QTest::newRow("configured word") << QByteArray("[General]\nlockOverrideWord=OPEN-7\n") << "OPEN-7" << true;
    QTest::newRow("built-in word replaced") << QByteArray("[General]\nlockOverrideWord=OPEN-7\n") << "UNLCK" << false;
    QTest::newRow("empty word disables") << QByteArray("[General]\nlockOverrideWord=\n") << "" << false;
    QTest::newRow("FORCE is no word") << QByteArray("[General]\nlockOverrideWord=OPEN-7\n") << "FORCE" << false;
}

void tst_ScpiInterpreter::lockOverrideWord()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, word);
    QFETCH(bool, released);
    QVERIFY(m_root.writeFile("/norv/datafs/settings/remote_access.conf", settings));
    ScpiInterpreter a(10, QStringLiteral("com.norv.wyx.RemoteControl.a"));
    ScpiInterpreter b(10, QStringLiteral("com.norv.wyx.RemoteControl.b"));
    QVERIFY(a.Interpret(QStringLiteral(":EXMP:APP:LOCK A")));
    QCOMPARE(b.Interpret(QStringLiteral(":EXMP:APP:LOCK:REL '") + word + QLatin1Char('\'')), released);
    QVERIFY(b.Interpret(QStringLiteral(":APP:LOCK:OWN?")));
    QCOMPARE(b.getAnswer(), released ? QStringLiteral("NONE") : QStringLiteral("A"));
    if (!released)
        QVERIFY(a.Interpret(QStringLiteral(":APP:LOCK:REL A")));
    QVERIFY(QFile::remove(m_root.path("/norv/datafs/settings/remote_access.conf")));
}

void tst_ScpiInterpreter::applicationGone()
{
    ScpiInterpreter scpi(10);
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL EXMP")));
    m_example.terminate();
    QVERIFY(m_example.waitForFinished(10000));
    // The lock owner cannot be read: the command is refused, not sent.
    QVERIFY(!scpi.Interpret(QStringLiteral(":EXMP:EXMP:PING?")));
    QCOMPARE(drain(scpi), QStringList{"-360,\"Communication error\""});
    startExample();
}

QTEST_GUILESS_MAIN(tst_ScpiInterpreter)
#include "tst_scpiinterpreter.moc"
