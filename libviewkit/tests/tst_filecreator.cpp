#include "filecreator.h"
#include "messagecapture.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Decoding of text-encoded data blocks into bytes, files and pictures.
class tst_FileCreator : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void createFile_onlyWhenDecoded();
    void createFile_unopenable();
    void pixmap();
};

void tst_FileCreator::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("#h hex") << "#h:3,0aff10" << QByteArray("\x0a\xff\x10", 3) << "";
    QTest::newRow("#D filler") << "#D:2,255;001" << QByteArray("\xff\x01", 2) << "";
    QTest::newRow("#H filler") << "#H:2,0A-1F" << QByteArray("\x0a\x1f", 2) << "";
    QTest::newRow("#d 300 refused") << "#d:2,300007" << QByteArray()
                                    << "FileCreator conversion error for value :  \"300\" at position:  5";
    QTest::newRow("#d 256 refused") << "#d:1,256" << QByteArray()
                                    << "FileCreator conversion error for value :  \"256\" at position:  5";
    QTest::newRow("#d 255") << "#d:1,255" << QByteArray("\xff", 1) << "";
    QTest::newRow("bad hex") << "#h:2,0g11" << QByteArray()
                             << "FileCreator conversion error for value :  \"0g\" at position:  5";
    QTest::newRow("negative hex") << "#h:2,-111" << QByteArray()
                                  << "FileCreator conversion error for value :  \"-1\" at position:  5";
    QTest::newRow("six characters") << "#h:1,0" << QByteArray() << "FileCreator: File size is too low!";
    QTest::newRow("other marker") << "#x:2,0a0b" << QByteArray() << "Invalid data format!";
    QTest::newRow("no hash") << "h:2,0a0b0" << QByteArray() << "Invalid data format!";
    QTest::newRow("no separator") << "#h:two0a0b" << QByteArray() << "FileCreator is unable to calculate data length!";
    QTest::newRow("count zero") << "#h:0,0a0b" << QByteArray() << "FileCreator has to process  0  bytes.";
    QTest::newRow("short text") << "#h:5,0a0b" << QByteArray()
                                << "FileCreator: the data block holds fewer values than announced!";
    QTest::newRow("huge count") << "#h:2147483647,0a0b" << QByteArray()
                                << "FileCreator: the data block holds fewer values than announced!";
}

void tst_FileCreator::decode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    FileCreator creator(QLatin1Char(','));
    MessageCapture capture;
    QCOMPARE(creator.convertStringtoByteArray(text), bytes);
    if (!line.isEmpty())
        QVERIFY2(capture.contains(line), qPrintable(capture.messages().join('\n')));
}

void tst_FileCreator::createFile_onlyWhenDecoded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.bin"));
    FileCreator creator(QLatin1Char(','));
    QString good = QStringLiteral("#h:3,0aff10");
    QVERIFY(creator.createFilefromData(good, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\x0a\xff\x10", 3));
    file.close();

    // A bad block keeps the file as it was and answers false.
    QString bad = QStringLiteral("#h:3,0aff1g");
    MessageCapture capture;
    QVERIFY(!creator.createFilefromData(bad, path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\x0a\xff\x10", 3));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.bin"});
}

void tst_FileCreator::createFile_unopenable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/target.bin"));
    FileCreator creator(QLatin1Char(','));
    QString good = QStringLiteral("#h:3,0aff10");
    MessageCapture capture;
    QVERIFY(!creator.createFilefromData(good, path));
    QVERIFY(capture.contains(QStringLiteral("FileCreator: Unable to open file  \"%1\"").arg(path)));
}

void tst_FileCreator::pixmap()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QString text = QStringLiteral("#h:%1,").arg(png.size()) + QString::fromLatin1(png.toHex());
    FileCreator creator(QLatin1Char(','));
    const QPixmap pixmap = creator.createPixmapFromData(text);
    QCOMPARE(pixmap.size(), QSize(3, 2));
    QCOMPARE(pixmap.toImage().pixelColor(1, 1), QColor(Qt::red));
    QString notImage = QStringLiteral("#h:3,0aff10");
    QVERIFY(creator.createPixmapFromData(notImage).isNull());
}

QTEST_MAIN(tst_FileCreator)
#include "tst_filecreator.moc"
