#ifndef COUPLERPOWERPROCESSOR_H
#define COUPLERPOWERPROCESSOR_H

#include "instrcore_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class FFTAnalyzer;
class Kvx410CommonData;

// What one MCU sample block at the coupler output carries.
struct INSTRCORE_EXPORT couplerResultData_t
{
    bool isValid = false;
    int count = 0;
    double totalPower = -99.9;
    QString signalType; // "CW", "Tone", "Auto Lambda" or empty
    QVector<int> wavelengths;
    QVector<double> powers;
};

// Classifies a sample block taken at the coupler output as unmodulated light, a modulation tone
// or wavelength codes, with total and per-wavelength power from the gain-range offsets and the
// 1310 nm calibration. Part of the laser source's output power adjustment.
class INSTRCORE_EXPORT CouplerPowerProcessor : public QObject
{
    Q_OBJECT

public:
    explicit CouplerPowerProcessor(Kvx410CommonData *commonData);
    ~CouplerPowerProcessor() override;

    bool activate(bool on);
    // dBm of a spectral value sampled with gain range 1..5; NaN for any other gain range.
    double calculateDbmPower(double value, int gainRange);
    couplerResultData_t detectCouplerOutput(const QVector<int> &mcuResult);

    int lastModLine() const { return m_modLine; }
    double lastPower() const { return m_lastPower; }

private:
    FFTAnalyzer *m_fftAnalyzer = nullptr;
    QVector<int> m_checkLines;
    QVector<int> m_samples;
    QVector<double> m_gainOffsets;
    QMap<int, double> m_calibMap;
    double m_lastPower = -99.9;
    int m_modLine = 0;
    bool m_active = false;

public:
    // Output power adjustment available on this instrument; read by the laser source process.
    bool m_available = false;
};

#endif
