#ifndef HWDRIVERINTERFACEBBPOWFULL_H
#define HWDRIVERINTERFACEBBPOWFULL_H

#include "kvx410drivercore.h"

// The broadband power meter's driver on the platform's optics: range, range parts, zero DAC and
// offset correction from the settings, sampling and auto zero, the calibration sequence, the
// temperature and auto-zero readings, the power-meter selection of the second hardware variant
// and raw command lines of the test mode.
class HWDriverInterfaceBbpowFull : public Kvx410DriverCore
{
    Q_OBJECT

public:
    static constexpr quint32 ControlBit = 2;
    // The longest raw command line: the MCU's lines are far shorter.
    static constexpr int MaxRawCommandLength = 1024;

    explicit HWDriverInterfaceBbpowFull(const QString &name);

    bool startSampling();
    bool startAutoZeroMeas();
    void selectWattage(int number);
    void selectPowerMeter(int number) { selectWattage(number); }
    void setBelowAutoLambdaLimit(bool below);
    void setCalibrationParameters(int or1, int or2, int or3, int or4, int or5, int adcMin, int adcMax, int zeroDac);
    void sendCalibrationToMcu();
    double getTmp75Temperature();
    int readAutoZero();
    void recoverMcuSettings();
    // One raw command line for the MCU; false for an empty or overlong line, one with control characters
    // (a line end inside it would send a second command), when the MCU link is not held or
    // while a command waits for its answer.
    bool sendCmdString(const QString &command, QString &reply, int timeoutMs);
    // The second hardware variant reads its own init commands.
    bool initHardware() override;

    bool autoRanging() const { return m_autoRanging; }
    QVector<int> calibrationParameters() const { return m_calValues; }

private:
    bool send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, const QVector<int> &values);
    bool setRangeAuto(const QString &value);
    bool setRangeValue(const QString &value);
    bool setRangeParts(const QString &value);
    bool setZeroDac(const QString &value);
    bool setOffsetCorrection(const QString &value);
    // An integer setting that reaches the MCU only while automatic ranging is off.
    bool sendManualValue(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding,
                         const QString &value);

    bool m_autoRanging = true;
    QVector<int> m_calValues = QVector<int>(8, 0);
};

#endif
