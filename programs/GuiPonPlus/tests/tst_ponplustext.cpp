#include "ponextendedresultcontainer.h"
#include "ponextendedsetupcontainer.h"
#include "storageelement.h"

#include <QFile>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
QVariantList live(std::initializer_list<int> bytes)
{
    QVariantList out;
    for (int b : bytes)
        out << b;
    return out;
}

QVariantList stored(const QVariantList &values)
{
    QVariantList out;
    for (const QVariant &v : values)
        out << QString::number(v.toInt());
    return out;
}
} // namespace

// The display texts that need no process: PON-ID and serial number live and stored from one
// table, threshold values, status texts.
// The bar-graph script of the views, evaluated in the engine.
static bool loadBarGraph(QJSEngine &engine)
{
    QFile file(QStringLiteral(BARGRAPH_JS));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString source = QString::fromUtf8(file.readAll());
    source.remove(QStringLiteral(".pragma library"));
    return !engine.evaluate(source).isError();
}

class tst_PonPlusText : public QObject
{
    Q_OBJECT

private slots:
    void idTexts_data();
    void idTexts();
    void thresholdValue_data();
    void thresholdValue();
    void statusTexts();
    void barGraphMarker_data();
    void barGraphMarker();
    void smallBarGraph_data();
    void smallBarGraph();
    void storedRecord_data();
    void storedRecord();
    void storageElement_notifiesChangesOnly();
};

void tst_PonPlusText::idTexts_data()
{
    QTest::addColumn<QString>("value"); // "ponid" or "serial"
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("bytes");
    QTest::addColumn<QString>("liveText");
    QTest::addColumn<QString>("storedText");
    const QVariantList letters = live({'A', 'b', 'c', 'd', 'e', 'f', 'g'});
    const QVariantList serial = live({0x48, 0x57, 0x54, 0x43, 0x12, 0x34, 0x56, 0x78});
    QTest::newRow("ponid 7H") << "ponid" << "7H" << live({0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70})
                              << "1A 2B  3C 4D  5E 6F  70" << "1A 2B  3C 4D  5E 6F  70";
    QTest::newRow("ponid 7H 0..5, 255") << "ponid" << "7H" << live({0, 1, 2, 3, 4, 5, 255})
                                        << "00 01  02 03  04 05  FF" << "00 01  02 03  04 05  FF";
    QTest::newRow("ponid 7H six values keep a blank") << "ponid" << "7H" << live({0, 1, 2, 3, 4, 5})
                                                      << "00 01  02 03  04 05 " << "00 01  02 03  04 05 ";
    QTest::newRow("ponid 7A case") << "ponid" << "7A" << letters << "A b c d e f g" << "A B C D E F G";
    QTest::newRow("ponid 256 has three digits") << "ponid" << "7H" << live({256}) << "100" << "100";
    QTest::newRow("ponid control bytes escaped") << "ponid" << "7A" << live({'O', 0x0a, '<', 0x7f})
                                                 << "O \\x0A < \\x7F" << "O \\x0A < \\x7F";
    QTest::newRow("ponid lower-case format") << "ponid" << "7h" << letters << "" << "";
    QTest::newRow("ponid empty format") << "ponid" << "" << letters << "" << "";
    QTest::newRow("ponid no values") << "ponid" << "7H" << QVariantList() << "" << "";
    QTest::newRow("serial 8H") << "serial" << "8H" << serial << "4857 5443 1234 5678" << "48 57  54 43  12 34  56 78";
    QTest::newRow("serial 4A-4H") << "serial" << "4A-4H" << serial << "H W T C - 12  34  56  78"
                                  << "H W T C - 12  34  56  78";
    QTest::newRow("serial 8H ten values") << "serial" << "8H" << (serial + live({0x9a, 0xbc}))
                                          << "4857 5443 1234 56789ABC" << "48 57  54 43  12 34  56 78 9A BC";
    QTest::newRow("serial leading blank trimmed") << "serial" << "4A-4H" << live({32, 'x', 'y', 'z', 1})
                                                  << "X Y Z - 01" << "X Y Z - 01";
    QTest::newRow("serial unknown format") << "serial" << "4a-4h" << serial << "" << "";
}

