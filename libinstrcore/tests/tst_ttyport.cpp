#include "ttyport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A fresh pseudo-terminal as a program finds a serial device: the slave in its default (cooked,
// echoing) mode, reached through a link in a folder of the test's own, as "$INSTR_ROOT/dev/..."
// is. The test is the device on the master side.
struct Line
{
    QTemporaryDir dir;
    int master = -1;
    QString slave;
    QString path;

    Line()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = QString::fromLocal8Bit(ptsname(master));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QDir().mkpath(dir.filePath("dev"));
        path = dir.filePath("dev/ttymxc1");
        if (!QFile::link(slave, path))
            path.clear();
    }
    ~Line() { closeMaster(); }
    bool isValid() const { return master >= 0 && !path.isEmpty(); }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    bool send(const QByteArray &data) const
    {
        return ::write(master, data.constData(), size_t(data.size())) == data.size();
    }
    // What the port sent, until `count` bytes came or nothing more for `quietMs`.
    QByteArray receive(int count, int quietMs = 300) const
    {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (got.size() >= count || ::poll(&p, 1, quietMs) <= 0)
                return got;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return got;
            got.append(buffer, int(n));
        }
    }
    // Bytes waiting in the driver for the port to take them.
    int pendingAtSlave() const
    {
        const int fd = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        int n = -1;
        if (fd >= 0) {
            ::ioctl(fd, FIONREAD, &n);
            ::close(fd);
        }
        return n;
    }
};

// Lock files of serial devices ("LCK..<device>") in every folder such files are kept in.
QStringList lockFiles(const QString &naming)
{
    QStringList found;
    for (const char *folder : {"/run/lock", "/var/lock", "/tmp", "/var/tmp", "/etc/locks", "/var/spool/locks",
                               "/var/spool/uucp"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString &name : dir.entryList({"LCK..*"}, QDir::Files | QDir::System | QDir::Hidden)) {
            if (name.contains(naming))
                found << dir.filePath(name);
        }
    }
    return found;
}

} // namespace

// The raw tty port of the links on a pseudo-terminal.
class tst_TtyPort : public QObject
{
    Q_OBJECT

private slots:
    void rawLineBothWays();
    void readsFromTheEventLoopAndByWaiting();
    void clearInput_dropsWhatWaits();
    void secondOpener_isRefused_data();
    void secondOpener_isRefused();
    void killedHolder_leavesTheLineFree();
    void hangup_isReported();
    void hugeWrite_goesOutWhole_data();
    void hugeWrite_goesOutWhole();
    void missingDevice_andNotATty_data();
    void missingDevice_andNotATty();
    void noLockFile_anywhere();
};

void tst_TtyPort::rawLineBothWays()
{
    Line line;
    QVERIFY(line.isValid());
    TtyPort port(line.path);
    QVERIFY(port.setBaudRate(921600));
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    QCOMPARE(port.baudRate(TtyPort::Output), 921600);
    QCOMPARE(port.baudRate(TtyPort::Input), 921600);

    // every byte as it is, in both directions: no echo, no CR/LF translation, no line editing,
    // no signal characters, no flow control
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QVERIFY(line.send(all));
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < all.size() && timer.elapsed() < 5000) {
        if (port.waitForReadyRead(200))
            got += port.readAll();
    }
    QCOMPARE(got, all);
    QCOMPARE(line.receive(1, 100), QByteArray()); // nothing echoed back

    QCOMPARE(port.write(all), qint64(all.size()));
    QVERIFY(port.flush());
    QVERIFY(port.waitForBytesWritten(2000));
    QCOMPARE(port.bytesToWrite(), qint64(0));
    QCOMPARE(line.receive(all.size()), all);

    // a speed changed while open applies at once
    QVERIFY(port.setBaudRate(38400));
    QCOMPARE(port.baudRate(), 38400);
    QVERIFY(!port.setBaudRate(12345));
    QCOMPARE(port.baudRate(), 38400);

    // the line's own settings are back after close: echo is on again for the next opener
    port.close();
    QVERIFY(!port.isOpen());
    const int fd = ::open(QFile::encodeName(line.slave).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios settings;
    QCOMPARE(::tcgetattr(fd, &settings), 0);
    ::close(fd);
    QVERIFY((settings.c_lflag & ECHO) != 0);
    QVERIFY((settings.c_lflag & ICANON) != 0);
}

