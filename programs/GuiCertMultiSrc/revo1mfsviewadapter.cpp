#include "revo1mfsviewadapter.h"

#include "dbusconnector.h"
#include "remotecommandinterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "testconfigurationmodel.h"

#include <QDebug>

namespace {
const char *const resultsContext = "void Revo1MfsViewAdapter::updateResults()";
}

Revo1MfsViewAdapter::Revo1MfsViewAdapter(const QString &service)
    : ViewAdapter(service)
    , m_results(service, DBusConnector::getInstance()->getDBusConnection(), this)
    , m_presenter(this, QStringLiteral("Revo1MfsViewAdapter"), false)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    auto path = [](const char *p) { return QLatin1String(p); };
    m_command = new RemoteCommandInterface(service, path("/MEAS_APPL_OBJ"), bus, this);
    m_autoTestErrCode = new SetupEnumInterface(service, path("/AUTO_TEST_ERR_CODE"), bus, this);
    connect(m_autoTestErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestErrCodeChanged);
    m_resultsAvailable = new SetupBoolInterface(service, path("/AUTO_TEST_RSLT_AVLB"), bus, this);
    connect(m_resultsAvailable, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestRsltAvlbChanged);
    m_resultSaved = new SetupBoolInterface(service, path("/AUTO_TEST_RSLT_SVD"), bus, this);
    connect(m_resultSaved, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::isTestResultSavedChanged);
    m_checkedPolarity = new SetupEnumInterface(service, path("/FIB_POL_TYPE"), bus, this);
    connect(m_checkedPolarity, &SetupEnumInterface::setupChanged, this, &Revo1MfsViewAdapter::checkedPolarityChanged);
    m_instSync = new SetupBoolInterface(service, path("/INST_SYNC"), bus, this);
    connect(m_instSync, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncChanged);
    m_instSyncErr = new SetupBoolInterface(service, path("/INST_SYNC_ERR"), bus, this);
    connect(m_instSyncErr, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrChanged);
    m_instSyncErrCode = new SetupEnumInterface(service, path("/INST_SYNC_ERR_CODE"), bus, this);
    connect(m_instSyncErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrCodeChanged);
    m_lengthUnit = new SetupEnumInterface(service, path("/LNGT_UNIT"), bus, this);
    connect(m_lengthUnit, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcLngtUnitChanged);
    m_referencing = new SetupBoolInterface(service, path("/SENS_ABS_TO_REF_BUSY"), bus, this);
    connect(m_referencing, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::isReferencingChanged);
    m_refInfo = new SetupMapItemInterface(service, path("/SENS_REF_INFO"), bus, this);
    connect(m_refInfo, &SetupMapItemInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcSensRefInfoChanged);
    m_refInvalid = new SetupBoolInterface(service, path("/SENS_REF_INVL"), bus, this);
    connect(m_refInvalid, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::isTestReferenceInvalidChanged);
    m_refState = new SetupEnumInterface(service, path("/SENS_REF_STAT"), bus, this);
    connect(m_refState, &SetupEnumInterface::setupChanged, this, &Revo1MfsViewAdapter::testReferenceStateChanged);
    m_outputName = new SetupStringInterface(service, path("/SOUR_OUTP_NAME"), bus, this);
    connect(m_outputName, &SetupStringInterface::setupChanged, this, &Revo1MfsViewAdapter::lightSourceFiberTypeChanged);
    m_wavelength[0] = new SetupIntInterface(service, path("/SOUR_WLEN1"), bus, this);
    connect(m_wavelength[0], &SetupIntInterface::setupChanged, this, &Revo1MfsViewAdapter::wavelength1Changed);
    m_wavelength[1] = new SetupIntInterface(service, path("/SOUR_WLEN2"), bus, this);
    connect(m_wavelength[1], &SetupIntInterface::setupChanged, this, &Revo1MfsViewAdapter::wavelength2Changed);
    m_stateMachine = new SetupStringInterface(service, path("/STAT_MACH_INFO"), bus, this);
    connect(m_stateMachine, &SetupStringInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcStatMachInfoChanged);
    m_testCfg = new SetupMapItemInterface(service, path("/TEST_CFG"), bus, this);
    connect(m_testCfg, &SetupMapItemInterface::setupChanged, this, &Revo1MfsViewAdapter::activeTestConfigurationChanged);
    m_testCfgAvailable = new SetupBoolInterface(service, path("/TEST_CFG_AVLB"), bus, this);
    connect(m_testCfgAvailable, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::hasActiveTestConfigurationChanged);
    m_testCfgErr = new SetupEnumInterface(service, path("/TEST_CFG_ERR"), bus, this);
    connect(m_testCfgErr, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcTestCfgErrChanged);
    m_testCfgName = new SetupStringInterface(service, path("/TEST_CFG_NAME"), bus, this);
    connect(m_testCfgName, &SetupStringInterface::setupChanged, this,
            &Revo1MfsViewAdapter::activeTestConfigurationNameChanged);
    m_tone = new SetupBoolInterface(service, path("/TONE_ENAB"), bus, this);
    connect(m_tone, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::soundEnabledChanged);
    m_trcLength = new SetupDoubleInterface(service, path("/TRC_LNGT"), bus, this);
    connect(m_trcLength, &SetupDoubleInterface::setupChanged, this, &Revo1MfsViewAdapter::trcLengthChanged);
    m_settUi = new SetupMapMapItemInterface(service, path("/SETT_UI"), bus, this);

    m_activeCfg = new TestConfigurationModel(m_testCfg, this);
}