void tst_PonPlusText::idTexts()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QVariantList, bytes);
    QFETCH(QString, liveText);
    QFETCH(QString, storedText);
    if (value == QLatin1String("ponid")) {
        QCOMPARE(PONExtendedResultContainer::formatPonId(bytes, format), liveText);
        QCOMPARE(PONExtendedSetupContainer::formatStoredPonId(stored(bytes), format), storedText);
    } else {
        QCOMPARE(PONExtendedResultContainer::formatOnuSerialNumber(bytes, format), liveText);
        QCOMPARE(PONExtendedSetupContainer::formatStoredOnuSerialNumber(stored(bytes), format), storedText);
    }
}

void tst_PonPlusText::thresholdValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("10") << 10.0 << " +10.0";
    QTest::newRow("-5") << -5.0 << "  -5.0";
    QTest::newRow("-30") << -30.0 << " -30.0";
    QTest::newRow("0") << 0.0 << "  +0.0";
    QTest::newRow("123.456") << 123.456 << "+123.5";
    QTest::newRow("below -1000 not cut") << -1234.5 << "-1234.5";
    QTest::newRow("missing marker") << 9.91e37 << "N/A";
    QTest::newRow("prints as the marker") << 9.910001e37 << "N/A";
    QTest::newRow("nan") << double(NAN) << "N/A";
    QTest::newRow("inf") << double(INFINITY) << "N/A";
}

void tst_PonPlusText::thresholdValue()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PONExtendedSetupContainer::formatThresholdValue(value), text);
}

void tst_PonPlusText::statusTexts()
{
    const QStringList texts{"N/A", "", "LOW", "HIGH", "", ""};
    for (int status = 0; status < texts.size(); ++status)
        QCOMPARE(PONExtendedResultContainer::resultStatusText(status), texts.at(status));
    QCOMPARE(PONExtendedResultContainer::resultInvalid(), QStringLiteral("N/A"));
    QCOMPARE(QStringList({PONExtendedResultContainer::resultFail(), PONExtendedResultContainer::resultOver(),
                          PONExtendedResultContainer::resultOverRange(), PONExtendedResultContainer::resultPass(),
                          PONExtendedResultContainer::resultUnderRange()}),
             QStringList({"FAIL", "OVER", "HIGH", "PASS", "LOW"}));
}

// The bar graph's marker on a 300 px bar with 40 px under and over sections. Equal ends of a
// section give no scale: the marker stays on the bar instead of reading an infinite or NaN place.
void tst_PonPlusText::barGraphMarker_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("limits"); // min, max, lower threshold, upper threshold
    QTest::addColumn<QString>("flag");       // the set flag among low, high, invalid, under, inside, over
    QTest::addColumn<int>("position");
    const QStringList normal{"-40", "5", "-28", "-8"};
    QTest::newRow("in") << "power_pass_fail" << "-18" << normal << "inside" << 150;
    QTest::newRow("equal to the upper threshold is in") << "power_pass_fail" << "-8" << normal << "inside" << 260;
    QTest::newRow("under") << "power_pass_fail" << "-34" << normal << "under" << 20;
    QTest::newRow("over") << "power_pass_fail" << "0" << normal << "over" << 285;
    QTest::newRow("LOW") << "power_pass_fail" << "LOW" << normal << "low" << 0;
    QTest::newRow("HIGH") << "loss_pass_fail" << "HIGH" << normal << "high" << 300;
    QTest::newRow("N/A") << "power" << "N/A" << normal << "invalid" << 0;
    QTest::newRow("range") << "power" << "-17.5" << normal << "" << 150;
    QTest::newRow("range beyond max leaves the bar") << "power" << "20" << normal << "" << 400;
    QTest::newRow("threshold N/A shows the range") << "power_pass_fail" << "-17.5" << QStringList{"-40", "5", "-28", "N/A"}
                                                   << "" << 150;
    QTest::newRow("min equals max") << "power" << "-10" << QStringList{"-10", "-10", "-28", "-8"} << "" << 150;
    QTest::newRow("min equals max, above") << "power" << "-5" << QStringList{"-10", "-10", "-28", "-8"} << "" << 300;
    QTest::newRow("min not a number") << "power" << "-5" << QStringList{"N/A", "5", "-28", "-8"} << "" << 0;
    QTest::newRow("lower threshold equals min") << "power_pass_fail" << "-41" << QStringList{"-40", "5", "-40", "-8"}
                                                << "under" << 0;
    QTest::newRow("thresholds equal") << "power_pass_fail" << "-20" << QStringList{"-40", "5", "-20", "-20"}
                                      << "inside" << 150;
    QTest::newRow("upper threshold equals max") << "power_pass_fail" << "6" << QStringList{"-40", "5", "-28", "5"}
                                                << "over" << 300;
}

