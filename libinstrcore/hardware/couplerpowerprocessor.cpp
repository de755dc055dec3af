#include "couplerpowerprocessor.h"

#include "fftanalyzer.h"
#include "hwlog_p.h"
#include "kvx410commondata.h"
#include "setupdevdatainterface.h"

#include <QDBusConnection>
#include <QDebug>

#include <cmath>
#include <limits>

namespace {
const char *const Signature = "CouplerPowerProcessor::CouplerPowerProcessor(Kvx410CommonData*)";
const double SampleScale = 181.01933598375618; // 2^7.5

QString readSystemDevData(const QString &path)
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
    auto *proxy = new SetupDevDataInterface(service, path, QDBusConnection::sessionBus());
    const QString value = proxy->getString();
    delete proxy;
    return value;
}
} // namespace

CouplerPowerProcessor::CouplerPowerProcessor(Kvx410CommonData *commonData)
    : QObject(nullptr)
    , m_samples(FFTAnalyzer::BlockSize, 0)
    , m_gainOffsets(5, 0.0)
{
    m_fftAnalyzer = new FFTAnalyzer(m_samples);
    m_fftAnalyzer->m_showSpectrum = false;

    commonData->getCalibWlenMap("cWl", "acfWl", m_calibMap);
    qDebug() << "(DEV)" << Signature << ":" << "Calibrated wavelength: " << m_calibMap;
    commonData->getGainRangeValues("gr1", m_gainOffsets);
    qDebug() << "(DEV)" << Signature << ":" << "Gain ranges: " << m_gainOffsets;
    m_checkLines = {27, 30, 33, 36, 39, 42, 45};

    const QString hwRevision = readSystemDevData(QStringLiteral("/DEV_DATA_HW_VER_NUMB"));
    const QString instNumber = readSystemDevData(QStringLiteral("/DEV_DATA_INST_NUMB"));
    qDebug() << "(DEV)" << Signature << ":" << "Instrument Number: " << instNumber << " / Hardware Revision: "
             << hwRevision;
    // No instrument offers the output power adjustment: the two values are only logged.
    m_available = false;
    qDebug() << "(DEV)" << Signature << ":" << "Output Power Adjustment not available for this instrument!";
}

CouplerPowerProcessor::~CouplerPowerProcessor()
{
    delete m_fftAnalyzer;
}

bool CouplerPowerProcessor::activate(bool on)
{
    if (!m_available)
        return false;
    m_active = on;
    return true;
}

double CouplerPowerProcessor::calculateDbmPower(double value, int gainRange)
{
    if (gainRange < 1 || gainRange > m_gainOffsets.size())
        return std::numeric_limits<double>::quiet_NaN();
    const double s = value > 0 ? value * SampleScale : SampleScale;
    const double correction = m_calibMap.value(1310, 0.0);
    return m_gainOffsets.at(gainRange - 1) + 10 * std::log10(s) - correction;
}

couplerResultData_t CouplerPowerProcessor::detectCouplerOutput(const QVector<int> &mcuResult)
{
    couplerResultData_t result;
    if (!m_active)
        return result;
    if (mcuResult.size() != FFTAnalyzer::BlockSize) {
        HW_WRN(QStringLiteral("MCU result has unexpected size: ") + QString::number(mcuResult.size()));
        return result;
    }
    m_samples = mcuResult;
    if (!m_fftAnalyzer->doFFT())
        return result;
    const QVector<double> &S = m_fftAnalyzer->getSpectrum();
    const int gain = m_fftAnalyzer->m_adcHeader0;
    if (gain < 1 || gain > m_gainOffsets.size()) {
        // no offset for this gain range: no power can be given
        HW_WRN(QStringLiteral("MCU result has an unknown gain range: ") + QString::number(gain));
        return result;
    }
    m_lastPower = result.totalPower = calculateDbmPower(S.at(0), gain);
    if (result.totalPower < -40.0)
        return result;
    m_modLine = m_fftAnalyzer->getModLine();
    if (m_modLine < 1) {
        result.signalType = QStringLiteral("CW");
        result.wavelengths = {0};
        result.powers = {result.totalPower};
        result.count = 1;
        result.isValid = true;
    } else if (m_fftAnalyzer->getLineInfo(m_modLine).kind == 0) {
        result.signalType = QStringLiteral("Tone");
        result.wavelengths = {0};
        result.powers = {result.totalPower};
        result.count = 1;
        result.isValid = true;
    } else {
        result.signalType = QStringLiteral("Auto Lambda");
        const lineInfo_t main = m_fftAnalyzer->getLineInfo(m_modLine);
        QVector<int> lines{m_modLine};
        result.wavelengths = {main.kind == 1 ? main.value : -1};
        const double P = S.at(m_modLine);
        for (int line : qAsConst(m_checkLines)) {
            if (line == m_modLine || line >= S.size())
                continue;
            if (S.at(line) >= P * 0.03125) {
                const lineInfo_t info = m_fftAnalyzer->getLineInfo(line);
                result.wavelengths.append(info.kind == 1 ? info.value : -1);
                lines.append(line);
            }
        }
        result.count = lines.size();
        double sum = 0.0;
        for (int line : qAsConst(lines))
            sum += S.at(line);
        for (int line : qAsConst(lines))
            result.powers.append(calculateDbmPower(S.at(line) / sum * S.at(0), gain));
        result.isValid = true;
    }
    if (result.isValid && (result.count != result.wavelengths.size() || result.count != result.powers.size()))
        result.isValid = false;
    return result;
}
