#ifndef MEASMULTIPOLSOURCE_H
#define MEASMULTIPOLSOURCE_H

#include "measapp.h"

#include <QByteArray>
#include <QList>
#include <QVector>

class DevDataMgr;
class DevDataMgrMpoSource;
class DevDataMgrRevo1Mfs;
class HWDriverInterfaceMfsPol;
class MpoHandOver;
class QTimer;
class SetupArrayItem;
class SetupArrayMpoFibSelList;
class SetupArrayMpoWlenSel;
class SetupBool;
class SetupBoolMeasStat;
class SetupDevData;
class SetupDouble;
class SetupEnum;
class SetupInt;
class SetupIntMpoFibSel;

// What the two MPO source programs differ in. The polarity source marks every fiber with its
// own modulation frequency; the plain source modulates both sources with one frequency of the
// output type and exports the per-fiber calibration as device-data settings.
struct MpoSourcePolicy
{
    const char *appId;          // upper case: "MFSPOL", "MPOSOURCE"
    const char *className;      // in the debug texts
    const char *sweepLogName;   // "MultiPolSource", "MultiSource"
    const char *suffix;         // result-file suffix
    bool polarity;              // per-fiber modulation; own cycle-time file
    int sweepModeDefault;       // 1 SWEEP_FORWARD, 0 OFF
    int sweepDelayDefault, sweepDelayMin, sweepDelayMax;
    int cycleMin, cycleMax;     // the measurement cycle time accepted from the device data

    static const MpoSourcePolicy polaritySource;
    static const MpoSourcePolicy plainSource;
};

// The 12-fiber MPO light source (MFSPOL, and MPOSOURCE through MeasMultiSource): two sources, one
// per wavelength, lit into one fiber of the MPO connector at a time, fiber selection and sweep,
// the hand-over of the MPO optics and the service commands of the source board. No results.
class MeasMultiPolSource : public MeasApp
{
    Q_OBJECT

public:
    enum SweepMode { Off = 0, SweepForward = 1, SweepBackward = 2 };

    explicit MeasMultiPolSource(const QString &appId, const MpoSourcePolicy &policy = MpoSourcePolicy::polaritySource);
    ~MeasMultiPolSource() override;

    static MeasMultiPolSource *theInstance;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override {}
    void verifyDeviceDriver() override;

    const MpoSourcePolicy &policy() const { return m_policy; }
    // Modulation frequency of fiber 1..12 (polarity source); 0 outside.
    double fiberFrequency(int fiber) const;
    bool fibSelIncr();
    bool fibSelDecr();
    bool setLaserEnable(int source, bool on);
    bool setSourceMux(int selection);
    void startMeasApp();
    // The driver node names this process as the holder of the MPO optics.
    bool holdsHardware() const;
    // Nobody else holds the optics: this process holds them, or no process does.
    bool mayDriveHardware() const;
    HWDriverInterfaceMfsPol *driver() const { return m_driver; }

    // Remote-command handlers.
    static void appFactDef();
    static void calDataAct();
    static void selectChannel();
    static void enableLaser1();
    static void enableLaser2();
    static void setMux();
    static void setFrequency1();
    static void setFrequency2();
    static void setPort();
    static void fiberIncrement();
    static void fiberDecrement();
    static void readI2cDevice();
    static void writeI2cDevice();

public slots:
    void updateResults() override {}
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void resetMeasApplication() override;
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();
    void finishMeasurementDeactivation();
    void evaluateMcuResponses(QList<QVariant> response);
    void performLaser(bool enable);
    void processWlenChange();
    void processFiberSelectChanged(int numb);
    void processFiberSelectListChanged();
    void setFiberSelectSweepMode(int mode);
    void setFiberSelectSweepDelay(int ms);
    void processFiberSelectSweepDelayTimer();
    void activateLaserLed(bool on);
    void enhanceTimeout();

private:
    QString logPrefix(const char *function) const;
    SetupDevData *newDevData(const QString &name, const QString &key);
    unsigned currentCalibration(int wavelength, bool fallBack);
    unsigned dacCalibration(int wavelength, int fiber, bool fallBack);
    // Output-type modulation of the plain source: 30 kHz for the singlemode output, none else.
    double outputModulation() const;
    void setModulation(double source1, double source2);
    // Handlers' common checks: the instance exists and holds the MPO optics.
    static MeasMultiPolSource *hardwareOwner(QString &reply);
    static void setReply(const QString &reply);

    const MpoSourcePolicy &m_policy;

public:
    int vSrcW1 = 0;
    int vSrcW2 = 0;

private:
    HWDriverInterfaceMfsPol *m_driver = nullptr;
    DevDataMgr *m_devDataMgrOwn = nullptr;
    MpoHandOver *m_handOver = nullptr;
    SetupBool *m_autoLambda = nullptr;
    SetupEnum *m_autoLambdaMode = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupInt *m_serModeActLsr = nullptr;
    SetupInt *m_serModeActWlen = nullptr;
    SetupBool *m_sourEnabLsr = nullptr;
    SetupArrayMpoWlenSel *m_sourEnabWlen = nullptr;
    SetupInt *m_sourEnabWlenNumb = nullptr;
    SetupDouble *m_sourPowWlen1 = nullptr;
    SetupDouble *m_sourPowWlen2 = nullptr;
    SetupEnum *m_sourTone = nullptr;
    SetupBool *m_toneEnab = nullptr;
    SetupInt *m_sourWlen1 = nullptr;
    SetupInt *m_sourWlen2 = nullptr;
    SetupArrayMpoFibSelList *m_sourFibSelList = nullptr;
    SetupIntMpoFibSel *m_sourFibSel = nullptr;
    SetupEnum *m_sourFibSelSwpMode = nullptr;
    SetupInt *m_sourFibSelSwpDly = nullptr;
    bool m_singleAppMode = false;
    bool m_measDeactivated = false;
    QTimer *m_fibSelSwpTimer = nullptr;
    qint64 m_deactStartTime = 0;
    int m_fibSelSwpPos = 1;
    QString m_srcOutpName = QStringLiteral("SM");
    int m_activeSrcNumb = 1;
    unsigned m_currCalWlen1 = 0;
    unsigned m_currCalWlen2 = 0;
    unsigned m_dacCalWlenFibArray[2][12] = {};
    unsigned cCalW1 = 0, cCalW2 = 0, dacMaxW1 = 0, dacMaxW2 = 0;
    double m_powValMaxW1 = 0.0, m_powValMaxW2 = 0.0;
    DevDataMgrRevo1Mfs *m_devDataMgrRevo1Mfs = nullptr;
    DevDataMgrMpoSource *m_devDataMgrMpoSource = nullptr;
    QList<QByteArray> m_devDataKeys;
    double m_freqInterval = 50.0;
    double m_freqStart = 2100.0;
    double m_freqIntervalTable[12] = {};
};

#endif
