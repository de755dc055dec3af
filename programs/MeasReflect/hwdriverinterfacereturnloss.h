#ifndef HWDRIVERINTERFACERETURNLOSS_H
#define HWDRIVERINTERFACERETURNLOSS_H

#include "kvx410drivercore.h"

// The return-loss meter's driver: the return-loss and zeroing sequences of the optics MCU, the
// calibration of meter and source, the laser switch, the wavelength selection and the outputs
// lit one at a time for a user calibration. No setup change reaches the hardware through the
// driver's tables; the program calls these operations itself.
class HWDriverInterfaceReturnLoss : public Kvx410DriverCore
{
    Q_OBJECT

public:
    static constexpr quint32 ControlBit = 4;

    explicit HWDriverInterfaceReturnLoss(const QString &name);

    // Offset ranges 1 to 3; offset ranges 4 and 5, ADC minimum and maximum, zero DAC; the block
    // of output types, hardware positions, DAC minima and maxima (four each) and the number of
    // source wavelengths.
    void setCalibrationParameters(int or1, int or2, int or3, const QVector<int> &group, const QVector<int> &block);
    bool sendCalibrationToMcu();
    bool initLaser(int serialModeTime, const QBitArray &selection, bool laserOn);
    bool recoverMcuSettings();
    bool switchLaser(bool on);
    bool setUserCalibMode(bool on, int wavelength);
    bool selectUserCalWavelength(int n);
    bool startReflectMeasSequence();
    bool startAutoZeroMeas();
    int readAutoZeroDac();
    int getLaserOnCount();

    int laserCommand() const { return m_laserCommand; }
    int serialModeTime() const { return m_serialModeTime; }
    int wavelengthCount() const { return m_wavelengthCount; }

private:
    bool send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, const QVector<int> &values,
              int channel = 1);
    // Commands 15 and 14 of every source wavelength's output.
    void sendOutputLevels(bool withModulation);
    // First answer value of a command that reads one number, -1 when refused or not acknowledged.
    int readNumber(McuInterface::mcuCommand_t command, int channel, bool whileInactive, const char *name);

    QVector<int> m_offsetRanges = QVector<int>(5, 0);
    int m_adcMin = 0;
    int m_adcMax = 0;
    int m_zeroDac = 0;
    QVector<int> m_outputTypes = QVector<int>(4, 0);
    QVector<int> m_hwPositions = QVector<int>(4, 0);
    QVector<int> m_dacMin = QVector<int>(4, 0);
    QVector<int> m_dacMax = QVector<int>(4, 0);
    int m_wavelengthCount = 0;
    int m_serialModeTime = 0;
    int m_laserCommand = 'A';
};

#endif
