#include "fibercomminterface.h"
#include "messagecapture.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

// The fiber link's framing and receiver, against a partner on the master side of a pty pair
// that stands for "/dev/ttymxc2" in a private instrument root.
class tst_FiberCommInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addMessageHeader_data();
    void addMessageHeader();
    void send_numbersAndLatin1();
    void send_refusedWhenClosedOrTooLong();
    void open_twiceClearsAndWarns();
    void getHeaderData_data();
    void getHeaderData();
    void receive_data();
    void receive();
    void receive_takenOnce();
    void receive_noiseFlood_data();
    void receive_noiseFlood();

private:
    // Writes the chunks to the line, waiting after each until `counts` messages were delivered,
    // then a closing frame; returns the delivered messages before it as "id/serial/payload".
    QStringList deliver(const QList<QByteArray> &chunks, const QList<int> &counts);

    TempInstrumentRoot *root = nullptr;
    PtyPair *peer = nullptr;
    FiberCommInterface *link = nullptr;
    QStringList received;
};

void tst_FiberCommInterface::init()
{
    root = new TempInstrumentRoot;
    peer = new PtyPair;
    QVERIFY(peer->isValid());
    QVERIFY(root->mkpath("/dev"));
    QVERIFY(QFile::link(peer->slavePath(), root->path("/dev/ttymxc2")));
    link = new FiberCommInterface(QStringLiteral("ttymxc2"), 38400);
    received.clear();
    connect(link, &FiberCommInterface::messageAvailable, this, [this] {
        const FiberCommInterface::fiberMessage_t m = link->getReceivedMessage();
        received << QStringLiteral("%1/%2/%3").arg(m.msgId).arg(m.msgSerialNumb).arg(m.message);
    });
}

void tst_FiberCommInterface::cleanup()
{
    delete link;
    delete peer;
    delete root;
}

void tst_FiberCommInterface::addMessageHeader_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("id");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<QString>("frame");
    //                                   payload   id          serial  frame
    QTest::newRow("3 characters, 12") << "abc" << "IDLE_MSG" << 12u << "<00022,12,IDLE_MSG>abc";
    QTest::newRow("empty payload")    << ""    << "IDLE_MSG" << 1u  << "<00018,1,IDLE_MSG>";
    QTest::newRow("largest serial")   << "x"   << "A"        << 4294967295u << "<00021,4294967295,A>x";
    QTest::newRow("99999 characters") << QString(99999 - 12, 'p') << "ID" << 1u
                                      << "<99999,1,ID>" + QString(99999 - 12, 'p');
}

void tst_FiberCommInterface::addMessageHeader()
{
    QFETCH(QString, payload);
    QFETCH(QString, id);
    QFETCH(uint, serial);
    QFETCH(QString, frame);
    QCOMPARE(link->addMessageHeader(payload, id, serial), frame);
}

void tst_FiberCommInterface::send_numbersAndLatin1()
{
    QVERIFY(link->open());
    QVERIFY(link->sendMessage("a", "IDLE_MSG", 0));
    QVERIFY(link->sendMessage("b", "IDLE_MSG", 7));
    QVERIFY(link->sendMessage("c", "IDLE_MSG", 0));
    // Characters beyond Latin-1 travel as '?', one byte each; Latin-1 ones as their byte.
    QVERIFY(link->sendMessage(QString::fromUtf8("\xc3\xa9\xe2\x82\xac"), "X", 0));
    QCOMPARE(peer->readUntil(">\xe9?", 3000),
             QByteArray("<00019,1,IDLE_MSG>a<00019,7,IDLE_MSG>b<00019,2,IDLE_MSG>c<00013,3,X>\xe9?"));
}

void tst_FiberCommInterface::send_refusedWhenClosedOrTooLong()
{
    MessageCapture capture;
    QVERIFY(!link->sendMessage("abc", "IDLE_MSG", 0));
    QVERIFY(capture.contains("The serial fiber port must be open for sending message: \"abc\""));
    QVERIFY(link->open());
    // One character more than the length field holds: refused, the counter untouched.
    QVERIFY(!link->sendMessage(QString(99999 - 12 + 1, 'p'), "ID", 0));
    QVERIFY(link->sendMessage("", "IDLE_MSG", 0));
    QCOMPARE(peer->readUntil("MSG>", 3000), QByteArray("<00018,1,IDLE_MSG>"));
}

