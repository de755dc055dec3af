#ifndef KVX410DRIVERCORE_H
#define KVX410DRIVERCORE_H

#include "hwdriverinterface.h"
#include "kvx410node.h"
#include "mcuinterface.h"

#include <QBitArray>
#include <QHash>

#include <functional>

// What the loss meter's and the laser source's drivers share: the optics kernel driver node,
// the MCU link, the tables from setup and result names to driver operations, the dispatch of
// setup changes, the hardware holder, suspension and recovery of the MCU link and the start-up
// with the firmware check. The hardware is shared between processes: the holder name, the MCU
// lock byte and the init word live in the kernel driver.
class Kvx410DriverCore : public HWDriverInterface
{
    Q_OBJECT

public:
    using SetupFunction = std::function<bool(const QString &value)>;
    using ResultFunction = std::function<QList<QVariant>()>;

    // `controlBit` is this driver's bit of the init word.
    Kvx410DriverCore(const QString &name, quint32 controlBit);
    ~Kvx410DriverCore() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override {}

    // Kernel driver.
    QString getActiveApplication();
    void setActiveApplication(const QString &name);
    quint32 getControlWord();
    void setControlFlag();
    void hwPrepareToStandby();
    bool hwResumeFromStandby();

    // MCU link.
    // The subclass adds its own steps (the Tier 1 head: DAC threshold, end of initialisation,
    // fiber-link port); the hand-over starts the hardware through this.
    virtual bool initHardware();
    bool getFilteredMcuSamples(QVector<int> &samples);
    double getMcuTemperature();
    void setMcuQueuing(bool on);
    bool suspendMcu();
    bool tryLockMcu();
    // Frees the MCU lock when this driver holds it.
    void releaseMcuLock();
    bool reopenMcuInterface();
    // Takes the MCU lock, trying every 20 ms (logging " Wait for MCU available" after each
    // failed try when `logWaits`); false when `timeoutMs` passed first.
    bool waitForMcuLock(int timeoutMs, bool logWaits);
    bool sendMcuCommand(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, int channel);
    bool setActiveWavelengths(const QBitArray &selection);
    bool isMcuBusy() const;
    // The MCU acknowledged the last answer (a NACK still arrives as a well-formed answer).
    bool lastAnswerAcknowledged() const { return m_mcuInterface && m_mcuInterface->m_McuAck; }
    bool isMcuQueueEmpty() const;

    // Waits for the holder name of the kernel driver to become empty (or this application's
    // own name when `ownAccepted`), polling every `pollMs`; false when `timeoutMs` passed first.
    // `stillWanted` (asked every OwnerCheckMs while another program holds it) ends the wait
    // early, with false, when it no longer holds.
    bool waitForFreeHardware(bool ownAccepted, int pollMs, int timeoutMs,
                             const std::function<bool()> &stillWanted = std::function<bool()>());
    static constexpr int OwnerCheckMs = 50;

    void setHwNotShared(bool notShared) { m_hwNotShared = notShared; }
    // Another application still held the optics when this one had to go on starting: the MCU
    // link stays closed and every command is refused until reopenMcuInterface takes the lock.
    void startWithoutMcu();
    bool hwNotShared() const { return m_hwNotShared; }
    bool mcuActive() const { return m_mcuActive; }
    QString appName() const { return m_appName; }
    int driverFd() const { return m_node.handle(); }
    QVector<int> wavelengthFlags() const { return m_wavelengthFlags; }
    QStringList setupFunctionNames() const { return HWDriverSetupFunctions.keys(); }

    // Puts out the light that a holder of the optics which is gone (killed, so it could not
    // switch its sources off) left on: with the MCU lock, and only while no other program holds
    // the optics (one that does lights what it reports), every laser and the serial sequence are
    // switched off. For the system process, which watches the lit programs. False when the
    // driver node, the MCU lock (the driver frees the lock of a process that has gone) or the
    // MCU's acknowledgement could not be had within `timeoutMs`; true also when another holder
    // has the optics by then.
    static bool putOutLeftLight(const QString &goneHolder, int timeoutMs);

    // How long reopenMcuInterface waits for the MCU lock, in ms.
    static int mcuLockTimeoutMs;
    // How long the flash tool may run, in ms.
    static constexpr int FlashTimeoutMs = 120000;

public slots:
    void suspendForRst();
    bool nextMcuQueueCommand();

signals:
    void cmdQueueEmpty();

protected:
    // Logs both tables under the class name and opens the node; the subclass calls it once its
    // setup functions are in the table.
    void finishConstruction(const char *className);
    // A firmware file name as getMcuFirmwareFilename gives it, checked before it reaches the
    // flash tool: a .hex file directly in the firmware directory, no option-like name.
    static bool isAcceptableFirmwareFile(const QString &instrumentPath);
    bool flashMcuFirmware(const QString &file);

    Kvx410Node m_node;
    QHash<QString, SetupFunction> HWDriverSetupFunctions;
    QHash<QString, ResultFunction> HWDriverResultFunctions;
    QVector<int> m_mcuParams;
    bool m_hwNotShared = true;
    bool m_mcuActive = true;
    // This driver took the MCU lock (tryLockMcu) and has not released it since.
    bool m_mcuLockHeld = false;
    QString m_appName;
    quint32 m_controlBit = 0;
    // The MCU's init commands, read when the link is created (at start and after a firmware
    // update); a hardware variant may name its own file.
    QString m_initCommandFile;
    QVector<int> m_wavelengthFlags = QVector<int>(4, 0);
};

#endif
