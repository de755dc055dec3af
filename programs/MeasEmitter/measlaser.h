#ifndef MEASLASER_H
#define MEASLASER_H

#include "couplerpowerprocessor.h"
#include "measapp.h"

#include <QMap>
#include <QVector>

class DevDataMgrBbpowFull;
class Kvx410CommonData;
class DevDataMgrLaser;
class HWDriverInterfaceLaser;
class Kvx410HandOver;
class LaserAuxFunc;
class ResultDouble;
class ResultIntArray;
class SetupArrayItem;
class SetupArrayWlenSel;
class SetupBool;
class SetupBoolMeasStat;
class SetupDevData;
class QTimer;
class SetupEnum;
class SetupInt;
class SetupSourPower;
class SetupString;
class SourceSelectionSetups;

// The laser source (application LASER): up to four lasers on one or two outputs of the optics
// it shares with the other applications of the platform: start-up, components, the tick, the
// hand-over and standby, laser and wavelength control, the serial wavelength mode, the
// modulation frequency and the output-power adjustment from the coupler's readings. The
// multiplexed wavelength mode only logs that it is not available.
class MeasLaser : public MeasApp
{
    Q_OBJECT

public:
    static const char *const applicationId;

    explicit MeasLaser(const QString &appId);
    ~MeasLaser() override;

    static MeasLaser *theInstance;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;

    // One step of the output-power loop: the working level moves by the coupler's deviation
    // from the target, held inside the calibrated range [minimum, maximum].
    static double correctedLevel(double previous, double measured, double target, double offset, double minimum,
                                 double maximum);
    // Index of a wavelength among the detected lines; -1 when it was not detected.
    static int detectedLineIndex(const couplerResultData_t &result, int wavelength);
    void adjustPowerOutput(couplerResultData_t result);

    static void changeOutputCommand();
    static void setFactoryDefaults();
    static void calDataActivateCommand();
    static void testMcuCommand();
    bool testMcuCommand(const QString &command, int timeoutMs);
    bool changeEnabledOutput(int output);

signals:
    void laserSourcesChanged(int chgSource);
    void updateMuxMult(int action);

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void updateFirmware() override;
    void activateMeasApplication(bool activate) override;
    virtual void setSourEnabWlenInhibitList();
    void manageLaserSources();
    void updateSettings(int chgSource);
    void setModulationFrequency();
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void changeOperMode(bool testMode);
    void processWlenEnabNumbChanged(int numb);
    void selectLambdaMode(int mode);
    void serialLambdaControl(bool laserOn);
    void updateSerialLambdaSelection();
    void getActiveEmitter();
    void manageMuxMult(int action);
    void manageMuxMult();
    void changeMuxMultGrp();
    void processMcuResponse(bool resultValid, char respId);
    void processMcuResult(bool resultValid);
    void setOutputPowerAdjustment(bool on);

private:
    void updateOutputSelection();
    void lockHardwareSetups(bool lock, const QString &reason = QString());
    void forceLaserSwitchOff();
    int numberOfSelected();
    QVector<int> enabledWavelengths();
    void publishCalibrationCouplerInfo(couplerResultData_t result);
    void evaluateMuxMultConfig(SetupDevData *mode, SetupDevData *time, SetupDevData *group1, SetupDevData *group2);

    HWDriverInterfaceLaser *m_driver = nullptr;
    DevDataMgrLaser *m_devDataLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataBbpow = nullptr;
    LaserAuxFunc *m_laserAux = nullptr;
    Kvx410HandOver *m_handOver = nullptr;
    SourceSelectionSetups *m_source = nullptr;

    Kvx410CommonData *m_commonData = nullptr;
    CouplerPowerProcessor *m_coupler = nullptr;
    QVector<int> m_adcSamples = QVector<int>(258, 0);
    bool m_calibrationDacsSet = false;
    QVector<double> m_powerMin = QVector<double>(4, 0.0);
    QVector<double> m_powerMax = QVector<double>(4, 0.0);
    QVector<int> m_supplyCurrents = QVector<int>(4, 0);
    QVector<double> m_supplyCurrentFactors = QVector<double>(4, 0.0);
    QMap<int, int> m_laserIndexByWavelength;
    QMap<int, double> m_couplerRefByWavelength;
    QVector<SetupComponent *> m_hardwareSetups;
    int m_sourceWavelengthCount = 0;
    int m_serialActiveTime = 0;
    int m_serialGapTime = 0;
    bool m_lastLaserOn = false;
    bool m_serialLambdaActive = false;
    bool m_dualOutputMode = false;
    bool m_singleApplication = false;
    bool m_inactive = false;
    bool m_laserAutoOffPending = false;
    bool m_serialPollWasRunning = false;
    bool m_muxMultEnabled = false;
    int m_muxSwitchingTime = 250;
    QVector<int> m_muxGroupLasers = QVector<int>(4, 0);
    QTimer *m_muxGroupTimer = nullptr;
    QTimer *m_serialPollTimer = nullptr;

    SetupBool *m_calModeEnab = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupBool *m_testMode = nullptr;
    SetupString *m_testMcuResp = nullptr;
    SetupInt *m_sourEnabOutp = nullptr;
    SetupArrayItem *m_sourOutpWlen = nullptr;
    SetupArrayItem *m_sourWlen = nullptr;
    SetupBool *m_sourEnabLsr = nullptr;
    SetupBool *m_autoLambda = nullptr;
    SetupArrayWlenSel *m_sourEnabWlen = nullptr;
    SetupInt *m_sourEnabWlenNumb = nullptr;
    SetupArrayItem *m_sourEnabAvlbWlen = nullptr;
    SetupEnum *m_autoLambdaMode = nullptr;
    SetupEnum *m_sourTone = nullptr;
    SetupInt *m_serModeActLsr = nullptr;
    SetupInt *m_serModeActWlen = nullptr;
    SetupSourPower *m_sourPow[4] = {};
    SetupString *m_cplrOutpInfo = nullptr;
    SetupBool *m_outpPowAdj = nullptr;
    ResultIntArray *m_lsrSplyCurr = nullptr;
    ResultDouble *m_mcuTemp = nullptr;
};

#endif
