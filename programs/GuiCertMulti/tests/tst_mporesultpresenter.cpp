#include "mporesultpresenter.h"

#include <QTest>

// The result maps of the MPO Tier 1 GUIs, built from processed records as the process sends them.
class tst_MpoResultPresenter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lengthResult_data();
    void lengthResult();
    void lossList_unevaluatedFibers_data();
    void lossList_unevaluatedFibers();
    void lossList_sizeMismatchKeepsTheOldList();
    void worstLossList();
    void worstFiber_data();
    void worstFiber();
    void worstFiber_noneQualifiesKeepsThePreviousMap();
    void polarity();
    void selectionFlags();

private:
    class Adapter;
    Adapter *adapter = nullptr;
    MpoResultPresenter *presenter = nullptr;
};

class tst_MpoResultPresenter::Adapter : public ViewAdapter
{
public:
    Adapter() : ViewAdapter(QStringLiteral("com.norv.wyx.app.revo1mfr")) {}

protected:
    void initializeMeasAppData() override {}
    void initGuiPreferences() override {}
    void prepareMeasAppReady() override {}
};

namespace {
using Records = MpoResultPresenter::Records;

ViewAdapter::ResultData scalar(const QString &text, ResultStatus status = RESULT_STATUS_VALID)
{
    ViewAdapter::ResultData d;
    d.text = text;
    d.status = status;
    return d;
}

ViewAdapter::ResultArrayData array(const QStringList &texts, ResultStatus status = RESULT_STATUS_VALID)
{
    ViewAdapter::ResultArrayData d;
    d.texts = texts;
    for (int i = 0; i < texts.size(); ++i)
        d.statuses << status;
    return d;
}

QStringList repeat(const QString &text, int n = 12)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

MpoResultPresenter::Limits limits()
{
    return {[](int) { return QStringLiteral("1.9"); }, [](int) { return QStringLiteral("0"); }};
}

// Twelve fibers at both wavelengths: losses 1.00, margins 0.90, all passing.
void fillPassing(Records &r)
{
    for (int w = 0; w < 2; ++w) {
        r.loss[w] = array(repeat("1"));
        r.margin[w] = array(repeat("0.9"));
        r.evaluation[w] = array(repeat("0"));
    }
}
} // namespace

void tst_MpoResultPresenter::init()
{
    adapter = new Adapter;
    presenter = new MpoResultPresenter(adapter, QStringLiteral("Revo1MfrViewAdapter"), true);
}

void tst_MpoResultPresenter::cleanup()
{
    delete presenter;
    delete adapter;
}

void tst_MpoResultPresenter::lengthResult_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("lengthStatus");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shownLength");
    QTest::addColumn<QString>("shownMargin");
    QTest::newRow("metres") << "123.4" << 1 << "26.6" << "m" << "123.4" << "26.6";
    QTest::newRow("feet") << "123.4" << 1 << "26.6" << "ft" << "404.9" << "87.3";
    QTest::newRow("no length") << "N/A" << 0 << "N/A" << "m" << "N/A" << "N/A";
    QTest::newRow("margin over range") << "20.0" << 1 << "HIGH" << "m" << "20.0" << ">150.0";
    // The limit is shown in the unit of the length (150 m = 492.1 ft).
    QTest::newRow("margin over range, feet") << "20.0" << 1 << "HIGH" << "ft" << "65.6" << ">492.1";
    QTest::newRow("margin under range") << "200.0" << 1 << "LOW" << "m" << "200.0" << "<0.0";
}

void tst_MpoResultPresenter::lengthResult()
{
    QFETCH(QString, length);
    QFETCH(int, lengthStatus);
    QFETCH(QString, margin);
    QFETCH(QString, unit);
    presenter->records.length = scalar(length, ResultStatus(lengthStatus));
    presenter->records.lengthMargin = scalar(margin);
    presenter->records.lengthEvaluation = scalar("PASS");
    presenter->buildLengthResult(unit, 150.0);
    const QVariantMap r = presenter->lengthResult();
    QTEST(r.value("length").toString(), "shownLength");
    QTEST(r.value("margin").toString(), "shownMargin");
    QCOMPARE(r.value("unit").toString(), unit);
    QCOMPARE(r.value("isValid").toBool(), lengthStatus != 0);
    QCOMPARE(r.value("isPass").toBool(), true);
    QCOMPARE(r.value("isFail").toBool(), false);
}

