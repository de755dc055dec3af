#ifndef MPOMCUINTERFACE_H
#define MPOMCUINTERFACE_H

#include "instrmcu_export.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class MpoPlatformDriver;
class TtyPort;
class QTimer;

// The link to the MPO platform's microcontroller: a short text protocol on ttymxc1 at 921600
// baud, and the MCU's busy, status and boot lines through the platform's kernel driver. Atomic
// commands are answered when the busy line drops; trigger commands answer at once and report
// their end when the busy line drops. Commands that arrive while the MCU is busy, or while an
// atomic answer is still awaited, are queued. A line whose MCU end went away is opened again by
// the next command.
class INSTRMCU_EXPORT MpoMcuInterface : public QObject
{
    Q_OBJECT

public:
    enum mpoMcuInterfaceType_t { MPO_MCU_TX = 0, MPO_MCU_RX = 1 };

    // Command numbers 0 to 45 (see the command table in the source).
    enum mpoMcuCommand_t : int {
        MPO_SYS_T = 0, MPO_SYS_E = 1, MPO_UNUSED_2 = 2,
        MPO_P_D = 3, MPO_P_N = 4, MPO_P_P = 5, MPO_P_M = 6, MPO_P_G = 7, MPO_P_m = 8, MPO_P_F = 9,
        MPO_P_L = 10, MPO_P_V = 11, MPO_P_A = 12, MPO_P_R = 13, MPO_P_E = 14, MPO_P_a = 15, MPO_P_O = 16,
        MPO_P_T = 17, MPO_P_B = 18, MPO_P_W = 19, MPO_P_w = 20, MPO_P_J = 21, MPO_P_S = 22, MPO_P_K = 23,
        MPO_P_k = 24, MPO_P_C = 25, MPO_P_r = 26, MPO_P_c = 27, MPO_P_Z = 28, MPO_P_Y = 29, MPO_P_H = 30,
        MPO_L_A = 31, MPO_L_X = 32, MPO_L_G = 33, MPO_L_S = 34, MPO_L_C = 35, MPO_L_L = 36, MPO_L_R = 37,
        MPO_G_W = 38, MPO_G_R = 39, MPO_G_E = 40, MPO_G_M = 41, MPO_G_T = 42, MPO_G_t = 43,
        MPO_P_Q = 44, MPO_P_q = 45
    };

    struct mpoMcuCommanddStruct_t
    {
        mpoMcuCommand_t command;
        QVector<int> params;
        uchar objectId;
    };

    MpoMcuInterface(QString deviceDriver, QString applicationId, mpoMcuInterfaceType_t type);
    ~MpoMcuInterface() override;

    bool openMcuPort();
    void closeMcuPort();
    bool isMcuPortOpen() const;
    // The last open failed because another program holds the line.
    bool isLineHeldElsewhere() const;
    void prepareToStandby();
    bool resumeFromStandby();

    bool isBusyLineActive();
    bool isMcuBusy();
    int readMcuStatusLines();
    void sendBreak();

    bool sendCommand(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId);
    bool isAtomicCommand(mpoMcuCommand_t command) const;
    void addCommandToQueue(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId);
    void processQueuedCommand();
    // Takes one queued command of these arguments out of the queue (a request given up before it
    // went out); false when none waits.
    bool removeQueuedCommand(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId);
    bool processResponse();
    void convertCommand(QString &command);
    void convertResultVector();
    QString processTestCommand(QString command);

    // Firmware check at construction.
    QString getSwVersion();
    bool updateMcuFirmware();

    int queuedCommandCount() const { return m_cmdQueue.size(); }
    QString cmdHeader() const { return m_cmdHeader; }
    QString mcuSwVersion() const { return m_mcuSwVersion; }
    int driverHandle() const { return m_driverHandle; }