void tst_FiberCommInterface::open_twiceClearsAndWarns()
{
    QVERIFY(link->open());
    QSignalSpy spy(link, &FiberCommInterface::messageAvailable);
    // Half a frame waits in the receive buffer; a second open() drops it.
    QVERIFY(peer->write("<00025,1,IDLE_MSG>ab"));
    QTest::qWait(200);
    MessageCapture capture;
    QVERIFY(link->open());
    QCOMPARE(capture.matching("is already open.").size(), 1);
    QVERIFY(capture.matching("is already open.").first().startsWith("(WRN) ["));
    QVERIFY(peer->write("cdeFG<00018,2,IDLE_MSG>"));
    QVERIFY(spy.wait(3000));
    QCOMPARE(received, QStringList{"IDLE_MSG/2/"});
    link->close();
    QVERIFY(!link->isOpen());
    QVERIFY(link->open());
}

void tst_FiberCommInterface::getHeaderData_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("msgBytes");
    QTest::addColumn<int>("dataBytes");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<QString>("id");
    //                             frame                         bytes data serial id
    QTest::newRow("frame")      << "<00022,12,IDLE_MSG>abc"   << 22 << 3 << 12u << "IDLE_MSG";
    QTest::newRow("no payload") << "<00018,1,IDLE_MSG>"       << 18 << 0 << 1u  << "IDLE_MSG";
    QTest::newRow("serial not a number") << "<00018,x,IDLE_MSG>" << 18 << 0 << 0u << "IDLE_MSG";
    QTest::newRow("serial over 32 bits") << "<00025,4294967297,ID>" << 25 << 4 << 1u << "ID";
    QTest::newRow("two commas") << "<00018,,IDLE_MSG>"        << 0  << 0 << 0u  << "";
    QTest::newRow("comma before end") << "<00018,1,>"         << 0  << 0 << 0u  << "";
    QTest::newRow("four fields") << "<00018,1,A,B>"           << 0  << 0 << 0u  << "";
}

void tst_FiberCommInterface::getHeaderData()
{
    QFETCH(QString, frame);
    MessageCapture capture;
    const FiberCommInterface::headerData_t h = link->getHeaderData(frame);
    QTEST(int(h.msgBytes), "msgBytes");
    QTEST(int(h.dataBytes), "dataBytes");
    QTEST(uint(h.msgSerialNumb), "serial");
    QTEST(h.msgId, "id");
    if (h.msgId.isEmpty())
        QCOMPARE(capture.matching("Header data mismatch: ").size(), 1);
}

QStringList tst_FiberCommInterface::deliver(const QList<QByteArray> &chunks, const QList<int> &counts)
{
    for (int i = 0; i < chunks.size(); ++i) {
        if (!peer->write(chunks.at(i)))
            return {"write failed"};
        QCoreApplication::processEvents();
        const int expected = counts.value(i, 0);
        if (expected > 0 && !QTest::qWaitFor([&] { return received.size() >= expected; }, 5000))
            return received + QStringList{"timed out"};
    }
    const int before = received.size();
    if (!peer->write("<00014,99,END>")
        || !QTest::qWaitFor([&] { return received.size() > before && received.last() == "END/99/"; }, 5000))
        return received + QStringList{"no closing frame"};
    received.removeLast();
    return received;
}

