#include "hwdriverinterfacepda12test.h"

#include <QDebug>

HWDriverInterfacePda12Test::HWDriverInterfacePda12Test(const QString &name)
    : MpoDriverBase(name, QStringLiteral("HWDriverInterfacePda12Test"), QStringLiteral("PDA12TEST"),
                    MpoMcuInterface::MPO_MCU_RX, RunningOnly)
{
    m_logUnknownSetups = true;
    addSetupFunction(QStringLiteral("/RANG_AUTO"), [this](const QString &v) { return setAutoRange(v); });
    for (int fiber = 1; fiber <= 12; ++fiber)
        addSetupFunction(QStringLiteral("/RANG_VAL_FIB%1").arg(fiber),
                         [this, fiber](const QString &v) { return setFiberRange(fiber, v); });
    logFunctionTables();
}

void HWDriverInterfacePda12Test::initHardware()
{
    qDebug() << "HWDriverInterfacePda12Test::initHardware()";
    initMpoHardware();
}

void HWDriverInterfacePda12Test::sendCalibrationData()
{
    send(MpoMcuInterface::MPO_P_T, {int(m_calibrationBlock.adcMax), int(m_calibrationBlock.adcMin)}, 0);
    for (int fiber = 1; fiber <= 12; ++fiber) {
        const qint32 *o = m_calibrationBlock.offset[fiber - 1];
        send(MpoMcuInterface::MPO_P_O, {o[0], o[1], o[2], o[3]}, uchar(fiber));
    }
    // the MCU echoes the marker once it has taken everything before it
    send(MpoMcuInterface::MPO_SYS_E, {1}, 1);
}

bool HWDriverInterfacePda12Test::setAutoRange(const QString &value)
{
    m_autoRangeActive = value != QLatin1String("0");
    return send(MpoMcuInterface::MPO_P_A, {m_autoRangeActive ? 1 : 0}, 0);
}

bool HWDriverInterfacePda12Test::setFiberRange(int fiber, const QString &value)
{
    if (m_autoRangeActive) {
        qDebug() << "Auto ranging is active, unable to set Range " << value << " for fiber " << fiber;
        return false;
    }
    bool ok = false;
    const int range = value.toInt(&ok, 10);
    if (!ok)
        return false;
    return send(MpoMcuInterface::MPO_P_R, {range}, uchar(fiber));
}

bool HWDriverInterfacePda12Test::startOffsetRangeMeasurement()
{
    return send(MpoMcuInterface::MPO_P_K, {}, 0);
}

bool HWDriverInterfacePda12Test::requestOffsetRanges()
{
    return send(MpoMcuInterface::MPO_P_k, {}, 0);
}

bool HWDriverInterfacePda12Test::startPdaTest()
{
    return send(MpoMcuInterface::MPO_P_C, {}, 0);
}

bool HWDriverInterfacePda12Test::requestPdaTestResults()
{
    const bool sent = send(MpoMcuInterface::MPO_P_c, {}, 0);
    send(MpoMcuInterface::MPO_P_L, {}, 0);
    send(MpoMcuInterface::MPO_P_r, {}, 0);
    send(MpoMcuInterface::MPO_SYS_E, {3}, 1);
    return sent;
}

bool HWDriverInterfacePda12Test::resumeMcuLink()
{
    if (mcu())
        mcu()->resumeFromStandby();
    return true;
}
