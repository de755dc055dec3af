// Starts the real devinfod in a temporary instrument root on a free port (DEVINFOD_PORT) and
// talks HTTP to it on 127.0.0.1.

#include "tempinstrumentroot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QTest>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Fragments = QMap<QString, QByteArray>;     // file name -> content
using Expected = QMap<QString, QStringList>;     // file name -> what it contributes, in order
Q_DECLARE_METATYPE(Fragments)
Q_DECLARE_METATYPE(Expected)

namespace {

const char *const FragmentDir = "/etc/vexdeviced.d";
// The port the service under test listens on: a free one, taken in initTestCase.
quint16 Port = 0;

// A port of 127.0.0.1 that nothing listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

struct HttpAnswer
{
    int status = 0; // 0: no answer
    QByteArray contentType;
    QByteArray body;
};

// Sends raw request bytes and reads until the service closes the connection.
HttpAnswer exchange(const QByteArray &request, int timeoutMs = 15000)
{
    HttpAnswer answer;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), Port);
    if (!socket.waitForConnected(3000))
        return answer;
    socket.write(request);
    socket.waitForBytesWritten(3000);
    QByteArray raw;
    QElapsedTimer timer;
    timer.start();
    // Until the service closes the connection or the announced body is complete (after an error
    // answer the library may keep the connection open for a while).
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        raw += socket.readAll();
        const int end = raw.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        const QByteArray head = raw.left(end).toLower();
        const int at = head.indexOf("\ncontent-length:");
        if (at >= 0) {
            const qint64 length = head.mid(at + 16, head.indexOf('\n', at + 1) - at - 16).trimmed().toLongLong();
            if (raw.size() - end - 4 >= length)
                break;
        }
    }
    raw += socket.readAll();
    const int split = raw.indexOf("\r\n\r\n");
    if (split < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(split).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine.first().startsWith("HTTP/1."))
        return answer;
    answer.status = statusLine.at(1).toInt();
    for (const QByteArray &line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type")
            answer.contentType = line.mid(colon + 1).trimmed();
    }
    answer.body = raw.mid(split + 4);
    return answer;
}

QByteArray getRequest(const QByteArray &path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

HttpAnswer get(const QByteArray &path)
{
    return exchange(getRequest(path));
}

// True when the process `pid` holds the socket listening on 127.0.0.1:Port. Other copies of the
// service (another checkout's tests, a running simulated instrument) may use the port too.
bool ownsListeningPort(qint64 pid)
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    QByteArray inode;
    const QByteArray local = "0100007F:" + QByteArray::number(Port, 16).toUpper();
    for (const QByteArray &line : tcp.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f.at(1) == local && f.at(3) == "0A")
            inode = f.at(9);
    }
    if (inode.isEmpty())
        return false;
    const QByteArray wanted = "socket:[" + inode + "]";
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fdDir).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
        if (readlink(path.constData(), target, sizeof target - 1) > 0 && wanted == target)
            return true;
    }
    return false;
}

// The file names of a directory in the order the listing returns them.
QStringList listingOrder(const QString &directory)
{
    QStringList names;
    if (DIR *dir = opendir(QFile::encodeName(directory).constData())) {
        while (const dirent *entry = readdir(dir))
            names << QFile::decodeName(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The children of the root element, one text per comment or element: namespaces spelt out,
// attributes sorted, whitespace-only text (indentation) left out. The root's name goes to `root`.
QStringList canonicalChildren(const QByteArray &xml, QString *root, QString *error)
{
    QXmlStreamReader reader(xml);
    QStringList items;
    QString current;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth == 1) {
                if (root)
                    *root = QLatin1Char('{') + reader.namespaceUri() + QLatin1Char('}') + reader.name();
                break;
            }
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << QStringLiteral("{%1}%2=\"%3\"").arg(a.namespaceUri(), a.name(), a.value());
            attributes.sort();
            current += QStringLiteral("<{%1}%2 %3>").arg(reader.namespaceUri(), reader.name(),
                                                          attributes.join(QLatin1Char(' ')));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth >= 2)
                current += QStringLiteral("</>");
            if (depth == 2) {
                items << current;
                current.clear();
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 2 && !reader.isWhitespace())
                current += reader.text();
            break;
        case QXmlStreamReader::Comment:
            if (depth == 1)
                items << QStringLiteral("<!--%1-->").arg(reader.text());
            else if (depth >= 2)
                current += QStringLiteral("<!--%1-->").arg(reader.text());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (depth >= 2)
                current += QStringLiteral("<?%1 %2?>").arg(reader.processingInstructionTarget(),
                                                           reader.processingInstructionData());
            break;
        default:
            break;
        }
    }
    if (error)
        *error = reader.hasError() ? reader.errorString() : QString();
    return items;
}

