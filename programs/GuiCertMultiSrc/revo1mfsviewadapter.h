#ifndef REVO1MFSVIEWADAPTER_H
#define REVO1MFSVIEWADAPTER_H

#include "mporesultpresenter.h"
#include "mpotier1viewshared.h"
#include "viewadapter.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class RemoteCommandInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the MPO Tier 1 source side's views to its measurement process (application
// REVO1MFS): link and test state, referencing, the configuration the partner made active, the
// source's wavelengths and output, and the results of the last test. Everything is set on the
// partner instrument; here only the sound and the GUI preferences are written.
class Revo1MfsViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration NOTIFY activeTestConfigurationChanged)
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName NOTIFY activeTestConfigurationNameChanged)
    Q_PROPERTY(QString checkedPolarity READ checkedPolarity NOTIFY checkedPolarityChanged)
    Q_PROPERTY(bool enableTestButton READ enableTestButton NOTIFY enableTestButtonChanged)
    Q_PROPERTY(bool hasActiveTestConfiguration READ hasActiveTestConfiguration NOTIFY hasActiveTestConfigurationChanged)
    Q_PROPERTY(bool hasConnectionToPeer READ hasConnectionToPeer NOTIFY hasConnectionToPeerChanged)
    Q_PROPERTY(bool hasPairingError READ hasPairingError NOTIFY hasPairingErrorChanged)
    Q_PROPERTY(bool hasTestConfigurationError READ hasTestConfigurationError NOTIFY hasTestConfigurationErrorChanged)
    Q_PROPERTY(bool hasTestResults READ hasTestResults NOTIFY hasTestResultsChanged)
    Q_PROPERTY(bool isNegativeLossDetected READ isNegativeLossDetected NOTIFY isNegativeLossDetectedChanged)
    Q_PROPERTY(bool isReferencing READ isReferencing NOTIFY isReferencingChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(bool isTestReferenceInvalid READ isTestReferenceInvalid NOTIFY isTestReferenceInvalidChanged)
    Q_PROPERTY(bool isTestResultSaved READ isTestResultSaved NOTIFY isTestResultSavedChanged)
    Q_PROPERTY(QString lengthUnit READ lengthUnit NOTIFY lengthUnitChanged)
    Q_PROPERTY(QString lightSourceFiberType READ lightSourceFiberType NOTIFY lightSourceFiberTypeChanged)
    Q_PROPERTY(QString pairingErrorCode READ pairingErrorCode NOTIFY pairingErrorCodeChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(QString testConfigurationError READ testConfigurationError NOTIFY testConfigurationErrorChanged)
    Q_PROPERTY(QVariantMap testReferenceInfo READ testReferenceInfo NOTIFY testReferenceInfoChanged)
    Q_PROPERTY(QString testReferenceState READ testReferenceState NOTIFY testReferenceStateChanged)
    Q_PROPERTY(QString testState READ testState NOTIFY testStateChanged)
    Q_PROPERTY(QString wavelength1 READ wavelength1 NOTIFY wavelength1Changed)
    Q_PROPERTY(QString wavelength2 READ wavelength2 NOTIFY wavelength2Changed)
    Q_PROPERTY(double trcLength READ trcLength NOTIFY trcLengthChanged)
    Q_PROPERTY(QVariantMap lengthResult READ lengthResult)
    Q_PROPERTY(QVariantList lossResultsWlen1 READ lossResultsWlen1)
    Q_PROPERTY(QVariantList lossResultsWlen2 READ lossResultsWlen2)
    Q_PROPERTY(QVariantMap polarityResult READ polarityResult)
    Q_PROPERTY(QString summaryTestResult READ summaryTestResult)
    Q_PROPERTY(QVariantList worstLossResults READ worstLossResults)
    Q_PROPERTY(QVariantMap worstLossResultWlen1 READ worstLossResultWlen1)
    Q_PROPERTY(QVariantMap worstLossResultWlen2 READ worstLossResultWlen2)

public:
    explicit Revo1MfsViewAdapter(const QString &measAppService);

    TestConfigurationModel *activeTestConfiguration() const { return m_activeCfg; }
    QString activeTestConfigurationName() const;
    QString checkedPolarity() const;
    bool enableTestButton() const { return m_enableTestButton; }
    bool hasActiveTestConfiguration() const;
    bool hasConnectionToPeer() const;
    bool hasPairingError() const;
    bool hasTestConfigurationError() const;
    bool hasTestResults() const;
    bool isNegativeLossDetected() const { return m_negativeLoss; }
    bool isReferencing() const;
    bool isTesting() const { return m_isTesting; }
    bool isTestReferenceInvalid() const;
    bool isTestResultSaved() const;
    QString lengthUnit() const;
    QString lightSourceFiberType() const;
    QString pairingErrorCode() const;
    bool soundEnabled() const;
    void setSoundEnabled(bool enabled);
    QString testConfigurationError() const;
    QVariantMap testReferenceInfo() const { return m_testReferenceInfo; }
    QString testReferenceState() const;
    QString testState() const { return m_testState; }
    QString wavelength1() const;
    QString wavelength2() const;
    double trcLength() const;
    QVariantMap lengthResult() const { return m_presenter.lengthResult(); }
    QVariantList lossResultsWlen1() const { return m_presenter.lossResults(1); }
    QVariantList lossResultsWlen2() const { return m_presenter.lossResults(2); }
    QVariantMap polarityResult() const { return m_presenter.polarityResult(); }
    QString summaryTestResult() const { return m_presenter.summaryTestResult(); }
    QVariantList worstLossResults() const { return m_presenter.worstLossResults(); }
    QVariantMap worstLossResultWlen1() const { return m_presenter.worstLossResult(1); }
    QVariantMap worstLossResultWlen2() const { return m_presenter.worstLossResult(2); }

    Q_INVOKABLE void proceedTest();
    Q_INVOKABLE void setTestReference();

    // Reads the result components and rebuilds every result map and list.
    void updateResults();

signals:
    void activeTestConfigurationChanged();
    void activeTestConfigurationNameChanged();
    void checkedPolarityChanged();
    void enableTestButtonChanged();
    void hasActiveTestConfigurationChanged();
    void hasConnectionToPeerChanged();
    void hasPairingErrorChanged();
    void hasTestConfigurationErrorChanged();
    void hasTestResultsChanged();
    void isNegativeLossDetectedChanged();
    void isReferencingChanged();
    void isTestingChanged();
    void isTestReferenceInvalidChanged();
    void isTestResultSavedChanged();
    void lengthUnitChanged();
    void lightSourceFiberTypeChanged();
    void pairingErrorCodeChanged();
    void soundEnabledChanged();
    void testConfigurationErrorChanged();
    void testReferenceInfoChanged();
    void testReferenceStateChanged();
    void testStateChanged();
    void wavelength1Changed();
    void wavelength2Changed();
    void trcLengthChanged();

public slots:
    void onSetupCertMultiSrcAutoTestRsltAvlbChanged(bool value);
    void onSetupCertMultiSrcAutoTestErrCodeChanged();
    void onSetupCertMultiSrcInstSyncChanged(bool value);
    void onSetupCertMultiSrcInstSyncErrChanged(bool value);
    void onSetupCertMultiSrcInstSyncErrCodeChanged(int value, QString enumString);
    void onSetupCertMultiSrcLngtUnitChanged();
    void onSetupCertMultiSrcSensRefInfoChanged();
    void onSetupCertMultiSrcStatMachInfoChanged(QString state);
    void onSetupCertMultiSrcTestCfgErrChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    void updateTestState();
    void updateEnableTestButton();
    void updateTestReferenceInfo();
    void updateLengthResult();

    RemoteCommandInterface *m_command;
    MpoTier1View::ResultComponents m_results;
    SetupEnumInterface *m_autoTestErrCode;
    SetupBoolInterface *m_resultsAvailable;
    SetupBoolInterface *m_resultSaved;
    SetupEnumInterface *m_checkedPolarity;
    SetupBoolInterface *m_instSync;
    SetupBoolInterface *m_instSyncErr;
    SetupEnumInterface *m_instSyncErrCode;
    SetupEnumInterface *m_lengthUnit;
    SetupBoolInterface *m_referencing;
    SetupMapItemInterface *m_refInfo;
    SetupBoolInterface *m_refInvalid;
    SetupEnumInterface *m_refState;
    SetupStringInterface *m_outputName;
    SetupIntInterface *m_wavelength[2];
    SetupStringInterface *m_stateMachine;
    SetupMapItemInterface *m_testCfg;
    SetupBoolInterface *m_testCfgAvailable;
    SetupEnumInterface *m_testCfgErr;
    SetupStringInterface *m_testCfgName;
    SetupBoolInterface *m_tone;
    SetupDoubleInterface *m_trcLength;
    SetupMapMapItemInterface *m_settUi;
    TestConfigurationModel *m_activeCfg;
    MpoResultPresenter m_presenter;

    bool m_enableTestButton = false;
    bool m_negativeLoss = false;
    bool m_isTesting = false;
    QString m_testState;
    bool m_previousResultsAvailable = false;
    QVariantMap m_testReferenceInfo;
};

#endif
