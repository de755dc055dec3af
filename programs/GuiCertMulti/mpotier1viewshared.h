#ifndef MPOTIER1VIEWSHARED_H
#define MPOTIER1VIEWSHARED_H

#include "mporesultpresenter.h"
#include "viewadapter.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QObject;
class RemoteCommandInterface;
class ResultDoubleInterface;
class ResultEnumInterface;
class ResultVarArrayInterface;
class SetupBoolInterface;
class SetupDoubleInterface;
class SetupEnumInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class QTimer;

// What the view adapters of both MPO Tier 1 GUIs (receiver and source side) share besides the
// result builders: the view's test state, the configuration error texts, the reference
// information of the pair and the result components they read after a test.
namespace MpoTier1View {

// The view state of the process state, the errors, the result availability and the summary:
// "DISCONNECTED", "CONNECTED", "PAIRING_ERROR", "SETUP_ERROR", "START", "PASS", "FAIL",
// "TESTING", or empty when no rule applies.
QString testStateFor(const QString &machineState, bool pairingError, const QString &configurationError,
                     bool hasResults, const QString &summary);
// Whether the test button takes a press: the process idles ("MeasIdle") without a pairing or a
// configuration error; the error reads run only while the earlier conditions hold.
bool testButtonEnabled(const QString &machineState, const std::function<bool()> &pairingError,
                       const std::function<bool()> &configurationError);
// The text of a /TEST_CFG_ERR value.
QString configurationErrorText(int value);
// Why the process turned a test away, as the user is told, from what the adapter reads then:
// the link not up (it is synchronised again after a change of the fibers), a reference on its
// way, no valid reference, a configuration that does not fit; else that the instrument is busy.
QString testRefusalReason(const QString &machineState, bool synchronised, bool referencing, bool referenceInvalid,
                          bool configurationError);
// The reference information of /SENS_REF_INFO: the per-fiber states of both sides as lists and
// the polarity the reference is good for.
QVariantMap referenceInfo(SetupMapItemInterface *refInfo);

// The result components of a Tier 1 process that a result update reads, one proxy each
// (parented to the adapter).
class ResultComponents
{
public:
    ResultComponents(const QString &service, const QDBusConnection &bus, QObject *parent);

    // Reads every component with status and time stamp, in this order, into the records;
    // `context` names the reading operation in the log lines of the processing.
    void read(ViewAdapter *adapter, MpoResultPresenter::Records &records, const QString &context) const;
    // The upper limit of a wavelength's margin array and the lower limit of its loss array.
    MpoResultPresenter::Limits limits() const;

private:
    ResultDoubleInterface *m_length;
    ResultEnumInterface *m_lengthEval;
    ResultDoubleInterface *m_lengthMargin;
    ResultEnumInterface *m_polarity;
    ResultEnumInterface *m_polarityEval;
    ResultVarArrayInterface *m_lossEval[2];
    ResultVarArrayInterface *m_lossMargin[2];
    ResultVarArrayInterface *m_loss[2];
    ResultEnumInterface *m_refEval;
    ResultEnumInterface *m_summary;
};

} // namespace MpoTier1View