// xmllint, an independent parser, on the whole body.
bool wellFormed(const QByteArray &xml, QByteArray *complaint)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    if (!lint.waitForStarted(5000))
        return false;
    lint.write(xml);
    lint.closeWriteChannel();
    lint.waitForFinished(10000);
    *complaint = lint.readAllStandardError();
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace

class tst_Devinfod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rootPath_answersVersionText();
    void description_data();
    void description();
    void description_exactText_data();
    void description_exactText();
    void description_reportsEveryRegularFile();
    void script_runsWithItsPathAsOneArgument();
    void otherRequests_getLibraryAnswers_data();
    void otherRequests_getLibraryAnswers();
    void clientClosingEarly_doesNotEndService();
    void slowScript_doesNotHoldOtherConnections();
    void portInUse_secondInstanceFailsWithMessage();
    void portSetting_refusesWhatIsNoPort_data();
    void portSetting_refusesWhatIsNoPort();
    void oversizedRequests_refused_data();
    void oversizedRequests_refused();
    void floods_keepMemoryFlat_data();
    void floods_keepMemoryFlat();
    void listenBacklog_isSomaxconn();

private:
    QString program() const;
    QString fragmentDir() const { return root->path(QString::fromLatin1(FragmentDir)); }
    void writeFragments(const Fragments &fragments);
    QByteArray takeServiceOutput();
    qint64 serviceRssKiB() const;
    void verifyServing();

    QScopedPointer<TempInstrumentRoot> root;
    QProcess service;
    QByteArray serviceOutput;
};

QString tst_Devinfod::program() const
{
    return qEnvironmentVariable("INSTR_BUILD_DIR") + QStringLiteral("/bin/devinfod");
}

void tst_Devinfod::initTestCase()
{
    root.reset(new TempInstrumentRoot);
    QVERIFY(root->isValid());
    QVERIFY(QFile::exists(program()));
    service.setProgram(program());
    service.setWorkingDirectory(root->root());

    // A free port may be taken by someone else between the look and the start: take another.
    for (int attempt = 0;; ++attempt) {
        Port = freePort();
        QVERIFY(Port != 0);
        qputenv("DEVINFOD_PORT", QByteArray::number(Port));
        service.start();
        QVERIFY(service.waitForStarted(5000));
        while (service.state() == QProcess::Running && !ownsListeningPort(service.processId()))
            service.waitForFinished(20);
        if (service.state() == QProcess::Running)
            break;
        if (attempt == 20)
            QFAIL(qPrintable("no free port could be listened on: " + service.readAllStandardError()));
    }
}

void tst_Devinfod::cleanupTestCase()
{
    if (service.state() != QProcess::NotRunning) {
        service.terminate();
        if (!service.waitForFinished(5000)) {
            service.kill();
            service.waitForFinished(5000);
        }
    }
    root.reset();
}

void tst_Devinfod::init()
{
    QVERIFY2(service.state() == QProcess::Running, "the service has ended");
    QDir(fragmentDir()).removeRecursively();
    QVERIFY(root->mkpath(QString::fromLatin1(FragmentDir)));
    takeServiceOutput();
}

void tst_Devinfod::writeFragments(const Fragments &fragments)
{
    for (auto it = fragments.cbegin(); it != fragments.cend(); ++it)
        QVERIFY(root->writeFile(QString::fromLatin1(FragmentDir) + QLatin1Char('/') + it.key(), it.value()));
}

