// The XML reader wrapper over expat.
#include "runtime/expatimpl.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

class Reader : public CExpatImplEx<Reader> {
public:
    void OnStartElement(const char* name, const char** attributes)
    {
        events << QByteArray("start ") + name;
        for (int i = 0; attributes[i]; i += 2)
            events << QByteArray("attr ") + attributes[i] + "=" + attributes[i + 1];
    }
    void OnEndElement(const char* name) { events << QByteArray("end ") + name; }
    void OnCharacterData(const char* text, int length) { events << QByteArray("text ") + QByteArray(text, length); }
    void OnPostCreate() { ++created; }

    QList<QByteArray> events;
    int created = 0;
};

}

class tst_ExpatImpl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::newRow("trailing line ends and NUL")
            << QByteArray("<a x=\"1\">  12.5 \n</a>\n\n", 23) + QByteArray(1, '\0') << 1
            << QList<QByteArray>{"start a", "attr x=1", "text 12.5", "end a"};
        QTest::newRow("no closing bracket") << QByteArray("just text") << int(E_FAIL) << QList<QByteArray>{};
        QTest::newRow("empty file") << QByteArray() << int(E_FAIL) << QList<QByteArray>{};
        QTest::newRow("syntax error") << QByteArray("<a><b></a>") << int(E_FAIL) << QList<QByteArray>{"start a", "start b"};
        QTest::newRow("white space only") << QByteArray("<a> \t\r\n </a>") << 1 << QList<QByteArray>{"start a", "end a"};
        QTest::newRow("nested text delivered twice")
            << QByteArray("<a><b>x</b></a>") << 1 << QList<QByteArray>{"start a", "start b", "text x", "end b", "text x", "end a"};
        QTest::newRow("folded attributes")
            << QByteArray("<a v=\"\xc3\xa9t\xc3\xa9\" w=\"\xe2\x82\xac\"/>") << 1
            << QList<QByteArray>{"start a", "attr v=\xe9t\xe9", "attr w=\xe2\x82\xac", "end a"};
    }
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QList<QByteArray>, events);
        QString path = m_dir.filePath(QStringLiteral("x.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
        f.close();
        Reader reader;
        QCOMPARE(reader.Load(path.toLocal8Bit()), status);
        QCOMPARE(reader.events, events);
        QCOMPARE(reader.created, 1);
    }

    void missingFile()
    {
        Reader reader;
        QCOMPARE(reader.Load(m_dir.filePath(QStringLiteral("none.xml")).toLocal8Bit()), int(E_FAIL));
        QCOMPARE(reader.created, 0);
    }

    void parsePieces()
    {
        Reader reader;
        QVERIFY(reader.Create("", ""));
        reader.EnableStartElementHandler();
        reader.EnableEndElementHandler();
        reader.EnableCharacterDataHandler(false);
        QVERIFY(reader.Parse("<a>te", -1, false));
        QVERIFY(reader.Parse("xt</a>", -1, true));
        QCOMPARE(reader.events, (QList<QByteArray>{"start a", "end a"}));
        reader.Destroy();
        QCOMPARE(reader.Parser(), nullptr);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_APPLESS_MAIN(tst_ExpatImpl)
#include "tst_expatimpl.moc"
