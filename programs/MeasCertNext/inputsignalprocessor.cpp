#include "inputsignalprocessor.h"

#include "fftanalyzer.h"
#include "resultdouble.h"
#include "setupbool.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The square root of 32768: scales a spectral amplitude to the ADC counts of formula A.
const double SpectrumScale = 181.01933598375618;
const double ToneLineScale = 1.570796;
const double Range5Boost = 2.19;
}

InputSignalProcessor::InputSignalProcessor(QVector<int> *samples)
    : m_samples(samples)
{
    m_analyzer = new FFTAnalyzer(*samples);
    m_analyzer->m_showSpectrum = false;
}

InputSignalProcessor::~InputSignalProcessor()
{
    delete m_analyzer;
}

void InputSignalProcessor::setCalibrationMap(const QMap<int, double> &map)
{
    m_calibrationMap = map;
    if (map.size() < 2) {
        qCritical() << "InputSignalProcessor: Not enough calibaration values available.";
        return;
    }
    m_firstCalibratedWavelength = map.firstKey();
    m_lastCalibratedWavelength = map.lastKey();
    currentWavelength = m_firstCalibratedWavelength;
}

void InputSignalProcessor::setWavelengthLimits(int minimum, int maximum)
{
    m_wavelengthMin = minimum;
    m_wavelengthMax = maximum;
}

void InputSignalProcessor::setMlfCorrValues(int range, const QVector<double> &values)
{
    if (range == 4) {
        m_mlfRange4 = values;
        m_mlfMap[4] = &m_mlfRange4;
    } else if (range == 5) {
        m_mlfRange5 = values;
        if (!values.isEmpty() && values.at(0) <= 1.1)
            m_range5MlfBoost = true;
        m_mlfMap[5] = &m_mlfRange5;
    } else {
        qDebug() << "Range " << range << " not supported by InputSignalProcessor::setMlfCorrValues()";
    }
}

void InputSignalProcessor::setVariableLineWavelength(int nm)
{
    m_analyzer->m_line48Wavelength = nm;
}

void InputSignalProcessor::setAveragingBufferSize(int count)
{
    qDebug() << "Change Input Buffer size to: " << count;
    // counts below 1 average nothing: the newest value stands alone
    m_averagingCount = std::max(count, 1);
    m_averagingFilling = true;
    m_averagingPosition = 0;
    if (m_averagingCount > m_averagingBuffer.size()) {
        qDebug() << "Resize averaging vector to " << m_averagingCount << " elements.";
        m_averagingBuffer = QVector<double>(m_averagingCount, 0.0);
    }
}

void InputSignalProcessor::resetAveraging()
{
    m_averagingFilling = true;
    m_averagingPosition = 0;
}

double InputSignalProcessor::getWavelengthCorrection(int nm) const
{
    if (m_calibrationMap.isEmpty())
        return 0.0;
    const auto exact = m_calibrationMap.constFind(nm);
    if (exact != m_calibrationMap.constEnd())
        return exact.value();
    if (m_calibrationMap.size() == 1) {
        qWarning() << "BBPOWFULL calibration map has only one entry!";
        return m_calibrationMap.first();
    }
    QMap<int, double>::const_iterator lo, hi;
    if (nm < m_calibrationMap.firstKey()) {
        lo = m_calibrationMap.constBegin();
        hi = std::next(lo);
    } else if (nm > m_calibrationMap.lastKey()) {
        hi = std::prev(m_calibrationMap.constEnd());
        lo = std::prev(hi);
    } else {
        hi = m_calibrationMap.upperBound(nm);
        lo = std::prev(hi);
    }
    return lo.value() + double(nm - lo.key()) * (hi.value() - lo.value()) / double(hi.key() - lo.key());
}

double InputSignalProcessor::rangeOffset(int range) const
{
    if (!isValidRange(range))
        return std::numeric_limits<double>::quiet_NaN();
    return rangeOffsets.at(range - 1);
}

double InputSignalProcessor::calculateDbm(int adcValue, int range, int nm) const
{
    const double x = adcValue > 0 ? double(adcValue) : 1.0;
    return rangeOffset(range) + 10.0 * std::log10(x) - getWavelengthCorrection(nm);
}

double InputSignalProcessor::calculateDbmAtCurrentWavelength(int range, int adcValue) const
{
    return calculateDbm(adcValue, range, currentWavelength);
}

double InputSignalProcessor::calculateDbmFromSpectrum(double amplitude, int range, int nm) const
{
    const double a = amplitude > 0.0 ? amplitude : 1.0;
    return rangeOffset(range) + 10.0 * std::log10(a * SpectrumScale) - getWavelengthCorrection(nm);
}

double InputSignalProcessor::addToAverage(double value)
{
    m_averagingBuffer[m_averagingPosition] = value;
    ++m_averagingPosition;
    const int n = m_averagingFilling ? m_averagingPosition : m_averagingCount;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += m_averagingBuffer.at(i);
    if (m_averagingPosition >= m_averagingCount) {
        m_averagingFilling = false;
        m_averagingPosition = 0;
    }
    return sum / n;
}

