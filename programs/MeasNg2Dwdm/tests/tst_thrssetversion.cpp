#include "thrssetversion.h"

#include <QTemporaryDir>
#include <QTest>

// The version text of the DWDM meter's factory sets from the version file's forms.
class tst_ThrsSetVersion : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void missingFile();
};

void tst_ThrsSetVersion::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("version");
    const QByteArray good = "[DESCRIPTION]\nNGPON2DWDM sets\n[VERSION]\nV\n[DATE]\nD";
    QTest::newRow("six lines") << good + "\n" << "V - D";
    QTest::newRow("no last line end") << good << "V - D";
    QTest::newRow("CR LF") << QByteArray(good + "\n").replace("\n", "\r\n") << "V - D";
    QTest::newRow("one more, empty line") << good + "\n\n" << "NA";
    QTest::newRow("description without the id") << QByteArray(good).replace("NGPON2DWDM", "NGPON2") << "NA";
    QTest::newRow("version heading wrong") << QByteArray(good).replace("[VERSION]", "[VERS]") << "NA - D";
    QTest::newRow("date heading wrong") << QByteArray(good).replace("[DATE]", "DATE") << "V";
    QTest::newRow("empty") << QByteArray() << "NA";
    QTest::newRow("huge") << QByteArray(good + "\n" + QByteArray(8192, 'x')) << "NA";
}

void tst_ThrsSetVersion::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, version);
    QTemporaryDir dir;
    QFile f(dir.filePath("ThrsSetVersion.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QCOMPARE(readThrsSetVersion(f.fileName()), version);
}

void tst_ThrsSetVersion::missingFile()
{
    QTemporaryDir dir;
    QCOMPARE(readThrsSetVersion(dir.filePath("ThrsSetVersion.txt")), QString("NA"));
}

QTEST_GUILESS_MAIN(tst_ThrsSetVersion)
#include "tst_thrssetversion.moc"