void tst_MpoResultPresenter::lossList_unevaluatedFibers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("isValid");
    QTest::newRow("under range") << "LOW" << int(RESULT_STATUS_UNDER_RANGE) << "LOW" << true;
    QTest::newRow("invalid") << "N/A" << int(RESULT_STATUS_INVALID) << "N/A" << false;
    QTest::newRow("valid") << "2.5" << int(RESULT_STATUS_VALID) << "2.50" << true;
    // a loss that rounds to zero shows no minus
    QTest::newRow("minus zero") << "-0.004" << int(RESULT_STATUS_VALID) << "0.00" << true;
    QTest::newRow("small negative") << "-0.006" << int(RESULT_STATUS_VALID) << "-0.01" << true;
}

void tst_MpoResultPresenter::lossList_unevaluatedFibers()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    Records &r = presenter->records;
    fillPassing(r);
    r.loss[0].texts[4] = text;
    r.loss[0].statuses[4] = ResultStatus(status);
    r.evaluation[0].statuses[4] = RESULT_STATUS_INVALID; // not evaluated: its verdict does not count
    QList<bool> selection = MpoResultPresenter::selectionFlags("TRUE,TRUE,TRUE,TRUE,FALSE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE");
    presenter->buildLossResults(1, selection, limits());
    const QVariantList list = presenter->lossResults(1);
    QCOMPARE(list.size(), 12);
    const QVariantMap fiber = list.at(4).toMap();
    QCOMPARE(fiber.value("fiberNumber").toInt(), 5);
    QCOMPARE(fiber.value("isEvaluationEnabled").toBool(), false);
    QTEST(fiber.value("loss").toString(), "shown");
    QTEST(fiber.value("isValid").toBool(), "isValid");
    QCOMPARE(list.at(0).toMap().value("margin").toString(), QString("0.90"));
    QCOMPARE(list.at(0).toMap().value("isPass").toBool(), true);
}

void tst_MpoResultPresenter::lossList_sizeMismatchKeepsTheOldList()
{
    Records &r = presenter->records;
    fillPassing(r);
    presenter->buildLossResults(1, {}, limits());
    presenter->buildLossResults(2, {}, limits());
    r.loss[0] = array(repeat("3", 11));
    r.loss[1] = array(repeat("3", 11));
    QTest::ignoreMessage(QtWarningMsg, "void Revo1MfrViewAdapter::updateLossResultsWlen1(): Array size mismatch. Returning old data.");
    QTest::ignoreMessage(QtWarningMsg, "void Revo1MfrViewAdapter::updateLossResultsWlen2(): Array size mismatch. Returning old data.");
    presenter->buildLossResults(1, {}, limits());
    presenter->buildLossResults(2, {}, limits());
    QCOMPARE(presenter->lossResults(1).size(), 12);
    QCOMPARE(presenter->lossResults(1).at(0).toMap().value("loss").toString(), QString("1.00"));
    // The source side keeps the second wavelength's old list without a line.
    MpoResultPresenter source(adapter, QStringLiteral("Revo1MfsViewAdapter"), false);
    source.records = r;
    source.buildLossResults(2, {}, limits());
    QVERIFY(source.lossResults(2).isEmpty());
}

void tst_MpoResultPresenter::worstLossList()
{
    Records &r = presenter->records;
    fillPassing(r);
    // Fiber 3: 3.2 dB with -0.7 dB margin at wavelength 1, 2.9 dB with 0.1 dB at wavelength 2.
    r.loss[0].texts[2] = "3.2";
    r.margin[0].texts[2] = "-0.7";
    r.evaluation[0].texts[2] = "1";
    r.loss[1].texts[2] = "2.9";
    r.margin[1].texts[2] = "0.1";
    // Fiber 4: equal margins take wavelength 2.
    r.loss[1].texts[3] = "1.25";
    presenter->buildWorstLossResults(QList<bool>() << true << true << true);
    const QVariantList list = presenter->worstLossResults();
    QCOMPARE(list.size(), 12);
    QCOMPARE(list.at(2).toMap().value("loss").toString(), QString("3.20"));
    QCOMPARE(list.at(2).toMap().value("margin").toString(), QString("-0.70"));
    QCOMPARE(list.at(2).toMap().value("isFail").toBool(), true);
    QCOMPARE(list.at(3).toMap().value("loss").toString(), QString("1.25"));
    QCOMPARE(list.at(3).toMap().value("isEvaluationEnabled").toBool(), false); // past the selection's end
    // Six arrays of unequal size keep the old list.
    r.margin[1] = array(repeat("1", 11));
    presenter->buildWorstLossResults({});
    QCOMPARE(presenter->worstLossResults().at(2).toMap().value("loss").toString(), QString("3.20"));
}

