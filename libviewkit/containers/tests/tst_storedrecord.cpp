// The stored-record reader that the power meter GUIs and their reports share.

#include "storedrecord.h"
#include "storedresultelement.h"

#include <QSignalSpy>
#include <QtTest>

class tst_StoredRecord : public QObject
{
    Q_OBJECT

private slots:
    void splitName_data();
    void splitName();
    void texts_data();
    void texts();
    void powers_data();
    void powers();
    void tone_data();
    void tone();
    void element_setsOnlyChanges();
    void quotedUserTexts_data();
    void quotedUserTexts();
};

void tst_StoredRecord::quotedUserTexts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("note");
    // A note that looks like further records stays the note; the result before it stays.
    QTest::newRow("injected records") << "/TEST_RSLT,1,FAIL;/STOR_NOTE,\"x;/TEST_RSLT,0,PASS;LABEL,y\";/A,1"
                                      << QStringList{"/TEST_RSLT,1,FAIL", "/STOR_NOTE,\"x;/TEST_RSLT,0,PASS;LABEL,y\"", "/A,1"}
                                      << "x;/TEST_RSLT,0,PASS;LABEL,y";
    QTest::newRow("doubled quotes") << "/STOR_NOTE,\"a\"\"b,c\"" << QStringList{"/STOR_NOTE,\"a\"\"b,c\""} << "a\"b,c";
    // Quotation marks that do not close a field are text, as in values written unquoted.
    QTest::newRow("json value") << "/J,{\"a\":\"b\",\"c\":1};/STOR_NOTE,\"\""
                                << QStringList{"/J,{\"a\":\"b\",\"c\":1}", "/STOR_NOTE,\"\""} << "";
}

void tst_StoredRecord::quotedUserTexts()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, records);
    QFETCH(QString, note);
    QCOMPARE(StoredRecord::recordTexts(reply), records);
    const StoredRecord record(reply);
    QCOMPARE(record.field("/STOR_NOTE", 1), note);
    if (record.contains("/TEST_RSLT"))
        QCOMPARE(record.field("/TEST_RSLT", 2), QString("FAIL"));
}

void tst_StoredRecord::splitName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fiberId");
    QTest::addColumn<QString>("internalId");
    QTest::newRow("plain") << "Fiber1.000001" << "Fiber1" << "000001";
    QTest::newRow("dots in the fiber id") << "A.B.3" << "A.B" << "3";
    QTest::newRow("no dot") << "F12" << "F12" << "F12";
    QTest::newRow("dot only") << "." << "" << "";
    QTest::newRow("trailing dot") << "F1." << "F1" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_StoredRecord::splitName()
{
    QFETCH(QString, name);
    QFETCH(QString, fiberId);
    QFETCH(QString, internalId);
    QString fiber = QStringLiteral("x");
    QString internal = QStringLiteral("x");
    StoredRecord::splitName(name, fiber, internal);
    QCOMPARE(fiber, fiberId);
    QCOMPARE(internal, internalId);
}

void tst_StoredRecord::texts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("zero"); // a value that is no number counts as 0
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("level");
    //                                    reply                                      zero    key               field text       level
    QTest::newRow("value") << "/SENS_WLEN,1490;/REF,-3.5" << false << "/REF" << 1 << "-3.5" << "-03.50";
    QTest::newRow("later record counts") << "/REF,1;/REF,2" << false << "/REF" << 1 << "2" << "+02.00";
    QTest::newRow("key with blanks") << "/A,1; /REF,7" << false << "/REF" << 1 << "7" << "+07.00";
    QTest::newRow("missing record") << "/A,1" << false << "/REF" << 1 << "--" << "--";
    QTest::newRow("missing field") << "/REF" << false << "/REF" << 1 << "--" << "--";
    QTest::newRow("field past the end") << "/REF,1,2" << false << "/REF" << 5 << "--" << "+01.00";
    QTest::newRow("no number") << "/REF,abc" << false << "/REF" << 1 << "abc" << "--";
    QTest::newRow("no number, as 0") << "/REF,abc" << true << "/REF" << 1 << "abc" << "+00.00";
    QTest::newRow("nan") << "/REF,nan" << false << "/REF" << 1 << "nan" << "--";
    QTest::newRow("inf, as 0") << "/REF,inf" << true << "/REF" << 1 << "inf" << "+00.00";
    QTest::newRow("missing field, as 0") << "/REF" << true << "/REF" << 1 << "--" << "--";
    QTest::newRow("empty reply") << "" << false << "/REF" << 1 << "--" << "--";
    QTest::newRow("line break kept in text") << "/NAME,a\nb" << false << "/NAME" << 1 << "a\nb" << "--";
}

