#include "dori1zeviewadapter.h"

#include <QRegularExpression>
#include <QTest>

using ResultData = ViewAdapter::ResultData;
Q_DECLARE_METATYPE(ResultStatus)

namespace {
// A bool-setup reader over a map of paths to values ("x" for a path that must not be read); records
// the order of the reads.
struct Reader
{
    QVariantMap values;
    QStringList reads;
    Dori1ZeViewAdapter::SetupReader function()
    {
        return [this](const QString &path) {
            reads << path;
            return values.value(path).toBool();
        };
    }
};

ResultData result(const QString &text, ResultStatus status = RESULT_STATUS_VALID)
{
    ResultData data;
    data.text = text;
    data.status = status;
    return data;
}
} // namespace

// The rules behind the Tier 1 main page, apart from the bus: the test state, the gate of the test
// button, the worst loss of a wavelength, and the two readers of a stored test setup.
class tst_CertNextGuiRules : public QObject
{
    Q_OBJECT

private slots:
    void testState_data();
    void testState();
    void testButton_data();
    void testButton();
    void worstLoss_data();
    void worstLoss();
    void storageData_data();
    void storageData();
};

void tst_CertNextGuiRules::testState_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QVariantMap>("setups");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("reads");
    const QString cnct = "/INST_CNCT", err = "/INST_SYNC_ERR", avlb = "/AUTO_TEST_RSLT_AVLB";
    // status, verdict, setups, state, the setups read in order
    QTest::newRow("not connected, pairing error too") << 0 << "PASS" << QVariantMap{{cnct, false}, {err, true}}
                                                      << "DISCONNECTED" << QStringList{cnct};
    QTest::newRow("pairing error") << 1 << "" << QVariantMap{{cnct, true}, {err, true}} << "PAIRING_ERROR"
                                   << QStringList{cnct, err};
    QTest::newRow("fail result over the swap wait") << 2 << "FAIL" << QVariantMap{{cnct, true}, {avlb, true}}
                                                    << "TEST_RESULT_FAIL" << QStringList{cnct, err, avlb};
    QTest::newRow("pass result") << 0 << "PASS" << QVariantMap{{cnct, true}, {avlb, true}} << "TEST_RESULT_PASS"
                                 << QStringList{cnct, err, avlb};
    QTest::newRow("ready") << 0 << "N/A" << QVariantMap{{cnct, true}} << "READY_STRAIGHT" << QStringList{cnct, err, avlb};
    QTest::newRow("testing straight") << 1 << "" << QVariantMap{{cnct, true}} << "TESTING_STRAIGHT" << QStringList{cnct, err, avlb};
    QTest::newRow("swap wait") << 2 << "" << QVariantMap{{cnct, true}} << "WAITING_FOR_SWAP" << QStringList{cnct, err, avlb};
    QTest::newRow("testing swapped") << 3 << "" << QVariantMap{{cnct, true}} << "TESTING_SWAP" << QStringList{cnct, err, avlb};
    QTest::newRow("invalid verdict on a result") << 0 << "N/A" << QVariantMap{{cnct, true}, {avlb, true}} << ""
                                                 << QStringList{cnct, err, avlb};
    QTest::newRow("unknown status") << 7 << "" << QVariantMap{{cnct, true}} << "" << QStringList{cnct, err, avlb};
}

