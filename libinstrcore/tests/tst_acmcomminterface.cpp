#include "acmcomminterface.h"
#include "messagecapture.h"
#include "ptypair.h"
#include "secondunitpeer.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "tempinstrumentroot.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <poll.h>
#include <thread>
#include <unistd.h>

// The USB-ACM link and the import of a second unit's stored microscope tests, against a second
// unit played on the master side of a pty pair that stands for "/dev/ttyACM_ZEL".
class tst_ACMCommInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void query_answer_data();
    void query_answer();
    void command_withoutQuery_notWaited();
    void query_silentPeer_data();
    void query_silentPeer();
    void query_leftoversDropped();
    void refused_closedOrLineBreak();
    void answer_endlessIsDropped();
    void device_appearsLater();
    void clipIfImageData_data();
    void clipIfImageData();
    void decodeTransferredFile_data();
    void decodeTransferredFile();

    void import_copiesReindexesAndDeletes();
    void import_nothingToImport();
    void import_failureRestoresProjectAndStops();
    void import_testWithoutResultFileKeepsOthers();
    void import_unsafeNamesRefused_data();
    void import_unsafeNamesRefused();

private:
    // Answers the next command line on the line with `pieces`, 30 ms apart, from a thread.
    void answerNextCommand(const QList<QByteArray> &pieces);
    QByteArray resultFile(const QString &resources) const;
    QString local(const QString &project, const QString &file) const;

    TempInstrumentRoot *root = nullptr;
    PtyPair *line = nullptr;
    ACMCommInterface *link = nullptr;
    SecondUnitPeer *unit = nullptr;
    SetupMapMapItem *projects = nullptr;
    std::thread answerer;
};

void tst_ACMCommInterface::initTestCase()
{
    ACMCommInterface::projectSwitchPauseMs = 20;
}

void tst_ACMCommInterface::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/norv/datafs/external/storage"));
    line = new PtyPair;
    QVERIFY(line->isValid());
    QVERIFY(root->mkpath("/dev"));
    QVERIFY(QFile::link(line->slavePath(), root->path("/dev/ttyACM_ZEL")));
    link = new ACMCommInterface(QStringLiteral("ttyACM_ZEL"));
    QVERIFY(link->open());
    projects = new SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, false);
}

void tst_ACMCommInterface::cleanup()
{
    if (answerer.joinable())
        answerer.join();
    delete unit;
    unit = nullptr;
    delete link;
    SetupComponentManager::releaseInstance();
    projects = nullptr;
    delete line;
    delete root;
    ACMCommInterface::maxAnswerBytes = 96 * 1024 * 1024;
}

void tst_ACMCommInterface::answerNextCommand(const QList<QByteArray> &pieces)
{
    const int fd = line->masterDescriptor();
    answerer = std::thread([fd, pieces] {
        QByteArray got;
        while (!got.contains('\n')) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return;
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
        }
        for (const QByteArray &piece : pieces) {
            ::usleep(30000);
            (void)!::write(fd, piece.constData(), size_t(piece.size()));
        }
    });
}

void tst_ACMCommInterface::query_answer_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("noCrNote");
    QTest::newRow("one line") << QList<QByteArray>{"Remote\r\n"} << "Remote" << false;
    QTest::newRow("in pieces") << QList<QByteArray>{"Re", "mo", "te\r", "\n"} << "Remote" << false;
    QTest::newRow("two lines run together") << QList<QByteArray>{"a\r\nb\r\n"} << "ab" << false;
    QTest::newRow("NUL cuts") << QList<QByteArray>{QByteArray("ab\0cd\r\n", 7)} << "ab" << true;
    QTest::newRow("no CR") << QList<QByteArray>{"ab\n"} << "ab" << true;
    QTest::newRow("8-bit") << QList<QByteArray>{"\xe9t\xe9\r\n"} << QString::fromLatin1("\xe9t\xe9") << false;
}

void tst_ACMCommInterface::query_answer()
{
    QFETCH(QList<QByteArray>, pieces);
    MessageCapture capture;
    answerNextCommand(pieces);
    bool ok = false;
    QTEST(link->sendCommandGetResponse(":SYSTEM:DEV:TYPE?", true, ok), "answer");
    QVERIFY(ok);
    QTEST(capture.contains("Unexpected: No CR (ASCII-13) in the response"), "noCrNote");
}

