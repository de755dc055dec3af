#ifndef HWDRIVERINTERFACEMPOPOW_H
#define HWDRIVERINTERFACEMPOPOW_H

#include "mpodriverbase.h"

// What the drivers of the MPO power meter and the MPO polarity receiver share: the shared MPO driver
// node and MCU link on the receiver side, the calibration block, the read-out of the twelve fibers
// and the MCU suspend. They start without hardware access and with the holder check at resume; the
// MCU port is opened when the process takes the hardware.
class MpoMeterDriverBase : public MpoDriverBase
{
    Q_OBJECT
public:
    ~MpoMeterDriverBase() override;

    void initHardware() { initMpoHardware(false); }
    void setCalibrationParams(const calibrationParams_t &block) { m_calibration = block; }
    void transferCalibrationDataToMcu() { sendCalibration(m_calibration, true); }
    void setAdapterCableType(const QString &type);
    bool isHardwareReady() { return (readDriverStatus() & 0x1) != 0; }
    int readHardwareStatus() { return readDriverStatus(); }
    bool requestChannelFreeResults();
    bool requestMcuSuspend();

protected:
    MpoMeterDriverBase(const QString &name, const QString &className, const QString &mcuAppId);

private:
    calibrationParams_t m_calibration;
};

// The MPO power meter's driver (MPOPOW): measurement trigger and crosstalk steps.
class HWDriverInterfaceMpoPow : public MpoMeterDriverBase
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceMpoPow(const QString &name)
        : MpoMeterDriverBase(name, QStringLiteral("HWDriverInterfaceMpoPow"), QStringLiteral("MPOPOW"))
    {
    }
    bool sendMeasurementTrigger();
    bool sendChannelFreeTrigger(uchar object);
    bool sendMcuCommand9();
    bool sendMcuCommand22();
};

// The MPO polarity receiver's driver (MFRPOL): the polarity test and its result.
class HWDriverInterfaceMfrPol : public MpoMeterDriverBase
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceMfrPol(const QString &name)
        : MpoMeterDriverBase(name, QStringLiteral("HWDriverInterfaceMfrPol"), QStringLiteral("MFRPOL"))
    {
    }
    bool sendPolarityTrigger();
    bool requestPolarityResult();
};

#endif
