#ifndef MEASFIVECHANNELMETER_H
#define MEASFIVECHANNELMETER_H

#include "devdatamgrngpon2.h"
#include "headmeterapp.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class CRangeSampleThread;
class HWDriverInterfaceNgpon2;
class MeterHandOver;
class QTextStream;
class ResultDouble;
class ResultEnum;
class ResultIntArray;
class ResultPower;
class SetupBool;
class SetupBoolMeasStat;
class SetupDevData;
class SetupDouble;
class SetupEnum;
class SetupInt;
class SetupMapItem;
class SetupString;

// What the meters on the five-channel meter head (NG-PON2, NG-PON2 DWDM, XGS-PON) share: the
// driver and device data, the sampling worker and the cycle (levels by the level rule, derived
// results, verdicts, raw block), the hand-over of the head through the meter group, standby, the
// reference and calibration commands and the storing of one result file per measured channel.
// Each meter adds its settings, its crosstalk rules, its threshold sets and its file body.
class MeasFiveChannelMeter : public HeadMeterApp
{
    Q_OBJECT

public:
    static constexpr int MaxWavelengths = 5;
    // Floor of the start-up measurement interval.
    static constexpr int minMeasIntervalMs = 560;
    // A sampling request that has not returned after this long makes the results invalid.
    static constexpr int samplingLimitMs = 10000;

    // `className` begins the messages ("MeasNgpon2"); `appName` is the upper-case id whose
    // folder /external/<appName> holds the settings.
    MeasFiveChannelMeter(QString appId, QString className, QString appName, DevDataMgrNgpon2::Layout layout);
    ~MeasFiveChannelMeter() override;

    void updateResults() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void verifyDeviceDriver() override;

    // The device-data channel count as the meters use it: 1..5, anything else 5.
    static int effectiveWavelengthCount(int wlNumb);

    void correctThrshold(QString path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn);
    bool writeWavelengthResultFile(int n, QString fileName);

    // Command handlers shared by the meters' tables.
    static void appFactDef();
    static void calDataAct();
    static void sensAbsToRef();

    QString settingsDirectory() const;
    QString factoryDirectory() const;
    QString stickSetDirectory() const;

    // Factory threshold sets (NG-PON2, NG-PON2 DWDM): the settings folder's copies are removed
    // and the factory sets copied in at every start; a set is loaded with the channel's minimum
    // power for a value that is missing; the stick commands export and import the factory sets.
    void removeSetCopies();
    void copyFactorySets();
    void populateThrsNamesList(QMap<QString, QVariant> &names);
    bool loadFactorySet(const QString &thrsSetName);
    QString exportThresholdSets(QString &error);
    QString importThresholdSets(QString &error);
    static void usb2ThrsExport();
    static void usb2ThrsImport();
    HWDriverInterfaceNgpon2 *headDriver() const { return driver; }

    static MeasFiveChannelMeter *instance;
    static int wavelengthCount;

public slots:
    void calculateAllResults();
    void evaluateThresholdsWlenX(SetupComponent *threshold);
    void doDataStoring() override;
    void recalculateResults();
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();
    void updateNumberOfWavelength();

protected:
    // Meter hooks.
    virtual HWDriverInterfaceNgpon2 *createDriver();
    // Crosstalk rules after the levels of a cycle (`raw` complete or not).
    virtual void correctCrosstalk(const QList<QVariant> &raw, bool complete) = 0;
    // Whether the verdicts make the overall /TEST_RSLT.
    virtual bool judgesOverall() const { return true; }
    virtual void readMoreCalibration() {}
    // What a result file holds after the header, for channel n of the snapshot.
    virtual void writeResultBody(QTextStream &out, int n) = 0;
    virtual void takeStorageSnapshot() {}
    // The verdicts of a cycle (default: every measured channel against its own thresholds).
    virtual void evaluateThresholds();
    // The files of one store: one per part, numbered in this order. Default: each measured
    // channel (its number) has a file of its own.
    virtual QList<int> storedFileParts() const;
    // Writes the result file of one part (of storedFileParts()) at `path`.
    virtual bool writeStoredFile(int part, const QString &path);
    // The message of a cycle that ends with less than 30 ms of its interval left.
    virtual QString lateCycleMessage(qint64 remainingMs) const;
    // The line of a calibration update that starts the tick again.
    virtual QString timerRestartLine() const;

