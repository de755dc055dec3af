#ifndef DORI1ZEVIEWADAPTER_H
#define DORI1ZEVIEWADAPTER_H

#include "qmltypes.h"
#include "tier1program.h"
#include "viewadapter.h"

#include <QHash>

#include <functional>
#include <QString>
#include <QVariantMap>

class CableManagementModel;
class DoubleValueFormatter;
class EnumValue;
class RemoteCommandInterface;
class ResultDoubleInterface;
class ResultEnumInterface;
class SetupArrayItemInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupMapListInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the Tier 1 views to their process (MeasCertNext for DORI1ZE, MeasCert for REVO1,
// which adds the reference age, the reference cord length and a stored-test detail): the test state machine's
// setups, the loss and length results of both fibers, directions and wavelengths, the test
// setups and the cable list. The process owns every state; the adapter reads it when asked,
// follows its change signals and sends the commands of the views.
class Tier1ViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration
                   NOTIFY activeTestConfigurationChanged FINAL)
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName WRITE setActiveTestConfigurationName
                   NOTIFY activeTestConfigurationNameChanged FINAL)
    Q_PROPERTY(CableManagementModel *cableManagement READ cableManagement NOTIFY cableManagementChanged FINAL)
    Q_PROPERTY(bool canCommunicateWithPeer READ canCommunicateWithPeer NOTIFY canCommunicateWithPeerChanged FINAL)
    Q_PROPERTY(QString deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged FINAL)
    Q_PROPERTY(bool enableTestButton READ enableTestButton NOTIFY enableTestButtonChanged FINAL)
    Q_PROPERTY(bool hasConnectionToPeer READ hasConnectionToPeer NOTIFY hasConnectionToPeerChanged FINAL)
    Q_PROPERTY(bool hasMultiModeOutput READ hasMultiModeOutput NOTIFY hasMultiModeOutputChanged FINAL)
    Q_PROPERTY(bool hasPairingError READ hasPairingError NOTIFY hasPairingErrorChanged FINAL)
    Q_PROPERTY(bool hasSingleModeOutput READ hasSingleModeOutput NOTIFY hasSingleModeOutputChanged FINAL)
    Q_PROPERTY(bool hasTestError READ hasTestError NOTIFY hasTestErrorChanged FINAL)
    Q_PROPERTY(bool hasTestResults READ hasTestResults NOTIFY hasTestResultsChanged FINAL)
    Q_PROPERTY(bool isNegativeLossDetected READ isNegativeLossDetected NOTIFY isNegativeLossDetectedChanged FINAL)
    Q_PROPERTY(bool isReferencing READ isReferencing NOTIFY isReferencingChanged FINAL)
    Q_PROPERTY(bool isRemoteDisconnectSignalEnabled READ isRemoteDisconnectSignalEnabled
                   NOTIFY isRemoteDisconnectSignalEnabledChanged FINAL)
    Q_PROPERTY(bool isRemoteUnitBusy READ isRemoteUnitBusy NOTIFY isRemoteUnitBusyChanged FINAL)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged FINAL)
    Q_PROPERTY(bool isTestReferenceInvalid READ isTestReferenceInvalid NOTIFY isTestReferenceInvalidChanged FINAL)
#ifdef TIER1_REVO1
    Q_PROPERTY(bool isTestReferenceOld READ isTestReferenceOld NOTIFY isTestReferenceOldChanged FINAL)
#endif
    Q_PROPERTY(bool isTestResultSaved READ isTestResultSaved NOTIFY isTestResultSavedChanged FINAL)
    Q_PROPERTY(QString lengthUnit READ lengthUnit WRITE setLengthUnit NOTIFY lengthUnitChanged FINAL)
    Q_PROPERTY(QString lossLimitWlen1 READ lossLimitWlen1 NOTIFY lossLimitWlen1Changed FINAL)
    Q_PROPERTY(QString lossLimitWlen2 READ lossLimitWlen2 NOTIFY lossLimitWlen2Changed FINAL)
    Q_PROPERTY(QString pairingErrorCode READ pairingErrorCode NOTIFY pairingErrorCodeChanged FINAL)
    Q_PROPERTY(EnumValue *remoteDisconnectSignal READ remoteDisconnectSignal CONSTANT FINAL)
    Q_PROPERTY(TestConfigurationModel *selectedTestConfiguration READ selectedTestConfiguration
                   NOTIFY selectedTestConfigurationChanged FINAL)
    Q_PROPERTY(QString selectedTestConfigurationName READ selectedTestConfigurationName
                   WRITE setSelectedTestConfigurationName NOTIFY selectedTestConfigurationNameChanged FINAL)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged FINAL)
    Q_PROPERTY(ListModel testConfigurationListModel READ testConfigurationListModel
                   NOTIFY testConfigurationListModelChanged FINAL)
    Q_PROPERTY(QString testState READ testState NOTIFY testStateChanged FINAL)
    Q_PROPERTY(bool hasConnectionWhileSwappingCables READ hasConnectionWhileSwappingCables
                   NOTIFY hasConnectionWhileSwappingCablesChanged FINAL)
    Q_PROPERTY(QString wavelength1 READ wavelength1 NOTIFY wavelength1Changed FINAL)
    Q_PROPERTY(QString wavelength2 READ wavelength2 NOTIFY wavelength2Changed FINAL)