QByteArray tst_Devinfod::takeServiceOutput()
{
    // The service writes its lines before it answers: what belongs to a request is in the pipe.
    while (service.waitForReadyRead(50))
        serviceOutput += service.readAllStandardOutput();
    serviceOutput += service.readAllStandardOutput();
    QByteArray taken;
    taken.swap(serviceOutput);
    return taken;
}

void tst_Devinfod::verifyServing()
{
    const HttpAnswer answer = get("/");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("Device_D Version 1.0"));
    QCOMPARE(service.state(), QProcess::Running);
}

void tst_Devinfod::rootPath_answersVersionText()
{
    const HttpAnswer answer = get("/");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, QByteArray("text/plain"));
    QCOMPARE(answer.body, QByteArray("Device_D Version 1.0"));
}

void tst_Devinfod::description_data()
{
    QTest::addColumn<Fragments>("fragments");
    QTest::addColumn<Expected>("expected");

    const QByteArray hw = "<?xml version=\"1.0\"?>\n<info>text<serial>123</serial><!--note--><?pi x?>\n"
                          "  <model kind=\"a\" id=\"7\">X<sub><deep>1</deep></sub></model>\n</info>\n";
    const QStringList hwItems = {"<!--hw.xml-->", "<serial>123</serial>",
                                 "<model kind=\"a\" id=\"7\">X<sub><deep>1</deep></sub></model>"};

    QTest::newRow("empty directory") << Fragments() << Expected();
    QTest::newRow("xml fragment: element children only, deep copies")
        << Fragments{{"hw.xml", hw}} << Expected{{"hw.xml", hwItems}};
    QTest::newRow("root holding only text") << Fragments{{"t.xml", "<info>just text</info>"}}
                                            << Expected{{"t.xml", {"<!--t.xml-->"}}};
    QTest::newRow("script fragment")
        << Fragments{{"b.sh", "echo '<out><a>1</a>'\necho '<b/></out>'\n"}}
        << Expected{{"b.sh", {"<!--b.sh-->", "<a>1</a>", "<b/>"}}};
    QTest::newRow("script failing after its output")
        << Fragments{{"f.sh", "echo '<out><a/></out>'\nexit 3\n"}}
        << Expected{{"f.sh", {"<!--f.sh-->", "<a/>"}}};
    QTest::newRow("script printing nothing") << Fragments{{"n.sh", "true\n"}} << Expected();
    QTest::newRow("script printing no xml") << Fragments{{"p.sh", "echo hello\n"}} << Expected();
    QTest::newRow("xml not well-formed")
        << Fragments{{"bad.xml", "<a><b></a>"}, {"empty.xml", ""}} << Expected();
    QTest::newRow("other extensions skipped")
        << Fragments{{"note.XML", "<r><x/></r>"}, {"old.xml.bak", "<r><x/></r>"},
                     {"README", "<r><x/></r>"}, {"run.SH", "echo '<r><x/></r>'"},
                     {"xml", "<r><x/></r>"}, {"data.xmlx", "<r><x/></r>"}}
        << Expected();
    QTest::newRow("namespaced elements keep their namespace")
        << Fragments{{"ns.xml", "<r xmlns:p=\"urn:p\" xmlns=\"urn:d\"><p:item p:at=\"1\"/><plain/></r>"}}
        << Expected{{"ns.xml", {"<!--ns.xml-->", "<p:item xmlns:p=\"urn:p\" p:at=\"1\"/>",
                                "<plain xmlns=\"urn:d\"/>"}}};
    QTest::newRow("several fragments in listing order")
        << Fragments{{"a.xml", "<r><fromA/></r>"}, {"b.sh", "echo '<r><fromB/></r>'"},
                     {"c.xml", "<r><fromC/><fromC2/></r>"}, {"d.xml", "<r><fromD/></r>"},
                     {"skip.txt", "<r><no/></r>"}}
        << Expected{{"a.xml", {"<!--a.xml-->", "<fromA/>"}},
                    {"b.sh", {"<!--b.sh-->", "<fromB/>"}},
                    {"c.xml", {"<!--c.xml-->", "<fromC/>", "<fromC2/>"}},
                    {"d.xml", {"<!--d.xml-->", "<fromD/>"}}};
    // A file name cannot make the document ill-formed through its comment.
    QTest::newRow("name with double dash")
        << Fragments{{"hw--v2-.xml", "<r><x/></r>"}, {"end-.sh", "echo '<r><y/></r>'"}}
        << Expected{{"hw--v2-.xml", {"<!--hw- -v2-.xml-->", "<x/>"}}, {"end-.sh", {"<!--end-.sh-->", "<y/>"}}};
}

