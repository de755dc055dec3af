#include "mpotier1viewshared.h"

#include "dbusconnector.h"
#include "jsonformatter.h"
#include "remotecommandinterface.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultvararrayinterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "viewadapter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace MpoTier1View {

QString testStateFor(const QString &s, bool pairingError, const QString &configurationError, bool hasResults,
                     const QString &summary)
{
    if (s == QLatin1String("InitialState"))
        return QStringLiteral("DISCONNECTED");
    if ((s == QLatin1String("ConfigInstrument") || s == QLatin1String("SyncInstrument")) && !pairingError)
        return QStringLiteral("CONNECTED");
    if (s == QLatin1String("ErrorState") && pairingError)
        return QStringLiteral("PAIRING_ERROR");
    if (s == QLatin1String("MeasIdle")) {
        if (configurationError != QLatin1String("NO_ERROR"))
            return QStringLiteral("SETUP_ERROR");
        if (!hasResults)
            return QStringLiteral("START");
        if (summary == QLatin1String("FAIL") || summary == QLatin1String("PASS"))
            return summary;
        return QString();
    }
    if (s == QLatin1String("LossMeasurement") || s == QLatin1String("LengthMeasurement")
        || s == QLatin1String("ResultTransfer"))
        return QStringLiteral("TESTING");
    return QString();
}

bool testButtonEnabled(const QString &machineState, const std::function<bool()> &pairingError,
                       const std::function<bool()> &configurationError)
{
    return machineState == QLatin1String("MeasIdle") && !pairingError() && !configurationError();
}

QString testRefusalReason(const QString &machineState, bool synchronised, bool referencing, bool referenceInvalid,
                          bool configurationError)
{
    if (machineState != QLatin1String("MeasIdle") || !synchronised)
        return QCoreApplication::translate("MpoTier1ViewAdapter",
                                           "The instruments are synchronising. Please try again in a few seconds.");
    if (referencing)
        return QCoreApplication::translate("MpoTier1ViewAdapter", "A test reference is being set.");
    if (referenceInvalid)
        return QCoreApplication::translate("MpoTier1ViewAdapter", "Please set new test reference values.");
    if (configurationError)
        return QCoreApplication::translate("MpoTier1ViewAdapter", "The test configuration does not fit the instruments.");
    return QCoreApplication::translate("MpoTier1ViewAdapter", "The instrument is busy. Please try again.");
}

QString configurationErrorText(int value)
{
    switch (value) {
    case 0: return QStringLiteral("NO_ERROR");
    case 1: return QStringLiteral("FIBER_TYPE_MISMATCH");
    case 2: return QStringLiteral("TEST_LIMIT_CABLE_GRADE_MISMATCH");
    default: return QStringLiteral("UNHANDLED_ERROR_CODE");
    }
}

QVariantMap referenceInfo(SetupMapItemInterface *refInfo)
{
    QVariantMap info;
    info.insert(QStringLiteral("fiberStatusMfr"),
                JsonFormatter::getList(refInfo->getValue(QStringLiteral("fiberStatusMfr")).toString()));
    info.insert(QStringLiteral("fiberStatusMfs"),
                JsonFormatter::getList(refInfo->getValue(QStringLiteral("fiberStatusMfs")).toString()));
    info.insert(QStringLiteral("polarity"), refInfo->getValue(QStringLiteral("polarity")).toString());
    return info;
}

