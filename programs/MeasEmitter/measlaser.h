#ifndef MEASLASER_H
#define MEASLASER_H

#include "measapp.h"

#include <QMap>
#include <QVector>

class DevDataMgrBbpowFull;
class DevDataMgrLaser;
class HWDriverInterfaceLaser;
class LaserAuxFunc;
class ResultDouble;
class ResultIntArray;
class SetupArrayItem;
class SetupArrayWlenSel;
class SetupBool;
class SetupBoolMeasStat;
class SetupEnum;
class SetupInt;
class SetupMapItemInterface;
class SetupSourPower;
class SetupString;
class SetupStringInterface;

// The laser source (application LASER): up to four lasers on one or two outputs of the optics
// it shares with the other applications of the platform. Built so far: start-up, components,
// the tick, the hand-over and standby, laser and wavelength control and the modulation
// frequency; not yet the serial and multiplexed wavelength modes, the output-power adjustment
// and the laser source's own remote commands beyond the output change.
class MeasLaser : public MeasApp
{
    Q_OBJECT

public:
    static const char *const applicationId;
    static int hardwareWaitTimeoutMs;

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

    static void changeOutputCommand();
    static void setFactoryDefaults();
    bool changeEnabledOutput(int output);

signals:
    void laserSourcesChanged(int chgSource);

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void activateMeasApplication(bool activate) override;
    virtual void setSourEnabWlenInhibitList();
    void manageLaserSources();
    void updateSettings(int chgSource);
    void setModulationFrequency();
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void changeOperMode(bool testMode);
    void processWlenEnabNumbChanged(int numb);

private:
    void updateOutputSelection();
    void lockHardwareSetups(bool lock);
    void forceLaserSwitchOff();
    int numberOfSelected();

    HWDriverInterfaceLaser *m_driver = nullptr;
    DevDataMgrLaser *m_devDataLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataBbpow = nullptr;
    LaserAuxFunc *m_laserAux = nullptr;
    SetupMapItemInterface *m_sharedResourceIf = nullptr;
    SetupStringInterface *m_visibleAppIf = nullptr;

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
    // the start-up wait ran out while another application held the optics
    bool m_startedWhileHeld = false;
    bool m_inactive = false;
    bool m_laserAutoOffPending = false;

    SetupBool *m_calModeEnab = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupBool *m_testMode = nullptr;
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
