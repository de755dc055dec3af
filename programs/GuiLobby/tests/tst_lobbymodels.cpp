#include "lobbymodels.h"

#include "mapdatamodelitem.h"

#include <QQmlPropertyMap>
#include <QTest>

typedef QList<QPair<int, QString>> LabelStates;
Q_DECLARE_METATYPE(LabelStates)

// The home screen's row builders where they decide something themselves: the workflow row of a
// label detail text, the pass/fail percentages, the cable set of a label list and the code
// texts of the picture import.
class tst_LobbyModels : public QObject
{
    Q_OBJECT

private slots:
    void workflowRow_data();
    void workflowRow();
    void percentages_data();
    void percentages();
    void cableSetOfLabelList_data();
    void cableSetOfLabelList();
    void importCodes();
};

void tst_LobbyModels::workflowRow_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("completion");
    QTest::addColumn<QString>("result");
    // One test per entry: "appId|name|testId|testCompletion|testResult".
    QTest::addColumn<QStringList>("tests");

    QTest::newRow("one unnamed test") << R"({"appIds": ["RAZEDU"], "testCompletion": 50, "testResult": "PASS",
        "RAZEDU": {"testIds": [""], "": {"testResult": "PASS"}}})"
        << 50 << "PASS" << QStringList{"RAZEDU|Name of RAZEDU||100|PASS"};
    QTest::newRow("named tests, invalid and missing result") << R"({"appIds": ["REVO1"], "testCompletion": 100,
        "testResult": "FAIL", "REVO1": {"testIds": ["A", "B"], "A": {"testResult": "INVALID"}}})"
        << 100 << "FAIL" << QStringList{"REVO1|A|A|0|INVALID", "REVO1|B|B|100|"};
    QTest::newRow("applications in appIds order") << R"({"appIds": ["REVO1MFR", "RAZEDU"], "testCompletion": 0,
        "RAZEDU": {"testIds": ["A-end"], "A-end": {"testResult": "FAIL"}},
        "REVO1MFR": {"testIds": ["T1"], "T1": {"testResult": "PASS"}}})"
        << 0 << "" << QStringList{"REVO1MFR|T1|T1|100|PASS", "RAZEDU|A-end|A-end|100|FAIL"};
    QTest::newRow("two empty test ids are two tests") << R"({"appIds": ["REVO1"], "REVO1": {"testIds": ["", ""]}})"
        << 0 << "" << QStringList{"REVO1|||100|", "REVO1|||100|"};
    QTest::newRow("no appIds") << R"({"testCompletion": 70, "testResult": "PASS"})" << 70 << "PASS" << QStringList();
    QTest::newRow("empty text") << "" << 0 << "" << QStringList();
    QTest::newRow("not JSON") << "{\"appIds\": [" << 0 << "" << QStringList();
}

void tst_LobbyModels::workflowRow()
{
    QFETCH(QString, detail);
    QFETCH(int, completion);
    QFETCH(QString, result);
    QFETCH(QStringList, tests);
    const QVariantMap row = LobbyModels::workflowRow("Fiber <1>", detail, [](const QString &id) { return "Name of " + id; });
    QCOMPARE(row.value("name").toString(), QString("Fiber <1>"));
    QCOMPARE(row.value("testCompletion").toInt(), completion);
    QCOMPARE(row.value("testResult").toString(), result);
    QStringList seen;
    for (const QVariant &v : row.value("tests").toList()) {
        const QVariantMap t = v.toMap();
        QCOMPARE(t.value("testCompletion").type(), QVariant::Int);
        seen << QStringList{t.value("appId").toString(), t.value("name").toString(), t.value("testId").toString(),
                            t.value("testCompletion").toString(), t.value("testResult").toString()}.join('|');
    }
    QCOMPARE(seen, tests);
}

void tst_LobbyModels::percentages_data()
{
    QTest::addColumn<LabelStates>("labels");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("passed");
    QTest::newRow("pass, fail, invalid") << LabelStates{{100, "PASS"}, {100, "FAIL"}, {0, "INVALID"}} << 34 << 34;
    QTest::newRow("one pass, two fail") << LabelStates{{100, "PASS"}, {100, "FAIL"}, {100, "FAIL"}} << 67 << 34;
    QTest::newRow("half done of two") << LabelStates{{50, "PASS"}, {0, ""}} << 0 << 25;
    QTest::newRow("other results add nothing") << LabelStates{{100, "pass"}, {100, "INVALID"}} << 0 << 0;
    QTest::newRow("all passed") << LabelStates{{100, "PASS"}, {100, "PASS"}} << 0 << 100;
    QTest::newRow("no labels") << LabelStates() << 0 << 0;
}

void tst_LobbyModels::percentages()
{
    QFETCH(LabelStates, labels);
    QFETCH(int, failed);
    QFETCH(int, passed);
    QMap<int, QObject *> rows;
    for (int i = 0; i < labels.size(); ++i)
        rows.insert(i, new MapDataModelItem({{"testCompletion", labels[i].first}, {"testResult", labels[i].second}}, this));
    int f = -1;
    int p = -1;
    LobbyModels::workflowPercentages(rows, &f, &p);
    QCOMPARE(f, failed);
    QCOMPARE(p, passed);
    LobbyModels::clearRows(rows);
    QVERIFY(rows.isEmpty());
}

void tst_LobbyModels::cableSetOfLabelList_data()
{
    QTest::addColumn<QString>("labelList");
    QTest::addColumn<QString>("cableSet");
    QTest::newRow("two name the list: first by name") << "L1" << "Alpha";
    QTest::newRow("one names it") << "L2" << "Gamma";
    QTest::newRow("none names it") << "L3" << "";
    QTest::newRow("missing or unreadable labelList matches only the empty name") << "" << "Broken";
}

void tst_LobbyModels::cableSetOfLabelList()
{
    QFETCH(QString, labelList);
    QFETCH(QString, cableSet);
    const QMap<QString, QString> sets{{"Beta", R"({"labelList": "L1"})"},
                                      {"Alpha", R"({"labelList": "L1", "label": "F1"})"},
                                      {"Gamma", R"({"labelList": "L2"})"},
                                      {"Delta", R"({"label": "F9"})"},
                                      {"Broken", "{"}};
    QCOMPARE(LobbyModels::cableSetOfLabelList(sets, labelList), cableSet);
}

void tst_LobbyModels::importCodes()
{
    const QStringList errors{"NO_ERROR", "NOT_LOCAL", "NOT_REMOTE", "IFACE_ERR", "PIC_ERROR", "", ""};
    for (int i = 0; i < errors.size(); ++i)
        QCOMPARE(LobbyModels::importErrorCode(i), errors[i]);
    QCOMPARE(LobbyModels::importErrorCode(-1), QString());
    const QStringList states{"NOT_CONNECTED", "CONNECTED", "WAITING_FOR_CONECTION", ""};
    for (int i = 0; i < states.size(); ++i)
        QCOMPARE(LobbyModels::importStateCode(i), states[i]);
}

QTEST_GUILESS_MAIN(tst_LobbyModels)
#include "tst_lobbymodels.moc"