void tst_Devinfod::description()
{
    QFETCH(Fragments, fragments);
    QFETCH(Expected, expected);
    writeFragments(fragments);

    const HttpAnswer answer = get("/device.xml");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, QByteArray("text/xml"));
    QByteArray complaint;
    QVERIFY2(wellFormed(answer.body, &complaint), complaint.constData());

    QString rootName, error;
    const QStringList actual = canonicalChildren(answer.body, &rootName, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rootName, QStringLiteral("{}device"));

    QByteArray wanted = "<x>";
    for (const QString &name : listingOrder(fragmentDir()))
        wanted += expected.value(name).join(QString()).toUtf8();
    wanted += "</x>";
    const QStringList wantedItems = canonicalChildren(wanted, nullptr, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(actual, wantedItems);
}

void tst_Devinfod::description_exactText_data()
{
    QTest::addColumn<bool>("withDirectory");
    QTest::addColumn<Fragments>("fragments");
    QTest::addColumn<QByteArray>("body");

    const QByteArray empty = "<?xml version=\"1.0\"?>\n<device/>\n";
    QTest::newRow("empty directory") << true << Fragments() << empty;
    QTest::newRow("missing directory") << false << Fragments() << empty;
    QTest::newRow("one fragment")
        << true << Fragments{{"hw.xml", "<info><serial>123</serial><model>X</model></info>"}}
        << QByteArray("<?xml version=\"1.0\"?>\n<device>\n  <!--hw.xml-->\n  <serial>123</serial>\n"
                      "  <model>X</model>\n</device>\n");
}

void tst_Devinfod::description_exactText()
{
    QFETCH(bool, withDirectory);
    QFETCH(Fragments, fragments);
    QFETCH(QByteArray, body);
    if (!withDirectory)
        QVERIFY(QDir(fragmentDir()).removeRecursively());
    writeFragments(fragments);

    const HttpAnswer answer = get("/device.xml");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, body);
}

void tst_Devinfod::description_reportsEveryRegularFile()
{
    writeFragments({{"note.XML", "<r/>"}, {"old.xml.bak", "<r/>"}, {"README", "x"},
                    {"hw.xml", "<r><a/></r>"}});
    QVERIFY(QDir(fragmentDir()).mkdir(QStringLiteral("sub.xml")));
    QVERIFY(QFile::link(fragmentDir() + QStringLiteral("/hw.xml"), fragmentDir() + QStringLiteral("/link.xml")));

    const HttpAnswer answer = get("/device.xml");
    QCOMPARE(answer.status, 200);
    QVERIFY(!answer.body.contains("link.xml"));
    QVERIFY(answer.body.contains("<!--hw.xml-->"));

    QList<QByteArray> lines = takeServiceOutput().split('\n');
    lines.removeAll(QByteArray());
    QCOMPARE(lines.value(0), QByteArray("Connection"));
    QList<QByteArray> parsed = lines.mid(1);
    std::sort(parsed.begin(), parsed.end());
    const QList<QByteArray> expected = {"\tParse README", "\tParse hw.xml", "\tParse note.XML",
                                        "\tParse old.xml.bak"};
    QCOMPARE(parsed, expected);
}

