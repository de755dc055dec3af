#include "lambdatableelement.h"
#include "powermetersettings.h"
#include "powermetertexts.h"
#include "storageelement.h"
#include "storedrecord.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// What the broadband power meter GUIs compute without a process: the rows of their tables (the
// order of their properties, one change signal per real change), the texts of a stored result
// from its records, good and broken, the tone texts and the two rules that step to the next
// shown wavelength.
class tst_PowerMeterRows : public QObject
{
    Q_OBJECT

private slots:
    void rows_propertyOrder();
    void rows_signalOnlyOnChange_data();
    void rows_signalOnlyOnChange();
    void storedRow_texts_data();
    void storedRow_texts();
    void storedRow_perWavelengthKeys();
    void frequency_data();
    void frequency();
    void nextWavelength_data();
    void nextWavelength();
};

namespace {
QStringList propertyNames(const QMetaObject &meta)
{
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    return names;
}
}

void tst_PowerMeterRows::rows_propertyOrder()
{
    QCOMPARE(propertyNames(StorageElement::staticMetaObject),
             QStringList({"fiberID", "internalID", "timeStamp", "wlen", "powerDbm", "powerDb", "powerWatt", "reference",
                          "passStat", "autoLambdaDetected", "selected", "tone", "thrsPass"}));
    QCOMPARE(propertyNames(LambdaTableElement::staticMetaObject), QStringList({"wlen", "reference", "limit", "show"}));
    StorageElement row;
    for (const QString &name : propertyNames(StorageElement::staticMetaObject)) {
        const QVariant value = row.property(name.toLatin1().constData());
        QVERIFY2(value.type() == QVariant::Bool ? !value.toBool() : value.toString().isEmpty(), qPrintable(name));
    }
}

void tst_PowerMeterRows::rows_signalOnlyOnChange_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    for (const char *name : {"fiberID", "internalID", "timeStamp", "wlen", "powerDbm", "powerDb", "powerWatt",
                             "reference", "passStat", "tone", "thrsPass"})
        QTest::newRow(name) << "storage" << name << QVariant(QStringLiteral("-12.50"));
    QTest::newRow("selected") << "storage" << "selected" << QVariant(true);
    QTest::newRow("autoLambdaDetected") << "storage" << "autoLambdaDetected" << QVariant(true);
    for (const char *name : {"wlen", "reference", "limit"})
        QTest::newRow(qPrintable(QStringLiteral("table %1").arg(name))) << "table" << name << QVariant(QStringLiteral("1310"));
    QTest::newRow("table show") << "table" << "show" << QVariant(true);
}

void tst_PowerMeterRows::rows_signalOnlyOnChange()
{
    QFETCH(QString, row);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    StorageElement storage;
    LambdaTableElement table;
    QObject *object = row == "storage" ? static_cast<QObject *>(&storage) : &table;
    const QMetaProperty meta = object->metaObject()->property(object->metaObject()->indexOfProperty(qPrintable(property)));
    QSignalSpy changed(object, meta.notifySignal());
    const QVariant initial = object->property(qPrintable(property));
    QVERIFY(object->setProperty(qPrintable(property), initial)); // the value it has: no signal
    QCOMPARE(changed.count(), 0);
    QVERIFY(object->setProperty(qPrintable(property), value));
    QVERIFY(object->setProperty(qPrintable(property), value));
    QCOMPARE(changed.count(), 1);
    QVERIFY(object->setProperty(qPrintable(property), initial));
    QCOMPARE(changed.count(), 2);
}

