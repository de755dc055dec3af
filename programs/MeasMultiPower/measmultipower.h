#ifndef MEASMULTIPOWER_H
#define MEASMULTIPOWER_H

#include "measapp.h"
#include "mpodriverbase.h"
#include "settingstypes.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <QVector>

#include <deque>

class DevDataMgrMpoPow;
class DevDataMgrRevo1Mfr;
class HWDriverInterfaceMpoPow;
class MpoHandOver;
class ResultVarArray;
class SetupBool;
class SetupBoolMeasStat;
class SetupEnum;
class SetupIntLimited;
class SetupMapItem;
class SetupString;
class TestConfigMapMap;
class QTimer;

// The per-fiber MPO power meter (application MPOPOW): measures the power on the 12 fibers of an
// MPO connector at once through the MPO receiver, corrects the crosstalk between the fibers,
// gives relative values against a stored reference, a peak hold and a pass/fail verdict per test
// configuration, and stores .mppow result files. It shares the MPO hardware with the other MPO
// programs: the system process names the holder under "MTV_410" of /SHRD_RSC.
class MeasMultiPower : public MeasApp
{
    Q_OBJECT

public:
    static const char *const applicationId;
    static constexpr int Fibers = 12;
    // A crosstalk calibration step whose readings do not come in this time is given up.
    static constexpr int CalibrationStepTimeoutMs = 5000;

    explicit MeasMultiPower(const QString &appId);
    ~MeasMultiPower() override;

    static MeasMultiPower *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    void actCertMultiCalibrationData();
    bool startChannelFreeMeasurement(int fiber);
    void crosstalkCorrection(QVector<double> &dbm);
    bool writeStorageData(const QString &path);
    QString getTestConfigJson();
    QString getReferenceJson();
    // 500..2000 ms, else 550 ms (logged).
    static int checkedMeasInterval(int ms);

    // Remote-command handlers.
    static void ExecAppFactDef();
    static void ExecCalDataAct();
    static void ExecCalDataCertMultiAct();
    static void ExecClrPeakRslt();
    static void ExecSensAbsToRef();
    static void ExecTestCfgCrea();
    static void ExecTestCfgCopy();
    static void ExecCalCrstFib();

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void doDataStoring();
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();
    void finishMeasurementDeactivation();
    void doReferencing();
    void updateReferencingAvailable();
    void evaluateMcuResponses(QList<QVariant> response);
    void getChannelFreeResults();
    void makeResultsInvalid();
    void startMeasApp();
    void processCalModeChanged(bool on);
    void updateFiberSelection();
    void setTestConfigNameToDefault();
    void populateCrosstalkMatrix();
    void userWlenChanged(int wavelength);

private:
    struct McuValue
    {
        int range = 4;
        int adc = 1;
        double raw = 0.0;
        bool valid = true;
    };

    void loadCalibrationTables();
    void reloadReceiverCalibration();
    void loadGainAndAcfTables();
    void processPowerValues();
    void evaluateRelativeAndPeak();
    void evaluatePassFail();
    bool calibrationAccessAllowed() const;
    // ":CAL:DATA:ACT" and ":CAL:DATA:TMFR:ACT": in calibration mode, no calibration measurement
    // running and the hardware held, the file systems flushed and `activate` run.
    static void activateCalibrationCommand(void (MeasMultiPower::*activate)());
    QVariant receiverValue(const char *key) const;
    SettingsMap activeTestConfig();
    void writeCrosstalkCalibration();

    static MeasMultiPower *s_instance;
    HWDriverInterfaceMpoPow *m_driver = nullptr;
    DevDataMgrMpoPow *m_devData = nullptr;
    DevDataMgrRevo1Mfr *m_receiverCalData = nullptr;
    // the system proxies of /SHRD_RSC and /APP_ID_VSBL, the holder name and the bounded waits
    MpoHandOver *m_handOver = nullptr;

    double m_powValMax = 10.0;
    double m_powValMin = -70.0;
    QMap<int, int> m_wavelengthIndexMap;
    QList<int> m_calibratedWavelengths;
    int m_wlMin = 2000;
    int m_wlMax = 0;
    double m_gainTable[Fibers][4] = {};
    QMap<int, QVector<double>> m_acfTable;
    double m_crosstalkMatrix[Fibers][Fibers] = {};
    McuValue m_mcuValues[Fibers];
    QList<int> m_peakValidFibers;
    quint16 m_fiberSelection = 0xfff;
    bool m_deactivated = true;
    bool m_calibrationReady = false;
    int m_calibrationFiber = 0;
    qint64 m_cycleStart = 0;
    bool m_singleApplicationMode = false;
    QString m_adapterCableType = QStringLiteral("Straight");
    bool m_storing = false;
    QTimer *m_calibrationGuard = nullptr;
    // The device-data names the crosstalk settings point at; they live as long as the process.
    std::deque<QByteArray> m_crosstalkKeys;

    // what the next result file holds, taken when it is written (invalid elements as null)
    QString m_storedCrosstalk;
    QString m_storedWavelength;
    QString m_storedTestConfig;
    QList<QVariant> m_storedAbsolute;
    QList<QVariant> m_storedRelative;
    QList<QVariant> m_storedPeak;
    QList<QVariant> m_storedVerdicts;

    SetupIntLimited *m_sensWlenUser = nullptr;
    SetupMapItem *m_sensWlenTbl = nullptr;
    SetupBoolMeasStat *m_absToRefAvailable = nullptr;
    SetupEnum *m_measMode = nullptr;
    SetupBool *m_peakHold = nullptr;
    SetupBool *m_crosstalkCompensation = nullptr;
    SetupBool *m_calMode = nullptr;
    SetupBoolMeasStat *m_calMeasBusy = nullptr;
    TestConfigMapMap *m_testConfigList = nullptr;
    SetupString *m_testConfigName = nullptr;
    SetupMapItem *m_referenceList = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    ResultVarArray *m_powDbm = nullptr;
    ResultVarArray *m_powDbmPeak = nullptr;
    ResultVarArray *m_powDb = nullptr;
    ResultVarArray *m_powEval = nullptr;
};

#endif
