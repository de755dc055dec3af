#ifndef HWDRIVERINTERFACELOSS_H
#define HWDRIVERINTERFACELOSS_H

#include "kvx410drivercore.h"

// The loss meter's driver: starts the loss measurement sequence and the auto-zero measurement,
// reads the auto-zero value and the MCU temperature, transfers the calibration of the power
// meter and of the built-in source to the MCU and sends the source settings again after the
// MCU link was given up. No setup change needs the hardware directly.
class HWDriverInterfaceLoss : public Kvx410DriverCore
{
    Q_OBJECT

public:
    static constexpr quint32 ControlBit = 4;

    explicit HWDriverInterfaceLoss(const QString &name);

    void setCalibrationParameters(int or1, int or2, int or3, int or4, int or5, int adcMin, int adcMax, int zeroDac,
                                  QVector<int> outputBlock);
    bool sendCalibrationToMcu();
    bool recoverMcuSettings();
    bool initLaser(int serialActiveTime, const QBitArray &selection, bool sourceOn);
    bool switchLaser(bool on);
    bool startLossMeasSequence();
    bool startAutoZeroMeas();
    int readAutoZero();

    QVector<int> calValues() const { return m_calValues; }
    QVector<int> outputBlock() const { return m_outputBlock; }
    int laserState() const { return m_laserState; }
    int serialActiveTime() const { return m_serialActiveTime; }

private:
    bool send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, const QVector<int> &values,
              int channel = 1);
    // Commands 15 and 14 for every source wavelength (at most the four channels of the source).
    void sendLaserOutputs();

    int m_serialActiveTime = 0;
    int m_laserState = 'A';
    QVector<int> m_calValues = QVector<int>(8, 0);
    QVector<int> m_outputBlock = QVector<int>(17, 0);
};

#endif