#ifdef TIER1_REVO1
    Q_PROPERTY(double trcLength READ trcLength WRITE setTrcLength NOTIFY trcLengthChanged FINAL)
#endif
    Q_PROPERTY(QVariantMap lengthResult READ lengthResult FINAL)
    Q_PROPERTY(QVariantMap lossResultsWlen1 READ lossResultsWlen1 FINAL)
    Q_PROPERTY(QVariantMap lossResultsWlen2 READ lossResultsWlen2 FINAL)
    Q_PROPERTY(QString summaryTestResult READ summaryTestResult FINAL)
    Q_PROPERTY(QVariantMap worstLossResultWlen1 READ worstLossResultWlen1 FINAL)
    Q_PROPERTY(QVariantMap worstLossResultWlen2 READ worstLossResultWlen2 FINAL)

public:
    // The thirty results in the order of their processed values.
    enum Result {
        FibLngt, FibLngtThrsEval, FibLngtMrgn,
        PowLrFib1Wlen1, PowLrFib1Wlen2, PowLrFib2Wlen1, PowLrFib2Wlen2,
        PowLrFib1Wlen1Eval, PowLrFib1Wlen2Eval, PowLrFib2Wlen1Eval, PowLrFib2Wlen2Eval,
        MrgnLrFib1Wlen1, MrgnLrFib1Wlen2, MrgnLrFib2Wlen1, MrgnLrFib2Wlen2,
        PowRlFib1Wlen1, PowRlFib1Wlen2, PowRlFib2Wlen1, PowRlFib2Wlen2,
        PowRlFib1Wlen1Eval, PowRlFib1Wlen2Eval, PowRlFib2Wlen1Eval, PowRlFib2Wlen2Eval,
        MrgnRlFib1Wlen1, MrgnRlFib1Wlen2, MrgnRlFib2Wlen1, MrgnRlFib2Wlen2,
        TestRslt, ThrsPassWlen1, ThrsPassWlen2,
        ResultCount
    };

    explicit Tier1ViewAdapter(const QString &measAppService);
    ~Tier1ViewAdapter() override;

    // Registers CableModel, CableManagementModel and TestConfigurationModel, in this order, as
    // types QML can name but not create (module Quolm.Zel.CertNext or Quolm.Zel.Cert 1.0).
    static void registerQmlTypes();

    TestConfigurationModel *activeTestConfiguration() const { return m_activeTestConfiguration; }
    QString activeTestConfigurationName() const;
    void setActiveTestConfigurationName(const QString &name);
    CableManagementModel *cableManagement() const { return m_cableManagement; }
    bool canCommunicateWithPeer() const;
    QString deviceType() const;
    void setDeviceType(const QString &type);
    bool enableTestButton() const { return m_enableTestButton; }
    bool hasConnectionToPeer() const;
    bool hasMultiModeOutput() const;
    bool hasPairingError() const;
    bool hasSingleModeOutput() const;
    bool hasTestError() const { return false; }
    bool hasTestResults() const;
    bool isNegativeLossDetected() const { return m_isNegativeLossDetected; }
    bool isReferencing() const;
    bool isRemoteDisconnectSignalEnabled() const;
    bool isRemoteUnitBusy() const;
    bool isTesting() const { return m_isTesting; }
    bool isTestReferenceInvalid() const;
#ifdef TIER1_REVO1
    bool isTestReferenceOld() const;
    // The test reference cord length in the current length unit; written with one decimal, and
    // only when it is a finite number.
    double trcLength() const;
    void setTrcLength(double length);