void tst_ACMCommInterface::command_withoutQuery_notWaited()
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    QCOMPARE(link->sendCommandGetResponse(":SYSTEM:PROJ:NAME \"x\"", false, ok), QString());
    QVERIFY(ok);
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(line->readUntil("\n"), QByteArray(":SYSTEM:PROJ:NAME \"x\"\n"));
}

void tst_ACMCommInterface::query_silentPeer_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("minimumMs");
    QTest::newRow("*IDN?: 6 waits") << "*IDN?" << 6 * 200;
    QTest::newRow("other query: 31 waits") << ":SYSTEM:PROJ:NAME?" << 31 * 200;
}

void tst_ACMCommInterface::query_silentPeer()
{
    QFETCH(QString, command);
    QFETCH(int, minimumMs);
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    QCOMPARE(link->sendCommandGetResponse(command, true, ok), QString());
    QVERIFY(ok);
    QVERIFY2(timer.elapsed() >= minimumMs - 50, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < minimumMs + 20000, qPrintable(QString::number(timer.elapsed())));
}

void tst_ACMCommInterface::query_leftoversDropped()
{
    bool ok = false;
    link->sendCommandGetResponse(":SYSTEM:PROJ:NAME \"x\"", true, ok);
    QCOMPARE(line->readUntil("\n"), QByteArray(":SYSTEM:PROJ:NAME \"x\"\n"));
    // An answer nobody asked for arrives and is buffered; the next query does not see it.
    QVERIFY(line->write("late\r\n"));
    QTest::qWait(200);
    answerNextCommand({"\"P1\"\r\n"});
    QCOMPARE(link->sendCommandGetResponse(":SYSTEM:PROJ:NAME?", true, ok), QString("\"P1\""));
}

void tst_ACMCommInterface::refused_closedOrLineBreak()
{
    bool ok = true;
    QCOMPARE(link->sendCommandGetResponse(":A:B\n:SYSTEM:RST", true, ok), QString());
    QVERIFY(!ok);
    link->close();
    MessageCapture capture;
    QCOMPARE(link->sendCommandGetResponse("*IDN?", true, ok), QString());
    QVERIFY(!ok);
    QVERIFY(capture.contains("The ACM communication port must be open for sending Commands"));
    QCOMPARE(line->read(200), QByteArray());
}

void tst_ACMCommInterface::answer_endlessIsDropped()
{
    ACMCommInterface::maxAnswerBytes = 256 * 1024;
    QList<QByteArray> flood;
    for (int i = 0; i < 40; ++i)
        flood << QByteArray(16 * 1024, 'A');
    answerNextCommand(flood);
    bool ok = false;
    QCOMPARE(link->sendCommandGetResponse(":RAZEDU:STOR:FILE:RD? \"P\",\"f\"", false, ok), QString());
    answerer.join();
    // The link goes on: the rest of the flood is dropped with the next command.
    QTest::qWait(100);
    answerNextCommand({"ok\r\n"});
    QCOMPARE(link->sendCommandGetResponse("*IDN?", true, ok), QString("ok"));
}

void tst_ACMCommInterface::device_appearsLater()
{
    MessageCapture capture;
    ACMCommInterface later(QStringLiteral("ttyACM_LATER"));
    QVERIFY(capture.contains("ACMCommInterface: Serial port \"ttyACM_LATER\" doesn't exist!"));
    QVERIFY(!later.isACMPortAvlb());
    QVERIFY(!later.open());
    PtyPair other;
    QVERIFY(QFile::link(other.slavePath(), root->path("/dev/ttyACM_LATER")));
    QVERIFY(later.isACMPortAvlb());
    QVERIFY(later.open());
    later.close();
    QVERIFY(!later.isOpen());
}

void tst_ACMCommInterface::clipIfImageData_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipped");
    const QString tail = "     ---------- Image Data ----------";
    QTest::newRow("no image") << "abc" << "abc";
    QTest::newRow("image") << "#h:1234,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAZZZZZZZZZZ"
                           << "ImageData (ca. 1234 char): #h:1234,AAAAAAA..ZZZZZZZZZZ" + tail;
    QTest::newRow("comma after the colon") << "#h:,x" << "ImageData (ca.  char): #h:,x..#h:,x" + tail;
    QTest::newRow("no comma") << "#h:xyz" << "ImageData (ca.  char): #h:xyz..#h:xyz" + tail;
}

