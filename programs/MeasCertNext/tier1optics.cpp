// The laser side of the Tier 1 process: which sources the active output carries, the pilot
// tone, the measurement signal and the single laser that carries the fiber link.
#include "tier1process.h"

#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "laserauxfunc.h"
#include "testsetupconfigmapmap.h"

#include <QDebug>

double Tier1Process::measurementFrequency(int wavelength)
{
    return Tier1Catalogue::modulationFrequency(wavelength);
}

bool Tier1Process::dacMinimumRule() const
{
    return !m_outputSignalOption && !newerHeadSequences();
}

QVector<bool> Tier1Process::sourceBit(int source) const
{
    QVector<bool> bits(qMax(m_sourceWavelengthCount, 1), false);
    if (source >= 1 && source <= bits.size())
        bits[source - 1] = true;
    return bits;
}

QVector<bool> Tier1Process::getActiveOutputs() const
{
    QVector<bool> bits(m_sourceWavelengthCount, false);
    for (auto it = m_wavelengthsOfOutput.cbegin(); it != m_wavelengthsOfOutput.cend(); ++it) {
        if (!m_singleOutput && it.key() != m_activeOutput)
            continue;
        for (int source : it.value())
            if (source >= 1 && source <= bits.size())
                bits[source - 1] = true;
    }
    return bits;
}

int Tier1Process::getMeasType()
{
    if (m_devTypeSetup->getValue() != 0)
        return 3;
    return currentMeasType().endsWith(QLatin1String("Remote")) ? 2 : 1;
}

QString Tier1Process::currentMeasType() const
{
    if (!m_testSetups || !m_testSetupName)
        return QString();
    return m_testSetups->getStringValue(m_testSetupName->getValue(), QStringLiteral("MeasType"));
}

void Tier1Process::selectLaserMux(int position)
{
    const bool multimode = m_devTypeSetup->getValue() == 0 ? m_activeOutput == 2 : m_detectedLine == 36;
    if (multimode && (position == 1 || position == 2)) {
        qDebug() << "Set FMOD4 output to 1.";
        m_driver->setFMod4Output(1);
    }
    m_driver->setLaserMux(position);
}

void Tier1Process::lightSingleSource(int source, double hertz, bool dacMinimum)
{
    const QVector<bool> bit = sourceBit(source);
    m_driver->setModulationFrequency(bit, hertz);
    m_driver->setLaserDacLevels(bit, dacMinimum);
    m_laserAux->controlActiveLed(true);
    m_driver->setLaserOutputs(bit);
}

void Tier1Process::setSingleLaserSource(double hertz)
{
    int source;
    bool dacMinimum;
    if (m_activeOutput == 2) {
        qDebug() << "Activate Laser MM / 1300 nm";
        source = m_index1300 + 1;
        m_isp->setVariableLineWavelength(1300);
        dacMinimum = false;
    } else {
        qDebug() << "Activate Laser SM / 1550 nm";
        source = m_index1550 + 1;
        m_isp->setVariableLineWavelength(1550);
        dacMinimum = dacMinimumRule();
    }
    const double frequency = (hertz >= 0 && hertz <= singleLaserMaxHz())
        ? hertz
        : measurementFrequency(m_sourceWavelengths.value(source - 1));
    lightSingleSource(source, frequency, dacMinimum);
}

void Tier1Process::sendSignal(double hertz)
{
    if (hertz < 0) {
        qDebug() << "Deactivate all Laser sources.";
        m_driver->switchLasersOff();
        m_laserAux->controlActiveLed(false);
        return;
    }
    lightSingleSource(m_index1550 + 1, hertz, false);
}

void Tier1Process::sendPilotTone()
{
    int source = 0;
    double frequency = 0;
    bool dacMinimum = false;
    bool led = true;
    if (m_devTypeSetup->getValue() != 0) {
        qDebug() << "Auto Lambda Frequency detected / Line: " << m_detectedLine;
        if (m_detectedLine == 36) {
            source = m_index1300 + 1;
            m_isp->setVariableLineWavelength(1300);
            frequency = 2000;
        } else if (m_detectedLine == 33) {
            source = m_index1550 + 1;
            m_isp->setVariableLineWavelength(1550);
            frequency = 2000;
            dacMinimum = dacMinimumRule();
        } else {
            led = false;
        }
    } else if (m_activeOutput == 2) {
        source = m_index1300 + 1;
        m_isp->setVariableLineWavelength(1300);
        frequency = measurementFrequency(1300);
    } else {
        source = m_index1550 + 1;
        m_isp->setVariableLineWavelength(1550);
        frequency = measurementFrequency(1550);
        dacMinimum = dacMinimumRule();
    }
    qDebug() << "Device sends pilot tone with frequency: " << frequency << " Hz";
    const QVector<bool> bit = source > 0 ? sourceBit(source) : QVector<bool>(qMax(m_sourceWavelengthCount, 1), false);
    m_driver->setModulationFrequency(bit, frequency);
    m_driver->setLaserDacLevels(bit, dacMinimum);
    m_laserAux->controlActiveLed(led);
    m_driver->setLaserOutputs(bit);
}

void Tier1Process::sendMeasSignal()
{
    const int kind = getMeasType();
    if (kind == 2)
        qDebug() << "LOCAL: Output Power Measurement Signal";
    else if (kind == 3)
        qDebug() << "REMOTE: Output Power Measurement Signal";
    const QVector<bool> bits = getActiveOutputs();
    for (int n = 0; n < bits.size(); ++n)
        if (bits[n])
            m_driver->setModulationFrequency(sourceBit(n + 1), measurementFrequency(m_sourceWavelengths.value(n)));
    m_laserAux->controlActiveLed(true);
    m_driver->setLaserOutputs(bits);
    m_driver->setLaserDacLevels(bits, dacMinimumRule() && m_activeOutput != 2);
    selectLaserMux(0);
}

void Tier1Process::enableFiberComRx()
{
    m_driver->setThresholdSource(1);
    m_driver->setRange(m_comRange);
}

QString Tier1Process::createATSMsg()
{
    if (!m_remReqAutoTestStep)
        return QString();
    qDebug() << "*********************************";
    qDebug() << "Request Auto Test in Idle Msg";
    qDebug() << "*********************************";
    m_remReqAutoTestStep = false;
    return QStringLiteral(":AUTO:TEST:STEP");
}