// The view adapter both MPO Tier 1 GUIs derive from: the bindings the receiver and the source side
// have alike (same process component, same meaning), the test state and test button logic, the
// reference information, the test flow commands and the results of the last test. The proxies of
// the components that go to a slot are connected by the derived class, to its own slots, which
// hand on to the shared handlers below; the plainly relayed ones are connected here.
class MpoTier1ViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName NOTIFY activeTestConfigurationNameChanged)
    Q_PROPERTY(bool enableTestButton READ enableTestButton NOTIFY enableTestButtonChanged)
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
    Q_PROPERTY(QString pairingErrorCode READ pairingErrorCode NOTIFY pairingErrorCodeChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(QString testConfigurationError READ testConfigurationError NOTIFY testConfigurationErrorChanged)
    Q_PROPERTY(QVariantMap testReferenceInfo READ testReferenceInfo NOTIFY testReferenceInfoChanged)
    Q_PROPERTY(QString testReferenceState READ testReferenceState NOTIFY testReferenceStateChanged)
    Q_PROPERTY(QString testState READ testState NOTIFY testStateChanged)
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
    QString activeTestConfigurationName() const;
    bool enableTestButton() const { return m_enableTestButton; }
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
    QString pairingErrorCode() const;
    bool soundEnabled() const;
    void setSoundEnabled(bool enabled);
    QString testConfigurationError() const;
    QVariantMap testReferenceInfo() const { return m_testReferenceInfo; }
    QString testReferenceState() const;
    QString testState() const { return m_testState; }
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

    // The text of a /TEST_CFG_ERR value.
    static QString configurationErrorText(int value);
    // The view state of the process state, the errors, the result availability and the summary.
    static QString testStateFor(const QString &machineState, bool pairingError, const QString &configurationError,
                                bool hasResults, const QString &summary);

signals:
    void activeTestConfigurationChanged();
    void activeTestConfigurationNameChanged();
    void enableTestButtonChanged();
    void hasConnectionToPeerChanged();
    void testConfigurationErrorChanged();
    void hasPairingErrorChanged();
    void hasTestConfigurationErrorChanged();
    void hasTestResultsChanged();
    void isNegativeLossDetectedChanged();
    void isTestReferenceInvalidChanged();
    void isReferencingChanged();
    void isTestingChanged();
    void isTestResultSavedChanged();
    void lengthUnitChanged();
    void pairingErrorCodeChanged();
    void soundEnabledChanged();
    void testReferenceInfoChanged();
    void testReferenceStateChanged();
    void testStateChanged();
    void trcLengthChanged();
    // The process did not start the test asked for; `reason` says why, for the user.
    void testRefused(const QString &reason);

protected:
    // `adapterClass` names the derived adapter in the result builders' log lines;
    // `logSecondWavelengthMismatch` is handed to the result presenter.
    MpoTier1ViewAdapter(const QString &measAppService, const QString &adapterClass, bool logSecondWavelengthMismatch);

    // Reads the result components and rebuilds every result map and list.
    virtual void updateResults() = 0;
    // Rebuilds the length result after a change of the length unit.
    virtual void updateLengthResult() = 0;

    // The shared handlers of the derived adapters' slots.
    // /AUTO_TEST_RSLT_AVLB: results are read when they become available.
    void handleResultsAvailableChange(bool value);
    // /AUTO_TEST_ERR_CODE: the negative-loss flag.
    void handleAutoTestErrorCodeChange();
    // /INST_SYNC_ERR
    void handlePairingErrorChange();
    // /INST_SYNC_ERR_CODE
    void handlePairingErrorCodeChange();
    // /LNGT_UNIT
    void handleLengthUnitChange();
    // /STAT_MACH_INFO
    void handleMachineStateChange();
    // /TEST_CFG_ERR
    void handleConfigurationErrorChange();

    // Makes `defaults` the GUI preferences' defaults and fills in the ones not set yet.
    void setGuiPreferenceDefaults(const QVariantMap &defaults);
    void updateTestState();
    void updateEnableTestButton();
    void updateTestReferenceInfo();
    QString machineState() const;
    // Runs a command of the process; true when it answered.
    bool sendCommand(const QString &header, const QStringList &params = {});

    RemoteCommandInterface *m_command;
    MpoTier1View::ResultComponents m_results;
    SetupEnumInterface *m_autoTestErrCode;
    SetupBoolInterface *m_resultsAvailable;
    SetupBoolInterface *m_resultSaved;
    SetupBoolInterface *m_instSync;
    SetupBoolInterface *m_instSyncErr;
    SetupEnumInterface *m_instSyncErrCode;
    SetupEnumInterface *m_lengthUnit;
    SetupBoolInterface *m_referencing;
    SetupMapItemInterface *m_refInfo;
    SetupBoolInterface *m_refInvalid;
    SetupEnumInterface *m_refState;
    SetupStringInterface *m_stateMachine;
    SetupEnumInterface *m_testCfgErr;
    SetupStringInterface *m_testCfgName;
    SetupBoolInterface *m_tone;
    SetupDoubleInterface *m_trcLength;
    SetupMapMapItemInterface *m_settUi;
    MpoResultPresenter m_presenter;

private:
    // The test state while a test asked for has not started: "TESTING", unless an error the
    // user must see comes first or the process no longer starts it (`state`, the state by the
    // rules, is kept then).
    QString askedTestState(const QString &machineState, const QString &state);
    void giveUpAskedTest();

    // A test the process took shows as under way ("TESTING") until it runs, also while the pair
    // synchronises again before it goes out to the partner (the process keeps it meanwhile).
    bool m_testAsked = false;
    // Bounds the wait of an asked-for test in MeasIdle: a test the process dropped without a
    // sign does not show as under way for good.
    QTimer *m_askedTestWait = nullptr;
    bool m_enableTestButton = false;
    bool m_negativeLoss = false;
    bool m_isTesting = false;
    QString m_testState;
    bool m_previousResultsAvailable = false;
    QVariantMap m_testReferenceInfo;
};

#endif
