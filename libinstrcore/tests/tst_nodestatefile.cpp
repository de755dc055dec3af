#include "devicenode.h"
#include "nodestatefile.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The file a simulated driver shares beside its node, as its readers map it: what is in place is
// what they read, and a file that stays in place is looked up once, not on every read.
class tst_NodeStateFile : public QObject
{
    Q_OBJECT

private slots:
    void map_followsTheFileInPlaceAndLooksItUpOnce();

private:
    // A listening socket where the node lies makes the node a simulated one.
    static int listenAt(const QByteArray &path);
    // A new file of one number moved in place, as the simulator makes it.
    static bool putInPlace(const TempInstrumentRoot &root, const QString &file, quint64 value);
};

int tst_NodeStateFile::listenAt(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(qMin(path.size(), int(sizeof(addr.sun_path)) - 1)));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

bool tst_NodeStateFile::putInPlace(const TempInstrumentRoot &root, const QString &file, quint64 value)
{
    const QByteArray content(reinterpret_cast<const char *>(&value), sizeof(value));
    return root.writeFile(file + ".new", content)
           && std::rename(QFile::encodeName(root.path(file + ".new")).constData(), QFile::encodeName(root.path(file)).constData()) == 0;
}

void tst_NodeStateFile::map_followsTheFileInPlaceAndLooksItUpOnce()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/dev"));
    const int listener = listenAt(QFile::encodeName(root.path("/dev/test_drv")));
    QVERIFY(listener >= 0);
    DeviceNode node(QStringLiteral("/dev/test_drv"));
    QVERIFY(node.open());
    QVERIFY(node.isSimulated());
    const QString file = QStringLiteral("/dev/test_drv.state");
    NodeStateFile shared(sizeof(quint64));
    auto value = [&]() -> qint64 {
        const void *page = shared.map(node);
        return page ? qint64(*static_cast<const volatile quint64 *>(page)) : -1;
    };

    QCOMPARE(value(), -1); // none yet
    QVERIFY(putInPlace(root, file, 7));
    const int before = shared.lookups();
    for (int i = 0; i < 100; ++i)
        QCOMPARE(value(), 7);
    QCOMPARE(shared.lookups() - before, 1); // 100 reads, one lookup

    // Written in place: seen through the same mapping.
    quint64 eight = 8;
    QVERIFY(root.writeFile(file, QByteArray(reinterpret_cast<const char *>(&eight), sizeof(eight))));
    QCOMPARE(value(), 8);
    QCOMPARE(shared.lookups() - before, 1);

    // Replaced by a new run's file, removed at its end, one too short for the layout.
    QVERIFY(putInPlace(root, file, 9));
    QCOMPARE(value(), 9);
    QCOMPARE(value(), 9);
    QCOMPARE(shared.lookups() - before, 2);
    QVERIFY(QFile::remove(root.path(file)));
    QCOMPARE(value(), -1);
    QVERIFY(root.writeFile(file, "abc"));
    QCOMPARE(value(), -1);
    QVERIFY(putInPlace(root, file, 10));
    QCOMPARE(value(), 10);

    // A node that is no simulated one has no shared file.
    DeviceNode closed(QStringLiteral("/dev/test_drv"));
    QCOMPARE(shared.map(closed), nullptr);
    ::close(listener);
}

QTEST_GUILESS_MAIN(tst_NodeStateFile)
#include "tst_nodestatefile.moc"