void tst_Devinfod::script_runsWithItsPathAsOneArgument()
{
    // The name is handed over as it is: nothing in it is run.
    const QString name = QStringLiteral("x $(touch pwned1); touch pwned2 `touch pwned3` '\"q.sh");
    QVERIFY(root->writeFile(QString::fromLatin1(FragmentDir) + QLatin1Char('/') + name,
                            "printf '<r><arg>%s</arg><count>%s</count></r>' \"$0\" \"$#\"\n"));

    const HttpAnswer answer = get("/device.xml");
    QCOMPARE(answer.status, 200);
    QString error;
    const QStringList items = canonicalChildren(answer.body, nullptr, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(1), QStringLiteral("<{}arg >%1</>").arg(fragmentDir() + QLatin1Char('/') + name));
    QCOMPARE(items.at(2), QStringLiteral("<{}count >0</>"));
    for (const char *stray : {"pwned1", "pwned2", "pwned3"}) {
        QVERIFY(!QFile::exists(root->root() + QLatin1Char('/') + QLatin1String(stray)));
        QVERIFY(!QFile::exists(fragmentDir() + QLatin1Char('/') + QLatin1String(stray)));
    }
}

void tst_Devinfod::otherRequests_getLibraryAnswers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    const QByteArray close = "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
    QTest::newRow("unknown path") << getRequest("/other") << 404;
    QTest::newRow("path with trailing slash") << getRequest("/device.xml/") << 404;
    QTest::newRow("dot is no wildcard") << getRequest("/deviceXxml") << 404;
    QTest::newRow("query string") << getRequest("/device.xml?x=1") << 200;
    QTest::newRow("POST") << QByteArray("POST /device.xml HTTP/1.1\r\nContent-Length: 3\r\n" + close + "abc") << 404;
    QTest::newRow("DELETE") << QByteArray("DELETE / HTTP/1.1\r\n" + close) << 404;
    QTest::newRow("unknown method") << QByteArray("BREW /device.xml HTTP/1.1\r\n" + close) << 400;
    QTest::newRow("garbage request line") << QByteArray("garbage\r\n\r\n") << 400;
    QTest::newRow("unknown protocol version") << QByteArray("GET / HTTP/9.9\r\n" + close) << 400;
    QTest::newRow("oversized URI") << getRequest("/" + QByteArray(10000, 'a')) << 414;
    QTest::newRow("oversized header")
        << QByteArray("GET / HTTP/1.1\r\nX-Big: " + QByteArray(10000, 'a') + "\r\n" + close) << 400;
}

void tst_Devinfod::otherRequests_getLibraryAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QCOMPARE(exchange(request).status, status);
    verifyServing();
}

void tst_Devinfod::clientClosingEarly_doesNotEndService()
{
    // A big answer, so that writing it meets the closed connection.
    QByteArray big = "<r>";
    for (int i = 0; i < 40000; ++i)
        big += "<item n=\"" + QByteArray::number(i) + "\">some text to make the answer large</item>";
    big += "</r>";
    writeFragments({{"big.xml", big}});
    for (int i = 0; i < 5; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), Port);
        QVERIFY(socket.waitForConnected(3000));
        socket.write(getRequest("/device.xml"));
        QVERIFY(socket.waitForBytesWritten(3000));
        if (i % 2)
            socket.waitForReadyRead(5000); // take the first bytes, then go
        socket.abort();
    }
    QDir(fragmentDir()).removeRecursively();
    verifyServing();
    QCOMPARE(get("/device.xml").body, QByteArray("<?xml version=\"1.0\"?>\n<device/>\n"));
}