void tst_MpoResultPresenter::worstFiber_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("losses");
    QTest::addColumn<QStringList>("evaluations");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("isFail");
    const QStringList base = repeat("1");
    QStringList highFirst = base;
    highFirst[5] = "HIGH";
    highFirst[7] = "9";
    QTest::newRow("none selected: over range ends the search") << "" << highFirst << repeat("0") << "HIGH" << false;
    QStringList highUnselected = base;
    highUnselected[0] = "HIGH";
    highUnselected[6] = "1.5";
    QTest::newRow("selected: an unselected over-range fiber is ignored")
        << "FALSE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE" << highUnselected << repeat("0") << "1.50" << false;
    QStringList under = base;
    under[2] = "LOW";
    under[9] = "1.8";
    QTest::newRow("worst passed, a selected fiber under range takes its place")
        << "TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE" << under << repeat("0") << "LOW" << false;
    QStringList failing = under;
    QStringList failEval = repeat("0");
    failEval[9] = "1";
    QTest::newRow("worst failed stays the worst") << "TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE"
                                                  << failing << failEval << "1.80" << true;
}

void tst_MpoResultPresenter::worstFiber()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, losses);
    QFETCH(QStringList, evaluations);
    Records &r = presenter->records;
    fillPassing(r);
    r.loss[0] = array(losses);
    for (int i = 0; i < losses.size(); ++i) {
        if (losses.at(i) == "HIGH")
            r.loss[0].statuses[i] = RESULT_STATUS_OVER_RANGE;
        if (losses.at(i) == "LOW")
            r.loss[0].statuses[i] = RESULT_STATUS_UNDER_RANGE;
    }
    r.evaluation[0] = array(evaluations);
    r.referenceEvaluation = scalar("OK");
    presenter->buildWorstLossResult(1, MpoResultPresenter::selectionFlags(selection), limits(), "850");
    const QVariantMap map = presenter->worstLossResult(1);
    QTEST(map.value("loss").toString(), "loss");
    QTEST(map.value("isFail").toBool(), "isFail");
    QCOMPARE(map.value("wavelength").toString(), QString("850"));
    QCOMPARE(map.value("testReferenceEvaluation").toString(), QString("OK"));
}

void tst_MpoResultPresenter::worstFiber_noneQualifiesKeepsThePreviousMap()
{
    Records &r = presenter->records;
    fillPassing(r);
    r.loss[0].texts[3] = "1.5";
    presenter->buildWorstLossResult(1, {}, limits(), "850");
    QCOMPARE(presenter->worstLossResult(1).value("loss").toString(), QString("1.50"));
    // A failed read leaves no fiber: the map is not built from one that does not exist.
    r.loss[0] = array({});
    r.evaluation[0] = array({});
    presenter->buildWorstLossResult(1, {}, limits(), "850");
    QCOMPARE(presenter->worstLossResult(1).value("loss").toString(), QString("1.50"));
}

void tst_MpoResultPresenter::polarity()
{
    presenter->records.polarity = scalar("A");
    presenter->records.polarityEvaluation = scalar("FAIL");
    presenter->buildPolarityResult("B");
    QVariantMap map = presenter->polarityResult();
    QCOMPARE(map.value("polarity").toString(), QString("A"));
    QCOMPARE(map.value("expectedPolarity").toString(), QString("B"));
    QCOMPARE(map.value("isFail").toBool(), true);
    QCOMPARE(map.value("isValid").toBool(), true);
    presenter->records.polarity = scalar("N/A", RESULT_STATUS_INVALID);
    presenter->buildPolarityResult("B");
    map = presenter->polarityResult();
    QCOMPARE(map.value("polarity").toString(), QString());
    QCOMPARE(map.value("isValid").toBool(), false);
}

void tst_MpoResultPresenter::selectionFlags()
{
    QCOMPARE(MpoResultPresenter::selectionFlags("TRUE,FALSE,,TRUE"), (QList<bool>{true, false, true}));
    QCOMPARE(MpoResultPresenter::selectionFlags(""), QList<bool>());
}

QTEST_GUILESS_MAIN(tst_MpoResultPresenter)
#include "tst_mporesultpresenter.moc"
