#include "filebuilder.h"
#include "fileserializer.h"
#include "messagecapture.h"

#include <QTemporaryDir>
#include <QTest>

class tst_FileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void serialize_formats_data();
    void serialize_formats();
    void serialize_fullBuffer();
    void serialize_missingFile();
    void build_blocks_data();
    void build_blocks();
    void roundTrip_data();
    void roundTrip();

private:
    QString write(const QByteArray &content);
    QTemporaryDir dir;
    int n = 0;
};

void tst_FileTransfer::init()
{
    QVERIFY(dir.isValid());
}

QString tst_FileTransfer::write(const QByteArray &content)
{
    const QString path = dir.filePath(QString("f%1").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

void tst_FileTransfer::serialize_formats_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("block");
    const QByteArray abn("\x41\x42\x0a", 3);
    QTest::newRow("decimal separated") << abn << 0 << "#D:3,065,066,010";
    QTest::newRow("hex separated") << abn << 1 << "#H:3,41,42,0a";
    QTest::newRow("decimal packed") << abn << 2 << "#d:3,065066010";
    QTest::newRow("hex packed") << abn << 3 << "#h:3,41420a";
    QTest::newRow("255 and 7 hex") << QByteArray("\xff\x07", 2) << 3 << "#h:2,ff07";
    QTest::newRow("255 and 7 decimal") << QByteArray("\xff\x07", 2) << 0 << "#D:2,255,007";
    QTest::newRow("empty packed") << QByteArray() << 3 << "#h:0";
    QTest::newRow("empty separated") << QByteArray() << 1 << "#H:0";
    QTest::newRow("invalid format") << QByteArray("\x01", 1) << 9 << "#d1,001";
}

void tst_FileTransfer::serialize_formats()
{
    QFETCH(QByteArray, content);
    QFETCH(int, format);
    QFETCH(QString, block);
    FileSerializer s(write(content), ',');
    QString out;
    QVERIFY(s.getImageData(out, FileSerializer::Format(format)));
    QCOMPARE(out, block);
}

void tst_FileTransfer::serialize_fullBuffer()
{
    QByteArray content(4096, '\x01');
    FileSerializer s(write(content), ',');
    QString out;
    QVERIFY(s.getImageData(out, FileSerializer::HexPacked));
    QCOMPARE(out.size(), 3 + 4 + 1 + 2 * 4096);
    QVERIFY(out.startsWith("#h:4096,0101"));
}

void tst_FileTransfer::serialize_missingFile()
{
    MessageCapture capture;
    FileSerializer s(dir.filePath("missing"), ',');
    QString out = "kept";
    QVERIFY(!s.getImageData(out, FileSerializer::HexPacked));
    QCOMPARE(out, QString("kept"));
    QCOMPARE(capture.matching("FileSerializer: Unable to open file").size(), 1);
}

void tst_FileTransfer::build_blocks_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal with ;") << "#D:3;065;066;010" << QChar(';') << true << QByteArray("AB\n") << "";
    QTest::newRow("wrong separator") << "#D:3;065;066;010" << QChar(',') << false << QByteArray()
                                     << "Unable to process format string";
    QTest::newRow("gap not checked") << "#H:2,41x42" << QChar(',') << true << QByteArray("AB") << "";
    QTest::newRow("bad digits") << "#h:2,41zz" << QChar(',') << false << QByteArray()
                                << "Conversion from string data to byte array failed!";
    QTest::newRow("one value short") << "#h:3,4142" << QChar(',') << false << QByteArray()
                                     << "Conversion from string data to byte array failed!";
    QTest::newRow("300 wraps") << "#d:1,300" << QChar(',') << true << QByteArray("\x2c") << "";
    QTest::newRow("bad prefix") << "#x:3,414243" << QChar(',') << false << QByteArray()
                                << "Unable to process format string";
    QTest::newRow("bad count") << "#h:3a,414243" << QChar(',') << false << QByteArray()
                               << "Unable to process format string";
    // The block of an empty file carries no separator; it builds an empty file.
    QTest::newRow("empty file") << "#h:0" << QChar(',') << true << QByteArray() << "";
    QTest::newRow("empty file with separator") << "#D:0," << QChar(',') << true << QByteArray() << "";
}

void tst_FileTransfer::build_blocks()
{
    QFETCH(QString, block);
    QFETCH(QChar, separator);
    QFETCH(bool, ok);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString target = write("previous");
    MessageCapture capture;
    FileBuilder b(separator);
    QCOMPARE(b.createFileFromData(block, target), ok);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ok ? content : QByteArray("previous"));
    if (!message.isEmpty())
        QCOMPARE(capture.matching(message).size(), 1);
}

void tst_FileTransfer::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("format");
    QByteArray all;
    for (int i = 0; i < 256 * 20; ++i)
        all.append(char(i * 7));
    for (int f = 0; f < 4; ++f) {
        QTest::addRow("empty/%d", f) << QByteArray() << f;
        QTest::addRow("all bytes/%d", f) << all << f;
    }
}

void tst_FileTransfer::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(int, format);
    FileSerializer s(write(content), ',');
    QString block;
    QVERIFY(s.getImageData(block, FileSerializer::Format(format)));
    const QString target = dir.filePath(QString("rt%1").arg(++n));
    QVERIFY(FileBuilder(',').createFileFromData(block, target));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

QTEST_APPLESS_MAIN(tst_FileTransfer)
#include "tst_filetransfer.moc"
