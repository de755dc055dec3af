#ifndef HWDRIVERINTERFACEREVO1MFR_H
#define HWDRIVERINTERFACEREVO1MFR_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QVector>

class FiberCommInterface;
class MpoMcuInterface;

// The calibration block handed from the device data to the MCU: ADC minimum, ADC maximum, then
// the offsets of the four ranges of fibers 1 to 12.
struct calibrationParams_t
{
    qint32 words[50] = {};
};

// The hardware driver of the MPO Tier 1 receiver: the MPO driver node (initialisation, standby,
// the hardware holder shared by the MPO programs, the status word, the I2C parts of the optics
// board), the MPO MCU through its serial link, and the fiber link to the partner instrument with
// its receive-enable bit.
class HWDriverInterfaceRevo1Mfr : public HWDriverInterface
{
    Q_OBJECT
public:
    static QString nodePath() { return QStringLiteral("/dev/mtv410_drv"); }

    explicit HWDriverInterfaceRevo1Mfr(const QString &name);
    ~HWDriverInterfaceRevo1Mfr() override;

    bool updateSettings(QString message) override;
    QList<QVariant> getRawResult(QString name) override;
    void setDeviceData() override {}

    void initHardware();
    bool isNodeOpen() const { return m_node.isOpen(); }
    void clearInitPending() { m_initPending = false; }
    bool hardwareAccess() const { return m_hardwareAccess; }

    void setCalibrationParams(const calibrationParams_t &block) { m_calibration = block; }
    const calibrationParams_t &calibrationParams() const { return m_calibration; }
    void transferCalibrationDataToMcu(bool initialise);

    // I2C parts of the optics board.
    void writeDac7571(int value);
    void writePcf8574(int value);
    int readPcf8574();
    void setPcf8574Bit0(bool on);
    void setFiberCommLineEnabled(bool on);
    bool selectLaserLedSource1(int selection);
    int getOutputPower(int source);
    int getOperationPoint(int source);
    void setOperationPoint(int value, int source);
    void setOutputPower(unsigned value, int source);

    // The hardware holder and the status word shared by the MPO programs.
    QString getActiveApp();
    void setActiveApp(const QString &appId);
    void setHardwareReady();
    int readDriverStatus();

    void setAdapterCableType(const QString &type);
    void setModulationFrequency(double hz);
    void observeLengthMeasurement(unsigned delayTicks);
    void setMcuSwitches(bool a, bool b, bool c);
    QString processMcuTestCommand(const QString &command);
    QString getMcuTestResponse() const;
    bool suspendMcuCommunication();
    bool resumeMcuCommunication();

    // MCU command senders.
    void readMcuTemperature();
    void requestMcuSuspend();
    void sendChannelFreeTrigger(uchar fiber);
    void sendChannelResultTrigger(uchar object);
    void requestChannelFreeResults();
    void sendMcuCommand13(int value);
    void sendMcuCommand22();
    void sendOffsetRangeTrigger();
    void requestOffsetRangeValues();
    void sendMcuCommand28(int a, int b);

    // The fiber link to the partner.
    void openFiberCommPath(int n, bool enable);
    void enableFiberCommPath(bool on);
    void closeFiberCommPath();
    FiberCommInterface *fiberComm() const { return m_fiberComm; }
    MpoMcuInterface *mcu() const { return m_mcu; }

    void hwPrepareToStandby();
    bool hwResumeFromStandby();

signals:
    void atomicResultAvailable(QList<QVariant> result);
    void triggerCommandFinished(QString header);

public slots:
    void suspendForRst() {}
    void evaluateAtomicCommandResponse(QString response);

private:
    typedef bool (HWDriverInterfaceRevo1Mfr::*SetupFunction)(QString value);
    typedef QList<QVariant> (HWDriverInterfaceRevo1Mfr::*ResultFunction)();

    bool request(unsigned long code, void *arg = nullptr);
    int readInt(unsigned long code);
    void writeInt(unsigned long code, int value);
    void send(int command, const QVector<int> &parameters, uchar object);
    bool enableBuzzerSetting(QString value) { return enableBuzzer(value); }

    QHash<QString, SetupFunction> HWDriverSetupFunctions;
    QHash<QString, ResultFunction> HWDriverResultFunctions;
    DeviceNode m_node;
    bool m_initPending = true;
    bool m_hardwareAccess = true;
    QVector<int> m_parameters;
    calibrationParams_t m_calibration;
    QString m_appId;
    MpoMcuInterface *m_mcu = nullptr;
    FiberCommInterface *m_fiberComm = nullptr;
};

#endif
