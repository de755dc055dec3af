#ifndef MEASCERT_H
#define MEASCERT_H

#include "tier1process.h"
#include "testsetupconfigmapmap.h"
#include "tier1catalogue.h"

#include <QStringList>
#include <QVector>

class DevDataMgrBbpowFull;
class DevDataMgrDori1Ze;
class DevDataMgrLaser;
class HWDriverInterfaceRevo1;
class InputSignalProcessor;
class Kvx410HandOver;
class LaserAuxFunc;
class ResultDouble;
class ResultEnum;
class ResultFiberLength;
class SetupBool;
class SetupBoolMeasStat;
class SetupCableList;
class SetupDouble;
class SetupEnum;
class SetupLength;
class SetupMapItem;
class SetupString;
class SetupStringValidator;

// The first-generation Tier 1 certification process (application REVO1): loss at two
// wavelengths in both directions and the length of a fiber pair, measured together with a
// partner unit at the far end over the fiber itself, judged against the limits of the selected
// test setup and stored as a pair of .t1ktv files. It shares the optics head with the other
// programs of the platform (group KVX_410) unless it runs alone on its instrument.
class MeasCert : public Tier1Process
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    static const char *const applicationId;
    static constexpr int MeasIntervalMs = 160;
    static constexpr int StartupPollMs = 137;
    static constexpr int DeactivationRetryMs = 29;
    // Key of the platform settings file that lists the instruments of the second variant (with
    // the signal sent out while the link is down); whole base instrument numbers, comma-separated.
    static const char *const VariantInstrumentsKey;

    explicit MeasCert(const QString &appId);
    ~MeasCert() override;

    static MeasCert *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;
    void sendFiberComMessage(QString msgId, QString payload) override;

    // Cable entry from the parameters of ":CBL:LIST:CREA" (3) or ":CBL:LIST:COPY" (4).
    bool addCableFromCommand(const QStringList &params);

    // Optics steps of the fiber link: the laser multiplexer, the laser of the fiber type (0 Hz:
    // unmodulated, outside 0 to 2000 Hz: its own frequency), the auto-test request text.
    void selectLaserMux(int position) override;
    void setSingleLaserSource(double hertz) override;
    QString createATSMsg() override;

    // Loss evaluation of one run (also used by the link once the partner's powers are in).
    void updateDbmAndDelayResults(const QString &typeName);
    void calculateLossLimits();
    void setMarginUpperLimits();
    void evaluateLossResults();
    // The measured length in metres with its margin and its verdict against the current test
    // setup's limit in metres.
    void setFiberLength(double metres);
    void setMeasuredPowers(const double localToRemote[2], const double remoteToLocal[2], double delay);

    // Writes the result file of wavelength k (1 or 2); false when it could not be written whole.
    bool writeStorageData(int k, const QString &path);
    void storeImmediateRenameFromRemote(const QString &project, const QString &file);
    // The cable-list row of a test setup's cable as {"key","value"} pairs; empty when the cable
    // is not in the list.
    QString getCableEntryString(const QString &testSetupName) const;

    // Remote-command handlers.
    static void execCableListCreate();
    static void storeImmediateCommand();
    static void execStoreImmediateRename();
    static void execTestSetupCreate();
    static void execTestSetupCopy();
    static void execTestSetupMd5Sum();
    static void execAutoTestStep();
    static void execAutoTestCancel();
    static void execAbsToRef();

    // State for tests and the bus.
    bool singleApplication() const { return m_singleApplication; }
    bool instrumentVariant() const { return m_instrumentVariant; }

signals:
    void testSetupChanged();

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void instStartupComplete() override;
    void activateMeasApplication(bool activate) override;
    bool importTestConfig(QVariantMap testConfig) override;
    bool validateTestConfig(QVariantMap testConfig) override;

    void evaluateFiberComMessage() override;
    void processMcuResponse(bool valid, char responseId);
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();
    void finishMeasSuspend();
    void deviceTypeChanged(int type, QString text);
    void setTestSetupNameToDefault(QString name);
    void updateTestSetupConfigNamesList();
    void updateLengthMarginResult(QString unit);
    void makeResultsInvalid() override;
    void doDataStoring() override;
    void enableFiberComRx() override;
    void retriggerStoreImmediateRenameFromRemote();

private:
    void startMeasuring() override;
    void stopMeasuring() override;
    void stopStateMachineTimers();
    void parkHardware();
    void deactivateApplication();
    void checkTestConfiguration();
    void checkReferenceAge();
    int activeFiberType() const;
    QVariantMap currentTestSetup() const;
    double clampSmallNegativeLoss(double loss) const;
    void appendResult(const QString &path, const QString &value);

    static MeasCert *s_instance;

    LaserAuxFunc *m_laserAux = nullptr;
    DevDataMgrDori1Ze *m_devDataMgrRevo1 = nullptr;
    DevDataMgrLaser *m_devDataMgrLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataMgrBbpowFull = nullptr;
    QVector<int> m_sampleVector = QVector<int>(258, 0);
    InputSignalProcessor *m_isp = nullptr;
    Kvx410HandOver *m_handOver = nullptr;
    Tier1Catalogue m_catalogue;

    bool m_singleApplication = false;
    bool m_instrumentVariant = false;
    // The partner asked for an auto-test step; sent once with the next keep-alive answer.
    bool m_remReqAutoTestStep = false;
    QStringList m_testSetupNames;
    SetupStringValidator *m_testSetupNameValidator = nullptr;
    double m_rtimR2Slope = 0.0;
    double m_rtimR2R3Corr = 0.0;

    // Measured values of the last run and the loss table (LR-FIB1, LR-FIB2, RL-FIB1, RL-FIB2,
    // each WLEN1 then WLEN2).
    double m_powLR[2] = {0.0, 0.0};
    double m_powRL[2] = {0.0, 0.0};
    double m_propagationDelay = 0.0;
    double m_loss[8] = {};
    QString m_resultList;
    const QString m_separator = QStringLiteral(",");

    // Storage.
    QList<QVariant> m_storeSourWlen;
    QMap<QString, QList<QVariant>> m_storeSnapshot;
    int m_storeDoubleCount = 0;
    int m_storeEnumCount = 0;
    QString m_remRenameProject;
    QString m_remRenameFile;
    QString m_remCalDate;
    QString m_remIdnInfo;

    // Components the process drives.
    SetupBool *m_resAdjEnab = nullptr;
    SetupBoolMeasStat *m_refInvalid = nullptr;
    SetupBoolMeasStat *m_refOld = nullptr;
    SetupLength *m_trcLength = nullptr;
    SetupDouble *m_refPower[2][2] = {};
};

#endif