void tst_ACMCommInterface::clipIfImageData()
{
    QFETCH(QString, text);
    QTEST(link->clipIfImageData(text), "clipped");
}

void tst_ACMCommInterface::decodeTransferredFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray content = "RESOURCES\n\"a.000001.razedu\"\n";
    QByteArray huge = qCompress(QByteArray("x"));
    huge[0] = char(0xff); // claims 4 GB
    QTest::newRow("file") << QString::fromLatin1(qCompress(content).toBase64()) << content;
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("not Base64") << "#*!" << QByteArray();
    QTest::newRow("too short") << QString::fromLatin1(QByteArray("ab").toBase64()) << QByteArray();
    QTest::newRow("claims 4 GB") << QString::fromLatin1(huge.toBase64()) << QByteArray();
    QTest::newRow("not compressed") << QString::fromLatin1(QByteArray("0000garbage").toBase64()) << QByteArray();
}

void tst_ACMCommInterface::decodeTransferredFile()
{
    QFETCH(QString, answer);
    QTEST(ACMCommInterface::decodeTransferredFile(answer), "bytes");
}

QByteArray tst_ACMCommInterface::resultFile(const QString &resources) const
{
    return "VERSION\n1.0\nRESOURCES\n" + resources.toUtf8() + "\nRESULT\nPASS\n";
}

QString tst_ACMCommInterface::local(const QString &project, const QString &file) const
{
    return root->path("/norv/datafs/external/storage/" + project + "/" + file);
}

void tst_ACMCommInterface::import_copiesReindexesAndDeletes()
{
    unit = new SecondUnitPeer(line->masterDescriptor());
    unit->setActiveProject("P2");
    for (const char *p : {"P1", "Only there", "P2"})
        unit->addProject(p);
    // P1: a test whose label has local tests up to index 4, and a new label with a blank.
    unit->putFile("P1", "fib.000002.razedu",
                  resultFile("\"fib.000002.razedu\",\"fib.000002.hm.jpg\",\"fib.000002.pfr.xml\""));
    unit->putFile("P1", "fib.000002.hm.jpg", QByteArray("\xff\xd8 image", 8));
    unit->putFile("P1", "fib.000002.pfr.xml", "<pfr/>");
    unit->putFile("P1", "new label.000007.razedu", resultFile("\"new%20label.000007.razedu\""));
    unit->putFile("Only there", "x.000001.razedu", resultFile("\"x.000001.razedu\""));
    unit->start();
    projects->forceSetValue("P1", SettingsMap());
    projects->forceSetValue("P2", SettingsMap());
    QVERIFY(root->writeFile("/norv/datafs/external/storage/P1/fib.000004.razedu", "local"));

    int status = 7;
    QVERIFY(link->importPicturesFromRemote(status));

    QCOMPARE(unit->activeProject(), QString("P2"));
    QCOMPARE(unit->files("P1"), QStringList());
    QCOMPARE(unit->files("Only there"), QStringList{"x.000001.razedu"});
    QDir p1(root->path("/norv/datafs/external/storage/P1"));
    QCOMPARE(p1.entryList(QDir::Files, QDir::Name),
             (QStringList{"fib.000004.razedu", "fib.000005.hm.jpg", "fib.000005.pfr.xml", "fib.000005.razedu",
                          "new%20label.000001.razedu"}));
    QFile result(local("P1", "fib.000005.razedu"));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(),
             resultFile("\"fib.000005.razedu\",\"fib.000005.hm.jpg\",\"fib.000005.pfr.xml\""));
    QFile image(local("P1", "fib.000005.hm.jpg"));
    QVERIFY(image.open(QIODevice::ReadOnly));
    QCOMPARE(image.readAll(), QByteArray("\xff\xd8 image", 8));
    QVERIFY(!QFileInfo::exists(root->path("/norv/datafs/external/storage/Only there")));

    const QStringList sent = unit->commands();
    QVERIFY(sent.contains(":RAZEDU:STOR:DEL \"P1\",\"fib\",\"000002\""));
    QVERIFY(sent.contains(":RAZEDU:STOR:DEL \"P1\",\"new label\",\"000007\""));
    QCOMPARE(sent.last(), QString(":SYSTEM:PROJ:NAME \"P2\""));
}