// ----- plain bindings

QString Revo1MfsViewAdapter::activeTestConfigurationName() const
{
    return m_testCfgName->getString().value();
}

QString Revo1MfsViewAdapter::checkedPolarity() const
{
    return hasConnectionToPeer() ? m_checkedPolarity->getString().value() : QString();
}

bool Revo1MfsViewAdapter::hasActiveTestConfiguration() const
{
    return m_testCfgAvailable->getValue().value();
}

bool Revo1MfsViewAdapter::hasConnectionToPeer() const
{
    return m_instSync->getValue().value();
}

bool Revo1MfsViewAdapter::hasPairingError() const
{
    return m_instSyncErrCode->getValue().value() != 0;
}

bool Revo1MfsViewAdapter::hasTestConfigurationError() const
{
    return m_testCfgErr->getValue().value() != 0;
}

bool Revo1MfsViewAdapter::hasTestResults() const
{
    return m_resultsAvailable->getValue().value();
}

bool Revo1MfsViewAdapter::isReferencing() const
{
    return m_referencing->getValue().value();
}

bool Revo1MfsViewAdapter::isTestReferenceInvalid() const
{
    return m_refInvalid->getValue().value();
}

bool Revo1MfsViewAdapter::isTestResultSaved() const
{
    return m_resultSaved->getValue().value();
}

QString Revo1MfsViewAdapter::lengthUnit() const
{
    return m_lengthUnit->getString().value();
}

QString Revo1MfsViewAdapter::lightSourceFiberType() const
{
    return m_outputName->getString().value();
}

QString Revo1MfsViewAdapter::pairingErrorCode() const
{
    return m_instSyncErrCode->getString().value();
}

bool Revo1MfsViewAdapter::soundEnabled() const
{
    return m_tone->getValue().value();
}

void Revo1MfsViewAdapter::setSoundEnabled(bool enabled)
{
    // the property follows the process's change signal
    m_tone->setValue(enabled);
}

QString Revo1MfsViewAdapter::testConfigurationError() const
{
    return MpoTier1View::configurationErrorText(m_testCfgErr->getValue().value());
}

QString Revo1MfsViewAdapter::testReferenceState() const
{
    return m_refState->getString().value();
}

QString Revo1MfsViewAdapter::wavelength1() const
{
    return m_wavelength[0]->getString().value();
}

QString Revo1MfsViewAdapter::wavelength2() const
{
    return m_wavelength[1]->getString().value();
}

double Revo1MfsViewAdapter::trcLength() const
{
    return m_trcLength->getValue().value();
}

// ----- test flow