void tst_PonPlusText::barGraphMarker()
{
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QStringList, limits);
    QFETCH(QString, flag);
    QFETCH(int, position);
    QJSEngine engine;
    QVERIFY(loadBarGraph(engine));
    const QJSValue flags = engine.globalObject().property("classify").call(
        {value, mode, limits.at(0), limits.at(1), limits.at(2), limits.at(3)});
    QVERIFY(!flags.isError());
    for (const char *name : {"low", "high", "invalid", "under", "inside", "over"})
        QCOMPARE(flags.property(name).toBool(), flag == QLatin1String(name));
    const QJSValue at = engine.globalObject().property("position").call(
        {flags, value, limits.at(0), limits.at(1), limits.at(2), limits.at(3), 300, 40, 40});
    QVERIFY(at.isNumber());
    QCOMPARE(at.toInt(), position);
}

// The small bar graph of a stored result: its look and its marker on a 60 px bar with 4 px under
// and over sections (1 px where no threshold is drawn).
void tst_PonPlusText::smallBarGraph_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("limits"); // min, max, lower threshold, upper threshold
    QTest::addColumn<QString>("look");
    QTest::addColumn<int>("position");
    const QStringList normal{"-40", "5", "-28", "-8"};
    QTest::newRow("in") << "power_pass_fail" << "-18" << normal << "IN" << 30;
    QTest::newRow("equal to the lower threshold is in") << "loss_pass_fail" << "-28" << normal << "IN" << 4;
    QTest::newRow("under") << "power_pass_fail" << "-34" << normal << "UNDER" << 2;
    QTest::newRow("over") << "power_pass_fail" << "5" << normal << "OVER" << 60;
    QTest::newRow("no pass/fail: the range") << "power" << "-17.5" << normal << "NO_PASS_FAIL" << 30;
    QTest::newRow("a threshold missing: the range") << "power_pass_fail" << "-17.5" << QStringList{"-40", "5", "N/A", "-8"}
                                                     << "NO_THRESHOLDS" << 30;
    QTest::newRow("N/A hides the marker") << "power_pass_fail" << "N/A" << normal << "INVALID" << 0;
    QTest::newRow("min not a number") << "power" << "-5" << QStringList{"N/A", "5", "-28", "-8"} << "INVALID" << 0;
    QTest::newRow("LOW") << "loss" << "LOW" << normal << "LOW" << 0;
    QTest::newRow("HIGH") << "power_pass_fail" << "HIGH" << normal << "HIGH" << 60;
    QTest::newRow("equal ends") << "power" << "-10" << QStringList{"-10", "-10", "-28", "-8"} << "NO_PASS_FAIL" << 30;
    QTest::newRow("unknown mode keeps the look") << "bars" << "-10" << normal << "PREVIOUS" << 60;
}

