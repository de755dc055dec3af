#include "laserauxfunc.h"

#include "measapp.h"
#include "setuparrayitem.h"
#include "setupcomponent.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuprelevance.h"

#include <QDebug>

LaserAuxFunc::LaserAuxFunc(const QString &name, int wavelengthCount, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_wavelengthCount(qMax(wavelengthCount, 0))
    , m_outputFlags(2 * qMax(wavelengthCount, 0), false)
{
}

void LaserAuxFunc::setOutputWavelengthMasks(int mask1, int mask2)
{
    for (int i = 0; i < m_wavelengthCount; ++i) {
        if (mask1 & (1 << i))
            m_outputFlags.setBit(i);
        if (mask2 & (1 << i))
            m_outputFlags.setBit(m_wavelengthCount + i);
    }
}

int LaserAuxFunc::getOutputOfWavelength(int wavelength)
{
    const int bit = wavelength - 1;
    return bit >= 0 && bit < m_wavelengthCount && m_outputFlags.testBit(bit) ? 1 : 2;
}

QVector<QVariant> LaserAuxFunc::getOutputWavelengthSelection(int wavelength)
{
    const int offset = getOutputOfWavelength(wavelength) == 1 ? 0 : m_wavelengthCount;
    QVector<QVariant> flags;
    for (int i = 0; i < m_wavelengthCount; ++i)
        flags << QVariant(m_outputFlags.testBit(offset + i));
    return flags;
}

void LaserAuxFunc::applyOutputWavelengths(int output, SetupArrayItem *array)
{
    if (!array)
        return;
    const int offset = output == 1 ? 0 : m_wavelengthCount;
    for (int i = 0; i < m_wavelengthCount; ++i)
        array->forceSetValue(QVariant(m_outputFlags.testBit(offset + i)), i, i);
}

QString LaserAuxFunc::getFiberTypeString(int modeType)
{
    switch (modeType) {
    case 0:
        return QStringLiteral("SM");
    case 1:
        return QStringLiteral("MM");
    default:
        return QStringLiteral("-");
    }
}

double LaserAuxFunc::getModulationFrequency(SetupEnum *modulation)
{
    if (!modulation)
        return 0.0;
    switch (modulation->getValue()) {
    case 1:
        return 270.0;
    case 2:
        return 1000.0;
    case 3:
        return 2000.0;
    default:
        return 0.0;
    }
}

void LaserAuxFunc::controlActiveLed(bool on)
{
    MeasApp::setLaserLed(m_name, on ? 1 : 0);
}

void LaserAuxFunc::attachLaserSourceRelevance(SetupInt *counter, SetupComponent *target)
{
    if (!counter || !target)
        return;
    m_laserSourceRelevance = new SetupRelevance(false, this);
    m_laserSourceRelevance->setEnableValue(counter->getValue() > 0);
    target->setSetupRelevance(m_laserSourceRelevance);
    connect(counter, SIGNAL(setupChanged(int)), this, SLOT(calculateEmitterRelevance(int)));
}

void LaserAuxFunc::calculateEmitterRelevance(int value)
{
    if (m_laserSourceRelevance)
        m_laserSourceRelevance->setEnableValue(value > 0);
}

void LaserAuxFunc::attachAutoLambdaRelevance(SetupInt *counter, SetupComponent *target)
{
    if (!counter || !target)
        return;
    m_autoLambdaTarget = target;
    m_autoLambdaRelevance = new SetupRelevance(true, this);
    calculateAutoLambdaRelevance(counter->getValue());
    target->setSetupRelevance(m_autoLambdaRelevance);
    connect(counter, SIGNAL(setupChanged(int)), this, SLOT(calculateAutoLambdaRelevance(int)));
}

void LaserAuxFunc::calculateAutoLambdaRelevance(int count)
{
    if (!m_autoLambdaRelevance)
        return;
    if (count < 2) {
        m_autoLambdaRelevance->setEnableValue(true);
        return;
    }
    if (m_autoLambdaTarget)
        QMetaObject::invokeMethod(m_autoLambdaTarget, "setValue", Q_ARG(bool, true));
    m_autoLambdaRelevance->setEnableValue(false);
}

void LaserAuxFunc::lockSetups(const QVector<SetupComponent *> &list, bool lock, const QString &reason)
{
    for (SetupComponent *component : list) {
        if (!component)
            continue;
        qDebug() << "Set lock status: " << (lock ? "true" : "false") << " for setup: " << component->getName();
        component->lockSetup(lock);
        component->setLockReason(lock ? reason : QString());
    }
}
