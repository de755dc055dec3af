#include "cseriallambdamanager.h"
#include "messagecapture.h"

#include <QDateTime>
#include <QTest>

using SLM = CSerialLambdaManager;

namespace {
QMap<int, double> snap(std::initializer_list<int> wvls, double level = -10.0)
{
    QMap<int, double> m;
    for (int w : wvls)
        m.insert(w, level);
    return m;
}
} // namespace

class tst_CSerialLambdaManager : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void firstSnapshot_isRefusedUntilRepeated();
    void emptySnapshot_becomesEmptyEntry();
    void alternatingSingles_areAllRefused();
    void brokenPrediction_restartsLoop();
    void history_isLimitedToTen();
    void countCheck_data();
    void countCheck();
    void timeout_isStrictlyLonger();
    void screenClip_prefersRecentAndExpected();
    void texts();
    void illegalScope_logsAndKeepsFlag();
};

void tst_CSerialLambdaManager::workedExample()
{
    SLM slm(4, 2, 10000, SLM::SLM_FIXED_WVL_CNT);
    const QMap<int, double> levels{{1310, -10.0}, {1490, -12.5}, {1550, -15.25}};
    auto feed = [&](int w) { return slm.report({{w, levels.value(w)}}); };
    using Table = QList<int>;
    // snapshot          result table                      live
    struct Step { int w; Table table; Table live; };
    const QList<Step> steps = {
        {1310, {}, {}},
        {1310, {1310}, {}},
        {1310, {1310}, {}},
        {1490, {1310}, {}},
        {1490, {1490}, {}},
        {1550, {1490}, {}},
        {1550, {1550}, {}},
        {1310, {1550}, {}},
        {1310, {1310}, {}},             // loop closes: 1310 1490 1550, expected 1490
        {1490, {1310, 1490, 1550}, {1490}}, // accepted at once, overlap 2: confirmed
        {1550, {1310, 1490, 1550}, {1550}},
        {1310, {1310, 1490, 1550}, {1310}},
        {1310, {1310, 1490, 1550}, {1310}},
    };
    int i = 0;
    for (const Step &s : steps) {
        const SLM::slmResult_t r = feed(s.w);
        QVERIFY2(r.screenLevels.keys() == s.table, qPrintable(QString::number(i)));
        QVERIFY2(r.activeWvls == s.live, qPrintable(QString::number(i)));
        ++i;
    }
    QCOMPARE(slm.loop(), (QList<QList<int>>{{1310}, {1490}, {1550}}));
    QCOMPARE(slm.overlap(), 4);
    QCOMPARE(slm.expected(), QList<int>{1490});
    const SLM::slmResult_t r = feed(1310);
    QCOMPARE(r.screenLevels.value(1550), -15.25);
}

void tst_CSerialLambdaManager::firstSnapshot_isRefusedUntilRepeated()
{
    SLM slm(4, 2, 10000, SLM::SLM_FIXED_WVL_CNT);
    QVERIFY(slm.report(snap({850, 1300})).screenLevels.isEmpty());
    QCOMPARE(slm.report(snap({850, 1300})).screenLevels.keys(), (QList<int>{850, 1300}));
    slm.reset();
    QVERIFY(slm.loop().isEmpty());
    QVERIFY(slm.report(snap({850, 1300})).screenLevels.isEmpty() == false); // last table is kept
    QVERIFY(slm.history().isEmpty()); // ...but the snapshot was refused
}

void tst_CSerialLambdaManager::emptySnapshot_becomesEmptyEntry()
{
    SLM slm(4, 2, 10000, SLM::SLM_FIXED_WVL_CNT);
    slm.report({});
    QCOMPARE(slm.loop().size(), 1);
    QVERIFY(slm.loop().first().isEmpty());
    QCOMPARE(slm.entrySize(), 0);
}

void tst_CSerialLambdaManager::alternatingSingles_areAllRefused()
{
    SLM slm(4, 2, 10000, SLM::SLM_ONE_WVL);
    slm.report(snap({1310}));
    slm.report(snap({1310}));
    for (int i = 0; i < 6; ++i) {
        const SLM::slmResult_t r = slm.report(snap({i % 2 ? 1550 : 1490}));
        QCOMPARE(r.screenLevels.keys(), QList<int>{1310});
    }
    QCOMPARE(slm.loop().size(), 1);
}

void tst_CSerialLambdaManager::brokenPrediction_restartsLoop()
{
    SLM slm(4, 2, 10000, SLM::SLM_FIXED_WVL_CNT);
    for (int w : {1310, 1310, 1490, 1490, 1310, 1310, 1490})
        slm.report(snap({w}));
    QVERIFY(slm.isLoop());
    slm.report(snap({980}));
    const SLM::slmResult_t r = slm.report(snap({980}));
    QVERIFY(slm.isGrow());
    QCOMPARE(slm.loop(), QList<QList<int>>{{980}});
    QCOMPARE(r.screenLevels.keys(), QList<int>{980});
    QVERIFY(r.activeWvls.isEmpty());
}