void tst_PonPlusText::smallBarGraph()
{
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QStringList, limits);
    QFETCH(QString, look);
    QFETCH(int, position);
    QJSEngine engine;
    QVERIFY(loadBarGraph(engine));
    const QJSValue state = engine.globalObject().property("smallState").call(
        {QStringLiteral("PREVIOUS"), value, mode, limits.at(0), limits.at(1), limits.at(2), limits.at(3)});
    QCOMPARE(state.toString(), look);
    const bool plain = mode == QLatin1String("power") || mode == QLatin1String("loss");
    const auto isNumber = [](const QString &t) {
        bool ok = false;
        t.toDouble(&ok);
        return ok;
    };
    const int u = plain || !isNumber(limits.at(2)) ? 1 : 4;
    const int o = plain || !isNumber(limits.at(3)) ? 1 : 4;
    const QJSValue at = engine.globalObject().property("smallPosition").call(
        {state, mode, value, limits.at(0), limits.at(1), limits.at(2), limits.at(3), 60, u, o});
    QVERIFY(at.isNumber());
    QCOMPARE(at.toInt(), position);
}

// One row of the stored-result list from a ":STOR:RD?" record: property, record, expected text.
void tst_PonPlusText::storedRecord_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QVariant>("expected");
    const QString thresholds = "/SENS_THRS_MNGR,{\"IL_THRS_LOW_WLEN2\",-7.5,\"POW_THRS_UPP_WLEN1\",4}";
    QTest::newRow("power valid") << "powDbmWlen1" << "/POW_DBM_WLEN1,-3.456,1" << QVariant("-03.46");
    QTest::newRow("loss without sign") << "ilWlen2" << "/IL_WLEN2,2.5,1" << QVariant("02.50");
    QTest::newRow("loss margin with sign") << "ilMrgnLowWlen2" << "/IL_MRGN_LOW_WLEN2,2.5,1" << QVariant("+02.50");
    QTest::newRow("status 3") << "powDbmWlen2" << "/POW_DBM_WLEN2,7,3" << QVariant("HIGH");
    QTest::newRow("status 2") << "powDbmWlen2" << "/POW_DBM_WLEN2,-70,2" << QVariant("LOW");
    QTest::newRow("status 0") << "powDbmWlen2" << "/POW_DBM_WLEN2,1,0" << QVariant("N/A");
    QTest::newRow("status 5") << "powDbmWlen2" << "/POW_DBM_WLEN2,1,5" << QVariant("");
    QTest::newRow("status no number") << "powDbmWlen2" << "/POW_DBM_WLEN2,1,x" << QVariant("N/A");
    QTest::newRow("status field missing") << "powDbmWlen2" << "/POW_DBM_WLEN2,1" << QVariant("N/A");
    QTest::newRow("key missing") << "powDbmWlen3" << "/POW_DBM_WLEN2,1,1" << QVariant("N/A");
    QTest::newRow("later item wins") << "thrsEval" << "/THRS_EVAL,0,FAIL,1;/THRS_EVAL,1,PASS,1" << QVariant("PASS");
    QTest::newRow("enum value field 2") << "dataGponOltType" << "/DATA_GPON_OLT_TYPE,0,OLT_TYPE_GPON,1"
                                        << QVariant("OLT_TYPE_GPON");
    QTest::newRow("OLT type flag missing is on") << "sensDataGponOltTypeEvalEnab" << "/X,1" << QVariant(true);
    QTest::newRow("other flag missing is off") << "sensPowWlen1EvalEnab" << "/X,1" << QVariant(false);
    QTest::newRow("flag in lower case is off") << "sensPowWlen1EvalEnab" << "/SENS_POW_WLEN1_EVAL_ENAB,true"
                                               << QVariant(false);
    QTest::newRow("flag TRUE") << "sensIlWlen2EvalEnab" << "/SENS_IL_WLEN2_EVAL_ENAB,TRUE" << QVariant(true);
    QTest::newRow("threshold follows its name") << "ilThrsLowWlen2" << thresholds << QVariant("  -7.5");
    QTest::newRow("threshold of another element") << "powThrsUppWlen1" << thresholds << QVariant("  +4.0");
    QTest::newRow("threshold absent") << "powThrsLowWlen3" << thresholds << QVariant("N/A");
    QTest::newRow("threshold name last") << "ilThrsUppWlen1" << "/SENS_THRS_MNGR,IL_THRS_UPP_WLEN1" << QVariant("N/A");
    QTest::newRow("no threshold data") << "ilThrsLowWlen2" << "/X,1" << QVariant("N/A");
    QTest::newRow("text as stored") << "sensThrsLctn" << "/SENS_THRS_LCTN,OLT" << QVariant("OLT");
    QTest::newRow("serial format default") << "dataGponPcbdOnuSerNumbFrmt" << "/X,1" << QVariant("8H");
    QTest::newRow("PON-ID format default") << "dataGponPcbdPonIdFrmt" << "/X,1" << QVariant("7H");
    const QString serial = "/DATA_GPON_PCBD_ONU_SER_NUMB,x,8,72,87,84,67,18,52,86,120,1,1";
    QTest::newRow("serial 8H stored") << "dataGponPcbdOnuSerNumb" << serial << QVariant("48 57  54 43  12 34  56 78");
    QTest::newRow("serial 4A-4H stored") << "dataGponPcbdOnuSerNumb"
                                         << serial + ";/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT,4A-4H"
                                         << QVariant("H W T C - 12  34  56  78");
    QTest::newRow("serial 12 fields") << "dataGponPcbdOnuSerNumb" << "/DATA_GPON_PCBD_ONU_SER_NUMB,x,8,1,2,3,4,5,6,7,8,1"
                                      << QVariant("N/A");
    QTest::newRow("serial status 2") << "dataGponPcbdOnuSerNumb" << "/DATA_GPON_PCBD_ONU_SER_NUMB,x,8,1,2,3,4,5,6,7,8,2,1"
                                     << QVariant("LOW");
    QTest::newRow("PON-ID count past its fields") << "dataGponPcbdPonId"
                                                  << "/DATA_GPON_PCBD_PON_ID,x,1000,65,66,67,68,69,70,71,1,9"
                                                  << QVariant("41 42  43 44  45 46  47 01 09");
    QTest::newRow("PON-ID 7A stored upper case") << "dataGponPcbdPonId"
                                                 << "/DATA_GPON_PCBD_PON_ID,x,7,97,98,99,100,101,102,103,1,t;"
                                                    "/DATA_GPON_PCBD_PON_ID_FRMT,7A"
                                                 << QVariant("A B C D E F G");
    QTest::newRow("time stamp") << "timestamp" << "TIMESTAMP,2026-12-17T10:11:12" << QVariant("10:11:12 2026-12-17");
    QTest::newRow("time stamp missing") << "timestamp" << "/X,1" << QVariant("");
    QTest::newRow("empty record keeps its row") << "powEvalWlen1" << "" << QVariant("N/A");
}

