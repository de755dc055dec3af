#ifndef MEASBBPOWFULL_H
#define MEASBBPOWFULL_H

#include "componentsfwd.h"
#include "kvx410meterapp.h"

#include <QMap>
#include <QVector>

class DevDataMgrBbpowFull;
class HWDriverInterfaceBbpowFull;
class InputSignalProcessor;
class Kvx410HandOver;
class McuTempControl;
class MultiLmbdModeMngr;
class QTimer;

// The broadband power meter with multi-wavelength mode (application BBPOWFULL): samples the
// detector of the platform's optics through the MCU, keeps the automatic zero, recognises tones,
// identification codes and the wavelengths of a serial multi-wavelength source, keeps a table of
// user wavelengths with references and pass thresholds and stores .pmf result files. It shares
// the optics with the loss meter, the laser source and the other programs of the platform and
// measures only while it holds them.
class MeasBbpowFull : public Kvx410MeterApp
{
    Q_OBJECT

public:
    static const char *const applicationId;
    static constexpr int Channels = 4;
    static constexpr int SampleCount = 258;
    static constexpr int AutoZeroIntervalMs = 300000;
    static constexpr int StartupPollMs = 103;

    explicit MeasBbpowFull(const QString &appId);
    ~MeasBbpowFull() override;

    static MeasBbpowFull *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    // Remote-command handlers.
    static void appFactDef();
    static void calDataAct();
    static void sensAbsToRef();
    static void testMcuCmd();
    static void calDevDataSect();
    static void calDevDataSectQuery();

    bool sendTestMcuCommand(const QString &command, int timeoutMs);
    bool writeWavelengthResultFile(int channel, const QString &path);
    bool setDeviceDataSection(int section);
    int deviceDataSection() const { return m_devDataSection; }

    HWDriverInterfaceBbpowFull *driver() const { return m_driver; }
    MultiLmbdModeMngr *modeManager() const { return m_modeManager; }

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void updateFirmware() override;
    void instStartupComplete() override;
    void doDataStoring();
    void recalculateResults();
    void processMcuResponse(bool ok, char id);
    void processMcuResult(bool ok);
    void processMcuDarkOffsetResult(bool ok);
    void calculateResultsWlen();
    void calculatePassStatusWlen();
    void updateRefTable(QString wavelength, double reference);
    void updatePowRef();
    void updatePowLmt();
    void userWavelengthChanged();
    void autoLambdaDetectionChanged();
    void updateWavelength();
    void checkForRemovedItems();
    void setAutoZeroFlag();
    void writeCalibrationData();
    void changeOperMode(bool on);
    void triggerSingleMeas(bool on);
    void finishSingleMeas();
    void autoEnabAutoLambda(bool on);
    void changeAvrgBufferSize(int size);

protected:
    Kvx410DriverCore *driverCore() const override;
    void takeOpticsBack(bool calibrationDue) override;
    void resumeAfterRst() override;

private:
    void evaluateMultiLambdaResult();
    void invalidatePowerResultsFrom(int first);
    void performAutoZero();
    void addChannelWavelengthsToTable();
    void readCalibration(bool atStart);

    static MeasBbpowFull *s_instance;

    HWDriverInterfaceBbpowFull *m_driver = nullptr;
    DevDataMgrBbpowFull *m_devData1 = nullptr;
    DevDataMgrBbpowFull *m_devData2 = nullptr;
    int m_devDataSection = 1;
    QVector<int> m_samples = QVector<int>(SampleCount, 0);
    InputSignalProcessor *m_isp = nullptr;
    MultiLmbdModeMngr *m_modeManager = nullptr;
    McuTempControl *m_tempControl = nullptr;

    QMap<int, double> m_calibrationMap;
    double m_powerMax = 0.0;
    double m_powerMin = 0.0;
    int m_wavelengthMin = 0;
    int m_wavelengthMax = 0;
    double m_autoLambdaLimit = 0.0;
    int m_currentRange = 0;

    SetupBool *m_enabMlmMngr = nullptr;
    SetupBoolMeasStat *m_testBusy = nullptr;
    SetupString *m_testMcuResp = nullptr;
    SetupBool *m_testMode = nullptr;
    SetupBool *m_testMeasSng = nullptr;
    SetupBool *m_autoLambda = nullptr;
    SetupBoolMeasStat *m_autoLambdaDtct = nullptr;
    SetupBool *m_rangAuto = nullptr;
    SetupBool *m_autoZeroReq = nullptr;
    SetupInt *m_sensWlenUser = nullptr;
    SetupInt *m_sensWlen[Channels] = {};
    SetupWlenMap *m_wlenTbl = nullptr;
    SetupChildMap *m_wlenTblRef = nullptr;
    SetupChildMap *m_wlenTblLmt = nullptr;
    SetupChildMap *m_wlenTblShow = nullptr;
    SetupInt *m_zeroDac = nullptr;
    SetupEnum *m_powUnit = nullptr;
    SetupEnum *m_measMode = nullptr;
    SetupInt *m_wlenNumb = nullptr;
    SetupDouble *m_powRef[Channels] = {};
    SetupDouble *m_thrsPass[Channels] = {};
    SetupInt *m_serModeActWlen = nullptr;
    SetupBool *m_inServiceMeas = nullptr;

    ResultDouble *m_mcuTemp = nullptr;
    ResultDouble *m_powDbm[Channels] = {};
    ResultPower *m_pow[Channels] = {};
    ResultPower *m_powDb[Channels] = {};
    ResultPower *m_powWatt[Channels] = {};
    ResultEnum *m_thrsEval[Channels] = {};
    ResultIntArray *m_rangAdcVal = nullptr;
    ResultIntArray *m_rangAdcValRaw = nullptr;
    ResultInt *m_tone = nullptr;
    ResultInt *m_zeroDacAct = nullptr;
    ResultInt *m_wlenAuto = nullptr;
    ResultInt *m_autoZeroOr5 = nullptr;

    struct StorageSnapshot
    {
        int wavelengths[Channels] = {};
        QString powUnit;
        QString measMode;
        double references[Channels] = {};
        double thresholds[Channels] = {};
        bool autoLambdaDetected = false;
        bool autoLambda = false;
        bool inService = false;
        QList<QVariant> dbm[Channels];
        QList<QVariant> db[Channels];
        QList<QVariant> watt[Channels];
        QList<QVariant> verdict[Channels];
        int valueCount = 0;
        int verdictCount = 0;
        QString tone;
    } m_snapshot;
    bool m_storingInProgress = false;
};

#endif
