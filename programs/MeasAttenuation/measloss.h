#ifndef MEASLOSS_H
#define MEASLOSS_H

#include "kvx410lossmeterapp.h"

#include <QBitArray>
#include <QMap>
#include <QPointer>
#include <QVector>

class DevDataMgrBbpowFull;
class DevDataMgrLaser;
class DevDataMgrLoss;
class HWDriverInterfaceLoss;
class InputSignalProcessor;
class Kvx410HandOver;
class LaserAuxFunc;
class McuTempControl;
class SetupArrayWlenSel;
class SourceSelectionSetups;
class QTimer;

// The loss meter (application LOSS): measures the power of up to four wavelengths of the
// instrument's own laser source through the optics MCU, turns it into loss against a stored
// reference, judges it against a pass threshold, drives the built-in source and stores loss
// result files (.ktv). It shares the optics with the other applications of the platform and
// measures only while it holds them.
class MeasLoss : public Kvx410LossMeterApp
{
    Q_OBJECT

public:
    static const char *const applicationId;

    explicit MeasLoss(const QString &appId);
    ~MeasLoss() override;

    static MeasLoss *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    void createStorageHideComponents() override;
    bool prepareDataStoring() override;

    // Remote-command handlers.
    static void setFactoryDefaults();
    static void absToRefCommand();
    static void changeOutputCommand();

    bool changeEnabledOutput(int output);
    int numberOfSelectedWavelengths();
    int firstSelectedWavelength();
    QBitArray getEnabledWavelengthBits();
    bool writeResultFile(int wavelength, const QString &fileName);

    // State for tests and the bus.
    HWDriverInterfaceLoss *driver() const { return m_driver; }
    InputSignalProcessor *inputSignalProcessor() const { return m_isp; }
    bool isReferencing() const { return m_referencing; }
    bool dualOutputMode() const { return m_dualOutputMode; }
    int measInterval() const { return m_measInterval; }
    int serialActiveTime() const { return m_serialActiveTime; }
    QVector<int> channelWavelengths() const { return m_channelWavelengths; }

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void manageLaserStatus();
    void doDataStoring();
    void processMcuResponse(bool ok, char id);
    void processMcuResult(bool ok);
    void processMcuDarkOffsetResult(bool ok);
    void updatePowRefTbl();
    void updatePowRef();
    void updatePowLmtTbl();
    void updatePowLmt();
    void initRefLmtTables();
    void setAutoZeroFlag();
    void prepareReferencing();
    void doReferencing();
    void terminateReferencing();
    void doDemoReferencing();
    virtual void setSourEnabWlenInhibitList();

protected:
    Kvx410DriverCore *driverCore() const override;
    void leaveOptics() override;
    void takeOpticsBack(bool calibrationDue) override;
    void resumeAfterRst() override;

private:
    void setupArbitration();
    void updateOutputSelection();
    void invalidatePowerResults(int firstChannel);
    void updateRelativeResults();
    void evaluateThresholds();
    void requestDarkOffset() override;
    void resetInputAveraging() override;
    QStringList sourceWavelengthKeys();

    static MeasLoss *s_instance;

    HWDriverInterfaceLoss *m_driver = nullptr;
    DevDataMgrLoss *m_devDataLoss = nullptr;
    DevDataMgrLaser *m_devDataLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataBbpow = nullptr;
    McuTempControl *m_tempControl = nullptr;
    InputSignalProcessor *m_isp = nullptr;
    LaserAuxFunc *m_laserAux = nullptr;
    SourceSelectionSetups *m_source = nullptr;

    QVector<int> m_samples = QVector<int>(12, 0);
    QVector<int> m_accumulation = QVector<int>(12, 0);
    QVector<int> m_sampleCounts = QVector<int>(Channels, 1);
    QVector<int> m_channelWavelengths = QVector<int>(Channels, 0);
    bool m_darkInput = false;
    bool m_referencing = false;
    int m_referencingCountdown = 0;
    QBitArray m_savedWavelengthBits;
    bool m_dualOutputMode = false;
    bool m_laserState = false;

    // Device-data values the catalogue reads.
    QMap<int, double> m_calibrationMap;
    int m_wavelengthMin = 0;
    int m_wavelengthMax = 0;
    double m_powerMin = 0.0;
    double m_powerMax = 0.0;
    double m_autoLambdaLimit = 0.0;
    int m_sourceWavelengthCount = 0;
    QVector<int> m_sourceWavelengths = QVector<int>(Channels, 0);
    int m_serialActiveTime = 0;

    // Components the process drives.
    SetupMapItem *m_wlenTbl = nullptr;
    SetupInt *m_sourEnabOutp = nullptr;
    SetupArrayItem *m_sourOutpWlen = nullptr;
    SetupBool *m_autoLambda = nullptr;
    SetupArrayWlenSel *m_sourEnabWlen = nullptr;
    SetupArrayItem *m_sourEnabAvlbWlen = nullptr;

    ResultPower *m_powDb[Channels] = {};
};

#endif
