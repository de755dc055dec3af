#ifndef HWDRIVERINTERFACEREVO1MFR_H
#define HWDRIVERINTERFACEREVO1MFR_H

#include "mpodriverbase.h"

class FiberCommInterface;

// The hardware driver of the MPO Tier 1 receiver: the shared MPO driver node and MCU link (receiver
// side), the receiver's MCU commands and calibration block, and the fiber link to the partner
// instrument with its receive-enable bit.
class HWDriverInterfaceRevo1Mfr : public MpoDriverBase
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceRevo1Mfr(const QString &name);
    ~HWDriverInterfaceRevo1Mfr() override;

    void initHardware();
    // The process has registered the driver: from now on a resume checks the hardware holder.
    void clearInitPending() { setSingleAppMode(false); }

    void setCalibrationParams(const calibrationParams_t &block) { m_calibration = block; }
    const calibrationParams_t &calibrationParams() const { return m_calibration; }
    void transferCalibrationDataToMcu(bool initialise) { sendCalibration(m_calibration, initialise); }

    void writeDac7571(int value) { setComparatorThreshold(value); }
    void setPcf8574Bit0(bool on) { setPortBits(0x01, on); }
    void setFiberCommLineEnabled(bool on) { setPortBits(0x40, on); }
    bool selectLaserLedSource1(int selection);
    void setHardwareReady() { orStatusWord(0x1); }

    void setAdapterCableType(const QString &type);
    void setModulationFrequency(double hz);
    void observeLengthMeasurement(unsigned delayTicks);
    void setMcuSwitches(bool a, bool b, bool c);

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

private:
    calibrationParams_t m_calibration;
    FiberCommInterface *m_fiberComm = nullptr;
};

#endif