bool InputSignalProcessor::analyzeInputSignal()
{
    inputPower = -100.0;
    modLine = 0;
    signalCount = 1;
    lineAmplitudes.clear();
    linePowers.clear();
    if (!m_analyzer->doFFT()) {
        qDebug() << "FFT analysis invoked by InputSignalProcessor failed!";
        return false;
    }
    const int range = m_analyzer->m_adcHeader0;
    if (!isValidRange(range)) {
        qDebug() << "InputSignalProcessor: no offset for range" << range << "- block dropped";
        return false;
    }
    const bool inService = inServiceSetup && inServiceSetup->getValue();
    const QVector<double> &spectrum = m_analyzer->getSpectrum();
    const double dc = spectrum.value(0);
    inputPower = calculateDbmFromSpectrum(dc, range, currentWavelength);

    if (inputPower < lowerPowerLimit) {
        const double v = m_averagingCount != 1 ? addToAverage(dc) : dc;
        inputPower = calculateDbmFromSpectrum(v, range, currentWavelength);
        lineAmplitudes[0] = dc;
        signalCount = 1;
        return true;
    }
    if (inService) {
        if (m_analyzer->hasSignificantLine39()) {
            lineAmplitudes[39] = spectrum.value(39);
            modLine = 39;
        } else {
            inputPower = -100.0;
        }
        calculateLinePowers(range);
        return true;
    }
    modLine = m_analyzer->getModLine();
    if (modLine > 0) {
        lineAmplitudes[modLine] = spectrum.value(modLine);
        signalCount += collectToneLines();
        calculateLinePowers(range);
        signalCount -= removeOutOfRangeLines();
    }
    return true;
}

int InputSignalProcessor::collectToneLines()
{
    if (!m_toneLines.contains(modLine))
        return lineAmplitudes.size() - 1;
    const QVector<double> &spectrum = m_analyzer->getSpectrum();
    const double threshold = spectrum.value(modLine) * 0.03125;
    for (int line : qAsConst(m_toneLines)) {
        if (line != modLine && spectrum.value(line) >= threshold)
            lineAmplitudes[line] = spectrum.value(line);
    }
    if (lineAmplitudes.size() > 4) {
        QVector<double> sorted = QVector<double>::fromList(lineAmplitudes.values());
        std::sort(sorted.begin(), sorted.end());
        const int remove = lineAmplitudes.size() - 4;
        for (int r = 0; r < remove; ++r) {
            for (auto it = lineAmplitudes.begin(); it != lineAmplitudes.end(); ++it) {
                if (it.value() == sorted.at(r)) {
                    lineAmplitudes.erase(it);
                    break;
                }
            }
        }
    }
    return lineAmplitudes.size() - 1;
}

void InputSignalProcessor::calculateLinePowers(int range)
{
    QVector<int> values;
    QVector<double> amplitudes;
    bool anyToneLine = false;
    for (auto it = lineAmplitudes.constBegin(); it != lineAmplitudes.constEnd(); ++it) {
        const int line = it.key();
        double a = it.value();
        const int tonePosition = m_toneLines.indexOf(line);
        const bool toneLine = tonePosition >= 0;
        anyToneLine = anyToneLine || toneLine;
        values << m_analyzer->getLineInfo(line).value;
        const QVector<double> *mlf = m_mlfMap.value(range, nullptr);
        if (mlf && toneLine) {
            a *= mlf->value(tonePosition, 1.0);
            if (range == 5 && m_range5MlfBoost)
                a *= Range5Boost;
        }
        amplitudes << a;
    }
    if (anyToneLine) {
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i) >= m_wavelengthMin && values.at(i) <= m_wavelengthMax)
                linePowers[values.at(i)] = calculateDbmFromSpectrum(amplitudes.at(i) * ToneLineScale, range, values.at(i));
        }
    } else if (!values.isEmpty()) {
        const double dc = m_analyzer->getSpectrum().value(0);
        linePowers[values.at(0)] = calculateDbmFromSpectrum(dc, range, values.at(0));
    }
}

int InputSignalProcessor::removeOutOfRangeLines()
{
    QVector<int> outside;
    for (auto it = lineAmplitudes.constBegin(); it != lineAmplitudes.constEnd(); ++it) {
        const lineInfo_t info = m_analyzer->getLineInfo(it.key());
        if (info.kind == 1 && (info.value < m_wavelengthMin || info.value > m_wavelengthMax))
            outside << it.key();
    }
    for (int line : qAsConst(outside))
        lineAmplitudes.remove(line);
    return outside.size();
}

void InputSignalProcessor::updatePowerResults(ResultDouble **results, const QVector<int> &wavelengths)
{
    underRange = false;
    if (!m_samples || m_samples->size() < 3)
        return;
    const int triples = m_samples->size() / 3;
    for (int j = 0; j < triples; ++j) {
        const int status = m_samples->at(3 * j);
        const int range = m_samples->at(3 * j + 1);
        const int adc = m_samples->at(3 * j + 2);
        if (!results[j])
            continue;
        // a range the meter has no offset for cannot give a power: the channel is invalid
        if (status == 3 || !isValidRange(range)) {
            results[j]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const double p = calculateDbm(adc, range, wavelengths.value(j));
        if (p < lowerPowerLimit)
            underRange = true;
        results[j]->setValue(p);
    }
}

int InputSignalProcessor::getModLine() const
{
    return m_analyzer->getModLine();
}

bool InputSignalProcessor::isModulationLine() const
{
    return m_analyzer->getLineInfo(modLine).kind == 0;
}

bool InputSignalProcessor::isWavelengthLine() const
{
    return m_analyzer->getLineInfo(modLine).kind == 1;
}

bool InputSignalProcessor::isUnknownLine() const
{
    return modLine > 0 && m_analyzer->getLineInfo(modLine).kind == 2;
}

int InputSignalProcessor::getModLineFrequency() const
{
    return m_analyzer->getLineInfo(modLine).value;
}

int InputSignalProcessor::getModLineWavelength() const
{
    return m_analyzer->getLineInfo(modLine).value;
}
