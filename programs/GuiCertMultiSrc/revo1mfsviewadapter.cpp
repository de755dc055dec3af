#include "revo1mfsviewadapter.h"

#include "dbusconnector.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "testconfigurationmodel.h"

namespace {
const char *const resultsContext = "void Revo1MfsViewAdapter::updateResults()";
}

Revo1MfsViewAdapter::Revo1MfsViewAdapter(const QString &service)
    : MpoTier1ViewAdapter(service, QStringLiteral("Revo1MfsViewAdapter"), false)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    auto path = [](const char *p) { return QLatin1String(p); };
    connect(m_autoTestErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestErrCodeChanged);
    connect(m_resultsAvailable, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestRsltAvlbChanged);
    m_checkedPolarity = new SetupEnumInterface(service, path("/FIB_POL_TYPE"), bus, this);
    connect(m_checkedPolarity, &SetupEnumInterface::setupChanged, this, &Revo1MfsViewAdapter::checkedPolarityChanged);
    connect(m_instSync, &SetupBoolInterface::setupChanged, this, &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncChanged);
    connect(m_instSyncErr, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrChanged);
    connect(m_instSyncErrCode, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrCodeChanged);
    connect(m_lengthUnit, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcLngtUnitChanged);
    connect(m_refInfo, &SetupMapItemInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcSensRefInfoChanged);
    m_outputName = new SetupStringInterface(service, path("/SOUR_OUTP_NAME"), bus, this);
    connect(m_outputName, &SetupStringInterface::setupChanged, this, &Revo1MfsViewAdapter::lightSourceFiberTypeChanged);
    m_wavelength[0] = new SetupIntInterface(service, path("/SOUR_WLEN1"), bus, this);
    connect(m_wavelength[0], &SetupIntInterface::setupChanged, this, &Revo1MfsViewAdapter::wavelength1Changed);
    m_wavelength[1] = new SetupIntInterface(service, path("/SOUR_WLEN2"), bus, this);
    connect(m_wavelength[1], &SetupIntInterface::setupChanged, this, &Revo1MfsViewAdapter::wavelength2Changed);
    connect(m_stateMachine, &SetupStringInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcStatMachInfoChanged);
    m_testCfg = new SetupMapItemInterface(service, path("/TEST_CFG"), bus, this);
    connect(m_testCfg, &SetupMapItemInterface::setupChanged, this, &Revo1MfsViewAdapter::activeTestConfigurationChanged);
    m_testCfgAvailable = new SetupBoolInterface(service, path("/TEST_CFG_AVLB"), bus, this);
    connect(m_testCfgAvailable, &SetupBoolInterface::setupChanged, this,
            &Revo1MfsViewAdapter::hasActiveTestConfigurationChanged);
    connect(m_testCfgErr, &SetupEnumInterface::setupChanged, this,
            &Revo1MfsViewAdapter::onSetupCertMultiSrcTestCfgErrChanged);
    connect(m_testCfgName, &SetupStringInterface::setupChanged, this,
            &Revo1MfsViewAdapter::activeTestConfigurationNameChanged);

    m_activeCfg = new TestConfigurationModel(m_testCfg, this);
}

// ----- plain bindings

QString Revo1MfsViewAdapter::checkedPolarity() const
{
    return hasConnectionToPeer() ? m_checkedPolarity->getString().value() : QString();
}

bool Revo1MfsViewAdapter::hasActiveTestConfiguration() const
{
    return m_testCfgAvailable->getValue().value();
}

QString Revo1MfsViewAdapter::lightSourceFiberType() const
{
    return m_outputName->getString().value();
}

QString Revo1MfsViewAdapter::wavelength1() const
{
    return m_wavelength[0]->getString().value();
}

QString Revo1MfsViewAdapter::wavelength2() const
{
    return m_wavelength[1]->getString().value();
}

// ----- slots

void Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestRsltAvlbChanged(bool value)
{
    handleResultsAvailableChange(value);
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcAutoTestErrCodeChanged()
{
    handleAutoTestErrorCodeChange();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncChanged(bool)
{
    emit checkedPolarityChanged();
    emit hasConnectionToPeerChanged();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrChanged(bool)
{
    handlePairingErrorChange();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcInstSyncErrCodeChanged(int, QString)
{
    handlePairingErrorCodeChange();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcLngtUnitChanged()
{
    handleLengthUnitChange();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcSensRefInfoChanged()
{
    updateTestReferenceInfo();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcStatMachInfoChanged(QString)
{
    handleMachineStateChange();
}

void Revo1MfsViewAdapter::onSetupCertMultiSrcTestCfgErrChanged()
{
    handleConfigurationErrorChange();
}

void Revo1MfsViewAdapter::initGuiPreferences()
{
    const QVariantMap defaults{{QStringLiteral("showNegativeLossWarning"), QStringLiteral("false")},
                               {QStringLiteral("showUnsavedResultWarning"), QStringLiteral("true")}};
    setGuiPreferenceDefaults(defaults);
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
