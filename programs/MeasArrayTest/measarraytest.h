#ifndef MEASARRAYTEST_H
#define MEASARRAYTEST_H

#include "measapp.h"

#include <QElapsedTimer>
#include <QPair>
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

public:
    static const char *const applicationId;
    static constexpr int Fibers = 12;
    // A procedure whose answers do not all arrive within this time is given up.
    static constexpr int ProcedureTimeoutMs = 60000;

    // A request of a procedure to the MCU: command, parameters, object and the header of its
    // answer.
    struct Request
    {
        int command;
        QVector<int> params;
        uchar object;
        QString header;
    };
    // How long the answer of a request of a given-up procedure is looked out for.
    static constexpr int LeftoverMs = 15000;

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

    // The two requests, from the commands and the flags' bus writes alike.
    bool requestOffsetRanges();
    bool requestPdaTest();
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

private slots:
    void triggerFinished(QString header);

private:
    enum Procedure { NoProcedure, OffsetRange, PdaTest };
    void startProcedure(Procedure procedure);
    // The running procedure waits for the answers of `requests` (after those it waits for);
    // `sent` false with the MCU's line closed gives the procedure up at once.
    void expect(const QVector<Request> &requests, bool sent);
    // An answer to a request of a given-up procedure: dropped (true).
    bool takeLeftover(const QString &header);
    void releaseRequests();
    void mcuLineDropped();
    void mcuLineRestored();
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
    Procedure m_procedure = NoProcedure;
    // What the running procedure waits for, in order.
    QVector<Request> m_expected;
    // Headers of requests of given-up procedures whose answers are still on their way, with the
    // time they were given up.
    QList<QPair<QString, qint64>> m_leftovers;
    QElapsedTimer m_clock;
    // The user's display-off and power-off entries of the system process, restored at the end.
    QVariant m_savedDisplayOff;
    QVariant m_savedAutoOff;

    SetupBoolMeasStat *m_offsRangBusy = nullptr;
    SetupBoolMeasStat *m_pdaTestBusy = nullptr;
    SetupString *m_pdaTestRslt = nullptr;
    ResultDouble *m_mcuTemp = nullptr;
};

#endif