void tst_ACMCommInterface::import_nothingToImport()
{
    unit = new SecondUnitPeer(line->masterDescriptor());
    unit->setApps("SYSTEM,LOSS");
    unit->start();
    int status = 0;
    QVERIFY(link->importPicturesFromRemote(status));
    QCOMPARE(unit->commands(), QStringList{":SYSTEM:APPM:LIST?"});
}

void tst_ACMCommInterface::import_failureRestoresProjectAndStops()
{
    unit = new SecondUnitPeer(line->masterDescriptor());
    unit->setApps("SYSTEM,RAZEDU,ZOV");
    unit->setActiveProject("P2");
    unit->addProject("P1");
    unit->putFile("P1", "fib.000002.razedu", resultFile("\"fib.000002.razedu\",\"fib.000002.hm.jpg\""));
    unit->putFile("P1", "fib.000002.hm.jpg", "image");
    // The result file reads; the image never does.
    unit->failReads(1);
    unit->start();
    projects->forceSetValue("P1", SettingsMap());
    int status = 0;
    QVERIFY(link->importPicturesFromRemote(status)); // one empty read is retried
    QCOMPARE(unit->files("P1"), QStringList());

    unit->putFile("P1", "fib.000003.razedu", resultFile("\"fib.000003.razedu\",\"fib.000003.hm.jpg\""));
    unit->putFile("P1", "fib.000003.hm.jpg", "image");
    unit->failReads(1000);
    const int before = unit->commands().size();
    QVERIFY(!link->importPicturesFromRemote(status));
    QCOMPARE(unit->files("P1"), (QStringList{"fib.000003.hm.jpg", "fib.000003.razedu"}));
    QTRY_COMPARE(unit->activeProject(), QString("P2"));
    for (const QString &command : unit->commands().mid(before))
        QVERIFY2(!command.startsWith(":ZOV"), qPrintable(command));
}

void tst_ACMCommInterface::import_testWithoutResultFileKeepsOthers()
{
    unit = new SecondUnitPeer(line->masterDescriptor());
    unit->addProject("P1");
    // The first test is complete, the second names only an image: the import stops before it
    // and leaves the first test's result file as written.
    unit->putFile("P1", "a.000001.razedu", resultFile("\"a.000001.razedu\""));
    unit->putFile("P1", "b.000001.razedu", resultFile("\"b.000001.hm.jpg\""));
    unit->putFile("P1", "b.000001.hm.jpg", "image");
    unit->start();
    projects->forceSetValue("P1", SettingsMap());
    int status = 0;
    QVERIFY(!link->importPicturesFromRemote(status));
    QFile first(local("P1", "a.000001.razedu"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), resultFile("\"a.000001.razedu\""));
    QCOMPARE(unit->files("P1"), (QStringList{"b.000001.hm.jpg", "b.000001.razedu"}));
}

void tst_ACMCommInterface::import_unsafeNamesRefused_data()
{
    QTest::addColumn<QString>("storedTest");
    QTest::addColumn<QString>("resource");
    QTest::newRow("suffix leaving the directory") << "t.000001" << "t.000001.x/../../../evil";
    QTest::newRow("label climbing up") << "t.000001" << "../../evil.000001.razedu";
    QTest::newRow("no index") << "t.000001" << "noindex.razedu";
}

void tst_ACMCommInterface::import_unsafeNamesRefused()
{
    QFETCH(QString, storedTest);
    QFETCH(QString, resource);
    unit = new SecondUnitPeer(line->masterDescriptor());
    unit->addProject("P1");
    unit->putFile("P1", storedTest + ".razedu", resultFile("\"" + resource + "\""));
    unit->putFile("P1", resource, "data");
    unit->start();
    projects->forceSetValue("P1", SettingsMap());
    int status = 0;
    QVERIFY(!link->importPicturesFromRemote(status));
    for (const QString &command : unit->commands())
        QVERIFY2(!command.contains(":STOR:DEL"), qPrintable(command));
    QDirIterator it(root->root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(!path.contains("evil"), qPrintable(path));
    }
}

QTEST_GUILESS_MAIN(tst_ACMCommInterface)
#include "tst_acmcomminterface.moc"