void tst_FiberCommInterface::receive_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("messages");

    const QByteArray idle1 = "<00018,1,IDLE_MSG>";
    const QByteArray pay2 = "<00021,2,IDLE_MSG>xyz";
    QList<QByteArray> oneByOne;
    for (char c : pay2)
        oneByOne << QByteArray(1, c);

    QTest::newRow("one frame") << QList<QByteArray>{pay2} << QList<int>{} << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("one character each") << oneByOne << QList<int>{} << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("two frames in one chunk") << QList<QByteArray>{idle1 + pay2} << QList<int>{}
                                             << QStringList{"IDLE_MSG/1/", "IDLE_MSG/2/xyz"};
    QTest::newRow("noise without markers before") << QList<QByteArray>{"noise", "more noise" + pay2}
                                                  << QList<int>{} << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("separator, digit, separator before") << QList<QByteArray>{",1," + pay2} << QList<int>{}
                                                        << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("stray header end before") << QList<QByteArray>{"ab>" + pay2} << QList<int>{}
                                             << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("header too short") << QList<QByteArray>{"<023,1>" + pay2} << QList<int>{}
                                      << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("header without separator") << QList<QByteArray>{"<abcdefghij>" + pay2} << QList<int>{}
                                              << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("cut inside the header") << QList<QByteArray>{"<0002", pay2} << QList<int>{}
                                           << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length larger than the frame") << QList<QByteArray>{"<00030,1,IDLE_MSG>ab", pay2}
                                                  << QList<int>{} << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length not a number") << QList<QByteArray>{"<0x018,1,IDLE_MSG>" + pay2} << QList<int>{}
                                         << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length below the header") << QList<QByteArray>{"<00010,1,IDLE_MSG>" + pay2} << QList<int>{}
                                             << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length zero") << QList<QByteArray>{"<00000,1,IDLE_MSG>" + pay2} << QList<int>{}
                                 << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length negative") << QList<QByteArray>{"<-0018,1,IDLE_MSG>" + pay2} << QList<int>{}
                                     << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("length over the field") << QList<QByteArray>{"<100000,1,IDLE_MSG>" + pay2} << QList<int>{}
                                           << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("header with an empty field") << QList<QByteArray>{"<00020,,IDLE_MSG>ab" + pay2} << QList<int>{}
                                                << QStringList{"IDLE_MSG/2/xyz"};
    QTest::newRow("NUL drops the rest of its chunk")
        << QList<QByteArray>{idle1 + QByteArray(1, '\0') + pay2, pay2} << QList<int>{1}
        << QStringList{"IDLE_MSG/1/", "IDLE_MSG/2/xyz"};
    QTest::newRow("8-bit characters") << QList<QByteArray>{"<00020,5,ID>\xe9\xff\x01 .,:;"} << QList<int>{}
                                      << QStringList{QString::fromLatin1("ID/5/\xe9\xff\x01 .,:;")};
}

void tst_FiberCommInterface::receive()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, counts);
    QVERIFY(link->open());
    QTEST(deliver(chunks, counts), "messages");
}

void tst_FiberCommInterface::receive_takenOnce()
{
    QVERIFY(link->open());
    disconnect(link, &FiberCommInterface::messageAvailable, this, nullptr);
    QSignalSpy spy(link, &FiberCommInterface::messageAvailable);
    QVERIFY(peer->write("<00021,4,IDLE_MSG>abc"));
    QVERIFY(spy.wait(3000));
    FiberCommInterface::fiberMessage_t m = link->getReceivedMessage();
    QCOMPARE(m.message, QString("abc"));
    QCOMPARE(m.msgId, QString("IDLE_MSG"));
    QCOMPARE(m.msgSerialNumb, 4u);
    m = link->getReceivedMessage();
    QVERIFY(m.message.isEmpty() && m.msgId.isEmpty());
    QCOMPARE(m.msgSerialNumb, 0u);
}

void tst_FiberCommInterface::receive_noiseFlood_data()
{
    QTest::addColumn<bool>("withHeaderStarts");
    QTest::newRow("100 MB of any bytes") << true;
    QTest::newRow("100 MB without a header start") << false;
}

void tst_FiberCommInterface::receive_noiseFlood()
{
    // The noise is written from a thread of its own while the receiver reads it in this one;
    // the frame after it is still delivered, the buffer stays bounded and the diagnostics do
    // not repeat for every corrupt header.
    QFETCH(bool, withHeaderStarts);
    QVERIFY(link->open());
    MessageCapture capture;
    std::atomic<bool> written{false};
    const int fd = peer->masterDescriptor();
    std::thread writer([fd, withHeaderStarts, &written] {
        QRandomGenerator random(4711);
        QByteArray block(1 << 16, 0);
        for (int n = 0; n < 100 * 16; ++n) {
            for (char &c : block) {
                c = char(random.bounded(256));
                if (c == '\0' || (!withHeaderStarts && c == '<'))
                    c = 'x';
            }
            qint64 done = 0;
            while (done < block.size()) {
                const ssize_t w = ::write(fd, block.constData() + done, size_t(block.size() - done));
                if (w > 0) {
                    done += w;
                } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    written = true;
                    return;
                } else {
                    pollfd p{fd, POLLOUT, 0};
                    ::poll(&p, 1, 50);
                }
            }
        }
        written = true;
    });
    // The event loop runs freely meanwhile (a wait that sleeps between its polls would throttle
    // the line to a few hundred kB/s).
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (written)
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(written);
    writer.join();
    QCOMPARE(deliver({"<00021,2,IDLE_MSG>xyz"}, {1}), QStringList{"IDLE_MSG/2/xyz"});
    QVERIFY(capture.messages().size() < 5000);
    if (!withHeaderStarts)
        QVERIFY(!capture.matching("Receive buffer over").isEmpty());
}

QTEST_GUILESS_MAIN(tst_FiberCommInterface)
#include "tst_fibercomminterface.moc"
