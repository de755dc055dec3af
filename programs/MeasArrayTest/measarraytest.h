#ifndef MEASARRAYTEST_H
#define MEASARRAYTEST_H

#include "measapp.h"

#include <QVariant>
#include <QVector>

class DevDataMgrPda12Test;
class HWDriverInterfacePda12Test;
class ResultDouble;
class SetupBoolMeasStat;
class SetupString;
class QTimer;

// The production test of the 12-fiber photodiode array (application PDA12TEST): on request the
// MPO MCU measures the range offsets of every fiber, which land in the device data, or tests
// every photodiode, its crosstalk and the order of the fibers, judged into one result text.
// While it runs, the instrument's display-off and automatic power-off are switched off; the
// user's choices come back when it ends.
class MeasArrayTest : public MeasApp
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    static const char *const applicationId;
    static constexpr int Fibers = 12;
    // A procedure whose answers do not all arrive within this time is given up.
    static constexpr int ProcedureTimeoutMs = 60000;

    explicit MeasArrayTest(const QString &appId);
    ~MeasArrayTest() override;

    static MeasArrayTest *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override {}
    void verifyDeviceDriver() override;

    // Remote-command handlers.
    static void ExecAppFactDef();
    static void ExecMeasOffsRang();
    static void ExecQOffsRangVal();
    static void ExecFetcPdaRslt();
    static void ExecQMcuOffs();

    QString createOffsetRangeAnswer();
    void evaluatePdaTestResults();
    bool testRunning() const { return m_testRunning; }
    HWDriverInterfacePda12Test *driver() const { return m_driver; }

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void resetMeasApplication() override;
    void rstCommandFinished() {}
    void evaluateMcuResponses(QList<QVariant> response);
    void getOffsetRangeValues();
    void getPda12TestResults();
    void makeResultsInvalid();

private:
    void startOffsetRangeMeasurement();
    void startPdaTest();
    void storeOffsetRanges(const QList<QVariant> &values);
    void endProcedure();
    void abortProcedure(const QString &why);
    void switchOffPowerSaving();
    void restorePowerSaving();

    static MeasArrayTest *s_instance;
    HWDriverInterfacePda12Test *m_driver = nullptr;
    DevDataMgrPda12Test *m_devData = nullptr;
    bool m_testRunning = false;
    int m_pdaTestStatus = 64;
    QList<int> m_positionList;
    QList<int> m_testValueList;
    qint32 m_pdaThresholds[14] = {23, 360, 360, 360, 360, 360, 360, 360, 360, 360, 360, 360, 360, 3};
    QTimer *m_procedureTimer = nullptr;
    // The answers of the photodiode test were asked for and their end mark has not arrived.
    bool m_resultsRequested = false;
    // End marks of given-up tests still on their way: they close nothing.
    int m_staleEndMarks = 0;
    // The user's display-off and power-off entries of the system process, restored at the end.
    QVariant m_savedDisplayOff;
    QVariant m_savedAutoOff;

    SetupBoolMeasStat *m_offsRangBusy = nullptr;
    SetupBoolMeasStat *m_pdaTestBusy = nullptr;
    SetupString *m_pdaTestRslt = nullptr;
    ResultDouble *m_mcuTemp = nullptr;
};

#endif