ResultComponents::ResultComponents(const QString &service, const QDBusConnection &bus, QObject *parent)
{
    auto path = [](const char *p) { return QLatin1String(p); };
    m_length = new ResultDoubleInterface(service, path("/FIB_LNGT"), bus, parent);
    m_lengthEval = new ResultEnumInterface(service, path("/FIB_LNGT_EVAL"), bus, parent);
    m_lengthMargin = new ResultDoubleInterface(service, path("/FIB_LNGT_MRGN"), bus, parent);
    m_polarity = new ResultEnumInterface(service, path("/FIB_POL"), bus, parent);
    m_polarityEval = new ResultEnumInterface(service, path("/FIB_POL_EVAL"), bus, parent);
    for (int w = 0; w < 2; ++w) {
        const QString n = QString::number(w + 1);
        m_lossEval[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_EVAL_WLEN") + n, bus, parent);
        m_lossMargin[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_MRGN_UPP_WLEN") + n, bus, parent);
        m_loss[w] = new ResultVarArrayInterface(service, QStringLiteral("/LOSS_WLEN") + n, bus, parent);
    }
    m_refEval = new ResultEnumInterface(service, path("/REF_EVAL"), bus, parent);
    m_summary = new ResultEnumInterface(service, path("/TEST_RSLT"), bus, parent);
}

void ResultComponents::read(ViewAdapter *adapter, MpoResultPresenter::Records &r, const QString &context) const
{
    r.length = adapter->processDoubleResult(m_length->getValueComp(), context, nullptr);
    r.lengthEvaluation = adapter->processEnumResult(m_lengthEval->getValueComp(), context);
    r.lengthMargin = adapter->processDoubleResult(m_lengthMargin->getValueComp(), context, nullptr);
    r.polarity = adapter->processEnumResult(m_polarity->getValueComp(), context);
    r.polarityEvaluation = adapter->processEnumResult(m_polarityEval->getValueComp(), context);
    for (int w = 0; w < 2; ++w) {
        r.evaluation[w] = adapter->processVarArrayResult(m_lossEval[w]->getValueComp(), context, nullptr);
        r.margin[w] = adapter->processVarArrayResult(m_lossMargin[w]->getValueComp(), context, nullptr);
        r.loss[w] = adapter->processVarArrayResult(m_loss[w]->getValueComp(), context, nullptr);
    }
    r.referenceEvaluation = adapter->processEnumResult(m_refEval->getValueComp(), context);
    r.summary = adapter->processEnumResult(m_summary->getValueComp(), context);
}

MpoResultPresenter::Limits ResultComponents::limits() const
{
    MpoResultPresenter::Limits l;
    ResultVarArrayInterface *const *margin = m_lossMargin;
    ResultVarArrayInterface *const *loss = m_loss;
    l.marginUpper = [margin](int w) { return margin[w == 2 ? 1 : 0]->getUpperLimit().toString(); };
    l.lossLower = [loss](int w) { return loss[w == 2 ? 1 : 0]->getLowerLimit().toString(); };
    return l;
}

} // namespace MpoTier1View

MpoTier1ViewAdapter::MpoTier1ViewAdapter(const QString &service, const QString &adapterClass,
                                         bool logSecondWavelengthMismatch)
    : ViewAdapter(service)
    , m_results(service, DBusConnector::getInstance()->getDBusConnection(), this)
    , m_presenter(this, adapterClass, logSecondWavelengthMismatch)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    auto path = [](const char *p) { return QLatin1String(p); };
    m_command = new RemoteCommandInterface(service, path("/MEAS_APPL_OBJ"), bus, this);
    m_autoTestErrCode = new SetupEnumInterface(service, path("/AUTO_TEST_ERR_CODE"), bus, this);
    m_resultsAvailable = new SetupBoolInterface(service, path("/AUTO_TEST_RSLT_AVLB"), bus, this);
    m_resultSaved = new SetupBoolInterface(service, path("/AUTO_TEST_RSLT_SVD"), bus, this);
    connect(m_resultSaved, &SetupBoolInterface::setupChanged, this, &MpoTier1ViewAdapter::isTestResultSavedChanged);
    m_instSync = new SetupBoolInterface(service, path("/INST_SYNC"), bus, this);
    m_instSyncErr = new SetupBoolInterface(service, path("/INST_SYNC_ERR"), bus, this);
    m_instSyncErrCode = new SetupEnumInterface(service, path("/INST_SYNC_ERR_CODE"), bus, this);
    m_lengthUnit = new SetupEnumInterface(service, path("/LNGT_UNIT"), bus, this);
    m_referencing = new SetupBoolInterface(service, path("/SENS_ABS_TO_REF_BUSY"), bus, this);
    connect(m_referencing, &SetupBoolInterface::setupChanged, this, &MpoTier1ViewAdapter::isReferencingChanged);
    m_refInfo = new SetupMapItemInterface(service, path("/SENS_REF_INFO"), bus, this);
    m_refInvalid = new SetupBoolInterface(service, path("/SENS_REF_INVL"), bus, this);
    connect(m_refInvalid, &SetupBoolInterface::setupChanged, this, &MpoTier1ViewAdapter::isTestReferenceInvalidChanged);
    m_refState = new SetupEnumInterface(service, path("/SENS_REF_STAT"), bus, this);
    connect(m_refState, &SetupEnumInterface::setupChanged, this, &MpoTier1ViewAdapter::testReferenceStateChanged);
    m_stateMachine = new SetupStringInterface(service, path("/STAT_MACH_INFO"), bus, this);
    m_testCfgErr = new SetupEnumInterface(service, path("/TEST_CFG_ERR"), bus, this);
    m_testCfgName = new SetupStringInterface(service, path("/TEST_CFG_NAME"), bus, this);
    m_tone = new SetupBoolInterface(service, path("/TONE_ENAB"), bus, this);
    connect(m_tone, &SetupBoolInterface::setupChanged, this, &MpoTier1ViewAdapter::soundEnabledChanged);
    m_trcLength = new SetupDoubleInterface(service, path("/TRC_LNGT"), bus, this);
    connect(m_trcLength, &SetupDoubleInterface::setupChanged, this, &MpoTier1ViewAdapter::trcLengthChanged);
    m_settUi = new SetupMapMapItemInterface(service, path("/SETT_UI"), bus, this);
}

