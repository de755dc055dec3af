#ifndef MEASNGPON2_H
#define MEASNGPON2_H

#include "measapp.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>

class CRangeSampleThread;
class DevDataMgrNgpon2;
class HWDriverInterfaceNgpon2;
class MeterHandOver;
class ResultDouble;
class ResultEnum;
class ResultIntArray;
class ResultPower;
class SetupBool;
class SetupBoolMeasStat;
class SetupDouble;
class SetupEnum;
class SetupInt;
class SetupMapItem;
class SetupString;

// The measurement process of the application NGPON2: up to five channels of a B-PON, G-PON or
// NG-PON2 network on the five-channel meter head, each judged against a factory threshold set
// chosen by PON type, location, splitter type and vendor; the screen shows three of them through
// logical-wavelength proxies that follow the PON type.
class MeasNgpon2 : public MeasApp
{
    Q_OBJECT

public:
    static constexpr int MaxWavelengths = 5;
    // Floor of the start-up measurement interval.
    static constexpr int minMeasIntervalMs = 560;
    // A sampling request that has not returned after this long makes the results invalid.
    static constexpr int samplingLimitMs = 10000;

    explicit MeasNgpon2(QString appId);
    ~MeasNgpon2() override;

    void initApp() override;
    void updateResults() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    // The device-data wavelength count as the process uses it: 1..5, anything else 5.
    static int effectiveWavelengthCount(int wlNumb);
    // "WLENSUFFIX" of a result file: 1310 and 1535 nm give 1, 1490 and 1600 nm 2, 1550 nm 3,
    // any other 0.
    static int wavelengthSuffix(int nm);

    // Threshold sets.
    void createThresholdSettings();
    void populateThrsNamesList(QMap<QString, QVariant> &names);
    QString getThrsSetName();
    void correctThrshold(QString path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn);
    // The 48 template files below /var/tmp/templates; returns how many were made.
    int createThrsFileTemplates();
    bool writeWavelengthResultFile(int n, QString fileName);

    // Command handlers.
    static void appFactDef();
    static void calDataAct();
    static void sensAbsToRef();
    static void sensThrsRefused();
    static void usb2ThrsExport();
    static void usb2ThrsImport();
    static void createThrsSetTemplates();

    static QString settingsDirectory() { return QStringLiteral("/norv/datafs/external/NGPON2/settings"); }
    static QString factoryDirectory() { return QStringLiteral("/norv/data/factorysettings/NGPON2/ThresholdSets"); }

    static MeasNgpon2 *instance;
    static int wavelengthCount;

public slots:
    void calculateAllResults();
    QString getGeneralInfo() override;
    void evaluateThresholdsWlenX(SetupComponent *threshold);
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void doDataStoring();
    void sensThrsLoad(QString thrsSetName);
    void recalculateResults();
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();
    void updateThresholdSettings();
    void setManufacturerInhibitList(int ponType);
    void processChangedLocation(int location);
    void updateWavelengthSelection(int ponType, QString text);
    void updateNumberOfWavelength();

private:
    void calculateDbmLevelWlen();
    void evaluateThresholds();
    void updateRangeAdcValues();
    double levelFromRaw(int n, const QList<QVariant> &raw) const;
    void takeHead(bool startTimer);
    void releaseHead();
    void invalidatePowerResults();
    void assignAllProxies(int ponType);
    QString exportThresholdSets(QString &error);
    QString importThresholdSets(QString &error);

    HWDriverInterfaceNgpon2 *driver = nullptr;
    DevDataMgrNgpon2 *devDataMgr = nullptr;
    CRangeSampleThread *sampleThread = nullptr;
    double acf[MaxWavelengths + 1] = {};
    double gain[MaxWavelengths + 1][5] = {}; // [wavelength][range 1..4]
    double splt[MaxWavelengths + 1] = {};
    double levDiff41 = 0.0;
    double sub1 = 0.0;
    double levDiff34 = 0.0;
    double sub4 = 0.0;
    bool thrsCorrectionBusy = false;
    QVector<int> rangeAdcBlock;

    // Snapshot of one storing.
    QElapsedTimer storeTimer;
    int storedWlen[MaxWavelengths + 1] = {};
    QString storedThrsName, storedPowUnit, storedMeasMode, storedLctn, storedPonType, storedSpltType, storedVndr;
    double storedRef[MaxWavelengths + 1] = {};
    double storedOver[MaxWavelengths + 1] = {};
    double storedPass[MaxWavelengths + 1] = {};
    double storedWarn[MaxWavelengths + 1] = {};
    QVariantList storedDbm, storedDb, storedWatt, storedEval;
    int storedPowCompSize = 3;
    int storedEvalCompSize = 4;
    bool storingInProgress = false;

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
    SetupBoolMeasStat *measAct = nullptr;
    MeterHandOver *m_handOver = nullptr;
    SetupEnum *thrsLctn = nullptr;
    SetupEnum *thrsPonType = nullptr;
    SetupEnum *thrsSpltType = nullptr;
    SetupEnum *thrsVndr = nullptr;
    ResultDouble *powDbm[MaxWavelengths + 1] = {};
    ResultPower *pow[MaxWavelengths + 1] = {};
    ResultPower *powDb[MaxWavelengths + 1] = {};
    ResultPower *powWatt[MaxWavelengths + 1] = {};
    ResultEnum *thrsEval[MaxWavelengths + 1] = {};
    ResultIntArray *rangeAdcVal = nullptr;

    qint64 cycleStart = 0;
    QElapsedTimer samplingClock;
    bool samplingOverdueReported = false;
    bool suspended = false;
    int settleCounter = 0;
};

#endif
