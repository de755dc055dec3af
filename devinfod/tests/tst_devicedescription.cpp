// The description builder on its own: the XML library running out of memory, parallel builds, and
// the comment that names a fragment.

#include "devicedescription.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// While set, every allocation of the XML library fails.
std::atomic<bool> xmlOutOfMemory{false};

void *failingMalloc(size_t size)
{
    return xmlOutOfMemory ? nullptr : std::malloc(size);
}

void *failingRealloc(void *p, size_t size)
{
    return xmlOutOfMemory ? nullptr : std::realloc(p, size);
}

char *failingStrdup(const char *s)
{
    return xmlOutOfMemory ? nullptr : ::strdup(s);
}

// Collects what the builder writes to its log.
class LogCapture
{
public:
    LogCapture() : file(open_memstream(&buffer, &size)) {}
    ~LogCapture()
    {
        if (file)
            std::fclose(file);
        std::free(buffer);
    }
    std::FILE *stream() const { return file; }
    QList<QByteArray> lines()
    {
        std::fflush(file);
        QList<QByteArray> result = QByteArray(buffer, int(size)).split('\n');
        result.removeAll(QByteArray());
        return result;
    }

private:
    char *buffer = nullptr;
    size_t size = 0;
    std::FILE *file;
};

} // namespace

class tst_DeviceDescription : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outOfMemory_reportsErrorForEveryFile();
    void parallelBuilds_giveTheSameDocument();
    void fragmentComment_data();
    void fragmentComment();

private:
    bool write(const QString &name, const QByteArray &content);
    QTemporaryDir dir;
};

void tst_DeviceDescription::initTestCase()
{
    QVERIFY(dir.isValid());
    QCOMPARE(xmlMemSetup(std::free, failingMalloc, failingRealloc, failingStrdup), 0);
    xmlInitParser();
}

bool tst_DeviceDescription::write(const QString &name, const QByteArray &content)
{
    QFile f(dir.path() + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

void tst_DeviceDescription::outOfMemory_reportsErrorForEveryFile()
{
    QVERIFY(write(QStringLiteral("a.xml"), "<r><a/></r>"));
    QVERIFY(write(QStringLiteral("b.sh"), "echo '<r><b/></r>'"));
    QVERIFY(write(QStringLiteral("c.txt"), "x"));
    const std::string path = QFile::encodeName(dir.path()).toStdString();

    {
        LogCapture log;
        xmlOutOfMemory = true;
        const devinfod::Description description = devinfod::buildDescription(path, log.stream());
        xmlOutOfMemory = false;
        QVERIFY(!description.created);
        QVERIFY(description.xml.empty());
        const QList<QByteArray> lines = log.lines();
        QCOMPARE(lines.value(0), QByteArray("Connection"));
        QCOMPARE(lines.size(), 7);
        // Each file is reported, each followed by ERROR.
        QList<QByteArray> files;
        for (int i = 1; i < lines.size(); i += 2) {
            QVERIFY(lines.at(i).startsWith("\tParse "));
            QCOMPARE(lines.at(i + 1), QByteArray("ERROR"));
            files << lines.at(i).mid(7);
        }
        std::sort(files.begin(), files.end());
        QCOMPARE(files, (QList<QByteArray>{"a.xml", "b.sh", "c.txt"}));
    }

    // Memory back: the next build is whole again.
    LogCapture log;
    const devinfod::Description description = devinfod::buildDescription(path, log.stream());
    QVERIFY(description.created);
    QVERIFY(description.xml.find("<a/>") != std::string::npos);
    QVERIFY(description.xml.find("<b/>") != std::string::npos);
    QVERIFY(!log.lines().contains("ERROR"));
}

void tst_DeviceDescription::parallelBuilds_giveTheSameDocument()
{
    QByteArray many = "<r>";
    for (int i = 0; i < 200; ++i)
        many += "<e n=\"" + QByteArray::number(i) + "\"><f>text</f></e>";
    many += "</r>";
    QVERIFY(write(QStringLiteral("many.xml"), many));
    QVERIFY(write(QStringLiteral("s.sh"), "sleep 0.02\necho '<r><fromScript/></r>'"));
    QVERIFY(write(QStringLiteral("t.sh"), "echo '<r><other/></r>'"));
    const std::string path = QFile::encodeName(dir.path()).toStdString();

    std::FILE *sink = std::fopen("/dev/null", "w");
    QVERIFY(sink);
    const std::string reference = devinfod::buildDescription(path, sink).xml;
    QVERIFY(reference.find("<fromScript/>") != std::string::npos);
    QVERIFY(reference.find("<other/>") != std::string::npos);

    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                const devinfod::Description d = devinfod::buildDescription(path, sink);
                if (!d.created || d.xml != reference)
                    ++differing;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::fclose(sink);
    QCOMPARE(differing.load(), 0);
}

void tst_DeviceDescription::fragmentComment_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("comment");
    //                                        file name              comment text
    QTest::newRow("plain name")        << QByteArray("hw.xml")       << QByteArray("hw.xml");
    QTest::newRow("single dashes")     << QByteArray("a-b-c.sh")     << QByteArray("a-b-c.sh");
    QTest::newRow("double dash")       << QByteArray("a--b.xml")     << QByteArray("a- -b.xml");
    QTest::newRow("triple dash")       << QByteArray("a---b.xml")    << QByteArray("a- - -b.xml");
    QTest::newRow("final dash")        << QByteArray("x-")           << QByteArray("x- ");
    QTest::newRow("UTF-8 kept")        << QByteArray("m\xc3\xa9.xml") << QByteArray("m\xc3\xa9.xml");
    QTest::newRow("invalid UTF-8")     << QByteArray("a\xff\xc3.xml") << QByteArray("a??.xml");
    QTest::newRow("overlong encoding") << QByteArray("a\xc0\xaf.xml") << QByteArray("a??.xml");
    QTest::newRow("control character") << QByteArray("a\x01.xml")    << QByteArray("a?.xml");
    QTest::newRow("tab allowed")       << QByteArray("a\t.xml")      << QByteArray("a\t.xml");
}

void tst_DeviceDescription::fragmentComment()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, comment);
    const std::string text = devinfod::fragmentComment(fileName.toStdString());
    QCOMPARE(QByteArray::fromStdString(text), comment);

    // Whatever the name, the comment stays well-formed.
    QXmlStreamReader reader("<r><!--" + QByteArray::fromStdString(text) + "--></r>");
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

QTEST_GUILESS_MAIN(tst_DeviceDescription)
#include "tst_devicedescription.moc"
