#ifndef HWDRIVERINTERFACEMPOPOW_H
#define HWDRIVERINTERFACEMPOPOW_H

#include "mpodriverbase.h"

// The hardware driver of the MPO power meter (MPOPOW): the shared MPO driver node and MCU link on
// the receiver side, the calibration block, and the measurement trigger and read-out of the twelve
// fibers. It starts without hardware access and with the holder check at resume; the MCU port is
// opened when the process takes the hardware.
class HWDriverInterfaceMpoPow : public MpoDriverBase
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceMpoPow(const QString &name);
    ~HWDriverInterfaceMpoPow() override;

    void initHardware() { initMpoHardware(false); }
    void setCalibrationParams(const calibrationParams_t &block) { m_calibration = block; }
    void transferCalibrationDataToMcu() { sendCalibration(m_calibration, true); }
    void setAdapterCableType(const QString &type);
    bool isHardwareReady() { return (readDriverStatus() & 0x1) != 0; }
    int readHardwareStatus() { return readDriverStatus(); }

    bool sendMeasurementTrigger();
    bool sendChannelFreeTrigger(uchar object);
    bool requestChannelFreeResults();
    bool requestMcuSuspend();
    bool sendMcuCommand9();
    bool sendMcuCommand22();

private:
    calibrationParams_t m_calibration;
};

#endif
