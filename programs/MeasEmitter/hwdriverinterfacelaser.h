#ifndef HWDRIVERINTERFACELASER_H
#define HWDRIVERINTERFACELASER_H

#include "kvx410drivercore.h"

#include <QBitArray>

// The laser source's driver: output power per wavelength (as a DAC value inside the calibrated
// range of the wavelength), raw DAC and current calibration values, the laser switch, lasers on
// and off, the modulation frequency per output, the wavelength selection and the serial
// sequence; it reads the active serial wavelength and laser measurement values, starts power
// sampling and sends all source settings again after the MCU link was given up.
class HWDriverInterfaceLaser : public Kvx410DriverCore
{
    Q_OBJECT

public:
    static constexpr quint32 ControlBit = 1;

    explicit HWDriverInterfaceLaser(const QString &name);
    ~HWDriverInterfaceLaser() override;

    // DAC value of wavelength n (1..4) for a power text, from the device-data setups of the
    // wavelength; the power and the DAC value are held inside the calibrated range. False when
    // the device data is missing or a value does not convert.
    bool computeDacValue(int wavelength, const QString &powerText, int &dac);

    bool setOutputPower(int wavelength, const QString &value);
    bool setLaserEnable(const QString &value);
    bool setDacValue(int wavelength, const QString &value);
    bool setCurrentCalibration(int wavelength, const QString &value);

    void setOutputBlock(const QVector<int> &block);
    bool sendCalibrationToMcu();
    void initLaser(int serialActiveTime, const QBitArray &selection, bool sendLaserStates);
    bool switchSerialSequence(bool on);
    bool switchLaser(int laser, bool on);
    void setAutoLambdaFrequency(double frequency);
    int readActiveSerialLambda();
    void readLaserMeasurement(QVector<int> &values);
    bool correctDacValue(int wavelength, double power);
    bool startSampling();
    void recoverMcuSettings();
    bool sendCmdString(const QString &command, QString &reply, int timeoutMs);

    QVector<int> dacValues() const { return m_dacValue; }
    QVector<int> modFrequencies() const { return m_modFrequency; }
    QVector<int> outputStates() const { return m_outputState; }
    bool laserEnabled() const { return m_laserEnabled; }
    bool sequenceOn() const { return m_sequenceOn; }

private:
    bool send(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, const QVector<int> &values,
              int channel);
    bool sendAcked(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, const QVector<int> &values,
                   int channel);
    QVariant deviceDataValue(const char *prefix, int wavelength) const;
    int servedOutputs() const { return qBound(0, m_outputCount, 4); }

    QVector<int> m_dacValue = QVector<int>(5, 0);     // index 1..4
    QVector<int> m_modFrequency = QVector<int>(5, 0); // index 1..4
    int m_serialActiveTime = 0;
    QVector<int> m_outputState = QVector<int>(5, 'A'); // index 1..4
    QVector<int> m_outputTypes = QVector<int>(4, 0);
    QVector<int> m_hwPositions = QVector<int>(4, 0);
    int m_outputCount = 0;
    bool m_laserEnabled = false;
    bool m_sequenceOn = false;
};

#endif