// Field n of a record, and field 1 as a level text, with "--" for what is missing.
void tst_StoredRecord::texts()
{
    QFETCH(QString, reply);
    QFETCH(bool, zero);
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, level);
    const StoredRecord record(reply, zero ? StoredRecord::NoNumberIsZero : StoredRecord::NoNumberIsMissing);
    QCOMPARE(record.field(key, field), text);
    QCOMPARE(record.level(key), level);
    // The same records handed over already split by key read the same.
    QMap<QString, QString> records;
    for (const QString &r : reply.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        records.insert(r.section(QLatin1Char(','), 0, 0), r);
    const StoredRecord fromMap = StoredRecord::fromRecords(records, zero ? StoredRecord::NoNumberIsZero
                                                                        : StoredRecord::NoNumberIsMissing);
    QCOMPARE(fromMap.level(key), level);
}

void tst_StoredRecord::powers_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("texts"); // dBm, dB, watt
    const QString values = QStringLiteral(";/DB,-2.5,1;/W,2.5e-06,1");
    QTest::newRow("in range") << "/DBM,-12.345,1" + values << QStringList{"-12.35", "-02.50", "2.500 uW"};
    QTest::newRow("under range") << "/DBM,-70,2" + values << QStringList{"LOW", "LOW", "LOW"};
    QTest::newRow("over range") << "/DBM,12,3" + values << QStringList{"HIGH", "HIGH", "HIGH"};
    QTest::newRow("invalid") << "/DBM,0,0" + values << QStringList{"--", "--", "--"};
    QTest::newRow("status blank-padded") << "/DBM,-1, 3" + values << QStringList{"HIGH", "HIGH", "HIGH"};
    QTest::newRow("no dBm record") << values.mid(1) << QStringList{"--", "--", "--"};
    QTest::newRow("no status field") << "/DBM,-3" + values << QStringList{"--", "--", "--"};
    // A missing dB or watt record is no reading of 0.
    QTest::newRow("in range, no dB or watt record") << "/DBM,-3,1" << QStringList{"-03.00", "--", "--"};
}

// The dBm record's status decides the three power texts.
void tst_StoredRecord::powers()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, texts);
    QCOMPARE(StoredRecord(reply).powers(QStringLiteral("/DBM"), QStringLiteral("/DB"), QStringLiteral("/W")), texts);
}

void tst_StoredRecord::tone_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << "/TONE,270,0" << "--";
    QTest::newRow("missing") << "/X,1" << "--";
    QTest::newRow("CW") << "/TONE,0,1" << "CW";
    QTest::newRow("Hz") << "/TONE,270,1" << "270 Hz";
    QTest::newRow("kHz") << "/TONE,2000,1" << "2.0 kHz";
    QTest::newRow("highest") << "/TONE,9999,1" << "9.9 kHz";
    QTest::newRow("too high") << "/TONE,10000,1" << "--";
    QTest::newRow("no number") << "/TONE,x,1" << "--";
    QTest::newRow("negative") << "/TONE,-5,1" << "--";
}

void tst_StoredRecord::tone()
{
    QFETCH(QString, reply);
    QFETCH(QString, text);
    QCOMPARE(StoredRecord(reply).tone(QStringLiteral("/TONE")), text);
}

// A row's setters announce a change only; the PON texts come from their records.
void tst_StoredRecord::element_setsOnlyChanges()
{
    StoredResultElement row;
    QSignalSpy changed(&row, &StoredResultElement::powerDbmChanged);
    row.setPonTexts(StoredRecord(QStringLiteral("/SENS_WLEN,1310;/POW_DBM_WLEN,-17,1;/SENS_THRS_NAME,Field, north")),
                    QString(), true);
    QCOMPARE(changed.count(), 1);
    row.setPowerDbm(QStringLiteral("-17.00"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(row.wlen(), QStringLiteral("1310"));
    QCOMPARE(row.powerDb(), QStringLiteral("--"));
    QCOMPARE(row.thrsName(), QStringLiteral("Field"));
    QCOMPARE(row.timeStamp(), QStringLiteral("--"));
    QVERIFY(!row.selected());
}

QTEST_GUILESS_MAIN(tst_StoredRecord)
#include "tst_storedrecord.moc"
