#include "linereader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>

// Lines of a device, read whole or only up to a cap; what is left of a capped line never turns
// up as a line of its own.
class tst_LineReader : public QObject
{
    Q_OBJECT

private slots:
    void readLines_data();
    void readLines();
    void textModeDropsCarriageReturns();
    void skipLine();
};

void tst_LineReader::readLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<bool>>("truncated");
    const QByteArray big(200 * 1024, 'b');  // several read pieces long
    //                                        content                 cap   lines                        truncated
    QTest::newRow("plain") << QByteArray("a\nbc\n") << qint64(0) << QList<QByteArray>{"a", "bc"} << QList<bool>{false, false};
    QTest::newRow("no final line feed") << QByteArray("a\nbc") << qint64(0) << QList<QByteArray>{"a", "bc"} << QList<bool>{false, false};
    QTest::newRow("empty lines") << QByteArray("\n\nx\n") << qint64(0) << QList<QByteArray>{"", "", "x"} << QList<bool>{false, false, false};
    QTest::newRow("empty device") << QByteArray() << qint64(0) << QList<QByteArray>{} << QList<bool>{};
    QTest::newRow("at the cap") << QByteArray("abc\nd\n") << qint64(3) << QList<QByteArray>{"abc", "d"} << QList<bool>{false, false};
    QTest::newRow("over the cap") << QByteArray("abcd\nd\n") << qint64(3) << QList<QByteArray>{"abc", "d"} << QList<bool>{true, false};
    QTest::newRow("cap 1") << QByteArray("xyz\n\nq") << qint64(1) << QList<QByteArray>{"x", "", "q"} << QList<bool>{true, false, false};
    QTest::newRow("long line whole") << big + "\nz\n" << qint64(0) << QList<QByteArray>{big, "z"} << QList<bool>{false, false};
    QTest::newRow("long line capped") << big + "\nz\n" << qint64(1000) << QList<QByteArray>{big.left(1000), "z"} << QList<bool>{true, false};
    QTest::newRow("long last line capped") << "a\n" + big << qint64(10) << QList<QByteArray>{"a", big.left(10)} << QList<bool>{false, true};
}

void tst_LineReader::readLines()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, cap);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<bool>, truncated);
    QBuffer buffer(&content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LineReader reader(&buffer);
    QByteArray line;
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY(!reader.atEnd());
        bool cut = !truncated.at(i);
        QVERIFY(reader.readLine(line, cap, &cut));
        QCOMPARE(line, lines.at(i));
        QCOMPARE(cut, truncated.at(i));
    }
    QVERIFY(reader.atEnd());
    QVERIFY(!reader.readLine(line, cap));
    QVERIFY(line.isEmpty());
}

void tst_LineReader::textModeDropsCarriageReturns()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("a\r\nb\rc\n");
    file.close();
    QFile text(file.fileName());
    QVERIFY(text.open(QIODevice::ReadOnly | QIODevice::Text));
    LineReader reader(&text);
    QByteArray line;
    QVERIFY(reader.readLine(line));
    QCOMPARE(line, QByteArray("a"));
    QVERIFY(reader.readLine(line));
    QCOMPARE(line, QByteArray("bc"));
    QVERIFY(reader.atEnd());
}

void tst_LineReader::skipLine()
{
    QByteArray content = "first\n" + QByteArray(300 * 1024, 's') + "\nlast";
    QBuffer buffer(&content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LineReader reader(&buffer);
    QVERIFY(reader.skipLine());
    QVERIFY(reader.skipLine());
    QByteArray line;
    QVERIFY(reader.readLine(line));
    QCOMPARE(line, QByteArray("last"));
    QVERIFY(!reader.skipLine());
}

QTEST_APPLESS_MAIN(tst_LineReader)
#include "tst_linereader.moc"