// ----- plain bindings

QString MpoTier1ViewAdapter::activeTestConfigurationName() const
{
    return m_testCfgName->getString().value();
}

bool MpoTier1ViewAdapter::hasConnectionToPeer() const
{
    return m_instSync->getValue().value();
}

bool MpoTier1ViewAdapter::hasPairingError() const
{
    return m_instSyncErrCode->getValue().value() != 0;
}

bool MpoTier1ViewAdapter::hasTestConfigurationError() const
{
    return m_testCfgErr->getValue().value() != 0;
}

bool MpoTier1ViewAdapter::hasTestResults() const
{
    return m_resultsAvailable->getValue().value();
}

bool MpoTier1ViewAdapter::isReferencing() const
{
    return m_referencing->getValue().value();
}

bool MpoTier1ViewAdapter::isTestReferenceInvalid() const
{
    return m_refInvalid->getValue().value();
}

bool MpoTier1ViewAdapter::isTestResultSaved() const
{
    return m_resultSaved->getValue().value();
}

QString MpoTier1ViewAdapter::lengthUnit() const
{
    return m_lengthUnit->getString().value();
}

QString MpoTier1ViewAdapter::pairingErrorCode() const
{
    return m_instSyncErrCode->getString().value();
}

bool MpoTier1ViewAdapter::soundEnabled() const
{
    return m_tone->getValue().value();
}

void MpoTier1ViewAdapter::setSoundEnabled(bool enabled)
{
    // the property follows the process's change signal
    m_tone->setValue(enabled);
}

QString MpoTier1ViewAdapter::configurationErrorText(int value)
{
    return MpoTier1View::configurationErrorText(value);
}

QString MpoTier1ViewAdapter::testConfigurationError() const
{
    return configurationErrorText(m_testCfgErr->getValue().value());
}

QString MpoTier1ViewAdapter::testReferenceState() const
{
    return m_refState->getString().value();
}

double MpoTier1ViewAdapter::trcLength() const
{
    return m_trcLength->getValue().value();
}

QString MpoTier1ViewAdapter::machineState() const
{
    return m_stateMachine->getString().value();
}

bool MpoTier1ViewAdapter::sendCommand(const QString &header, const QStringList &params)
{
    bool ok = false;
    m_command->executeCommand(header, params, &ok);
    return ok;
}

void MpoTier1ViewAdapter::setGuiPreferenceDefaults(const QVariantMap &defaults)
{
    m_settUi->setDefaultMap(QMap<QString, QVariantMap>{{SETT_UI_GUI_PREFERENCES, defaults}});
    m_settUi->mergeFromDefaultMap(SETT_UI_GUI_PREFERENCES);
}

// ----- test flow

namespace {
// Longer than a process waits in MeasIdle for the partner's idle message before it takes the link
// as lost and keeps the test for the pair's new start: 1.6 s, or the 12 s a partner may ask for
// (after a stored result).
constexpr int AskedTestIdleWaitMs = 15000;
}

void MpoTier1ViewAdapter::proceedTest()
{
    // Refused, the results on the screen stay those of the last test: the user is told so.
    if (!sendCommand(QStringLiteral(":AUTO:TEST:STEP"))) {
        emit testRefused(MpoTier1View::testRefusalReason(machineState(), hasConnectionToPeer(), isReferencing(),
                                                         isTestReferenceInvalid(), hasTestConfigurationError()));
        return;
    }
    m_testAsked = true;
    updateTestState();
}

