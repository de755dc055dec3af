#ifndef MEASPONCOMMON_H
#define MEASPONCOMMON_H

#include "headmeterapp.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVector>

class DevDataMgrPon;
class MeterHandOver;
class HWDriverInterfacePon;
class ResultDouble;
class ResultEnum;
class ResultIntArray;
class ResultPower;
class SetupBool;
class SetupBoolMeasStat;
class SetupDouble;
class SetupEnum;
class SetupMapItem;
class SetupString;

// What the two PON measurement processes (PONCUST and PON) share: the PON head's driver and
// device data, the power conversion, the hand-over of the head through the meter hardware group
// and the driver's holder name, the tick with its results, the threshold evaluation and
// correction, the reference command, standby and resume, the threshold-set file writer and the
// result files (one per wavelength). Each process class adds its settings and threshold sets.
class MeasPonCommon : public HeadMeterApp
{
    Q_OBJECT

public:
    // Floor of the start-up measurement interval.
    static constexpr int minMeasIntervalMs = 520;

    MeasPonCommon(QString appId, QString className, QString appDirName);
    ~MeasPonCommon() override;

    void initApp() override;
    void updateResults() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;

    // The evaluation rule (ponThresholdVerdict): 0 "OVER", 1 "PASS", 2 "WARN", 3 "FAIL" of a
    // power in dBm against the over, pass and warn thresholds.
    static int getThrsEvaluation(double power, double over, double pass, double warn);
    int getThrsEvaluation(double power, SetupDouble *over, SetupDouble *pass, SetupDouble *warn);
    // Power in dBm of one reading: gain offset + 10 log10(ADC value) - wavelength correction
    // (+ splitter compensation); an ADC value below 1 counts as 1 (ponLevelDbm).
    static double convertToDbm(double gainOffset, int adcValue, double acf, bool splitCompensation,
                               double splitCompensationDb);
    // Number of gain ranges of a wavelength.
    static int rangeCount(int wavelength) { return wavelength == 1 ? 4 : 3; }
    // The device-data wavelength count as the process uses it: 0 counts as 3, anything else
    // outside 2..3 is held to it.
    static int effectiveWavelengthCount(int wlNumb);

    bool isHardwareOwner();
    void correctThrshold(QString path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn);
    bool writeThrsSetFile(QString thrsSetName);
    // The header verdict [value, text, status, time stamp] of the file of wavelength n.
    QVariantList storedVerdict(int n) const;
    bool writeResultFile(int n, QString fileName);

    void calculateDbmWlen1() { calculateDbm(1); }
    void calculateDbmWlen2() { calculateDbm(2); }
    void calculateDbmWlen3() { calculateDbm(3); }
    void distributePowerWlen1() { distributePower(1); }
    void distributePowerWlen2() { distributePower(2); }
    void distributePowerWlen3() { distributePower(3); }
    void updateThrsEvalWlen1() { updateThrsEval(1); }
    void updateThrsEvalWlen2() { updateThrsEval(2); }
    void updateThrsEvalWlen3() { updateThrsEval(3); }
    void updateRangeAdcValues();

    // Command handlers shared by both tables.
    static void calDataAct();
    static void sensAbsToRef();

    static MeasPonCommon *instance;
    static int wavelengthCount;

    HWDriverInterfacePon *driver() const { return hwDriver; }
    QString thresholdDirectory() const;
    QString thresholdFilePath(const QString &setName) const;

public slots:
    QString getGeneralInfo() override;
    void evaluateThresholdsWlen1(SetupComponent *component);
    void evaluateThresholdsWlen2(SetupComponent *component);
    void evaluateThresholdsWlen3(SetupComponent *component);
    void doDataStoring() override;
    virtual void sensThrsLoad(QString thrsSetName) = 0;
    void recalculateResults();
    void visibleAppHasChanged(QString appId);
    void actDeactMeasurement();

protected:
    // Hooks of the two processes.
    virtual void afterSetupsRestored() {}
    virtual bool thresholdsInvalid(int) const { return false; }
    virtual bool warnsOnLongTick() const { return false; }
    virtual QString measIntervalLogLine() const;
    virtual QString thrsFileComment() const = 0;
    // Rows between "/SENS_WLEN" and "/SENS_THRS_NAME" of a result file.
    virtual void writeSelectionRows(QTextStream &) {}
    virtual void takeSelectionSnapshot() {}

    // Creation helpers for the settings of both processes.
    void createDevDataMirrors();
    void createRangeSettings();
    void createReferencesAndThresholds(bool thresholdsSaved);
    void createWavelengthSettings();
    void connectThresholdCorrection();

    // The head is this process's again (after the hand-over's wait or at once).
    void takeHolder();
    void releaseHolder();
    void pushHardwareSettings();
    QString headHolder() override;
    void headToStandby() override;
    void headFromStandby() override;

    void calculateDbm(int n);
    void distributePower(int n);
    void updateThrsEval(int n);

    QString m_appDirName;
    HWDriverInterfacePon *hwDriver = nullptr;
    DevDataMgrPon *devDataMgr = nullptr;
    double acf[3] = {0, 0, 0};
    double gr[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double spltIntComp[3] = {0, 0, 0};
    bool thrsCorrectionBusy = false;
    QVector<int> rangeAdcBuffer;

    // Snapshot of one storing.
    QElapsedTimer storeTimer;
    QVariantList storedDbm, storedDb, storedWatt, storedEval;
    int storedPowCompSize = 3;
    int storedEvalCompSize = 4;
    double storedRef[3] = {0, 0, 0};
    double storedOver[3] = {0, 0, 0};
    double storedPass[3] = {0, 0, 0};
    double storedWarn[3] = {0, 0, 0};
    QString storedThrsName;
    QString storedPowUnit;
    QString storedMeasMode;
    int storedWlen[3] = {0, 0, 0};

    SetupBool *splitCompStat = nullptr;
    SetupEnum *powUnit = nullptr;
    SetupEnum *measMode = nullptr;
    SetupDouble *powRef[3] = {nullptr, nullptr, nullptr};
    SetupDouble *thrsOver[3] = {nullptr, nullptr, nullptr};
    SetupDouble *thrsPass[3] = {nullptr, nullptr, nullptr};
    SetupDouble *thrsWarn[3] = {nullptr, nullptr, nullptr};
    SetupString *thrsName = nullptr;
    SetupMapItem *thrsNames = nullptr;
    MeterHandOver *m_handOver = nullptr;

    ResultDouble *powDbm[3] = {nullptr, nullptr, nullptr};
    ResultPower *pow[3] = {nullptr, nullptr, nullptr};
    ResultPower *powDb[3] = {nullptr, nullptr, nullptr};
    ResultPower *powWatt[3] = {nullptr, nullptr, nullptr};
    ResultEnum *thrsEval[3] = {nullptr, nullptr, nullptr};
    ResultIntArray *rangeAdcVal = nullptr;

    bool measDeactivated = false;
};

#endif
