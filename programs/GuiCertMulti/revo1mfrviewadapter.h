#ifndef REVO1MFRVIEWADAPTER_H
#define REVO1MFRVIEWADAPTER_H

#include "mporesultpresenter.h"
#include "mpotier1viewshared.h"
#include "viewadapter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CableManagementModel;
class RemoteCommandInterface;
class SetupBoolInterface;
class SetupDevDataInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the MPO Tier 1 receiver's views to its measurement process (application
// REVO1MFR): link and test state, referencing, configuration and pairing errors, the test
// configurations and cable list, the results of the last test and the stored tests.
class Revo1MfrViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration NOTIFY activeTestConfigurationChanged)
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName WRITE setActiveTestConfigurationName NOTIFY activeTestConfigurationNameChanged)
    Q_PROPERTY(CableManagementModel *cableManagement READ cableManagement NOTIFY cableManagementChanged)
    Q_PROPERTY(QString checkedPolarity READ checkedPolarity NOTIFY checkedPolarityChanged)
    Q_PROPERTY(bool enableTestButton READ enableTestButton NOTIFY enableTestButtonChanged)
    Q_PROPERTY(bool hasConnectionToPeer READ hasConnectionToPeer NOTIFY hasConnectionToPeerChanged)
    Q_PROPERTY(bool hasPairingError READ hasPairingError NOTIFY hasPairingErrorChanged)
    Q_PROPERTY(bool hasTestConfigurationError READ hasTestConfigurationError NOTIFY hasTestConfigurationErrorChanged)
    Q_PROPERTY(bool hasTestResults READ hasTestResults NOTIFY hasTestResultsChanged)
    Q_PROPERTY(bool isNegativeLossDetected READ isNegativeLossDetected NOTIFY isNegativeLossDetectedChanged)
    Q_PROPERTY(bool isReferencing READ isReferencing NOTIFY isReferencingChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(bool isTestReferenceInvalid READ isTestReferenceInvalid NOTIFY isTestReferenceInvalidChanged)
    Q_PROPERTY(bool isTestReferenceOld READ isTestReferenceOld NOTIFY isTestReferenceOldChanged)
    Q_PROPERTY(bool isTestResultSaved READ isTestResultSaved NOTIFY isTestResultSavedChanged)
    Q_PROPERTY(QString lengthUnit READ lengthUnit WRITE setLengthUnit NOTIFY lengthUnitChanged)
    Q_PROPERTY(QString lightSourceFiberType READ lightSourceFiberType NOTIFY lightSourceFiberTypeChanged)
    Q_PROPERTY(QString pairingErrorCode READ pairingErrorCode NOTIFY pairingErrorCodeChanged)
    Q_PROPERTY(TestConfigurationModel *selectedTestConfiguration READ selectedTestConfiguration NOTIFY selectedTestConfigurationChanged)
    Q_PROPERTY(QString selectedTestConfigurationName READ selectedTestConfigurationName WRITE setSelectedTestConfigurationName NOTIFY selectedTestConfigurationNameChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(QString testConfigurationError READ testConfigurationError NOTIFY testConfigurationErrorChanged)
    Q_PROPERTY(QList<QObject *> testConfigurationListModel READ testConfigurationListModel NOTIFY testConfigurationListModelChanged)
    Q_PROPERTY(QVariantMap testReferenceInfo READ testReferenceInfo NOTIFY testReferenceInfoChanged)
    Q_PROPERTY(QString testReferenceState READ testReferenceState NOTIFY testReferenceStateChanged)
    Q_PROPERTY(QString testState READ testState NOTIFY testStateChanged)
    Q_PROPERTY(QString wavelength1 READ wavelength1 NOTIFY wavelength1Changed)
    Q_PROPERTY(QString wavelength2 READ wavelength2 NOTIFY wavelength2Changed)
    Q_PROPERTY(double trcLength READ trcLength WRITE setTrcLength NOTIFY trcLengthChanged)
    Q_PROPERTY(QList<QObject *> sensRefListModel READ sensRefListModel NOTIFY sensRefListModelChanged)
    Q_PROPERTY(QString refPowEval READ refPowEval NOTIFY refPowEvalChanged)
    Q_PROPERTY(QVariantMap lengthResult READ lengthResult)
    Q_PROPERTY(QVariantList lossResultsWlen1 READ lossResultsWlen1)
    Q_PROPERTY(QVariantList lossResultsWlen2 READ lossResultsWlen2)
    Q_PROPERTY(QVariantMap polarityResult READ polarityResult)
    Q_PROPERTY(QString summaryTestResult READ summaryTestResult)
    Q_PROPERTY(QVariantList worstLossResults READ worstLossResults)
    Q_PROPERTY(QVariantMap worstLossResultWlen1 READ worstLossResultWlen1)
    Q_PROPERTY(QVariantMap worstLossResultWlen2 READ worstLossResultWlen2)

public:
    explicit Revo1MfrViewAdapter(const QString &measAppService);
    ~Revo1MfrViewAdapter() override;

    TestConfigurationModel *activeTestConfiguration() const { return m_activeCfg; }
    QString activeTestConfigurationName() const;
    void setActiveTestConfigurationName(const QString &name);
    CableManagementModel *cableManagement() const { return m_cableModel; }
    QString checkedPolarity() const;
    bool enableTestButton() const { return m_enableTestButton; }
    bool hasConnectionToPeer() const;
    bool hasPairingError() const;
    bool hasTestConfigurationError() const;
    bool hasTestResults() const;
    bool isNegativeLossDetected() const { return m_negativeLoss; }
    bool isReferencing() const;
    bool isTesting() const { return m_isTesting; }
    bool isTestReferenceInvalid() const;
    bool isTestReferenceOld() const;
    bool isTestResultSaved() const;
    QString lengthUnit() const;
    void setLengthUnit(const QString &unit);
    QString lightSourceFiberType() const;
    QString pairingErrorCode() const;
    TestConfigurationModel *selectedTestConfiguration() const { return m_selectedCfg; }
    QString selectedTestConfigurationName() const { return m_selectedName; }
    void setSelectedTestConfigurationName(const QString &name);
    bool soundEnabled() const;
    void setSoundEnabled(bool enabled);
    QString testConfigurationError() const;
    QList<QObject *> testConfigurationListModel() const { return m_cfgList; }
    QVariantMap testReferenceInfo() const { return m_testReferenceInfo; }
    QString testReferenceState() const;
    QString testState() const { return m_testState; }
    QString wavelength1() const;
    QString wavelength2() const;
    double trcLength() const;
    void setTrcLength(double metres);
    QList<QObject *> sensRefListModel();
    QString refPowEval() const;
    QVariantMap lengthResult() const { return m_presenter.lengthResult(); }
    QVariantList lossResultsWlen1() const { return m_presenter.lossResults(1); }
    QVariantList lossResultsWlen2() const { return m_presenter.lossResults(2); }
    QVariantMap polarityResult() const { return m_presenter.polarityResult(); }
    QString summaryTestResult() const { return m_presenter.summaryTestResult(); }
    QVariantList worstLossResults() const { return m_presenter.worstLossResults(); }
    QVariantMap worstLossResultWlen1() const { return m_presenter.worstLossResult(1); }
    QVariantMap worstLossResultWlen2() const { return m_presenter.worstLossResult(2); }

    Q_INVOKABLE bool addTestConfiguration(QString name);
    Q_INVOKABLE bool copyTestConfiguration(QString sourceName, QString destinationName);
    Q_INVOKABLE bool removeTestConfiguration(QString name);
    Q_INVOKABLE void proceedTest();
    Q_INVOKABLE void setTestReference();
    Q_INVOKABLE QVariantMap storageMapDataModelItem(int index);
    // The detail map of a stored test from its ":STOR:RD?" reply.
    QVariantMap storedTestItem(const QString &reply, const QString &label, const QString &id);

    // The partner's checked polarity: the part after the first "POLARITY" of its identification.
    static QString polarityFromIdentification(const QString &identification);
    // The text of a /TEST_CFG_ERR value.
    static QString configurationErrorText(int value);
    // The view state of the process state, the errors, the result availability and the summary.
    static QString testStateFor(const QString &machineState, bool pairingError, const QString &configurationError,
                                bool hasResults, const QString &summary);
    // The reference power list's rows: one per value of the first list, judged against the pass and
    // margin limits (MMF pass, MMF margin, SMF pass, SMF margin) less the reference method's cords.
    static QList<QVariantMap> referencePowerRows(const QVariantList &l1, const QVariantList &l2,
                                                 const QString &fiberType, const QString &method,
                                                 const double limits[4]);
    // Why a configuration name cannot be used (empty, or holding a line break or another control
    // character); empty when it can.
    static QString configurationNameError(const QString &name);

    void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void activeTestConfigurationChanged();
    void activeTestConfigurationNameChanged();
    void cableManagementChanged();
    void checkedPolarityChanged();
    void enableTestButtonChanged();
    void hasConnectionToPeerChanged();
    void testConfigurationErrorChanged();
    void hasPairingErrorChanged();
    void hasTestConfigurationErrorChanged();
    void hasTestResultsChanged();
    void isNegativeLossDetectedChanged();
    void isTestReferenceInvalidChanged();
    void isTestReferenceOldChanged();
    void isReferencingChanged();
    void isTestingChanged();
    void isTestResultSavedChanged();
    void lengthUnitChanged();
    void lightSourceFiberTypeChanged();
    void pairingErrorCodeChanged();
    void selectedTestConfigurationChanged();
    void selectedTestConfigurationNameChanged();
    void soundEnabledChanged();
    void testConfigurationListModelChanged();
    void testReferenceInfoChanged();
    void testReferenceStateChanged();
    void testStateChanged();
    void wavelength1Changed();
    void wavelength2Changed();
    void trcLengthChanged();
    void sensRefListModelChanged();
    void refPowEvalChanged();

public slots:
    void onSelectedTestConfigurationCableFiberTypeChanged();
    void onSelectedTestConfigurationCableManufacturerChanged();
    void onSelectedTestConfigurationNameChanged();
    void onSetupCertMultiAutoTestRsltAvlbChanged(bool value);
    void onSetupCertMultiAutoTestErrCodeChanged();
    void onSetupCertMultiInstSyncErrChanged(bool value);
    void onSetupCertMultiInstSyncErrCodeChanged(int value, QString enumString);
    void onSetupCertMultiLngtUnitChanged();
    void onSetupCertMultiSensRefInfoChanged();
    void onSetupCertMultiStatMachInfoChanged(QString state);
    void onSetupCertMultiTestCfgErrChanged();
    void onSetupRevo1MfrTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void onSetupCertMultiTestCfgNameChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    void updateTestState();
    void updateEnableTestButton();
    void updateTestReferenceInfo();
    void updateTestConfigurationListModel();
    void updateResults();
    void updateLengthResult();
    QString machineState() const;
    bool sendCommand(const QString &header, const QStringList &params = {});
    bool storedRow(const QString &name, QVariantMap *row);
    void fillRow(const QHash<QString, QString> &fields, QVariantMap *row);

    RemoteCommandInterface *m_command;
    SetupDevDataInterface *m_refLimits[4];
    MpoTier1View::ResultComponents m_results;
    SetupEnumInterface *m_autoTestErrCode;
    SetupBoolInterface *m_resultsAvailable;
    SetupBoolInterface *m_resultSaved;
    SetupMapMapItemInterface *m_cableList;
    SetupBoolInterface *m_instSync;
    SetupBoolInterface *m_instSyncErr;
    SetupEnumInterface *m_instSyncErrCode;
    SetupEnumInterface *m_lengthUnit;
    SetupStringInterface *m_remFiberType;
    SetupStringInterface *m_remIdentification;
    SetupBoolInterface *m_referencing;
    SetupMapItemInterface *m_refInfo;
    SetupBoolInterface *m_refInvalid;
    SetupBoolInterface *m_refOld;
    SetupEnumInterface *m_refPowEval;
    SetupEnumInterface *m_refState;
    SetupIntInterface *m_wavelength[2];
    SetupStringInterface *m_stateMachine;
    SetupEnumInterface *m_testCfgErr;
    SetupMapMapItemInterface *m_testCfgList;
    SetupStringInterface *m_testCfgName;
    SetupBoolInterface *m_tone;
    SetupMapItemInterface *m_refList;
    SetupMapMapItemInterface *m_settUi;
    SetupDoubleInterface *m_trcLength;
    CableManagementModel *m_cableModel;
    TestConfigurationModel *m_activeCfg;
    TestConfigurationModel *m_selectedCfg;
    MpoResultPresenter m_presenter;

    QString m_selectedName;
    QList<QObject *> m_cfgList;
    QList<QObject *> m_refItems;
    QList<QObject *> m_previousRefItems;
    bool m_enableTestButton = false;
    bool m_negativeLoss = false;
    bool m_isTesting = false;
    QString m_testState;
    bool m_previousResultsAvailable = false;
    bool m_refLimitsRead = false;
    double m_refLimitValues[4] = {0, 0, 0, 0};
    QVariantMap m_testReferenceInfo;
};

#endif
