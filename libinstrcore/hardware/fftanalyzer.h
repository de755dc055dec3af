#ifndef FFTANALYZER_H
#define FFTANALYZER_H

#include "instrcore_export.h"

#include <QVector>
#include <QtGlobal>

// Meaning of one spectral line: a modulation tone (value in Hz), a wavelength code (value in nm)
// or nothing known (value -1).
struct INSTRCORE_EXPORT lineInfo_t
{
    int kind;  // 0 = tone, 1 = wavelength code, 2 = no meaning
    int value;
};

// Fixed-point spectrum analyzer of one MCU sample block (2 header values and 256 ADC samples).
// The 256 real samples are packed into 128 complex points, transformed with an integer radix-2
// FFT (twiddle factors with 63 fraction bits) and unpacked into the spectrum of the real block.
// Line k lies at k x 40.69 Hz (samples 96 us apart).
class INSTRCORE_EXPORT FFTAnalyzer
{
public:
    static constexpr int NumSamples = 256;
    static constexpr int NumHeaderValues = 2;
    static constexpr int BlockSize = NumHeaderValues + NumSamples; // 258
    static constexpr int NumPoints = 128;

    explicit FFTAnalyzer(const QVector<int> &adcValues);
    virtual ~FFTAnalyzer();

    bool doFFT();
    bool getSpectralLines();
    bool fft_int(long long *re, long long *im, short m);

    long long mul64s(long long factor1, long long factor2);
    long long sin256(int angle);
    long long cos256(int angle);
    short reverse_bits(short value, short bits);
    static double getTschebiCoeff(int index);

    void setNumOfSpectralLines(int lines);
    int getNumOfSpectralLines() const { return m_spectrum.size(); }
    bool isValidSpectrum() const { return m_validSpectrum; }
    const QVector<double> &getSpectrum() const { return m_spectrum; }

    int getModLine() const;
    int getModFreq() const;
    bool hasSignificantLine39() const;
    lineInfo_t getLineInfo(int line) const;
    void qDebugShowSpectrum() const;

private:
    const QVector<int> *m_adcValues;
    QVector<qint64> m_re;
    QVector<qint64> m_im;
    QVector<double> m_spectrum;

public:
    // Read or set directly by the users of the analyzer.
    int m_adcHeader0 = 0; // gain range of the block of the last analysis
    int m_adcHeader1 = 0;
    double m_lineSpacingHz = 40.690104166666664;
    bool m_useTschebiWindow = false;
    bool m_showSpectrum = false;
    bool m_validSpectrum = false;
    int m_line48Wavelength = 0;
    int m_fftDurationMs = 0;
};

#endif
