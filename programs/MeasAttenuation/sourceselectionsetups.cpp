#include "sourceselectionsetups.h"

#include "laserauxfunc.h"
#include "setuparrayitem.h"
#include "setuparraywlensel.h"
#include "setupint.h"
#include "setupstring.h"

#include <QVector>

SourceSelectionSetups::SourceSelectionSetups(LaserAuxFunc *laserAux, int wavelengthCount, bool dualOutput)
    : m_laserAux(laserAux)
    , m_wavelengthCount(wavelengthCount)
    , m_dualOutput(dualOutput)
{
}

void SourceSelectionSetups::createOutputSetups()
{
    if (!m_dualOutput) {
        enabledOutput = new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), 0, 0, 1, 0, false, false);
        outputOfWavelength = new SetupArrayItem(QStringLiteral("/SOUR_OUTP_WLEN"), QVariant(1),
                                                unsigned(qMax(m_wavelengthCount, 0)), false, false);
        return;
    }
    enabledOutput = new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), m_laserAux->getOutputOfWavelength(1), 0, 2, 0,
                                 false, false);
    QVector<QVariant> outputs;
    for (int k = 1; k <= 4; ++k)
        outputs << QVariant(m_laserAux->getOutputOfWavelength(k));
    outputOfWavelength = new SetupArrayItem(QStringLiteral("/SOUR_OUTP_WLEN"), QVariant(1), 4, outputs, false, false);
}

void SourceSelectionSetups::createOutputNames(int fiberType1, int fiberType2)
{
    new SetupString(QStringLiteral("/SOUR_NAME_OUTP1"), LaserAuxFunc::getFiberTypeString(fiberType1), false, false);
    SetupString *name2 =
        new SetupString(QStringLiteral("/SOUR_NAME_OUTP2"), LaserAuxFunc::getFiberTypeString(fiberType2), false, false);
    if (!m_dualOutput)
        name2->forceSetValue(QStringLiteral("-"));
}

void SourceSelectionSetups::createWavelengthSelection(SetupComponent *modeSetup, int mask1, int mask2)
{
    if (!m_dualOutput) {
        enabledWavelengths = new SetupArrayWlenSel(QStringLiteral("/SOUR_ENAB_WLEN"), true, m_wavelengthCount, modeSetup);
        enabledCount = new SetupInt(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), m_wavelengthCount, 0, 4, 0, false, false);
        availableWavelengths = new SetupArrayItem(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), QVariant(true),
                                                  unsigned(qMax(m_wavelengthCount, 0)), false, false);
        return;
    }
    QVector<QVariant> selection{true, false, false, false};
    enabledWavelengths = new SetupArrayWlenSel(QStringLiteral("/SOUR_ENAB_WLEN"), false, 4, selection, modeSetup);
    enabledWavelengths->setSelectionMasks(mask1, mask2);
    enabledCount = new SetupInt(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), 1, 0, 4, 0, false, false);
    QVector<QVariant> available = m_laserAux->getOutputWavelengthSelection(1);
    availableWavelengths =
        new SetupArrayItem(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), QVariant(true), 4, available, false, false);
    enabledWavelengths->setAvailabilitySetup(availableWavelengths);
}

int SourceSelectionSetups::numberOfSelected() const
{
    int count = 0;
    for (const QVariant &v : enabledWavelengths->getValue())
        count += v.toBool() ? 1 : 0;
    return count;
}

int SourceSelectionSetups::firstSelected() const
{
    const QList<QVariant> values = enabledWavelengths->getValue();
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i).toBool())
            return i;
    return -1;
}

void SourceSelectionSetups::updateOutputSelection()
{
    if (numberOfSelected() == 0) {
        availableWavelengths->forceSetValue(QVariant(true), 0, 3);
        enabledOutput->forceSetValue(0);
        return;
    }
    const int output = m_laserAux->getOutputOfWavelength(firstSelected() + 1);
    enabledOutput->forceSetValue(output);
    m_laserAux->applyOutputWavelengths(output, availableWavelengths);
}

void SourceSelectionSetups::applyInhibitList()
{
    QList<int> inhibit;
    const QList<QVariant> available = availableWavelengths->getValue();
    for (int i = 0; i < available.size(); ++i)
        if (!available.at(i).toBool())
            inhibit << i;
    enabledWavelengths->setInhibitPositionList(inhibit);
}

bool SourceSelectionSetups::changeEnabledOutput(int output)
{
    if (enabledOutput->getValue() == output)
        return true;
    if (output != 1 && output != 2)
        return false;
    return enabledWavelengths->applySelectionMask(output);
}