void tst_Devinfod::slowScript_doesNotHoldOtherConnections()
{
    const QString flag = root->root() + QStringLiteral("/go");
    writeFragments({{"slow.sh", "i=0\nwhile [ ! -e '" + QFile::encodeName(flag) + "' ] && [ $i -lt 300 ]; do\n"
                                "  sleep 0.05; i=$((i+1))\ndone\necho '<r><late/></r>'\n"}});

    // Two descriptions are being built at the same time, both waiting for the script.
    QTcpSocket first, second;
    for (QTcpSocket *socket : {&first, &second}) {
        socket->connectToHost(QStringLiteral("127.0.0.1"), Port);
        QVERIFY(socket->waitForConnected(3000));
        socket->write(getRequest("/device.xml"));
        QVERIFY(socket->waitForBytesWritten(3000));
    }
    QVERIFY(!first.waitForReadyRead(300));

    // Meanwhile other connections are served.
    verifyServing();
    QCOMPARE(first.bytesAvailable(), 0);

    QFile go(flag);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    for (QTcpSocket *socket : {&first, &second}) {
        QByteArray raw;
        while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(10000))
            raw += socket->readAll();
        raw += socket->readAll();
        QVERIFY2(raw.startsWith("HTTP/1.1 200"), raw.left(80).constData());
        QVERIFY(raw.contains("<!--slow.sh-->"));
        QVERIFY(raw.contains("<late/>"));
    }
}

void tst_Devinfod::portSetting_refusesWhatIsNoPort_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::newRow("word") << QByteArray("http");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("over 65535") << QByteArray("70000");
    QTest::newRow("trailing text") << QByteArray("8080x");
    QTest::newRow("negative") << QByteArray("-1");
}

void tst_Devinfod::portSetting_refusesWhatIsNoPort()
{
    QFETCH(QByteArray, setting);
    QProcess wrong;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DEVINFOD_PORT", QString::fromLatin1(setting));
    wrong.setProcessEnvironment(environment);
    wrong.start(program(), QStringList());
    QVERIFY(wrong.waitForStarted(5000));
    QVERIFY(wrong.waitForFinished(10000));
    QVERIFY(wrong.exitCode() != 0);
    const QByteArray message = wrong.readAllStandardError();
    QVERIFY2(message.contains("is no port number"), message.constData());
    verifyServing();
}

void tst_Devinfod::portInUse_secondInstanceFailsWithMessage()
{
    QProcess second;
    second.start(program(), QStringList());
    QVERIFY(second.waitForStarted(5000));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);
    const QByteArray message = second.readAllStandardError();
    QVERIFY2(message.contains("cannot listen on 127.0.0.1:" + QByteArray::number(Port)), message.constData());
    QVERIFY2(message.contains("in use"), message.constData());
    QVERIFY(second.readAllStandardOutput().isEmpty());
    verifyServing();
}

qint64 tst_Devinfod::serviceRssKiB() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(service.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void tst_Devinfod::oversizedRequests_refused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    const QByteArray close = "Host: 127.0.0.1\r\nConnection: close\r\n";
    QByteArray lines;
    while (lines.size() < 24 * 1024)
        lines += "X-Fill-" + QByteArray::number(lines.size()) + ": " + QByteArray(100, 'f') + "\r\n";
    QByteArray tooMany = lines;
    while (tooMany.size() < 40 * 1024)
        tooMany += "X-More-" + QByteArray::number(tooMany.size()) + ": " + QByteArray(100, 'm') + "\r\n";
    QByteArray chunks;
    for (int i = 0; i < 12; ++i)
        chunks += "2000\r\n" + QByteArray(0x2000, 'c') + "\r\n";

    //                                  request                                                   status
    QTest::newRow("24 KiB of header lines")
        << QByteArray("GET / HTTP/1.1\r\n" + close + lines + "\r\n") << 200;
    QTest::newRow("40 KiB of header lines")
        << QByteArray("GET / HTTP/1.1\r\n" + close + tooMany + "\r\n") << 431;
    QTest::newRow("request line of 40 KiB")
        << QByteArray("GET /" + QByteArray(40 * 1024, 'u') + " HTTP/1.1\r\n" + close + "\r\n") << 414;
    QTest::newRow("body of 64 KiB")
        << QByteArray("POST / HTTP/1.1\r\n" + close + "Content-Length: 65536\r\n\r\n" + QByteArray(65536, 'b')) << 404;
    QTest::newRow("body of 64 KiB + 1 announced")
        << QByteArray("POST / HTTP/1.1\r\n" + close + "Content-Length: 65537\r\n\r\n" + QByteArray(100, 'b')) << 413;
    QTest::newRow("1 GiB body announced")
        << QByteArray("POST /device.xml HTTP/1.1\r\n" + close + "Content-Length: 1073741824\r\n\r\nbbbb") << 413;
    QTest::newRow("body length beyond 64 bits")
        << QByteArray("PUT / HTTP/1.1\r\n" + close + "Content-Length: 99999999999999999999999\r\n\r\nb") << 413;
    QTest::newRow("96 KiB chunked body")
        << QByteArray("POST / HTTP/1.1\r\n" + close + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n") << 413;
    QTest::newRow("GET announcing a 1 GiB body")
        << QByteArray("GET / HTTP/1.1\r\n" + close + "Content-Length: 1073741824\r\n\r\n") << 413;
}

void tst_Devinfod::oversizedRequests_refused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QCOMPARE(exchange(request).status, status);
    verifyServing();
}

