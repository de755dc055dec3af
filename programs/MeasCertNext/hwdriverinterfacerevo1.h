#ifndef HWDRIVERINTERFACEREVO1_H
#define HWDRIVERINTERFACEREVO1_H

#include "kvx410drivercore.h"

#include <QHash>
#include <QVector>

class FiberCommInterface;

// The driver of the Tier 1 optics head on the shared driver core of the platform: ranges, DAC
// threshold and threshold source, laser outputs, multiplexer, modulation and DAC levels, the
// temperatures, the link receive level, the propagation delay (the kernel driver's counter on
// the first hardware variant, the MCU's averaged length measurement on the second), the
// receiver linearisation table and the fiber-link port it creates at initialisation.
class HWDriverInterfaceRevo1 : public Kvx410DriverCore
{
    Q_OBJECT

public:
    // Bit of the init word this application sets.
    static const quint32 ControlBit = 4;

    explicit HWDriverInterfaceRevo1(const QString &name);
    ~HWDriverInterfaceRevo1() override;

    struct RtimParameters
    {
        double slope = 0;
        double factor = 0;
        double exponent = 0;
        double threshold = 0;
    };

    // Offset ranges (5), ADC minimum and maximum, zero DAC, then four output-type positions, four
    // wavelength positions, four DAC minima, four DAC maxima and the number of wavelengths (17).
    void setCalibrationParameters(const QVector<int> &offsetRanges, int adcMin, int adcMax, int zeroDac,
                                  const QVector<int> &tail);
    bool sendCalibrationToMcu();
    void setRtimParameters(int range, double slope, double factor, double exponent, double threshold);
    RtimParameters getRtimParameters(int range) const;

    bool initHardware() override;
    bool isHardwareSupported();
    void setControlFlag4();

    bool startSampling();
    bool startDacThrsMeas();
    bool setRange(int range);
    int currentRange() const { return m_currentRange; }
    bool setDacThreshold(int value);
    bool setThresholdSource(int source);
    bool selectPowerMeter(int number);
    bool setFMod4Output(int on);
    bool setLaserMux(int position);
    bool setLaserOutputs(const QVector<bool> &lasers);
    bool switchLasersOff();
    bool switchLaserOff();
    bool setModulationFrequency(const QVector<bool> &lasers, double hz);
    bool setLaserDacLevels(const QVector<bool> &lasers, bool minimum);
    double getMcuTemperature();
    double getTmp75Temperature();
    bool isCommRxLevelAvailable();
    int getPropagationDelay(unsigned int samples);
    int getAveragedLengthMeasurement(unsigned int samples);

    FiberCommInterface *fiberComm() const { return m_fiberComm; }

    // Settings that wait for a sample block in flight; beyond this many a setting is refused.
    static const int MaxDeferredCommands = 64;
    int deferredCommands() const { return m_deferred.size(); }
    // Forgets the waiting settings (the optics are given up or go to standby).
    void clearDeferredCommands() { m_deferred.clear(); }
    // While the unit sleeps its lasers stay dark: a setting of the outputs that would light one
    // (from a step that was under way when standby came) switches them all off instead.
    void setStandbyDark(bool dark) { m_standbyDark = dark; }
    bool standbyDark() const { return m_standbyDark; }

public slots:
    void sendDeferredCommands();

private:
    struct DeferredCommand
    {
        McuInterface::mcuCommand_t command;
        McuInterface::mcuParamId_t encoding;
        int channel;
        QVector<int> values;
    };
    QList<DeferredCommand> m_deferred;

    // Sends one command with `values`; the reply's first value, or `failure` after a NACK or a
    // failed send (each logged with `what`).
    double query(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, int channel,
                 const QVector<int> &values, const char *what, double failure);
    bool command(McuInterface::mcuCommand_t command, McuInterface::mcuParamId_t encoding, int channel,
                 const QVector<int> &values);

    QVector<int> m_offsetRanges = QVector<int>(5, 0);
    int m_adcMin = 0;
    int m_adcMax = 0;
    int m_zeroDac = 0;
    QVector<int> m_outputTypePositions = QVector<int>(4, 0);
    QVector<int> m_wavelengthPositions = QVector<int>(4, 0);
    QVector<int> m_dacMin = QVector<int>(4, 0);
    QVector<int> m_dacMax = QVector<int>(4, 0);
    int m_wavelengthCount = 0;
    QHash<int, RtimParameters> m_rtim;
    int m_currentRange = -1;
    bool m_standbyDark = false;
    FiberCommInterface *m_fiberComm = nullptr;
};

#endif