void tst_PonPlusText::storedRecord()
{
    QFETCH(QString, property);
    QFETCH(QString, record);
    QFETCH(QVariant, expected);
    QScopedPointer<StorageElement> e(
        PONExtendedSetupContainer::storageElement("F1", "7", record, QStringLiteral("YYYY-MM-DD"), true));
    QCOMPARE(e->property(property.toLatin1().constData()), expected);
    QCOMPARE(e->fiberID(), QStringLiteral("F1"));
    QCOMPARE(e->internalID(), QStringLiteral("7"));
    QCOMPARE(e->selected(), false);
}

void tst_PonPlusText::storageElement_notifiesChangesOnly()
{
    StorageElement e;
    QSignalSpy power(&e, &StorageElement::powDbmWlen2Changed);
    QSignalSpy other(&e, &StorageElement::powDbmWlen3Changed);
    QSignalSpy selected(&e, &StorageElement::selectedChanged);
    e.setPowDbmWlen2(QString());
    e.setPowDbmWlen2(QStringLiteral("-10.00"));
    e.setPowDbmWlen2(QStringLiteral("-10.00"));
    e.setSelected(true);
    e.setSelected(true);
    QCOMPARE(power.count(), 1);
    QCOMPARE(other.count(), 0);
    QCOMPARE(selected.count(), 1);
}

QTEST_MAIN(tst_PonPlusText)
#include "tst_ponplustext.moc"
