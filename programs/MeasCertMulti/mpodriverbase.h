#ifndef MPODRIVERBASE_H
#define MPODRIVERBASE_H

#include "devicenode.h"
#include "hwdriverinterface.h"
#include "mpomcuinterface.h"
#include "mponoderequests.h"

#include <QHash>
#include <QVector>

#include <functional>

// The calibration block the receiver-side drivers hand from the device data to the MCU: ADC
// minimum, ADC maximum, then the offsets of the four ranges of fibers 1 to 12.
struct calibrationParams_t
{
    qint32 words[50] = {};
};

// What every MPO program's hardware driver does the same way: the MPO driver node
// (/dev/mtv410_drv: initialisation, standby, the hardware holder shared by the MPO programs, the
// status word, the I2C parts of the optics board), the MPO MCU link with its queue, setup writes
// through a table of handlers, MCU answers relayed as value lists, and giving the MCU port up and
// taking it back when another MPO program holds the hardware.
class MpoDriverBase : public HWDriverInterface
{
    Q_OBJECT
public:
    static QString nodePath() { return QStringLiteral("/dev/mtv410_drv"); }

    // Which requests the operation-point and output-power values go through: a driver with
    // stored values writes sources 1 and 2 to the parts' stored values and -1, -2 to their running
    // values; a running-only driver writes and reads the running values of sources 1 and 2.
    enum SourceValues { StoredAndRunning, RunningOnly };

    ~MpoDriverBase() override;

    bool updateSettings(QString message) override;
    QList<QVariant> getRawResult(QString name) override;
    void setDeviceData() override {}

    bool isNodeOpen() const { return m_node.isOpen(); }
    // While set, a resume from standby does not look at the hardware holder (a program that
    // has the MPO hardware to itself, or one that has not finished its start-up).
    void setSingleAppMode(bool on) { m_singleAppMode = on; }
    bool hardwareAccess() const { return m_hwAccessAllowed; }

    // The driver node's parts.
    void setComparatorThreshold(int value);
    void writePcf8574(int value);
    int readPcf8574();
    int readDriverStatus();
    void setOperationPoint(int value, int source);
    void setOutputPower(unsigned value, int source);
    int getOperationPoint(int source);
    int getOutputPower(int source);
    QString getActiveApp();
    void setActiveApp(const QString &appId);

    // Hardware access off and the MCU line closed; false while the MCU is busy: the line is then
    // closed once the MCU is idle (at most IdleWaitLimitMs later), unless resumed meanwhile.
    bool suspendMcuCommunication();
    bool resumeMcuCommunication();
    // The MCU line could not be opened because another program still holds it.
    bool mcuLineHeldElsewhere() const { return m_mcu && m_mcu->isLineHeldElsewhere(); }
    static constexpr int IdleWaitLimitMs = 10000;
    QString processMcuTestCommand(const QString &command);
    QString getMcuTestResponse() const;
    void hwPrepareToStandby();
    bool hwResumeFromStandby();

    MpoMcuInterface *mcu() const { return m_mcu; }
    // The header of the command whose answer atomicResultAvailable() carries now (also when it
    // carries "NACK"): which request a refusal or a lost answer belongs to.
    QString lastAnswerHeader() const { return m_lastAnswerHeader; }
    // Takes a request that has not gone out yet back from the MCU link's queue.
    bool dropQueuedCommand(int command, const QVector<int> &parameters, uchar object);

signals:
    void atomicResultAvailable(QList<QVariant> result);
    void triggerCommandFinished(QString header);

public slots:
    void suspendForRst() {}
    void evaluateAtomicCommandResponse(QString response);

protected:
    // `className` names the driver in its log lines; `mcuAppId` and `side` are what the MCU link is
    // created with.
    MpoDriverBase(const QString &name, const QString &className, const QString &mcuAppId,
                  MpoMcuInterface::mpoMcuInterfaceType_t side, SourceValues values);

    // Request 1, the port as 0x20, the MCU link created, connected and (unless told otherwise)
    // opened.
    void initMpoHardware(bool openPort = true);
    // A driver that starts without hardware access (it is allowed once the MCU port is taken).
    void setHardwareAccess(bool allowed) { m_hwAccessAllowed = allowed; }
    void addSetupFunction(const QString &setup, std::function<bool(const QString &)> handler);
    // Logs the two handler tables (at the end of the derived constructor).
    void logFunctionTables() const;
    // Read-modify-write of the PCF8574 port: the bits of `mask` set or cleared.
    void setPortBits(int mask, bool on);
    void orStatusWord(int bits);
    // End of use of the node (request 2), as the receiver-side drivers send it before closing.
    void releaseNode() { request(MpoNodeRequests::Release); }
    bool send(int command, const QVector<int> &parameters, uchar object);
    // The receiver side's calibration transfer: ADC limits, the range offsets of each fiber, the
    // start-up switches and, when `initialise`, the MCU initialisation (17 commands, queued in order).
    void sendCalibration(const calibrationParams_t &block, bool initialise);

    QString m_className;
    QString m_appId;
    // Log setups without a handler (the receiver does, the sources answer true silently).
    bool m_logUnknownSetups = false;

    bool request(unsigned long code, void *arg = nullptr);
    int readInt(unsigned long code);
    void writeInt(unsigned long code, int value);

private:
    QHash<QString, std::function<bool(const QString &)>> HWDriverSetupFunctions;
    QHash<QString, std::function<QList<QVariant>()>> HWDriverResultFunctions;
    DeviceNode m_node;
    QVector<int> m_mcuParams;
    bool m_singleAppMode = true;
    bool m_hwAccessAllowed = true;
    // Counts the resumes: a deferred close of the line is called off by the one after it.
    quint32 m_resumes = 0;
    void closeMcuLineWhenIdle(quint32 resumes, int waitedMs);
    QString m_mcuAppId;
    MpoMcuInterface::mpoMcuInterfaceType_t m_side;
    SourceValues m_values;
    MpoMcuInterface *m_mcu = nullptr;
    QString m_lastAnswerHeader;
};

#endif
