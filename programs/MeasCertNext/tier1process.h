#ifndef TIER1PROCESS_H
#define TIER1PROCESS_H

#include "measfibercomapp.h"

#include <QString>

class HWDriverInterfaceRevo1;
class ResultFiberLength;
class SetupBool;
class SetupBoolMeasStat;
class SetupCableList;
class SetupEnum;
class SetupMapItem;
class SetupString;
class TestSetupConfigMapMap;

// The part of the process object that both Tier 1 programs (MeasCertNext and MeasCert) share:
// the storing guard, the partner's SAVE, the fiber-link path around the optics, the keep-alive
// answers, the state-machine texts and four remote-command handlers. The program supplies the
// optics steps (multiplexer, the laser that carries the link, the receiver settings), the
// auto-test request text of its keep-alive answers and the writer of its result files.
class Tier1Process : public MeasFiberComApp
{
    Q_OBJECT

public:
    // Delay before PrepareMeasIdle hands over to MeasIdle.
    static constexpr int PrepareMeasIdleMs = 450;

    explicit Tier1Process(QString appId);
    ~Tier1Process() override;

    // Names of the state machine's error codes and supervision timeout kinds.
    static QString qsmErrorName(int code);
    static QString qsmTimeoutName(int kind);

    // Arms storing for the next updateResultsFinished(); false while a store is running.
    bool prepareDataStoring() override;
    // The partner's "SAVE" on the Local unit: an immediate store of the pair's test.
    bool processSaveMessage();
    bool isStoringData() const { return m_storingData; }

    HWDriverInterfaceRevo1 *driver() const { return m_driver; }

    // Remote-command handlers (rows of the programs' command tables):
    // ":APP:FACT:DEF", ":CAL:DATA:ACT", ":CBL:LIST:COPY" and ":STOR:WR" (always refused: a
    // Tier 1 test is stored through the immediate store).
    static void factoryDefaultCommand();
    static void actCalibrationDataCommand();
    static void cableListCopyCommand();
    static void storeWriteCommand();

    // Optics steps of the program.
    virtual void selectLaserMux(int position) = 0;
    virtual void setSingleLaserSource(double hertz) = 0;
    // Payload of this unit's "IDLE_MSG_ACK" and "OBSERVE_MSG_ACK".
    virtual QString createATSMsg() = 0;

signals:
    void operModeChanged();
    void qsmPrepareMeasIdleDone();

public slots:
    // Writes the result files once the results are updated (connected by prepareDataStoring).
    virtual void doDataStoring() = 0;
    void PrepareMeasIdleEntered();
    void processTestSetupNameChanged(QString name);
    void sendIdleMessageAck();
    void sendObserveMessageAck();
    void openFiberComPath();
    void closeFiberComUART();
    void openFiberComUART();
    void enableFiberComTx();
    virtual void enableFiberComRx() = 0;
    void reopenFiberComPath();
    virtual void makeResultsInvalid();

    // *RST: a Remote unit goes back to its defaults and leaves the reset map; an active Local unit
    // stops its link first and resets once the state machine has stopped.
    void resetMeasApplication() override;
    void stateMachineReadyForReset();
    void rstCommandFinished();
    void updateFirmware() override;
    // Standby: an active unit stops its link and parks the optics; the setups are stored once
    // the state machine has stopped. Resume takes the optics back when they are still this
    // program's.
    void prepareToStandby() override;
    void stateMachineReadyForStandby();
    void resumeFromStandby() override;

protected:
    // Measuring with the link: the tick and the state machine, started and stopped.
    virtual void startMeasuring() = 0;
    virtual void stopMeasuring() = 0;
    // What a program does with the optics before standby and after the resume, besides the above.
    virtual void beforeStandby() {}
    virtual void afterResume() {}
    static constexpr int ResumeRetryMs = 37;

    static Tier1Process *tier1Instance();
    // Ends a store: the storing flag cleared and the result writer disconnected.
    void finishDataStoring();
    static void printStateBanner(const char *state);

    HWDriverInterfaceRevo1 *m_driver = nullptr;
    SetupCableList *m_cableList = nullptr;
    TestSetupConfigMapMap *m_testSetups = nullptr;
    bool m_storingData = false;
    // The optics belong to another application (set at deactivation, cleared at activation).
    bool m_inactive = false;
    qint64 m_standbyStart = 0;

    // Components both programs drive.
    SetupBool *m_toneEnab = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupBoolMeasStat *m_instCnct = nullptr;
    SetupBoolMeasStat *m_instCnctSwap = nullptr;
    SetupEnum *m_autoTestStat = nullptr;
    SetupEnum *m_autoTestErrCode = nullptr;
    SetupEnum *m_remDconOutpSig = nullptr;
    SetupEnum *m_lengthUnit = nullptr;
    SetupMapItem *m_refList = nullptr;
    SetupString *m_testSetupName = nullptr;
    ResultFiberLength *m_fiberLength = nullptr;
};

#endif
