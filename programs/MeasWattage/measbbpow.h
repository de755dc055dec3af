#ifndef MEASBBPOW_H
#define MEASBBPOW_H

#include "componentsfwd.h"
#include "headmeterapp.h"

#include <QMap>
#include <QVariantList>
#include <QVector>

class DevDataMgrBbPow;
class HWDriverInterfaceBbPow;
class MeterHandOver;

// The broadband power meter (application BBPOW): turns the head's range and ADC reading into
// dBm, dB and watts, evaluates the pass threshold, decodes the modulation tone into a tone or a
// source wavelength, keeps a reference and a threshold per wavelength, hands the meter head over
// with the other meters of its group and stores ".pow" result files.
class MeasBbPow : public HeadMeterApp
{
    Q_OBJECT

public:
    // Frequencies that lie this close (Hz) to a table entry match it.
    static constexpr int toneTolerance = 19;
    // Fallback measurement interval and its accepted range (ms).
    static constexpr int defaultIntervalMs = 350;
    static constexpr int minIntervalMs = 250;
    static constexpr int maxIntervalMs = 1000;

    explicit MeasBbPow(QString appId);
    ~MeasBbPow() override;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    void createStorageHideComponents() override;

    // The table entry (frequency) a detected tone matches, or -1: the first entry above it (the
    // last one when none is), else the entry before that, each within toneTolerance.
    static int matchTone(const QMap<int, int> &table, int frequency);
    static QMap<int, int> toneTable();
    // An interval the timer may run at: 250..1000 ms, else the fallback.
    static bool intervalAccepted(int ms) { return ms >= minIntervalMs && ms <= maxIntervalMs; }

    // Command handlers.
    static void ExecAppFactDef();
    static void ExecCalDataAct();
    static void ExecSensAbsToRef();
    static void checkedStoreWrite();
    static void checkedStoreImmediate();

    static MeasBbPow *instance;

signals:
    void autoWavelengthResultChanged();
    // One prepared storing has ended; `written`: the result file is complete.
    void storingFinished(bool written);

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void calculateAcfValue(int wavelength);
    void doDataStoring() override;
    void recalculateResults();
    void actualWavelengthChanged(int wlen);
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void updateRefTable(double value);
    void updateLmtTable(double value);
    void updatePowRef();
    void updatePowLmt();
    void updateActualWavelength();
    void setAutoLambdaMode(bool enable);
    void checkForRemovedItems();

protected:
    QString headHolder() override;
    void headToStandby() override;
    void headFromStandby() override;

private:
    bool updatePowerDbm();
    void evaluateTone();
    void evaluateThreshold();
    void updateAdcValues();
    void takeHolder();
    void pushHardwareSettings();
    void releaseHolder();
    bool isHardwareAccessAllowed();
    bool writeResultFile(const QString &path);
    static void awaitStoring();
    double devDataDouble(const QString &path, double zeroDefault);

    HWDriverInterfaceBbPow *driver = nullptr;
    DevDataMgrBbPow *devDataMgr = nullptr;
    double acfValue = 0.0;
    double rangeGain[5] = {0, 0, 0, 0, 0}; // index 1..4
    // The least ADC value the head reads (device data adcMin, at least 1): its dark floor.
    int adcFloor = 1;
    double powValMax = 13.0;
    double powValMin = -50.0;
    double pMinALambda = -40.0;
    QVector<int> adcValues;
    QVector<int> calWavelengths;

    // Snapshot of one storing.
    struct Snapshot
    {
        int wavelength = 0;
        bool detected = false;
        bool autoLambda = false;
        QString unit, mode;
        double threshold = 0, reference = 0;
        QVariantList dbm, db, watt, eval;
        QString tone;
    } stored;

    SetupBool *autoLmbd = nullptr;
    SetupEnum *powUnit = nullptr;
    SetupEnum *measMode = nullptr;
    SetupInt *sensWlen = nullptr;
    SetupInt *sensWlenUser = nullptr;
    SetupDouble *powRef = nullptr;
    SetupDouble *thrsPass = nullptr;
    SetupBoolMeasStat *autoLmbdDtct = nullptr;
    SetupBoolMeasStat *showInpSymb = nullptr;
    SetupBoolMeasStat *evalEnab = nullptr;
    SetupWlenMap *wlenTbl = nullptr;
    SetupChildMap *wlenTblRef = nullptr;
    SetupChildMap *wlenTblLmt = nullptr;
    SetupChildMap *wlenTblShow = nullptr;
    MeterHandOver *m_handOver = nullptr;

    ResultDouble *powDbm = nullptr;
    ResultPower *pow = nullptr;
    ResultInt *wlenAuto = nullptr;
    ResultPower *powDb = nullptr;
    ResultPower *powWatt = nullptr;
    ResultEnum *thrsEval = nullptr;
    ResultInt *tone = nullptr;
    ResultIntArray *rangAdcVal = nullptr;

    int wlMin = 0;
    int wlMax = 0;
    QMap<int, int> toneWavelengthMap;
    bool hwReleased = false;
};

#endif