#endif
    bool isTestResultSaved() const;
    QString lengthUnit() const;
    void setLengthUnit(const QString &unit);
    QString lossLimitWlen1() const { return m_results[ThrsPassWlen1].text; }
    QString lossLimitWlen2() const { return m_results[ThrsPassWlen2].text; }
    QString pairingErrorCode() const;
    EnumValue *remoteDisconnectSignal() const { return m_remoteDisconnectSignal; }
    TestConfigurationModel *selectedTestConfiguration() const { return m_selectedTestConfiguration; }
    QString selectedTestConfigurationName() const { return m_selectedTestConfigurationName; }
    void setSelectedTestConfigurationName(const QString &name);
    bool soundEnabled() const;
    void setSoundEnabled(bool enabled);
    ListModel testConfigurationListModel() const { return m_testConfigurationList; }
    QString testState() const { return m_testState; }
    bool hasConnectionWhileSwappingCables() const;
    QString wavelength1() const { return QString::number(m_wavelength1); }
    QString wavelength2() const { return QString::number(m_wavelength2); }
    QVariantMap lengthResult() const { return m_lengthResult; }
    QVariantMap lossResultsWlen1() const { return m_lossResultsWlen1; }
    QVariantMap lossResultsWlen2() const { return m_lossResultsWlen2; }
    QString summaryTestResult() const { return m_results[TestRslt].text; }
    QVariantMap worstLossResultWlen1() const { return m_worstLossResultWlen1; }
    QVariantMap worstLossResultWlen2() const { return m_worstLossResultWlen2; }

    Q_INVOKABLE bool addCable(QString cableManufacturer, QString cableName, QString fiberType);
    Q_INVOKABLE void cancelTest();
    Q_INVOKABLE bool copyCable(QString sourceCableManufacturer, QString sourceCableName,
                               QString destinationCableManufacturer, QString destinationCableName);
    Q_INVOKABLE bool removeCable(QString cableManufacturer, QString cableName);
    Q_INVOKABLE bool addTestConfiguration(QString name);
    Q_INVOKABLE bool copyTestConfiguration(QString sourceName, QString destinationName);
    Q_INVOKABLE bool removeTestConfiguration(QString name);
    Q_INVOKABLE void proceedTest();
    Q_INVOKABLE void setTestReference();
#ifdef TIER1_REVO1
    // The detail of stored test `index` of storageMapDataModel; empty for a row that does not exist
    // or a record the process cannot read.
    Q_INVOKABLE QVariantMap storageMapDataModelItem(int index);
#endif

    void updateStorageMapDataModel(QString action, int index, int count, QStringList items) override;

    // Re-reads the thirty results and rebuilds the five result maps.
    void updateResults();
    void updateTestState();
    void updateEnableTestButton();
    void updateTestConfigurationListModel();
    const ResultData &result(Result which) const { return m_results[which]; }

    // The rules behind the live state, apart from the bus. `read` answers a bool setup by path and
    // is asked only as far as a rule needs it, in the rule's order.
    using SetupReader = std::function<bool(const QString &path)>;
    // The test state from /AUTO_TEST_STAT, the bool setups and the verdict of the last results;
    // empty when no rule matches.
    static QString testStateFor(int autoTestStatus, const QString &verdict, const SetupReader &read);
    static bool testButtonEnabledFor(bool testing, const QString &testState, const SetupReader &read);
    // The loss shown as the worst of four (LR fiber 1, LR fiber 2, RL fiber 1, RL fiber 2): its
    // index, or -1 when no loss is above the floor and none over range. `lowerLimit` gives the
    // lower limit of a loss that is under range.
    static int chooseWorstLoss(const ResultData losses[4], const ResultData verdicts[4],
                               const std::function<double(int)> &lowerLimit);

    // The value after {"key", in a stored test setup, up to the closing brace.
    static QString storageDataNumber(const QString &key, const QString &text);
    // The same for a quoted value, without its quotes.
    static QString storageDataString(const QString &key, const QString &text);

signals:
    void activeTestConfigurationChanged();
    void activeTestConfigurationNameChanged();
    void cableManagementChanged();
    void canCommunicateWithPeerChanged();
    void deviceTypeChanged();
    void enableTestButtonChanged();
    void hasConnectionToPeerChanged();
    void hasMultiModeOutputChanged();
    void hasPairingErrorChanged();
    void hasSingleModeOutputChanged();
    void hasTestErrorChanged();
    void hasTestResultsChanged();
    void isNegativeLossDetectedChanged();
    void isTestReferenceInvalidChanged();
#ifdef TIER1_REVO1
    void isTestReferenceOldChanged();
#endif
    void isReferencingChanged();
    void isRemoteDisconnectSignalEnabledChanged();
    void isRemoteUnitBusyChanged();
    void isTestingChanged();
    void isTestResultSavedChanged();
    void lengthUnitChanged();
    void lossLimitWlen1Changed();
    void lossLimitWlen2Changed();
    void pairingErrorCodeChanged();
    void selectedTestConfigurationChanged();
    void selectedTestConfigurationNameChanged();
    void soundEnabledChanged();
    void testConfigurationListModelChanged();
    void testStateChanged();
    void hasConnectionWhileSwappingCablesChanged();
    void wavelength1Changed();
    void wavelength2Changed();
#ifdef TIER1_REVO1
    void trcLengthChanged();
#endif