    static QString statusFileName() { return QStringLiteral("/var/tmp/mtv410McuStat.txt"); }
    static QString firmwareDirectory() { return QStringLiteral("/norv/firmware/"); }
    static QString serialDevice() { return QStringLiteral("/dev/ttymxc1"); }
    static constexpr int BusyLinePollMs = 3;
    static constexpr int LineRetryMs = 10;
    // Upper bounds of the waits on the MCU (the busy line, a missing response line).
    static constexpr int DefaultBusyLineTimeoutMs = 10000;
    static constexpr int MaxLineRetries = 200;

public slots:
    void readTestCommandResponse();
    void observeBusyLine();

signals:
    // The line was opened again after its MCU end had gone away: the MCU may have started afresh.
    void lineRestored();
    // The line's MCU end went away while no answer was awaited over it (between commands, or while a
    // trigger command ran): the line is closed, the queued commands and the running trigger are
    // dropped (its end is not reported). An atomic command under way ends as an unanswered one.
    void lineDropped();
    void atomicCommandFinished(QString header);
    void triggerCommandFinished(QString header);
    void commandQueueIsEmpty();

private:
    QByteArray readAvailable();
    bool canReadLine() const;
    void writeStatusFile(const QString &applicationId);
    // Writes one command to the MCU and follows it (the part of sendCommand after the queue).
    bool transmit(mpoMcuCommand_t command, const QVector<int> &params, uchar objectId);
    // Opens again a line that failed; one closed by closeMcuPort() stays closed.
    bool ensurePortOpen();
    // The line reported that its other end is gone (it is closed then).
    bool lineLost();
    void finishInFlight(bool timedOut);
    // A read or write error reported by the port outside a command: the line is looked at once the
    // current call is over, and dropped when its other end has hung up.
    void portError(int error);
    bool lineHungUp() const;
    // Arriving bytes are taken in (and a hang-up found) as they come again.
    void resumeLineReading();
    void dropLostLine();
    void closeLostLine();
    // Commands queued behind none of this link's (the MCU still busy with one the link gave up,
    // as a standby does): no end of a command sends them, so the busy line is watched until it
    // drops, and then they go out.
    void watchForFreeLine();
    void sendQueueWhenFree();

    TtyPort *m_mcuPort = nullptr;

public:
    QVector<int> m_resultVector;
    bool m_ackReceived = false;

private:
    int m_driverHandle = -1;
    QString m_deviceDriver;
    QString m_mcuSwVersion;
    QString m_firmwareFilePrefix;
    QHash<int, QString> m_commandTable;
    QTimer *m_busyLineTimer = nullptr;
    QTimer *m_freeLineTimer = nullptr;
    QElapsedTimer m_freeLineWaited;
    QChar m_cmdTypeId;
    QString m_cmdHeader;
    QList<mpoMcuCommanddStruct_t> m_cmdQueue;

public:
    QString m_testCmdResponse;
    // 1 while a crossed adapter cable is in use: fibers 5 and 9 trade places in the commands
    // addressed to one fiber and in the answers that carry values per fiber.
    void setAdapterCableCrossed(int crossed) { m_conversionMode = crossed ? 1 : 0; }
    int adapterCableCrossed() const { return m_conversionMode; }
    // How long a command may keep the busy line active before it is given up.
    int m_busyLineTimeoutMs = DefaultBusyLineTimeoutMs;

private:
    int m_conversionMode = 0;
    std::unique_ptr<MpoPlatformDriver> m_driver;
    QElapsedTimer m_inFlight;
    // An atomic command went out and its answer has not been handed on yet.
    bool m_answerAwaited = false;
    // A command went out and is followed on the busy line.
    bool m_watching = false;
    // Counts the lines closed because their MCU end went away.
    quint32 m_lineGeneration = 0;
    // Closed by closeMcuPort() (or never opened): commands do not open the line again.
    bool m_portClosedByCaller = true;
    int m_lineRetries = 0;
    int m_testLineRetries = 0;
};

#endif