void tst_CertNextGuiRules::testState()
{
    QFETCH(int, status);
    QFETCH(QString, verdict);
    QFETCH(QVariantMap, setups);
    QFETCH(QString, state);
    QFETCH(QStringList, reads);
    if (state.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\(WRN\\) .*Unknown test state!$"));
    Reader reader{setups, {}};
    QCOMPARE(Dori1ZeViewAdapter::testStateFor(status, verdict, reader.function()), state);
    QCOMPARE(reader.reads, reads);
}

void tst_CertNextGuiRules::testButton_data()
{
    QTest::addColumn<bool>("testing");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QVariantMap>("setups");
    QTest::addColumn<bool>("enabled");
    const QVariantMap ready{{"/INST_CNCT", true}, {"/INST_SYNC", true}};
    auto with = [ready](const QString &path, bool value) {
        QVariantMap m = ready;
        m.insert(path, value);
        return m;
    };
    QTest::newRow("ready") << false << "READY_STRAIGHT" << ready << true;
    QTest::newRow("no connection") << false << "READY_STRAIGHT" << with("/INST_CNCT", false) << false;
    QTest::newRow("no communication") << false << "READY_STRAIGHT" << with("/INST_SYNC", false) << false;
    QTest::newRow("partner busy") << false << "READY_STRAIGHT" << with("/REM_CFG_BUSY", true) << false;
    QTest::newRow("referencing") << false << "READY_STRAIGHT" << with("/SENS_ABS_TO_REF_BUSY", true) << false;
    QTest::newRow("testing") << true << "TESTING_STRAIGHT" << ready << false;
    QTest::newRow("swap wait, not reconnected") << false << "WAITING_FOR_SWAP" << ready << false;
    QTest::newRow("swap wait, reconnected") << false << "WAITING_FOR_SWAP" << with("/INST_CNCT_SWAP", true) << true;
    QTest::newRow("result shown") << false << "TEST_RESULT_PASS" << ready << true;
}

void tst_CertNextGuiRules::testButton()
{
    QFETCH(bool, testing);
    QFETCH(QString, state);
    QFETCH(QVariantMap, setups);
    QFETCH(bool, enabled);
    Reader reader{setups, {}};
    QCOMPARE(Dori1ZeViewAdapter::testButtonEnabledFor(testing, state, reader.function()), enabled);
    // no setup is read beyond the first rule that decides
    if (!setups.value("/INST_CNCT").toBool())
        QCOMPARE(reader.reads, QStringList{"/INST_CNCT"});
}

void tst_CertNextGuiRules::worstLoss_data()
{
    QTest::addColumn<QStringList>("losses");
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<int>("chosen");
    // losses and verdicts of LR fiber 1, LR fiber 2, RL fiber 1, RL fiber 2; under-range losses read
    // as their lower limit 0.5
    QTest::newRow("largest") << QStringList{"1.20", "0.80", "2.05", "1.10"} << QStringList{"PASS", "PASS", "PASS", "PASS"} << 2;
    QTest::newRow("over range ends the search") << QStringList{"1.20", "HIGH", "9.00", "1.10"}
                                                << QStringList{"PASS", "FAIL", "FAIL", "PASS"} << 1;
    QTest::newRow("a passed worst gives way to the first low") << QStringList{"1.20", "LOW", "0.30", "0.20"}
                                                               << QStringList{"PASS", "PASS", "PASS", "PASS"} << 1;
    QTest::newRow("a failed worst stays") << QStringList{"1.20", "LOW", "0.30", "0.20"}
                                          << QStringList{"FAIL", "PASS", "PASS", "PASS"} << 0;
    QTest::newRow("low above the others") << QStringList{"0.10", "LOW", "0.20", "0.30"}
                                          << QStringList{"N/A", "N/A", "N/A", "N/A"} << 1;
    QTest::newRow("first of equals") << QStringList{"1.5", "1.5", "1.50", "0.1"} << QStringList{"FAIL", "FAIL", "FAIL", "FAIL"} << 0;
    QTest::newRow("not numbers read as 0") << QStringList{"N/A", "", "x", "-0.5"} << QStringList{"N/A", "N/A", "N/A", "N/A"} << 0;
    // nothing above the floor and nothing over range: no candidate, the shown map stays as it was
    QTest::newRow("nothing above the floor") << QStringList{"-2000", "-1000.0", "-1e9", "-5000"}
                                             << QStringList{"FAIL", "FAIL", "FAIL", "FAIL"} << -1;
}

void tst_CertNextGuiRules::worstLoss()
{
    QFETCH(QStringList, losses);
    QFETCH(QStringList, verdicts);
    QFETCH(int, chosen);
    ResultData lossData[4];
    ResultData verdictData[4];
    for (int i = 0; i < 4; ++i) {
        const QString loss = losses.at(i);
        lossData[i] = result(loss, loss == "LOW"    ? RESULT_STATUS_UNDER_RANGE
                                   : loss == "HIGH" ? RESULT_STATUS_OVER_RANGE
                                   : loss == "N/A"  ? RESULT_STATUS_INVALID
                                                    : RESULT_STATUS_VALID);
        verdictData[i] = result(verdicts.at(i), verdicts.at(i) == "N/A" ? RESULT_STATUS_INVALID : RESULT_STATUS_VALID);
    }
    QList<int> asked;
    const int index = Dori1ZeViewAdapter::chooseWorstLoss(lossData, verdictData, [&asked](int i) {
        asked << i;
        return 0.5;
    });
    QCOMPARE(index, chosen);
    // only losses under range ask for their limit
    for (int i : asked)
        QCOMPARE(losses.at(i), QString("LOW"));
}

void tst_CertNextGuiRules::storageData_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("string");
    const QString setup = "{\"Direction\",\"Bi\"}{\"LengthLimitMeter\",100}{\"Description\",\"\"}";
    QTest::newRow("number") << "LengthLimitMeter" << setup << "100" << "";
    QTest::newRow("string") << "Direction" << setup << "\"Bi\"" << "Bi";
    QTest::newRow("empty string") << "Description" << setup << "\"\"" << "";
    QTest::newRow("missing") << "Standard" << setup << "" << "";
    QTest::newRow("other case") << "direction" << setup << "" << "";
    QTest::newRow("no closing brace before its next marker") << "A" << "{\"A\",12{\"A\",3}" << "12" << "";
    QTest::newRow("another field inside") << "A" << "{\"A\",12{\"B\",3}" << "12{\"B\",3" << "";
    QTest::newRow("no closing brace at all") << "A" << "{\"A\",12.5" << "12.5" << "";
    QTest::newRow("empty text") << "A" << "" << "" << "";
}

void tst_CertNextGuiRules::storageData()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, string);
    QCOMPARE(Dori1ZeViewAdapter::storageDataNumber(key, text), number);
    QCOMPARE(Dori1ZeViewAdapter::storageDataString(key, text), string);
}

QTEST_APPLESS_MAIN(tst_CertNextGuiRules)
#include "tst_certnextguirules.moc"
