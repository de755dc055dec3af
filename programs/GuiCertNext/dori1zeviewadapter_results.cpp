// Live results, the test state and the GUI preferences of the Tier 1 adapter.
#include "dori1zeviewadapter.h"
#include "dori1zeviewadapter_p.h"

#include "cablemanagementmodel.h"
#include "doublevalue.h"
#include "doublevalueformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "testconfigurationmodel.h"
#include "viewlog_p.h"

namespace {
// A text read as a number for the worst-loss comparison; not a number reads as 0.
double number(const QString &text)
{
    return text.toDouble();
}

QString shortest(double value)
{
    return QString::number(value, 'g', 6);
}

// The number of the loss, evaluation or margin of a direction (0 LR, 1 RL), fiber and wavelength.
int lossIndex(int direction, int fiber, int wavelength, int group)
{
    return Tier1ViewAdapter::PowLrFib1Wlen1 + direction * 12 + group * 4 + (fiber - 1) * 2 + (wavelength - 1);
}

const char *const prefixes[] = {"lrFib1", "lrFib2", "rlFib1", "rlFib2"};
} // namespace

void Tier1ViewAdapter::initGuiPreferences()
{
    m_settUi->setDefaultMap(QMap<QString, QVariantMap>{
        {SETT_UI_GUI_PREFERENCES, QVariantMap{{QStringLiteral("showNegativeLossWarning"), QStringLiteral("false")},
                                              {QStringLiteral("showUnsavedResultWarning"), QStringLiteral("true")},
#ifdef TIER1_REVO1
                                              {QStringLiteral("showReferenceOldWarning"), QStringLiteral("true")},
#endif
                                          }}});
    // the default map is only what a reset restores: merged in, the defaults hold until the user
    // switches them, and a stored choice stays
    m_settUi->mergeFromDefaultMap(SETT_UI_GUI_PREFERENCES);
}

void Tier1ViewAdapter::initializeMeasAppData()
{
    m_activeTestConfiguration->setTestConfigurationName(activeTestConfigurationName());
    m_cableManagement->refreshAll();
    TIER1_SETUP_SLOT(SourWlenChanged)();
    updateEnableTestButton();
    updateResults();
    updateTestConfigurationListModel();
    updateTestState();
}

void Tier1ViewAdapter::updateResults()
{
    const QString context = QLatin1String(Q_FUNC_INFO);
    for (int n = 0; n < ResultCount; ++n) {
        // a reading lost on the bus has no status: it counts as invalid
        ResultData data;
        if (m_enumResults[n])
            data = processEnumResult(m_enumResults[n]->getValueComp(), context);
        else
            data = processDoubleResult(m_doubleResults[n]->getValueComp(), context, nullptr);
        m_results[n] = data;
    }

    const ResultData &length = m_results[FibLngt];
    const ResultData &lengthEval = m_results[FibLngtThrsEval];
    m_lengthResult.insert(QStringLiteral("isFail"), lengthEval.text == resultFail());
    m_lengthResult.insert(QStringLiteral("isPass"), lengthEval.text == resultPass());
    m_lengthResult.insert(QStringLiteral("isValid"),
                          length.status != RESULT_STATUS_INVALID && lengthEval.status != RESULT_STATUS_INVALID);
    m_lengthResult.insert(QStringLiteral("length"), length.status == RESULT_STATUS_VALID
                                                        ? m_lengthFormatter->format(QVariant(length.text))
                                                        : length.text);
    const QString lengthLimit = shortest(m_activeTestConfiguration->lengthLimit()->value());
    m_lengthResult.insert(QStringLiteral("margin"), formatMarginResult(m_results[FibLngtMrgn].text, QStringLiteral("0"),
                                                                       lengthLimit, m_lengthFormatter));
    m_lengthResult.insert(QStringLiteral("unit"), lengthUnit());

    const QVariantMap first = lossResults(1);
    for (auto it = first.constBegin(); it != first.constEnd(); ++it)
        m_lossResultsWlen1.insert(it.key(), it.value());
    const QVariantMap second = lossResults(2);
    for (auto it = second.constBegin(); it != second.constEnd(); ++it)
        m_lossResultsWlen2.insert(it.key(), it.value());
    updateWorstLoss(1, m_worstLossResultWlen1);
    updateWorstLoss(2, m_worstLossResultWlen2);

    emit lossLimitWlen1Changed();
    emit lossLimitWlen2Changed();
}

