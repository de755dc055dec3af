#include "fpgapeer.h"

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The FPGA peer as the host sees it on the slave side of its line.
class tst_FpgaPeer : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

void tst_FpgaPeer::answers_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("lastAnswer");
    QTest::newRow("write echoes") << QByteArrayList{"w 10 ff\r"} << QByteArray("w 10 ff\r");
    QTest::newRow("read after write") << QByteArrayList{"w 10 ff\r", "r 10\r"} << QByteArray("r 10\rff\r\n");
    QTest::newRow("default value") << QByteArrayList{"r 8001\r"} << QByteArray("r 8001\r80018001\r\n");
    QTest::newRow("block") << QByteArrayList{"r 2 3\r"} << QByteArray("r 2 3\r20002,30003,40004\r\n");
    QTest::newRow("garbage") << QByteArrayList{"x\r"} << QByteArray("x\r?\r\n");
}

void tst_FpgaPeer::answers()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, lastAnswer);
    FpgaPeer peer;
    QVERIFY(peer.start());
    const int fd = ::open(QFile::encodeName(peer.slavePath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QByteArray answer;
    for (const QByteArray &line : lines) {
        answer.clear();
        (void)!::write(fd, line.constData(), size_t(line.size()));
        while (answer.size() < line.size() || (line.startsWith('r') && !answer.endsWith('\n'))) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 2000) != 1)
                break;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            answer.append(buffer, int(n));
        }
    }
    ::close(fd);
    QCOMPARE(answer, lastAnswer);
}

QTEST_APPLESS_MAIN(tst_FpgaPeer)
#include "tst_fpgapeer.moc"
