// The description builder on its own: the XML library running out of memory, parallel builds, and
// the comment that names a fragment.

#include "devicedescription.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>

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
    void entityReferences_data();
    void entityReferences();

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

void tst_DeviceDescription::entityReferences_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("fragment"); // "@DIR@": the fragment directory
    QTest::addColumn<QByteArray>("copies");   // the lines after the fragment's comment; empty:
                                              // the fragment is left out

    // Beside every fragment: ext.dtd declares the entity e as "SECRET-DTD", secret.txt holds
    // "SECRET-FILE". Neither may ever be read.
    const QByteArray internal = "<!DOCTYPE r [<!ENTITY e \"value\">]>";
    QTest::newRow("internal entity in content")
        << QByteArray("f.xml") << internal + "<r><a>&e;</a><b>x&e;y&amp;</b></r>"
        << QByteArray("  <a>value</a>\n  <b>xvaluey&amp;</b>\n");
    QTest::newRow("internal entity in an attribute")
        << QByteArray("f.xml") << internal + "<r><a v=\"1&e;2\" w=\"&lt;\"/></r>"
        << QByteArray("  <a v=\"1value2\" w=\"&lt;\"/>\n");
    QTest::newRow("entity holding markup and another entity")
        << QByteArray("f.xml")
        << QByteArray("<!DOCTYPE r [<!ENTITY f \"F&#38;#38;\"><!ENTITY e \"<b k='&f;'>in&f;</b>tail\">]>"
                      "<r><a>&e;</a><c><d>&e;</d></c></r>")
        << QByteArray("  <a><b k=\"F&amp;\">inF&amp;</b>tail</a>\n  <c>\n    <d><b k=\"F&amp;\">inF&amp;</b>tail</d>\n  </c>\n");
    QTest::newRow("empty entity")
        << QByteArray("f.xml") << QByteArray("<!DOCTYPE r [<!ENTITY e \"\">]><r><a>&e;</a></r>")
        << QByteArray("  <a/>\n");
    QTest::newRow("script output")
        << QByteArray("s.sh") << "cat <<'EOF'\n" + internal + "<r><a>&e;</a></r>\nEOF\n"
        << QByteArray("  <a>value</a>\n");
    QTest::newRow("external entity is not loaded")
        << QByteArray("f.xml")
        << QByteArray("<!DOCTYPE r [<!ENTITY x SYSTEM \"file://@DIR@/secret.txt\">]><r><a>[&x;]</a></r>")
        << QByteArray("  <a>[]</a>\n");
    QTest::newRow("external entity in script output is not loaded")
        << QByteArray("s.sh")
        << QByteArray("cat <<'EOF'\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://@DIR@/secret.txt\">]><r><a>[&x;]</a></r>\nEOF\n")
        << QByteArray("  <a>[]</a>\n");
    QTest::newRow("external document type is not loaded")
        << QByteArray("f.xml") << QByteArray("<!DOCTYPE r SYSTEM \"file://@DIR@/ext.dtd\"><r><a>[&e;]</a></r>")
        << QByteArray("  <a>[]</a>\n");
    QTest::newRow("external parameter entity is not loaded")
        << QByteArray("f.xml")
        << QByteArray("<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://@DIR@/ext.dtd\"> %p;]><r><a>[&e;]</a></r>")
        << QByteArray(); // the parser finds e undeclared: the fragment is left out
}

void tst_DeviceDescription::entityReferences()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fragment);
    QFETCH(QByteArray, copies);

    QTemporaryDir fragments;
    QVERIFY(fragments.isValid());
    const QByteArray path = QFile::encodeName(fragments.path());
    auto put = [&](const char *file, const QByteArray &content) {
        QFile f(fragments.filePath(QString::fromLatin1(file)));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    QVERIFY(put("ext.dtd", "<!ENTITY e \"SECRET-DTD\">"));
    QVERIFY(put("secret.txt", "SECRET-FILE"));
    QVERIFY(put(name.constData(), QByteArray(fragment).replace("@DIR@", path)));

    std::FILE *sink = std::fopen("/dev/null", "w");
    QVERIFY(sink);
    const devinfod::Description d = devinfod::buildDescription(path.toStdString(), sink);
    std::fclose(sink);
    QVERIFY(d.created);
    const QByteArray body = QByteArray::fromStdString(d.xml);
    if (copies.isEmpty())
        QCOMPARE(body, QByteArray("<?xml version=\"1.0\"?>\n<device/>\n"));
    else
        QCOMPARE(body, "<?xml version=\"1.0\"?>\n<device>\n  <!--" + name + "-->\n" + copies + "</device>\n");
    QVERIFY(!body.contains("SECRET"));

    // An independent parser takes the whole document.
    QXmlStreamReader reader(body);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

QTEST_GUILESS_MAIN(tst_DeviceDescription)
#include "tst_devicedescription.moc"