QVariantMap Tier1ViewAdapter::lossResults(int wavelength)
{
    const QString limit = m_results[wavelength == 1 ? ThrsPassWlen1 : ThrsPassWlen2].text;
    QVariantMap map;
    for (int pair = 0; pair < 4; ++pair) {
        const int direction = pair / 2;
        const int fiber = pair % 2 + 1;
        const ResultData &loss = m_results[lossIndex(direction, fiber, wavelength, 0)];
        const ResultData &verdict = m_results[lossIndex(direction, fiber, wavelength, 1)];
        const ResultData &margin = m_results[lossIndex(direction, fiber, wavelength, 2)];
        insertLossPair(map, QLatin1String(prefixes[pair]), loss, verdict, margin.text, limit);
    }
    return map;
}

int Tier1ViewAdapter::chooseWorstLoss(const ResultData losses[4], const ResultData verdicts[4],
                                        const std::function<double(int)> &lowerLimit)
{
    QString worst = QStringLiteral("-1000.0");
    int worstCandidate = -1;
    int firstLow = -1;
    int chosen = -1;
    for (int i = 0; i < 4 && chosen < 0; ++i) {
        QString text = losses[i].text;
        if (text == RESULT_UNDER_RANGE_TEXT_STRING) {
            text = shortest(lowerLimit(i));
            if (number(text) > number(worst)) {
                worst = text;
                worstCandidate = i;
            }
            if (firstLow < 0)
                firstLow = i;
        } else if (text == RESULT_OVER_RANGE_TEXT_STRING) {
            chosen = i;
        } else if (number(text) > number(worst)) {
            worst = text;
            worstCandidate = i;
        }
    }
    if (chosen < 0)
        chosen = worstCandidate;
    // a passed worst loss gives way to the first loss under range
    if (chosen >= 0 && verdicts[chosen].status == RESULT_STATUS_VALID && verdicts[chosen].text == RESULT_PASS_TEXT_STRING
        && firstLow >= 0)
        chosen = firstLow;
    return chosen;
}

void Tier1ViewAdapter::insertLossPair(QVariantMap &map, const QString &prefix, const ResultData &loss,
                                        const ResultData &verdict, const QString &margin, const QString &limit)
{
    map.insert(prefix + QLatin1String("IsFail"), verdict.text == resultFail());
    map.insert(prefix + QLatin1String("IsPass"), verdict.text == resultPass());
    map.insert(prefix + QLatin1String("IsValid"),
               loss.status != RESULT_STATUS_INVALID && verdict.status != RESULT_STATUS_INVALID);
    map.insert(prefix + QLatin1String("Loss"),
               loss.status == RESULT_STATUS_VALID ? m_lossFormatter->format(QVariant(loss.text)) : loss.text);
    map.insert(prefix + QLatin1String("Margin"), formatMarginResult(margin, QStringLiteral("0"), limit, m_lossFormatter));
}

void Tier1ViewAdapter::updateWorstLoss(int wavelength, QVariantMap &map)
{
    ResultData losses[4];
    ResultData verdicts[4];
    for (int i = 0; i < 4; ++i) {
        losses[i] = m_results[lossIndex(i / 2, i % 2 + 1, wavelength, 0)];
        verdicts[i] = m_results[lossIndex(i / 2, i % 2 + 1, wavelength, 1)];
    }
    const int chosen = chooseWorstLoss(losses, verdicts, [&](int i) {
        return m_doubleResults[lossIndex(i / 2, i % 2 + 1, wavelength, 0)]->getLowerLimit().value();
    });
    // no loss above the floor and none over range: there is no worst loss to show
    if (chosen < 0)
        return;
    const ResultData &loss = losses[chosen];
    const ResultData &verdict = verdicts[chosen];
    const int marginIndex = lossIndex(chosen / 2, chosen % 2 + 1, wavelength, 2);
    const QString low = shortest(m_doubleResults[marginIndex]->getLowerLimit().value());
    const QString high = shortest(m_doubleResults[marginIndex]->getUpperLimit().value());
    map.insert(QStringLiteral("isEvaluationEnabled"), true);
    map.insert(QStringLiteral("isFail"), verdict.text == resultFail());
    map.insert(QStringLiteral("isPass"), verdict.text == resultPass());
    map.insert(QStringLiteral("isValid"), loss.status != RESULT_STATUS_INVALID && verdict.status != RESULT_STATUS_INVALID);
    map.insert(QStringLiteral("loss"),
               loss.status == RESULT_STATUS_VALID ? m_lossFormatter->format(QVariant(loss.text)) : loss.text);
    map.insert(QStringLiteral("margin"),
               formatMarginResult(m_results[marginIndex].text, low, high, m_lossFormatter));
    map.insert(QStringLiteral("wavelength"), wavelength == 1 ? this->wavelength1() : this->wavelength2());
}

