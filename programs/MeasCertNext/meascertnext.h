#ifndef MEASCERTNEXT_H
#define MEASCERTNEXT_H

#include "hwdriverinterface.h"
#include "measfibercomapp.h"

#include <QMap>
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
class SetupArrayItem;
class SetupBool;
class SetupBoolMeasStat;
class SetupCableList;
class SetupDevData;
class SetupDouble;
class SetupEnum;
class SetupInt;
class SetupMapItem;
class SetupString;
class TestSetupConfigMapMap;

// The Tier 1 certification process of the next generation (application DORI1ZE): loss, length
// and propagation delay of a fiber measured together with a partner unit at its far end, which
// it talks to over the fiber itself. It shares the optics head with the other programs of the
// platform (group KVX_410) unless it runs alone on its instrument.
class MeasCertNext : public MeasFiberComApp
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    static const char *const applicationId;
    static constexpr int MeasIntervalMs = 160;
    static constexpr int StartupPollMs = 137;
    static constexpr int DeactivationRetryMs = 29;
    static constexpr int ResumeRetryMs = 37;
    // Key of the platform settings file that lists the instruments with the option of the signal
    // sent out while the link is disconnected (comma-separated base instrument numbers).
    static const char *const OutputSignalOptionKey;

    explicit MeasCertNext(const QString &appId);
    ~MeasCertNext() override;

    static MeasCertNext *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;
    void sendFiberComMessage(QString msgId, QString payload) override;

    // Remote-command handlers.
    static void actCalibrationDataCommand();

    // State for tests and the bus.
    HWDriverInterfaceRevo1 *driver() const { return m_driver; }
    bool singleApplication() const { return m_singleApplication; }
    bool outputSignalOption() const { return m_outputSignalOption; }
    bool isInactive() const { return m_inactive; }
    hwVerNumbType_t hardwareVersion() const { return m_hwVersion; }

signals:
    void operModeChanged();
    void testSetupChanged();

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void updateFirmware() override;
    void instStartupComplete() override;
    void activateMeasApplication(bool activate) override;
    void resetMeasApplication() override;

    void evaluateFiberComMessage() override;
    void stateMachineReadyForStandby();
    void stateMachineReadyForReset();
    void rstCommandFinished();
    void processMcuResponse(bool ok, char id);
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void finishMeasSuspend();
    void deviceTypeChanged(int value, QString text);
    void makeResultsInvalid();

private:
    void readHardwareVersion();
    void parkHardware();
    void release();
    void startMeasuring();
    void stopMeasuring();
    void stopLinkTimers();
    void readDeviceData();
    void createDeviceDataComponents();
    void createSourceComponents();

    static MeasCertNext *s_instance;

    LaserAuxFunc *m_laserAux = nullptr;
    DevDataMgrDori1Ze *m_devDataMgrDori1Ze = nullptr;
    DevDataMgrLaser *m_devDataMgrLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataMgrBbpowFull = nullptr;
    DevDataMgrBbpowFull *m_devDataMgrBbpowFull2nd = nullptr;
    QVector<int> m_samples = QVector<int>(258, 0);
    InputSignalProcessor *m_isp = nullptr;
    HWDriverInterfaceRevo1 *m_driver = nullptr;
    Kvx410HandOver *m_handOver = nullptr;

    hwVerNumbType_t m_hwVersion = HW4820_7002;
    bool m_singleApplication = false;
    bool m_outputSignalOption = false;
    bool m_inactive = false;
    qint64 m_standbyStart = 0;
    QStringList m_testSetupNames = QStringList(QStringLiteral("default"));

    // Device-data values of the optics head.
    QMap<int, double> m_calibrationMap;
    int m_wavelengthMin = 0;
    int m_wavelengthMax = 0;
    double m_powerMin = 0.0;
    double m_powerMax = 0.0;
    double m_autoLambdaLimit = 0.0;
    QVector<int> m_sourceWavelengths = QVector<int>(4, 0);
    int m_index1300 = -1;
    int m_index1550 = -1;
    int m_sourceWavelengthCount = 0;
    int m_outputCount = 0;
    bool m_singleOutput = false;
    int m_modeType1 = 0;
    int m_modeType2 = 0;
    int m_wavelengthMask1 = 0;
    int m_wavelengthMask2 = 0;
    int m_smOutput = 0;
    int m_mmOutput = 0;
    QMap<int, QVector<int>> m_wavelengthsOfOutput;
    QVector<int> m_smWavelengths;
    QVector<int> m_mmWavelengths;
    double m_r2r3Correction = 0.0;
    double m_r2Slope = 0.0;
    double m_gainRangeOffset = 0.0;
    double m_tempCoefMmWlen1 = 0.0;
    double m_tempCoefMmWlen2 = 0.0;
    double m_tempCoefMmLength = 0.0;
    double m_tempCoefSmWlen1 = 0.0;
    double m_tempCoefSmWlen2 = 0.0;
    double m_tempCoefSmLength = 0.0;

    // Components the process drives.
    SetupBool *m_toneEnab = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupBoolMeasStat *m_instCnct = nullptr;
    SetupBoolMeasStat *m_instCnctSwap = nullptr;
    SetupEnum *m_selfRef = nullptr;
    SetupEnum *m_autoTestStat = nullptr;
    SetupEnum *m_autoTestErrCode = nullptr;
    SetupEnum *m_remDconOutpSig = nullptr;
    SetupEnum *m_lengthUnit = nullptr;
    SetupMapItem *m_refList = nullptr;
    SetupString *m_testSetupName = nullptr;
    SetupCableList *m_cableList = nullptr;
    TestSetupConfigMapMap *m_testSetups = nullptr;
    ResultFiberLength *m_fiberLength = nullptr;
    ResultDouble *m_mcuTemp = nullptr;
};

#endif