void tst_Devinfod::floods_keepMemoryFlat_data()
{
    QTest::addColumn<QByteArray>("head");   // sent first
    QTest::addColumn<QByteArray>("filler"); // then repeated until the service answers
    QTest::addColumn<int>("status");

    QTest::newRow("1 GiB POST") << QByteArray("POST /device.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n")
                                << QByteArray(1 << 16, 'b') << 413;
    QTest::newRow("chunked POST without end")
        << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
        << QByteArray("10000\r\n" + QByteArray(1 << 16, 'c') + "\r\n") << 413;
    QByteArray line;
    for (int i = 0; i < 512; ++i)
        line += "X-Header-" + QByteArray::number(i) + ": " + QByteArray(100, 'h') + "\r\n";
    QTest::newRow("header lines without end") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << line << 431;
}

void tst_Devinfod::floods_keepMemoryFlat()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(int, status);

    // Warm up the service's threads and buffers before taking its size.
    for (int i = 0; i < 4; ++i)
        verifyServing();
    const qint64 before = serviceRssKiB();
    QVERIFY(before > 0);

    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(sock >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Send up to 256 MiB until the answer comes (the service may close or reset meanwhile).
    qint64 sent = 0;
    bool answered = false;
    QByteArray data = head;
    while (sent < (qint64(256) << 20) && !answered) {
        const ssize_t n = ::send(sock, data.constData(), size_t(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        if (n > 0) {
            sent += n;
            data = data.mid(int(n));
            if (data.isEmpty())
                data = filler;
        }
        pollfd p{sock, POLLIN, 0};
        answered = ::poll(&p, 1, n > 0 ? 0 : 10) > 0;
    }
    QByteArray answer;
    pollfd p{sock, POLLIN, 0};
    while (answer.indexOf("\r\n\r\n") < 0 && ::poll(&p, 1, 5000) > 0) {
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, int(n));
    }
    ::close(sock);
    verifyServing();
    const qint64 after = serviceRssKiB();
    QVERIFY2(after - before < 16 * 1024, qPrintable(QStringLiteral("resident size %1 KiB, was %2 KiB").arg(after).arg(before)));
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.left(100).constData());
    QVERIFY2(sent < (qint64(64) << 20), qPrintable(QStringLiteral("%1 bytes taken in").arg(sent)));
}

void tst_Devinfod::listenBacklog_isSomaxconn()
{
    // ss shows a listening socket's backlog in its Send-Q column. The kernel caps it at
    // net.core.somaxconn.
    QFile limit(QStringLiteral("/proc/sys/net/core/somaxconn"));
    QVERIFY(limit.open(QIODevice::ReadOnly));
    const int expected = std::min(SOMAXCONN, limit.readAll().trimmed().toInt());
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Hltn"), QStringLiteral("sport = :%1").arg(Port)});
    QVERIFY(ss.waitForFinished(10000));
    const QList<QByteArray> fields = ss.readAllStandardOutput().simplified().split(' ');
    QVERIFY2(fields.size() >= 4 && fields.at(3) == "127.0.0.1:" + QByteArray::number(Port), fields.join(' ').constData());
    QCOMPARE(fields.at(2).toInt(), expected);
}

QTEST_GUILESS_MAIN(tst_Devinfod)
#include "tst_devinfod.moc"