void tst_TtyPort::readsFromTheEventLoopAndByWaiting()
{
    Line line;
    QVERIFY(line.isValid());
    TtyPort port(line.path);
    QVERIFY(port.open());
    QSignalSpy ready(&port, &TtyPort::readyRead);
    QSignalSpy written(&port, &TtyPort::bytesWritten);

    // from the event loop, a line at a time
    QVERIFY(line.send("S1A0\n"));
    QVERIFY(ready.wait(5000));
    QVERIFY(port.canReadLine());
    QCOMPARE(port.bytesAvailable(), qint64(5));
    QCOMPARE(port.read(2), QByteArray("S1"));
    QCOMPARE(port.readAll(), QByteArray("A0\n"));
    QVERIFY(!port.canReadLine());

    // written from the event loop, without flush or wait
    QCOMPARE(port.write("P1M0\r"), qint64(5));
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesToWrite(), qint64(0), 5000);
    QCOMPARE(line.receive(5), QByteArray("P1M0\r"));
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.first().first().toLongLong(), qint64(5));

    // a wait announces what it read; one that sees nothing new times out
    ready.clear();
    QVERIFY(line.send("x"));
    QVERIFY(port.waitForReadyRead(5000));
    QCOMPARE(ready.count(), 1);
    QVERIFY(!port.waitForReadyRead(20));
    QCOMPARE(port.error(), TtyPort::TimeoutError);
    QCOMPARE(port.readAll(), QByteArray("x"));

    // a slot of readyRead that waits for more is not called again from inside its own wait
    int depth = 0;
    int deepest = 0;
    connect(&port, &TtyPort::readyRead, &port, [&] {
        ++depth;
        deepest = qMax(deepest, depth);
        port.waitForReadyRead(200);
        --depth;
    });
    QVERIFY(line.send("a"));
    QTimer::singleShot(50, [&] { line.send("b"); });
    QTRY_VERIFY_WITH_TIMEOUT(port.bytesAvailable() >= 2, 5000);
    QCOMPARE(deepest, 1);
    QCOMPARE(port.readAll(), QByteArray("ab"));
}

void tst_TtyPort::clearInput_dropsWhatWaits()
{
    Line line;
    QVERIFY(line.isValid());
    TtyPort port(line.path);
    QVERIFY(port.open());
    // an old answer in the port's buffer and one still in the driver
    QVERIFY(line.send("old1"));
    QVERIFY(port.waitForReadyRead(5000));
    QVERIFY(line.send("old2"));
    // (waited for without the event loop, which would take it into the port)
    QElapsedTimer timer;
    timer.start();
    while (line.pendingAtSlave() < 4 && timer.elapsed() < 5000)
        ::usleep(1000);
    QCOMPARE(line.pendingAtSlave(), 4);
    QCOMPARE(port.write("out"), qint64(3));
    QVERIFY(port.clear(TtyPort::Input));
    QCOMPARE(port.bytesAvailable(), qint64(0));
    QCOMPARE(port.bytesToWrite(), qint64(3)); // output is left alone
    QVERIFY(port.clear(TtyPort::Output));
    QCOMPARE(port.bytesToWrite(), qint64(0));
    QVERIFY(line.send("new"));
    QVERIFY(port.waitForReadyRead(5000));
    QCOMPARE(port.readAll(), QByteArray("new"));
    QVERIFY(port.flush());
    QCOMPARE(line.receive(3, 100), QByteArray());
}

void tst_TtyPort::secondOpener_isRefused_data()
{
    QTest::addColumn<bool>("sameObjectAgain");
    QTest::addColumn<bool>("bySlavePath");
    QTest::newRow("another port, the same path") << false << false;
    QTest::newRow("another port, another path to the device") << false << true;
    QTest::newRow("the open port itself") << true << false;
}

void tst_TtyPort::secondOpener_isRefused()
{
    QFETCH(bool, sameObjectAgain);
    QFETCH(bool, bySlavePath);
    Line line;
    QVERIFY(line.isValid());
    TtyPort first(line.path);
    QVERIFY(first.open());

    TtyPort second(bySlavePath ? line.slave : line.path);
    TtyPort &again = sameObjectAgain ? first : second;
    QSignalSpy errors(&again, &TtyPort::errorOccurred);
    QVERIFY(!again.open());
    QCOMPARE(errors.count(), 1);
    if (!sameObjectAgain) {
        QCOMPARE(second.error(), TtyPort::PermissionError);
        QVERIFY(!second.isOpen());
        QCOMPARE(second.handle(), -1);
    }

    // the first keeps working
    QVERIFY(first.isOpen());
    QVERIFY(line.send("ping"));
    QVERIFY(first.waitForReadyRead(5000));
    QCOMPARE(first.readAll(), QByteArray("ping"));
    QCOMPARE(first.write("pong"), qint64(4));
    QVERIFY(first.waitForBytesWritten(2000));
    QCOMPARE(line.receive(4), QByteArray("pong"));

    // and once it has let go, the line is free
    first.close();
    QVERIFY2(second.open(), qPrintable(second.errorString()));
}

void tst_TtyPort::killedHolder_leavesTheLineFree()
{
    Line line;
    QVERIFY(line.isValid());
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        // the holder: a program that has the line open when it is killed
        ::close(ready[0]);
        TtyPort port(line.path);
        const char answer = port.open() ? '1' : '0';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(answer, '1');

    TtyPort port(line.path);
    QVERIFY(!port.open());
    QCOMPARE(port.error(), TtyPort::PermissionError);
    ::kill(holder, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(holder, &status, 0), holder);
    QVERIFY2(port.open(), qPrintable(port.errorString()));
}