QString Tier1ViewAdapter::testStateFor(int autoTestStatus, const QString &verdict, const SetupReader &read)
{
    if (!read(QStringLiteral("/INST_CNCT")))
        return QStringLiteral("DISCONNECTED");
    if (read(QStringLiteral("/INST_SYNC_ERR")))
        return QStringLiteral("PAIRING_ERROR");
    const bool available = read(QStringLiteral("/AUTO_TEST_RSLT_AVLB"));
    if (available && verdict == RESULT_FAIL_TEXT_STRING)
        return QStringLiteral("TEST_RESULT_FAIL");
    if (available && verdict == RESULT_PASS_TEXT_STRING)
        return QStringLiteral("TEST_RESULT_PASS");
    if (autoTestStatus == 0 && !available)
        return QStringLiteral("READY_STRAIGHT");
    if (autoTestStatus == 1)
        return QStringLiteral("TESTING_STRAIGHT");
    if (autoTestStatus == 2)
        return QStringLiteral("WAITING_FOR_SWAP");
    if (autoTestStatus == 3)
        return QStringLiteral("TESTING_SWAP");
    VIEW_WARNING() << "Unknown test state!";
    return QString();
}

void Tier1ViewAdapter::updateTestState()
{
    const int status = Tier1Read::integer(m_autoTestStat);
    const QString state = testStateFor(status, m_results[TestRslt].text, [this](const QString &path) {
        return Tier1Read::boolean(path == QLatin1String("/INST_CNCT") ? m_instCnct
                                    : path == QLatin1String("/INST_SYNC_ERR") ? m_instSyncErr : m_autoTestRsltAvlb);
    });
    if (state == m_testState)
        return;
    m_testState = state;
    // the swap wait gates the button on the new connection: decide it again under the new state
    updateEnableTestButton();
    emit testStateChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(AutoTestErrCodeChanged)()
{
    const bool negative = Tier1Read::integer(m_autoTestErrCode) == 1;
    if (negative != m_isNegativeLossDetected) {
        m_isNegativeLossDetected = negative;
        emit isNegativeLossDetectedChanged();
    }
    updateTestState();
    emit hasTestErrorChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(AutoTestRsltAvlbChanged)()
{
    updateResults();
    updateTestState();
    emit hasTestResultsChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(AutoTestStatChanged)()
{
    const int status = Tier1Read::integer(m_autoTestStat);
    const bool testing = status == 1 || status == 3;
    if (testing != m_isTesting) {
        m_isTesting = testing;
        updateEnableTestButton();
        emit isTestingChanged();
    }
    updateTestState();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(InstCnctChanged)()
{
    updateEnableTestButton();
    updateTestState();
    emit hasConnectionToPeerChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(InstSyncChanged)()
{
    updateEnableTestButton();
    updateTestState();
    emit canCommunicateWithPeerChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(InstSyncErrChanged)()
{
    updateTestState();
    emit hasPairingErrorChanged();
}

void Tier1ViewAdapter::TIER1_SETUP_SLOT(InstSyncErrCodeChanged)()
{
    updateTestState();
    emit pairingErrorCodeChanged();
}

void Tier1ViewAdapter::onLngtUnitChangedDelayTimerTriggered()
{
    updateResults();
}
