#ifndef MEASMULTIPOLMETER_H
#define MEASMULTIPOLMETER_H

#include "measapp.h"

#include <QMetaObject>
#include <QVector>

class DevDataMgrMfrPol;
class DevDataMgrRevo1Mfr;
class HWDriverInterfaceMfrPol;
class MpoHandOver;
class QTimer;
class ResultEnum;
class ResultIntArray;
class SetupBoolMeasStat;
class SetupEnum;
class SetupString;

// What the MCU reported for one receive fiber of a polarity test.
struct PolarityFiberRecord
{
    int status = 0;       // 0: no measurement on this fiber
    int auxiliary = 0;
    double frequency = 0.0;
};

// The MPO polarity receiver (application MFRPOL): on every tick it runs one polarity test on
// the MPO MCU, maps the modulation frequency seen on each receive fiber back to the source fiber
// that the polarity source modulates at it, and publishes the fiber map, a diagnosis per fiber
// and the polarity type of the link (A, B, C or N/A). Results are stored as .mfrpol files.
class MeasMultiPolMeter : public MeasApp
{
    Q_OBJECT

public:
    // Diagnosis codes of /FIB_MAP_INFO (the numbering of /POL_TEST_ERR_CODE).
    enum Diagnosis { Identified = 1, NoSignal = 2, NoModulation = 3, StaticSignal = 4, MultipleSignal = 5,
                     NoSync = 6, NoSequence = 7, NotMeasured = 8 };
    enum Polarity { PolarityNA = 0, PolarityA = 1, PolarityB = 2, PolarityC = 3 };
    // The fixed text in front of the twelve frequencies of ":POL:DTCT:RES:OVRD".
    static const char *const OverrideMarker;
    // A test whose results have not come within this time ends without them.
    static constexpr int PolarityTestTimeoutMs = 5000;
    // After the MCU failed a test (no answer, a refusal, its line lost or found again) the link it
    // measured was disturbed, and the maps of the tests after it may still carry that: a map is
    // offered for storing again once this many tests in a row have given it.
    static constexpr int SettledMapTests = 3;

    explicit MeasMultiPolMeter(const QString &appId);
    ~MeasMultiPolMeter() override;

    static MeasMultiPolMeter *theInstance;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    bool isHardwareOwner() const;
    // The evaluation, also usable without the hardware.
    int getSourceFiberNumber(double frequency) const;
    static int getPolarityType(const QVector<int> &map, bool allMapped);
    int diagnosis(const PolarityFiberRecord &record, int mapped) const;
    bool overrideMcuResultData(const QString &text);
    QVector<double> overrideData() const { return m_overrideData; }
    void createPolarityResults(int count);
    void createFiberMapInfo(const QVector<int> &map);
    bool writeStorageData(const QString &path);
    QString cableType() const { return m_cableType; }

    // Remote-command handlers.
    static void appFactDef();
    static void calDataAct();
    static void polDtctResOvrd();
    static void polDtctResOvrdQuery();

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
    void evaluateMcuResponses(QList<QVariant> list);
    void getPolarityResults();
    void makeResultsInvalid();
    void startMeasApp();

private:
    void polarityTestTimedOut();
    void endTestWithoutResults();
    void mcuDisturbed(const char *what);
    // Whether the map of the test just ended may be stored (counts the tests that gave it).
    bool mapSettled(const QVector<int> &map);
    void mcuLineRestored();
    void endPolarityTest();
    // The measurement cycle time from the device data: 750 to 2000 ms, 950 otherwise.
    int checkedCycleTime(int value) const;

    HWDriverInterfaceMfrPol *m_hwDriver = nullptr;
    DevDataMgrMfrPol *m_devDataMgr = nullptr;
    QList<QVariant> m_fibPolComp, m_fibMapComp, m_fibMapInfoComp;
    QString m_polDtctInfoText;
    QString m_measActText;
    SetupBoolMeasStat *m_measActive = nullptr;
    MpoHandOver *m_handOver = nullptr;
    SetupEnum *m_polTestStat = nullptr;
    SetupEnum *m_polTestErrCode = nullptr;
    SetupString *m_polDtctInfo = nullptr;
    ResultEnum *m_fibPol = nullptr;
    ResultIntArray *m_fibMap = nullptr;
    ResultIntArray *m_fibMapInfo = nullptr;
    QVector<PolarityFiberRecord> m_fiberData;
    bool m_singleAppMode = false;
    bool m_measDeactivated = true;
    DevDataMgrRevo1Mfr *m_revo1DevDataMgr = nullptr;
    qint64 m_measStartTime = 0;
    double m_freqStep = 50.0;
    double m_freqBase = 2100.0;
    double m_freqTolerance = 7.0;
    double m_freqMin = 2093.0;
    double m_freqMax = 2657.0;
    QString m_cableType;
    QVector<double> m_overrideData;
    QMetaObject::Connection m_triggerConnection;
    QTimer *m_testTimeout = nullptr;
    bool m_storing = false;
    // Tests in a row that gave m_settlingMap since the MCU's last fault; -1: no fault since the
    // maps settled.
    int m_settlingTests = -1;
    QVector<int> m_settlingMap;
    // The last store wrote its file.
    bool m_stored = false;
};

#endif