void tst_PowerMeterRows::storedRow_texts_data()
{
    QTest::addColumn<QString>("record");
    // wlen|dBm|dB|Watt|reference|passStat|auto|tone|thrsPass
    QTest::addColumn<QString>("expected");
    const QString base = "/SENS_WLEN,1310;/SENS_POW_REF,-3.5;/SENS_THRS_PASS,-25.5;/POW_THRS_EVAL,0,PASS,1;"
                         "/AUTO_LMBD_DTCT,0;/POW_DB,-9,1;/POW_WATT,0.0000562,1;";
    QTest::newRow("valid") << base + "/POW_DBM,-12.5,1;/TONE,270,1" << "1310|-12.50|-09.00|56.20 uW|-03.50|PASS|false|270 Hz|-25.50";
    QTest::newRow("below range") << base + "/POW_DBM,-72,2;/TONE,0,1" << "1310|LOW|LOW|LOW|-03.50|PASS|false|CW|-25.50";
    QTest::newRow("above range") << base + "/POW_DBM,15,3;/TONE,2000,1" << "1310|HIGH|HIGH|HIGH|-03.50|PASS|false|2.0 kHz|-25.50";
    QTest::newRow("status 4") << base + "/POW_DBM,-12.5,4;/TONE,1999,1" << "1310|--|--|--|-03.50|PASS|false|1.9 kHz|-25.50";
    QTest::newRow("no dBm line, tone off") << base + "/TONE,270,0" << "1310|--|--|--|-03.50|PASS|false|--|-25.50";
    QTest::newRow("tone too high") << base + "/POW_DBM,-1,1;/TONE,12000,1" << "1310|-01.00|-09.00|56.20 uW|-03.50|PASS|false|--|-25.50";
    QTest::newRow("negative tone") << base + "/POW_DBM,-1,1;/TONE,-5,1" << "1310|-01.00|-09.00|56.20 uW|-03.50|PASS|false|-5 Hz|-25.50";
    QTest::newRow("detected") << "/AUTO_LMBD_DTCT,1;/SENS_WLEN,1550" << "1550|--|--|--|--|--|true|--|--";
    QTest::newRow("empty record") << "" << "--|--|--|--|--|--|false|--|--";
    QTest::newRow("missing fields") << "/SENS_WLEN;/POW_DBM,-1;/POW_THRS_EVAL,1;/TONE;/SENS_POW_REF"
                                    << "--|--|--|--|--|--|false|--|--";
    QTest::newRow("not numbers") << "/POW_DBM,abc,1;/POW_DB,x,1;/POW_WATT,y,1;/SENS_POW_REF,1e;/TONE,12abc,1"
                                 << "--|--|--|--|--|--|false|--|--";
    QTest::newRow("nan and inf") << "/POW_DBM,nan,1;/POW_DB,inf,1;/POW_WATT,-inf,1;/SENS_THRS_PASS,nan"
                                 << "--|--|--|--|--|--|false|--|--";
    QTest::newRow("a later line of a key wins") << "/SENS_WLEN,850;/SENS_WLEN,1625" << "1625|--|--|--|--|--|false|--|--";
    QTest::newRow("evaluation text with a line break") << "/POW_THRS_EVAL,1,FA\nIL,1"
                                                       << "--|--|--|--|--|FA\nIL|false|--|--";
}

void tst_PowerMeterRows::storedRow_texts()
{
    QFETCH(QString, record);
    QFETCH(QString, expected);
    StorageElement row;
    PowerMeterTexts::fillStoredRow(&row, StoredRecord(record), PowerMeterTexts::RecordKeys::plain(),
                                   QStringLiteral("DD.MM.YYYY"), true, QStringLiteral("too high"));
    const QString shown = QStringList({row.wlen(), row.powerDbm(), row.powerDb(), row.powerWatt(), row.reference(),
                                       row.passStat(), row.autoLambdaDetected() ? "true" : "false", row.tone(),
                                       row.thrsPass()})
                              .join('|');
    QCOMPARE(shown, expected);
    QCOMPARE(row.timeStamp(), QString("--"));
    QVERIFY(!row.selected());
}