void Revo1MfsViewAdapter::proceedTest()
{
    bool ok = false;
    m_command->executeCommand(QStringLiteral(":AUTO:TEST:STEP"), {}, &ok);
}

void Revo1MfsViewAdapter::setTestReference()
{
    bool ok = false;
    m_command->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), {}, &ok);
}

void Revo1MfsViewAdapter::updateTestState()
{
    const QString s = m_stateMachine->getString().value();
    const QString state = MpoTier1View::testStateFor(s, hasPairingError(), testConfigurationError(), hasTestResults(),
                                                     summaryTestResult());
    if (state.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << ": Undefined test state! stateMachineState: \"" + s + '"';
    const bool changed = state != m_testState;
    m_testState = state;
    if (changed)
        emit testStateChanged();
    const bool testing = state == QLatin1String("TESTING");
    if (testing != m_isTesting) {
        m_isTesting = testing;
        emit isTestingChanged();
    }
}

void Revo1MfsViewAdapter::updateEnableTestButton()
{
    const bool enabled = MpoTier1View::testButtonEnabled(
        m_stateMachine->getString().value(), [this] { return hasPairingError(); },
        [this] { return hasTestConfigurationError(); });
    if (enabled != m_enableTestButton) {
        m_enableTestButton = enabled;
        emit enableTestButtonChanged();
    }
}

void Revo1MfsViewAdapter::updateTestReferenceInfo()
{
    m_testReferenceInfo = MpoTier1View::referenceInfo(m_refInfo);
    emit testReferenceInfoChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestRsltAvlbChanged(bool value)
{
    if (value && !m_previousResultsAvailable)
        updateResults();
    m_previousResultsAvailable = value;
    emit hasTestResultsChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestErrCodeChanged()
{
    const bool negative = m_autoTestErrCode->getValue().value() == 1;
    if (negative != m_negativeLoss) {
        m_negativeLoss = negative;
        emit isNegativeLossDetectedChanged();
    }
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncChanged(bool)
{
    emit checkedPolarityChanged();
    emit hasConnectionToPeerChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrChanged(bool)
{
    updateTestState();
    updateEnableTestButton();
    emit hasPairingErrorChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrCodeChanged(int, QString)
{
    emit hasPairingErrorChanged();
    emit pairingErrorCodeChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcLngtUnitChanged()
{
    emit lengthUnitChanged();
    emit activeTestConfigurationChanged();
    updateLengthResult();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcSensRefInfoChanged()
{
    updateTestReferenceInfo();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcStatMachInfoChanged(QString)
{
    updateTestState();
    updateEnableTestButton();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcTestCfgErrChanged()
{
    updateTestState();
    updateEnableTestButton();
    emit testConfigurationErrorChanged();
    emit hasTestConfigurationErrorChanged();
}

void Revo1MfsViewAdapter::initGuiPreferences()
{
    const QVariantMap defaults{{QStringLiteral("showNegativeLossWarning"), QStringLiteral("false")},
                               {QStringLiteral("showUnsavedResultWarning"), QStringLiteral("true")}};
    m_settUi->setDefaultMap(QMap<QString, QVariantMap>{{SETT_UI_GUI_PREFERENCES, defaults}});
    m_settUi->mergeFromDefaultMap(SETT_UI_GUI_PREFERENCES);
}

void Revo1MfsViewAdapter::initializeMeasAppData()
{
    updateResults();
    updateEnableTestButton();
    updateTestReferenceInfo();
    // A GUI started while the process idles shows that state rather than none.
    updateTestState();
}

// ----- results

void Revo1MfsViewAdapter::updateResults()
{
    m_results.read(this, m_presenter.records, QLatin1String(resultsContext));
    m_presenter.buildAll(lengthUnit(), m_activeCfg->lengthLimit(), m_activeCfg->lossEvalSelection(),
                         m_results.limits(), m_activeCfg->expectedPolarity(), wavelength1(), wavelength2());
}

void Revo1MfsViewAdapter::updateLengthResult()
{
    m_presenter.buildLengthResult(lengthUnit(), m_activeCfg->lengthLimit());
}
