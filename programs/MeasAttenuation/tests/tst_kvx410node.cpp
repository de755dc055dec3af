#include "kerneldrvsimcontrol.h"
#include "kvx410node.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The optics driver node of the simulated kernel drivers, reached through the class the
// drivers use: its state is shared by every opener, as between the processes of the platform.
class tst_Kvx410Node : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        root = new TempInstrumentRoot;
        sim = new KernelDriverSimulatorProcess;
        QVERIFY(sim->start());
    }
    void cleanup()
    {
        delete sim;
        delete root;
    }

    void holder_sharedBetweenOpeners()
    {
        Kvx410Node a, b;
        QVERIFY(a.open());
        QVERIFY(b.open());
        QVERIFY(a.writeHolder("loss"));
        QByteArray name;
        QVERIFY(b.readHolder(name));
        QCOMPARE(name, QByteArray("loss"));
        QVERIFY(b.writeHolder(QByteArray(40, 'x'))); // cut to fit the 32-byte payload
        QVERIFY(a.readHolder(name));
        QCOMPARE(name, QByteArray(31, 'x'));
        QVERIFY(a.writeHolder(QByteArray()));
        QVERIFY(b.readHolder(name));
        QVERIFY(name.isEmpty());
    }

    void lock_isOneTestAndSet()
    {
        Kvx410Node a, b;
        QVERIFY(a.open());
        QVERIFY(b.open());
        QVERIFY(a.writeLock(1));
        QVERIFY(!b.writeLock(1)); // taken: the second set fails
        quint8 lock = 0;
        QVERIFY(b.readLock(lock));
        QCOMPARE(lock, quint8(1));
        QVERIFY(a.writeLock(0));
        QVERIFY(b.writeLock(1));
    }

    // An answer that comes after the node gave up waiting for it (a slow driver) is not taken
    // for the answer of the next request.
    void lateAnswer_isNotTheNextRequestsAnswer()
    {
        Kvx410Node a;
        QVERIFY(a.open());
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder loss"), QString("OK"));
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set init 5"), QString("OK"));
        // the holder is read only after 2.5 s: the node gives up after 2 s
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv gate holder 2 2500"), QString("OK"));
        QByteArray name;
        QVERIFY(!a.readHolder(name));
        QTRY_COMPARE_WITH_TIMEOUT(KernelDriverSimulator::control("kvx410_drv gate"), QString("released=1 waiting=0"), 10000);
        quint32 word = 0;
        QVERIFY(a.readInitWord(word));
        QCOMPARE(word, quint32(5));
        QVERIFY(a.readHolder(name));
        QCOMPARE(name, QByteArray("loss"));
    }

    void initWord_bootLine_andRequests()
    {
        Kvx410Node a, b;
        QVERIFY(a.open());
        QVERIFY(b.open());
        quint32 word = 99;
        QVERIFY(a.readInitWord(word));
        QCOMPARE(word, 0u);
        QVERIFY(a.writeInitWord(4));
        QVERIFY(b.readInitWord(word));
        QVERIFY(b.writeInitWord(word | 1));
        QVERIFY(a.readInitWord(word));
        QCOMPARE(word, 5u);
        QVERIFY(a.setBootLine(1));
        QVERIFY(a.setBootLine(0));
        QVERIFY(a.initialize() && a.release() && a.standby() && a.resume());
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv state"),
                 QStringLiteral("holder= lock=0 init=5 boot=0 inits=1 releases=1 standby=1 resumes=1 bootlog=1,0"));
    }

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
};

QTEST_GUILESS_MAIN(tst_Kvx410Node)
#include "tst_kvx410node.moc"
