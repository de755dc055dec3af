#include "commandstubs.h"
#include "instrroot.h"
#include "messagecapture.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"
#include "xvfbserver.h"

#include <QProcess>
#include "ttyport.h"
#include <QTest>
#include <QStandardPaths>

#include <X11/XKBlib.h>

class tst_TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void instrumentRoot_resolve_data();
    void instrumentRoot_resolve();
    void instrumentRoot_unsetIsRealRoot();
    void tempRoot_restoresEnvironment();
    void tempRoot_deviceDataFile_data();
    void tempRoot_deviceDataFile();
    void pty_serialPortTalksToPeer();
    void pty_exchangeOnSlave();
    void stubs_recordArgumentsAndAnswer();
    void messageCapture_exactTexts();
    void xvfb_startsDisplay();
    void xvfb_serversStartedTogetherKeepTheirOwnDisplays();
    void xvfb_heldKeysDoNotRepeat();
};

void tst_TestSupport::instrumentRoot_resolve_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // "@" stands for the root
    QTest::newRow("plain") << "/var/log/x.log" << "@/var/log/x.log";
    QTest::newRow("root itself") << "/" << "@/";
    QTest::newRow("double slash") << "//norv//data/" << "@/norv/data/";
    QTest::newRow("dot-dot cannot leave") << "/../../etc/passwd" << "@/etc/passwd";
    QTest::newRow("inner dot-dot") << "/media/usb/../sda1/./f" << "@/media/sda1/f";
    QTest::newRow("relative untouched") << "relative/x" << "relative/x";
    QTest::newRow("empty untouched") << "" << "";
    QTest::newRow("already resolved") << "@/dev/mcu" << "@/dev/mcu";
    QTest::newRow("resolved, dot-dot") << "@/dev/../../../etc" << "@/etc";
}

void tst_TestSupport::instrumentRoot_resolve()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    TempInstrumentRoot root;
    QVERIFY(root.isValid());
    input.replace(QLatin1Char('@'), root.root());
    expected.replace(QLatin1Char('@'), root.root());
    QCOMPARE(InstrumentRoot::path(input), expected);
}

void tst_TestSupport::instrumentRoot_unsetIsRealRoot()
{
    const QByteArray saved = qgetenv("INSTR_ROOT");
    qunsetenv("INSTR_ROOT");
    QCOMPARE(InstrumentRoot::path("/var/log/a"), QString("/var/log/a"));
    qputenv("INSTR_ROOT", "/");
    QCOMPARE(InstrumentRoot::path("/var/log/a"), QString("/var/log/a"));
    if (!saved.isNull())
        qputenv("INSTR_ROOT", saved);
    else
        qunsetenv("INSTR_ROOT");
}

void tst_TestSupport::tempRoot_restoresEnvironment()
{
    qputenv("INSTR_ROOT", "/somewhere");
    {
        TempInstrumentRoot root;
        QVERIFY(root.writeFile("/norv/data/a/b.txt", "hello"));
        QCOMPARE(root.readFile("/norv/data/a/b.txt"), QByteArray("hello"));
        QVERIFY(QFile::exists(root.root() + "/norv/data/a/b.txt"));
    }
    QCOMPARE(qgetenv("INSTR_ROOT"), QByteArray("/somewhere"));
    qunsetenv("INSTR_ROOT");
}

void tst_TestSupport::tempRoot_deviceDataFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expected"); // empty: no file
    QTest::newRow("no file") << -1 << QByteArray();
    QTest::newRow("shorter than the mark") << 3 << QByteArray("NORV_WYX");
    QTest::newRow("filled") << 11 << QByteArray("NORV_WYX\x11\x11\x11");
}

void tst_TestSupport::tempRoot_deviceDataFile()
{
    QFETCH(int, size);
    QFETCH(QByteArray, expected);
    TempInstrumentRoot root;
    QVERIFY(root.writeDeviceDataFile("/norv/calibfs/ConfigFile_x.dat", size, '\x11'));
    QCOMPARE(QFile::exists(root.path("/norv/calibfs/ConfigFile_x.dat")), !expected.isEmpty());
    QCOMPARE(root.readFile("/norv/calibfs/ConfigFile_x.dat"), expected);
}

