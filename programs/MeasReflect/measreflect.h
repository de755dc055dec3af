#ifndef MEASREFLECT_H
#define MEASREFLECT_H

#include "kvx410lossmeterapp.h"

#include <QBitArray>
#include <QMap>
#include <QVector>

#include <memory>

class DevDataMgrBbpowFull;
class DevDataMgrLaser;
class DevDataMgrReturnLoss;
class HWDriverInterfaceReturnLoss;
class InputSignalProcessor;
class Kvx410HandOver;
class LaserAuxFunc;
class McuTempControl;
class QTimer;
class ResultDbReturnLoss;

// The optical return-loss meter (application RETURNLOSS): its laser sends up to four
// wavelengths into the fiber under test and its meter measures what comes back through the
// coupler. Per wavelength it publishes the reflected power (dBm, W), the return loss (dB) and a
// pass/fail verdict, references against a reflection-free termination, keeps a user
// calibration of the termination power and stores .krv result files. It shares the optics with
// the other applications of the platform and measures only while it holds them.
class MeasReflect : public Kvx410LossMeterApp
{
    Q_OBJECT

public:
    static const char *const applicationId;
    explicit MeasReflect(const QString &appId);
    ~MeasReflect() override;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    // Remote-command handlers.
    static void ExecAppFactDef();
    static void ExecSensAbsToRef();
    static void ExecUserCalFactRst();
    static void ExecUserCalSave();

    // The user-calibration file; `defaults` fill a file that is missing or unreadable.
    static QString userCalFile();
    struct UserCalContents
    {
        QVector<double> values;
        bool available = false;
    };
    // The four powers of the file's text (0 where unreadable) and whether it holds a usable
    // user calibration: "true" and four finite numbers, in a file of a few lines.
    static UserCalContents parseUserCalFile(const QByteArray &text);
    QVector<double> readUserCalFile(const QVector<double> &defaults);
    // Writes the file with the version, "true" and the four powers (through a temporary file);
    // false when it could not be written.
    bool writeUserCalFile(const QString &version, const QVector<double> &powers);

    int enabledWavelengthCount();
    QBitArray enabledWavelengthMask();
    bool writeStorageData(int n, const QString &fileName);

    HWDriverInterfaceReturnLoss *driver() const { return m_driver; }

signals:
    void measFinished(bool);

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void manageLaserStatus();
    void doDataStoring();
    void processMcuResponse(bool resultValid, char respId);
    void processMcuResult(bool resultValid);
    void processMcuDarkOffsetResult(bool resultValid);
    void updatePowRefTbl();
    void updatePowRef();
    void updatePowLmtTbl();
    void updatePowLmt();
    void initRefLmtTables();
    void setAutoZeroFlag();
    void switchOnOffUserCalibMode(bool userCalModeEnab);
    void selectFactoryOrUserCalibData(bool userCalEnab);
    void switchToSelectedWlen(int userCalEnabWlen);
    void switchUserCalToKRVMode(bool);
    void prepareForUserCalMode(bool);
    void prepareReferencing();
    void doReferencing();
    void terminateReferencing();
    void doDemoReferencing();

protected:
    Kvx410DriverCore *driverCore() const override;
    void leaveOptics() override;
    void takeOpticsBack(bool calibrationDue) override;
    void resumeAfterRst() override;

private:
    void invalidateResults();
    void updateDerivedResults();
    void evaluateThresholds();
    void requestDarkOffset() override;
    void resetInputAveraging() override;
    bool mayResumeAfterFailedZero() const override;
    void readDeviceData();
    QStringList sourceWavelengthKeys();

    static MeasReflect *s_instance;

    QMap<int, double> calibWlenMap;
    HWDriverInterfaceReturnLoss *m_driver = nullptr;
    DevDataMgrReturnLoss *m_devDataReturnLoss = nullptr;
    std::unique_ptr<DevDataMgrLaser> m_devDataLaser;
    std::unique_ptr<DevDataMgrBbpowFull> m_devDataBbpow;
    bool laserOn = false;
    double pMinALambda = 0.0;
    QVector<int> mcuSamples = QVector<int>(12, 0);
    QVector<int> refAccumulator = QVector<int>(12, 0);
    QVector<int> refCounts = QVector<int>(Channels, 1);
    QVector<int> sourceWavelengths = QVector<int>(Channels, 0);
    int wlMin = 0;
    int wlMax = 0;
    int serMAT = 0;
    std::unique_ptr<InputSignalProcessor> m_isp;
    bool lowPower = false;
    std::unique_ptr<McuTempControl> m_tempControl;
    int sourceWavelengthCount = 0;
    LaserAuxFunc *m_laserAux = nullptr;
    bool referencing = false;
    int referencingCountdown = 0;
    QBitArray savedWavelengthMask;
    double refReflectionFactor = 1.0;
    QVector<double> factoryTermPower = QVector<double>(Channels, 1.0);
    double powValMax = 0.0;
    double powValMin = 0.0;

    // Values read from the device data while the settings are built.
    QVector<double> m_sourPowMin = QVector<double>(Channels, 0.0);
    QVector<double> m_sourPowMax = QVector<double>(Channels, 0.0);
    int m_fiberType1 = 0;
    int m_fiberType2 = 0;

    SetupArrayItem *m_sourEnabWlen = nullptr;
    SetupBool *m_userCalModeEnab = nullptr;
    SetupInt *m_userCalEnabWlen = nullptr;
    SetupBool *m_userCalEnab = nullptr;
    SetupBoolMeasStat *m_userCalAvbl = nullptr;
    SetupArrayItem *m_userCalValWlen = nullptr;
    SetupArrayItem *m_calValWlen = nullptr;

    ResultDbReturnLoss *m_powDb[Channels] = {};

    // The user-calibration flag per channel of the result files, beside the snapshot.
    bool m_storedUserCal[Channels] = {};
};

#endif