protected slots:
    void onLngtUnitChangedDelayTimerTriggered();
    void onSelectedTestConfigurationMeasTypeChanged();
    void onSelectedTestConfigurationCableManufacturerChanged();
    void onSelectedTestConfigurationNameChanged();
    void TIER1_SETUP_SLOT(AutoTestErrCodeChanged)();
    void TIER1_SETUP_SLOT(AutoTestRsltAvlbChanged)();
    void TIER1_SETUP_SLOT(AutoTestStatChanged)();
    void TIER1_SETUP_SLOT(InstCnctChanged)();
    void TIER1_SETUP_SLOT(InstCnctSwapChanged)();
    void TIER1_SETUP_SLOT(InstSyncChanged)();
    void TIER1_SETUP_SLOT(InstSyncErrChanged)();
    void TIER1_SETUP_SLOT(InstSyncErrCodeChanged)();
    void TIER1_SETUP_SLOT(LngtUnitChanged)();
    void TIER1_SETUP_SLOT(RemCfgBusyChanged)();
    void TIER1_SETUP_SLOT(SensAbsToRefBusyChanged)();
    void TIER1_SETUP_SLOT(SourWlenChanged)();
    void TIER1_SETUP_SLOT(TestStpListChangedPart)(QString primaryKey, QString secondaryKey, QVariant newValue,
                                               bool deleted);
    void TIER1_SETUP_SLOT(TestStpNameChanged)();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    bool command(const QString &header, const QStringList &params);
    void clearTestConfigurationList();
    QString createdOnText();
    QVariantMap lossResults(int wavelength);
    // The five fields of one direction and fiber ("<prefix>Loss", "Margin", "IsValid", "IsPass", "IsFail").
    void insertLossPair(QVariantMap &map, const QString &prefix, const ResultData &loss, const ResultData &verdict,
                        const QString &margin, const QString &limit);
    // Fills the worst-loss map of a wavelength; leaves it as it was when no loss was a candidate.
    void updateWorstLoss(int wavelength, QVariantMap &map);
    // The entry of one stored test; false when the process has no such record.
    bool storedEntry(const QString &name, QVariantMap *entry);
    // The stored test `label`.`id` with every detail; false when the process has no such record.
    bool storedDetail(const QString &label, const QString &id, QVariantMap *entry);

    RemoteCommandInterface *m_command;
    // the results by number; each one's proxy is a double or an enum result
    ResultDoubleInterface *m_doubleResults[ResultCount] = {};
    ResultEnumInterface *m_enumResults[ResultCount] = {};
    ResultData m_results[ResultCount];

    SetupEnumInterface *m_autoTestErrCode;
    SetupBoolInterface *m_autoTestRsltAvlb;
    SetupBoolInterface *m_autoTestRsltSvd;
    SetupEnumInterface *m_autoTestStat;
    SetupMapListInterface *m_cblList;
    SetupEnumInterface *m_devType;
    SetupBoolInterface *m_instCnct;
    SetupBoolInterface *m_instCnctSwap;
    SetupBoolInterface *m_instSync;
    SetupBoolInterface *m_instSyncErr;
    SetupEnumInterface *m_instSyncErrCode;
    SetupEnumInterface *m_lngtUnit;
    SetupBoolInterface *m_remCfgBusy;
    SetupEnumInterface *m_remDconOutpSig;
    SetupBoolInterface *m_remDconOutpSigAvlb;
    SetupBoolInterface *m_sensAbsToRefBusy;
    SetupBoolInterface *m_sensRefInvl;
#ifdef TIER1_REVO1
    SetupBoolInterface *m_sensRefOld;
    SetupDoubleInterface *m_trcLngt;
#endif
    SetupBoolInterface *m_sourOutpAvlbMm;
    SetupBoolInterface *m_sourOutpAvlbSm;
    SetupArrayItemInterface *m_sourWlen;
    SetupMapMapItemInterface *m_testStpList;
    SetupStringInterface *m_testStpName;
    SetupBoolInterface *m_toneEnab;
    SetupMapMapItemInterface *m_settUi;

    CableManagementModel *m_cableManagement;
    TestConfigurationModel *m_activeTestConfiguration;
    TestConfigurationModel *m_selectedTestConfiguration;
    EnumValue *m_remoteDisconnectSignal;
    ListModel m_testConfigurationList;
    DoubleValueFormatter *m_lengthFormatter;
    DoubleValueFormatter *m_lossFormatter;

    QString m_selectedTestConfigurationName;
    QString m_testState;
    bool m_enableTestButton = false;
    bool m_isNegativeLossDetected = false;
    bool m_isTesting = false;
    int m_wavelength1 = 0;
    int m_wavelength2 = 0;
    QVariantMap m_lengthResult;
    QVariantMap m_lossResultsWlen1;
    QVariantMap m_lossResultsWlen2;
    QVariantMap m_worstLossResultWlen1;
    QVariantMap m_worstLossResultWlen2;
};

#endif
