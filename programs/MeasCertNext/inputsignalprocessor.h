#ifndef INPUTSIGNALPROCESSOR_H
#define INPUTSIGNALPROCESSOR_H

#include <QMap>
#include <QVector>

class FFTAnalyzer;
class ResultDouble;
class SetupBool;

// Turns raw readings of the optical power-meter input into dBm. The driver leaves them in one
// shared sample vector: either a 258-word block (range, second word, 256 ADC samples) that is
// analysed with the FFT for total power, modulation tone and auto-lambda tone lines, or a list
// of (status, range, ADC value) triples, one per measured channel.
class InputSignalProcessor
{
public:
    explicit InputSignalProcessor(QVector<int> *samples);
    ~InputSignalProcessor();
    InputSignalProcessor(const InputSignalProcessor &) = delete;
    InputSignalProcessor &operator=(const InputSignalProcessor &) = delete;

    void setCalibrationMap(const QMap<int, double> &map);
    void setWavelengthLimits(int minimum, int maximum);
    void setMlfCorrValues(int range, const QVector<double> &values);
    void setVariableLineWavelength(int nm);
    void setAveragingBufferSize(int count);
    void resetAveraging();

    double getWavelengthCorrection(int nm) const;
    double calculateDbm(int adcValue, int range, int nm) const;
    double calculateDbmAtCurrentWavelength(int range, int adcValue) const;
    double calculateDbmFromSpectrum(double amplitude, int range, int nm) const;

    bool analyzeInputSignal();
    void updatePowerResults(ResultDouble **results, const QVector<int> &wavelengths);

    int getModLine() const;
    bool isModulationLine() const;
    bool isWavelengthLine() const;
    bool isUnknownLine() const;
    int getModLineFrequency() const;
    int getModLineWavelength() const;

    // A range without an offset (outside 1..rangeOffsets.size()) gives no valid power.
    bool isValidRange(int range) const { return range >= 1 && range <= rangeOffsets.size(); }
    int wavelengthMinimum() const { return m_wavelengthMin; }
    int wavelengthMaximum() const { return m_wavelengthMax; }
    bool range5MlfBoost() const { return m_range5MlfBoost; }
    int averagingCount() const { return m_averagingCount; }
    const QVector<int> &toneLines() const { return m_toneLines; }

    // Members the owner sets or reads directly.
    QVector<double> rangeOffsets;
    double lowerPowerLimit = -40.0;
    double inputPower = -100.0;
    int currentWavelength = 0;
    int signalCount = 0;
    int modLine = 0;
    QMap<int, double> lineAmplitudes;
    QMap<int, double> linePowers;
    bool underRange = false;
    SetupBool *inServiceSetup = nullptr;

private:
    double rangeOffset(int range) const;
    double addToAverage(double value);
    int collectToneLines();
    void calculateLinePowers(int range);
    int removeOutOfRangeLines();

    QMap<int, double> m_calibrationMap;
    QVector<int> m_toneLines{27, 30, 33, 36, 39, 42, 45, 48};
    QVector<double> m_mlfRange4;
    QVector<double> m_mlfRange5;
    FFTAnalyzer *m_analyzer = nullptr;
    bool m_range5MlfBoost = false;
    int m_firstCalibratedWavelength = 0;
    int m_lastCalibratedWavelength = 0;
    int m_wavelengthMin = 0;
    int m_wavelengthMax = 0;
    QMap<int, QVector<double> *> m_mlfMap;
    QVector<double> m_averagingBuffer = QVector<double>(50, 0.0);
    bool m_averagingFilling = true;
    int m_averagingCount = 5;
    int m_averagingPosition = 0;
    QVector<int> *m_samples = nullptr;
};

#endif