void tst_PowerMeterRows::storedRow_perWavelengthKeys()
{
    StorageElement row;
    const QString record = "TIMESTAMP,2026-03-04T05:06:07;/SENS_WLEN,1490;/POW_DBM_WLEN,-20.004,1;/POW_DB_WLEN,0,1;"
                           "/POW_WATT_WLEN,0.00001,1;/SENS_POW_REF_WLEN,-20;/POW_THRS_EVAL_WLEN,1,FAIL,1;"
                           "/SENS_THRS_PASS_WLEN,-19;/POW_DBM,-1,1";
    PowerMeterTexts::fillStoredRow(&row, StoredRecord(record), PowerMeterTexts::RecordKeys::perWavelength(),
                                   QStringLiteral("YYYY-MM-DD"), true, QString());
    QCOMPARE(row.powerDbm(), QString("-20.00"));
    QCOMPARE(row.powerDb(), QString("+00.00"));
    QCOMPARE(row.powerWatt(), QString("10.00 uW"));
    QCOMPARE(row.reference(), QString("-20.00"));
    QCOMPARE(row.passStat(), QString("FAIL"));
    QCOMPARE(row.thrsPass(), QString("-19.00"));
    QCOMPARE(row.timeStamp(), QString("05:06:07 2026-03-04"));

    // A record of a megabyte is read whole.
    const QString big = "/SENS_WLEN,1310;/POW_THRS_EVAL,0," + QString(1 << 20, QLatin1Char('P')) + ",1";
    PowerMeterTexts::fillStoredRow(&row, StoredRecord(big), PowerMeterTexts::RecordKeys::plain(), QString(), true, QString());
    QCOMPARE(row.passStat().size(), 1 << 20);
}

void tst_PowerMeterRows::frequency_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "CW";
    QTest::newRow("270") << 270 << "270 Hz";
    QTest::newRow("999") << 999 << "999 Hz";
    QTest::newRow("1000") << 1000 << "1.0 kHz";
    QTest::newRow("1999") << 1999 << "1.9 kHz";
    QTest::newRow("9999") << 9999 << "9.9 kHz";
    QTest::newRow("10000") << 10000 << "--";
    QTest::newRow("-1") << -1 << "-1 Hz";
}

void tst_PowerMeterRows::frequency()
{
    QFETCH(int, hz);
    QFETCH(QString, text);
    if (hz > 9999)
        QTest::ignoreMessage(QtDebugMsg, "too high");
    QCOMPARE(PowerMeterTexts::frequency(hz, QStringLiteral("too high")), text);
    // A live tone counts only with the status 1, and a list without a status is an error.
    QCOMPARE(PowerMeterTexts::tone({hz, 2, 0}, QStringLiteral("reader"), QString()), QString("--"));
}

void tst_PowerMeterRows::nextWavelength_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("visitOnce"); // the four-wavelength meter's choice ("" none)
    QTest::addColumn<QString>("twoWraps");  // the single-wavelength meter's choice
    const QStringList three{"850", "1310", "1550"};
    QTest::newRow("hidden one skipped, wrap") << three << "850,1550" << "1550" << "850" << "850";
    QTest::newRow("hidden one skipped") << three << "850,1550" << "850" << "1550" << "1550";
    QTest::newRow("current not in the table") << three << "850,1550" << "1625" << "" << "";
    QTest::newRow("nothing shown") << three << "" << "850" << "" << "";
    QTest::newRow("only the current one shown") << three << "1310" << "1310" << "1310" << "1310";
    const QStringList unsorted{"1310", "1550", "850"};
    QTest::newRow("only 850 shown, from 1310") << unsorted << "850" << "1310" << "850" << "850";
    QTest::newRow("only 850 shown, from 850") << unsorted << "850" << "850" << "850" << "850";
    QTest::newRow("one key, shown") << QStringList{"1490"} << "1490" << "1490" << "1490" << "1490";
    QTest::newRow("one key, hidden") << QStringList{"1490"} << "" << "1490" << "" << "";
    QTest::newRow("empty table") << QStringList() << "" << "1310" << "" << "";
}

void tst_PowerMeterRows::nextWavelength()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(QString, current);
    QFETCH(QString, visitOnce);
    QFETCH(QString, twoWraps);
    const QStringList shownKeys = shown.split(',', Qt::SkipEmptyParts);
    int reads = 0;
    const auto isShown = [&](const QString &key) {
        ++reads;
        return shownKeys.contains(key);
    };
    const int once = PowerMeterSettings::nextShownVisitOnce(keys, current, isShown);
    QCOMPARE(once < 0 ? QString() : keys.at(once), visitOnce);
    QVERIFY(reads <= keys.size());
    reads = 0;
    const int wraps = PowerMeterSettings::nextShownTwoWraps(keys, current, isShown);
    QCOMPARE(wraps < 0 ? QString() : keys.at(wraps), twoWraps);
    QVERIFY(reads <= 2 * keys.size() + 1);
}

QTEST_GUILESS_MAIN(tst_PowerMeterRows)

#include "tst_powermeterrows.moc"