void tst_CSerialLambdaManager::history_isLimitedToTen()
{
    SLM slm(4, 2, 10000, SLM::SLM_ANY_WVL_CNT);
    for (int w = 1; w <= 11; ++w) {
        slm.report(snap({w}));
        slm.report(snap({w}));
    }
    QCOMPARE(slm.history().size(), 10);
    QCOMPARE(slm.history().first(), QList<int>{11});
    QCOMPARE(slm.history().last(), QList<int>{2});
}

void tst_CSerialLambdaManager::countCheck_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("one wavelength") << int(SLM::SLM_ONE_WVL) << true;
    QTest::newRow("fixed count") << int(SLM::SLM_FIXED_WVL_CNT) << true;
    QTest::newRow("any count") << int(SLM::SLM_ANY_WVL_CNT) << false;
}

void tst_CSerialLambdaManager::countCheck()
{
    QFETCH(int, scope);
    QFETCH(bool, restarts);
    SLM slm(4, 2, 10000, SLM::slmLoopScope_t(scope));
    slm.report(snap({1310}));
    slm.report(snap({1310}));
    slm.report(snap({1490, 1550}));
    slm.report(snap({1490, 1550}));
    if (restarts) {
        QCOMPARE(slm.loop(), QList<QList<int>>{(QList<int>{1490, 1550})});
        if (scope == SLM::SLM_FIXED_WVL_CNT)
            QCOMPARE(slm.entrySize(), 2);
    } else {
        QCOMPARE(slm.loop().size(), 2);
    }
}

void tst_CSerialLambdaManager::timeout_isStrictlyLonger()
{
    SLM slm(4, 2, 8000, SLM::SLM_FIXED_WVL_CNT);
    for (int w : {1310, 1310, 1490, 1490})
        slm.report(snap({w}));
    QCOMPARE(slm.loop().size(), 2);
    // the clock moves by only a few ms during the test: 8000 ms plus a margin below 1 ms is
    // checked through the strict comparison on the boundary below
    slm.setLastChangeForTest(QDateTime::currentMSecsSinceEpoch() - 7990);
    slm.report(snap({1490}));
    QCOMPARE(slm.loop().size(), 2);
    slm.setLastChangeForTest(QDateTime::currentMSecsSinceEpoch() - 8001);
    slm.report(snap({1490}));
    QCOMPARE(slm.loop(), QList<QList<int>>{{1490}});
}

void tst_CSerialLambdaManager::screenClip_prefersRecentAndExpected()
{
    SLM slm(4, 2, 10000, SLM::SLM_ONE_WVL);
    const QList<int> order{850, 1300, 1310, 1490, 1550, 1625};
    for (int round = 0; round < 2; ++round)
        for (int w : order) {
            slm.report(snap({w}));
            slm.report(snap({w}));
        }
    slm.report(snap({850}));
    slm.report(snap({850}));
    const SLM::slmResult_t r = slm.report(snap({1300}));
    QVERIFY(slm.isLoop());
    QCOMPARE(slm.expected(), QList<int>{1310});
    QCOMPARE(r.screenLevels.keys(), (QList<int>{850, 1300, 1310, 1625}));
    QCOMPARE(r.activeWvls, QList<int>{1300});
    slm.m_screenSize = 6;
    QCOMPARE(slm.report(snap({1300})).screenLevels.keys(), order);
}

void tst_CSerialLambdaManager::texts()
{
    SLM slm(4, 2, 10000, SLM::SLM_FIXED_WVL_CNT);
    QCOMPARE(slm.wvlLvlToString(-1, 0, false), QString(19, '-'));
    QCOMPARE(slm.wvlLvlToString(850, -5.5, false), QStringLiteral(" 850 nm:  -5.50 dBm"));
    QCOMPARE(slm.wvlLvlToString(1550, -15.25, true), QStringLiteral("1550 NM: -15.25 DBM"));
    QCOMPARE(slm.wvlLvlToString(1550, -115.25, true), QStringLiteral("1550 NM: -115.25 DBM"));
    QCOMPARE(slm.snapshotToString(snap({1310}, -1.0)),
             QStringLiteral("1310 nm:  -1.00 dBm | ") + QString(19, '-') + " | " + QString(19, '-') + " | "
                 + QString(19, '-') + " | ");
    slm.report(snap({1310, 1550}, -2.0));
    slm.report(snap({1310, 1550}, -2.0));
    QCOMPARE(slm.resultToString(), QStringLiteral("1310 NM:  -2.00 DBM | 1550 NM:  -2.00 DBM"));

    MessageCapture capture;
    slm.m_traceOn = true;
    slm.report(snap({980}));
    QCOMPARE(capture.matching("TwinTest: ").size(), 1);
    QVERIFY(capture.matching("TwinTest: ").first().contains(" Blkd! ==> "));
}

void tst_CSerialLambdaManager::illegalScope_logsAndKeepsFlag()
{
    SLM slm(4, 2, 10000, SLM::slmLoopScope_t(7));
    MessageCapture capture;
    QVERIFY(!slm.isWvlCntBad());
    QCOMPARE(capture.matching("SLM: Illegal m_LoopScope!").size(), 1);
}

QTEST_APPLESS_MAIN(tst_CSerialLambdaManager)
#include "tst_cseriallambdamanager.moc"