void tst_TtyPort::hangup_isReported()
{
    Line line;
    QVERIFY(line.isValid());
    TtyPort port(line.path);
    QVERIFY(port.open());
    QSignalSpy errors(&port, &TtyPort::errorOccurred);
    QSignalSpy ready(&port, &TtyPort::readyRead);

    QVERIFY(line.send("last words"));
    QVERIFY(ready.wait(5000));
    QCOMPARE(port.readAll(), QByteArray("last words"));
    ready.clear();
    // the device goes away (the pseudo-terminal's master closed: the line is hung up)
    line.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 5000);
    QCOMPARE(errors.first().first().value<TtyPort::Error>(), TtyPort::ResourceError);
    QCOMPARE(port.error(), TtyPort::ResourceError);
    QCOMPARE(ready.count(), 0);

    // reported once by the event loop, not over and over; the port stays open for its owner
    const int reported = errors.count();
    QTest::qWait(100);
    QCOMPARE(errors.count(), reported);
    QVERIFY(port.isOpen());
    QVERIFY(port.handle() >= 0);

    // a wait or a write finds the line gone at once
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!port.waitForReadyRead(3000));
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(port.error(), TtyPort::ResourceError);
    port.clearError();
    QCOMPARE(port.write("S1T0\r"), qint64(5));
    QVERIFY(!port.flush());
    QCOMPARE(port.error(), TtyPort::ResourceError);
    port.close();
    QVERIFY(!port.isOpen());
}

void tst_TtyPort::hugeWrite_goesOutWhole_data()
{
    QTest::addColumn<bool>("waited");
    QTest::newRow("waited for") << true;
    QTest::newRow("from the event loop") << false;
}

void tst_TtyPort::hugeWrite_goesOutWhole()
{
    QFETCH(bool, waited);
    Line line;
    QVERIFY(line.isValid());
    TtyPort port(line.path);
    QVERIFY(port.open());
    QSignalSpy written(&port, &TtyPort::bytesWritten);

    // far more than the line holds at once (a few KB): the rest waits in the port
    QByteArray data(4 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 4096) & 0xff);
    QByteArray received;
    std::atomic<bool> done{false};
    std::thread device([&] {
        received = line.receive(data.size(), 10000);
        done = true;
    });
    QCOMPARE(port.write(data), qint64(data.size()));
    QVERIFY(port.flush());
    QVERIFY(port.bytesToWrite() > 0);
    if (waited)
        QVERIFY(port.waitForBytesWritten(30000));
    else
        QTRY_COMPARE_WITH_TIMEOUT(port.bytesToWrite(), qint64(0), 30000);
    device.join();
    QVERIFY(done);
    QCOMPARE(port.bytesToWrite(), qint64(0));
    QCOMPARE(received.size(), data.size());
    QVERIFY(received == data);
    qint64 announced = 0;
    for (const QList<QVariant> &signal : qAsConst(written))
        announced += signal.first().toLongLong();
    QCOMPARE(announced, qint64(data.size()));
}

void tst_TtyPort::missingDevice_andNotATty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("no such device") << "ttymxc9" << int(TtyPort::DeviceNotFoundError);
    QTest::newRow("a plain file") << "plain" << int(TtyPort::UnsupportedOperationError);
}

void tst_TtyPort::missingDevice_andNotATty()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    TtyPort port(dir.filePath(name));
    QVERIFY(!port.open());
    QCOMPARE(int(port.error()), error);
    QVERIFY(!port.errorString().isEmpty());
    QVERIFY(!port.isOpen());
    QCOMPARE(port.write("x"), qint64(-1));
    QCOMPARE(port.error(), TtyPort::NotOpenError);
    QVERIFY(!port.waitForReadyRead(10));
    QVERIFY(!port.flush());
}

void tst_TtyPort::noLockFile_anywhere()
{
    Line line;
    QVERIFY(line.isValid());
    // a lock file would be named after the device's path ("/" as "_"), or after the pty
    const QString naming = QDir(line.dir.path()).dirName();
    const QString ptyNaming = QStringLiteral("LCK..pts_") + QFileInfo(line.slave).fileName();
    QCOMPARE(lockFiles(naming), QStringList());
    const QStringList ptyBefore = lockFiles(ptyNaming);

    {
        TtyPort port(line.path);
        QVERIFY(port.open());
        QVERIFY(line.send("x"));
        QVERIFY(port.waitForReadyRead(5000));
        QCOMPARE(lockFiles(naming), QStringList());
        QCOMPARE(lockFiles(ptyNaming), ptyBefore);
        TtyPort second(line.path);
        QVERIFY(!second.open());
    }
    QCOMPARE(lockFiles(naming), QStringList());
    QCOMPARE(lockFiles(ptyNaming), ptyBefore);
    // nothing beside the device either
    QCOMPARE(QDir(line.dir.filePath("dev")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ttymxc1"});
}

QTEST_GUILESS_MAIN(tst_TtyPort)
#include "tst_ttyport.moc"