    QString headHolder() override;
    void headToStandby() override;
    void headFromStandby() override;

    // Writes the files of one store (storedFileParts()) from `stem` on, numbered from `number` + 1,
    // as one result set; the names that stay (all or none).
    QStringList writeStoredResults(const QString &stem, unsigned int number);

    // Steps of initApp.
    void openHead();
    void restoreMeterSetups(int resultFileKb);
    void followProject();
    void joinHardwareGroup();
    void startSamplingWorker();

    // Creation helpers.
    QList<SetupDevData *> createDevDataMirrors();
    // /MEAS_ACT, /SPLT_INT_COMP_STAT, /UPST_FILT_CORR_ENAB (with `upstreamCorrection`), /RANG_AUTO,
    // /RANG_VAL_WLEN<n>, /SENS_WLEN_NUMB, /SENS_POW_UNIT and /SENS_MEAS_MODE.
    void createMeasurementSettings(int wlenNumbDefault, int wlenNumbMax, bool upstreamCorrection, bool unitModeSaved,
                                   int modeDefault);
    void createLevelSettings(bool thresholdsChangeable, bool withReferences = true);
    void createWavelengthSettings();
    void createPowerResults();
    void createStorageHideFlags(int count);
    double devData(const QString &key) const;

    double levelFromRaw(int n, const QList<QVariant> &raw) const;
    void invalidatePowerResults();
    void setSubstitute(int n, double level);

    QString m_appName;
    HWDriverInterfaceNgpon2 *driver = nullptr;
    DevDataMgrNgpon2 *devDataMgr = nullptr;
    CRangeSampleThread *sampleThread = nullptr;
    MeterHandOver *m_handOver = nullptr;
    double acf[MaxWavelengths + 1] = {};
    double gain[MaxWavelengths + 1][5] = {}; // [wavelength][range 1..4]
    double splt[MaxWavelengths + 1] = {};
    double levDiff41 = 0.0;
    double sub1 = 0.0;
    bool thrsCorrectionBusy = false;
    QVector<int> rangeAdcBlock;

    // Snapshot of one storing.
    int storedWlen[MaxWavelengths + 1] = {};
    QString storedThrsName, storedPowUnit, storedMeasMode;
    double storedRef[MaxWavelengths + 1] = {};
    double storedOver[MaxWavelengths + 1] = {};
    double storedPass[MaxWavelengths + 1] = {};
    double storedWarn[MaxWavelengths + 1] = {};
    QVariantList storedDbm, storedDb, storedWatt, storedEval;
    int storedPowCompSize = 3;
    int storedEvalCompSize = 4;

    SetupBool *splitCompStat = nullptr;
    SetupBool *enabMeas[MaxWavelengths + 1] = {};
    SetupEnum *powUnit = nullptr;
    SetupEnum *measMode = nullptr;
    SetupInt *wlenNumb = nullptr;
    SetupDouble *powRef[MaxWavelengths + 1] = {};
    SetupDouble *thrsOver[MaxWavelengths + 1] = {};
    SetupDouble *thrsPass[MaxWavelengths + 1] = {};
    SetupDouble *thrsWarn[MaxWavelengths + 1] = {};
    SetupInt *sensWlen[MaxWavelengths + 1] = {};
    SetupString *thrsName = nullptr;
    SetupMapItem *thrsNames = nullptr;
    ResultDouble *powDbm[MaxWavelengths + 1] = {};
    ResultPower *pow[MaxWavelengths + 1] = {};
    ResultPower *powDb[MaxWavelengths + 1] = {};
    ResultPower *powWatt[MaxWavelengths + 1] = {};
    ResultEnum *thrsEval[MaxWavelengths + 1] = {};
    ResultIntArray *rangeAdcVal = nullptr;

private:
    void calculateDbmLevelWlen();
    void updateRangeAdcValues();
    void takeHead(bool startTimer);
    void releaseHead();

    QElapsedTimer storeTimer;
    qint64 cycleStart = 0;
    QElapsedTimer samplingClock;
    bool samplingOverdueReported = false;
    bool suspended = false;
    int settleCounter = 0;
};

#endif