void tst_TestSupport::pty_serialPortTalksToPeer()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TtyPort port;
    port.setPortName(pty.slavePath());
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    QVERIFY(port.setBaudRate(115200));

    QVERIFY(port.write("PING\r") == 5);
    QVERIFY(port.waitForBytesWritten(1000));
    QCOMPARE(pty.readUntil("\r"), QByteArray("PING\r"));

    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    QVERIFY(pty.write(binary));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < binary.size() && t.elapsed() < 3000) {
        if (port.waitForReadyRead(100))
            got += port.readAll();
    }
    QCOMPARE(got, binary);
}

void tst_TestSupport::pty_exchangeOnSlave()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    // the answer waits on the line before the exchange opens it
    QVERIFY(pty.write("OK 1\n"));
    QCOMPARE(exchangeOnSlave(pty.slavePath(), "PING\r"), QByteArray("OK 1\n"));
    QCOMPARE(pty.readUntil("\r"), QByteArray("PING\r"));

    QCOMPARE(exchangeOnSlave(QStringLiteral("/nonexistent/tty"), "PING\r"), QByteArray("open failed"));
}

void tst_TestSupport::stubs_recordArgumentsAndAnswer()
{
    CommandStubs stubs;
    stubs.add("df", "Filesystem 1K-blocks\n/dev/x 100\n", 0);
    stubs.add("mount", QByteArray(), 32, "mount: failed\n");

    QProcess p;
    p.start("df", {"-k", "/norv/data", "two words", ""});
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray("Filesystem 1K-blocks\n/dev/x 100\n"));

    p.start("df", QStringList());
    QVERIFY(p.waitForFinished(5000));

    p.start("mount", {"-o", "ro;rm -rf /", "/dev/sda1"});
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 32);
    QCOMPARE(p.readAllStandardError(), QByteArray("mount: failed\n"));

    QCOMPARE(stubs.calls("df"), (QList<QStringList>() << QStringList{"-k", "/norv/data", "two words", ""}
                                                       << QStringList()));
    QCOMPARE(stubs.calls("mount"), (QList<QStringList>() << QStringList{"-o", "ro;rm -rf /", "/dev/sda1"}));
    stubs.clearCalls("df");
    QVERIFY(stubs.calls("df").isEmpty());
    QVERIFY(stubs.calls("never").isEmpty());
}

void tst_TestSupport::messageCapture_exactTexts()
{
    MessageCapture capture;
    qDebug() << "MeasApp::start()" << 3;
    qWarning("(ERR) %s", "no device");
    QVERIFY(capture.contains("MeasApp::start() 3"));
    QVERIFY(capture.contains("(ERR) no device"));
    QCOMPARE(capture.matching("(ERR)").size(), 1);
    QCOMPARE(capture.typedMessages().at(1).first, QtWarningMsg);
    capture.clear();
    QVERIFY(capture.messages().isEmpty());
}

void tst_TestSupport::xvfb_startsDisplay()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    XvfbServer x;
    QVERIFY(x.start());
    QVERIFY(!x.display().isEmpty());
    QCOMPARE(qgetenv("DISPLAY"), x.display().toLatin1());
    if (!QStandardPaths::findExecutable("xdpyinfo").isEmpty()) {
        QProcess p;
        p.start("xdpyinfo", QStringList());
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("320x240"));
    }
}

// Several tests start servers at the same moment: each must end up on a display of its own,
// which stays up when the other server stops.
void tst_TestSupport::xvfb_serversStartedTogetherKeepTheirOwnDisplays()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdpyinfo").isEmpty())
        QSKIP("Xvfb or xdpyinfo is not installed");
    auto answers = [](const QString &display) {
        QProcess p;
        p.start("xdpyinfo", {"-display", display});
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    XvfbServer first;
    XvfbServer second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    QVERIFY(first.display() != second.display());
    const QString kept = second.display();
    first.stop();
    QVERIFY(answers(kept));
}

// A synthetic key whose release comes late on a loaded machine is still one press: the server
// repeats a key only after it is held for 30 s.
void tst_TestSupport::xvfb_heldKeysDoNotRepeat()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    XvfbServer x;
    QVERIFY(x.start());
    Display *display = XOpenDisplay(x.display().toLatin1().constData());
    QVERIFY(display);
    unsigned int delay = 0;
    unsigned int interval = 0;
    const bool read = XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
    XCloseDisplay(display);
    QVERIFY(read);
    QVERIFY2(delay >= 30000, qPrintable(QString::number(delay)));
}

QTEST_GUILESS_MAIN(tst_TestSupport)
#include "tst_testsupport.moc"