// In MeasIdle the process sends the test with the partner's next idle message, or drops it at
// once when a reference is under way or invalid or the configuration does not fit.
QString MpoTier1ViewAdapter::askedTestState(const QString &machineState, const QString &state)
{
    const bool idle = machineState == QLatin1String("MeasIdle");
    if (state == QLatin1String("TESTING")
        || (idle && (isReferencing() || isTestReferenceInvalid() || hasTestConfigurationError()))) {
        m_testAsked = false;
        if (m_askedTestWait)
            m_askedTestWait->stop();
        return state;
    }
    if (!m_askedTestWait) {
        m_askedTestWait = new QTimer(this);
        m_askedTestWait->setSingleShot(true);
        m_askedTestWait->setInterval(AskedTestIdleWaitMs);
        connect(m_askedTestWait, &QTimer::timeout, this, &MpoTier1ViewAdapter::giveUpAskedTest);
    }
    if (!idle)
        m_askedTestWait->stop();
    else if (!m_askedTestWait->isActive())
        m_askedTestWait->start();
    if (state == QLatin1String("PAIRING_ERROR"))
        return state;
    return QStringLiteral("TESTING");
}

void MpoTier1ViewAdapter::giveUpAskedTest()
{
    if (!m_testAsked || machineState() != QLatin1String("MeasIdle"))
        return;
    qWarning().noquote() << Q_FUNC_INFO << ": the test asked for did not start in MeasIdle";
    m_testAsked = false;
    updateTestState();
}

void MpoTier1ViewAdapter::setTestReference()
{
    sendCommand(QStringLiteral(":SENS:ABS:TO:REF"));
}

QString MpoTier1ViewAdapter::testStateFor(const QString &s, bool pairingError, const QString &configurationError,
                                          bool hasResults, const QString &summary)
{
    return MpoTier1View::testStateFor(s, pairingError, configurationError, hasResults, summary);
}

void MpoTier1ViewAdapter::updateTestState()
{
    const QString s = machineState();
    QString state = testStateFor(s, hasPairingError(), testConfigurationError(), hasTestResults(), summaryTestResult());
    if (m_testAsked)
        state = askedTestState(s, state);
    if (state.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << ": Undefined test state! stateMachineState: \"" + s + '"';
    const bool changed = state != m_testState;
    m_testState = state;
    qDebug().noquote() << "(DEV)" << Q_FUNC_INFO << ": newState: \"" + state + '"';
    if (changed)
        emit testStateChanged();
    const bool testing = state == QLatin1String("TESTING");
    if (testing != m_isTesting) {
        m_isTesting = testing;
        emit isTestingChanged();
    }
}

void MpoTier1ViewAdapter::updateEnableTestButton()
{
    const bool enabled = MpoTier1View::testButtonEnabled(machineState(), [this] { return hasPairingError(); },
                                                         [this] { return hasTestConfigurationError(); });
    if (enabled != m_enableTestButton) {
        m_enableTestButton = enabled;
        emit enableTestButtonChanged();
    }
}

void MpoTier1ViewAdapter::updateTestReferenceInfo()
{
    m_testReferenceInfo = MpoTier1View::referenceInfo(m_refInfo);
    emit testReferenceInfoChanged();
}

// ----- shared slot handlers

void MpoTier1ViewAdapter::handleResultsAvailableChange(bool value)
{
    if (value && !m_previousResultsAvailable)
        updateResults();
    m_previousResultsAvailable = value;
    emit hasTestResultsChanged();
}

void MpoTier1ViewAdapter::handleAutoTestErrorCodeChange()
{
    const bool negative = m_autoTestErrCode->getValue().value() == 1;
    if (negative != m_negativeLoss) {
        m_negativeLoss = negative;
        emit isNegativeLossDetectedChanged();
    }
}

void MpoTier1ViewAdapter::handlePairingErrorChange()
{
    updateTestState();
    updateEnableTestButton();
    emit hasPairingErrorChanged();
}

void MpoTier1ViewAdapter::handlePairingErrorCodeChange()
{
    emit hasPairingErrorChanged();
    emit pairingErrorCodeChanged();
}

void MpoTier1ViewAdapter::handleLengthUnitChange()
{
    emit lengthUnitChanged();
    emit activeTestConfigurationChanged();
    updateLengthResult();
}

void MpoTier1ViewAdapter::handleMachineStateChange()
{
    updateTestState();
    updateEnableTestButton();
}

void MpoTier1ViewAdapter::handleConfigurationErrorChange()
{
    updateTestState();
    updateEnableTestButton();
    emit testConfigurationErrorChanged();
    emit hasTestConfigurationErrorChanged();
}
