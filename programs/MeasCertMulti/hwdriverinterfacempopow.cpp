#include "hwdriverinterfacempopow.h"

HWDriverInterfaceMpoPow::HWDriverInterfaceMpoPow(const QString &name)
    : MpoDriverBase(name, QStringLiteral("HWDriverInterfaceMpoPow"), QStringLiteral("MPOPOW"),
                    MpoMcuInterface::MPO_MCU_RX, StoredAndRunning)
{
    m_logUnknownSetups = true;
    setHardwareAccess(false);
    setSingleAppMode(false);
    logFunctionTables();
}

HWDriverInterfaceMpoPow::~HWDriverInterfaceMpoPow()
{
    releaseNode();
}

void HWDriverInterfaceMpoPow::setAdapterCableType(const QString &type)
{
    if (mcu())
        mcu()->setAdapterCableCrossed(type == QLatin1String("Crossed59") ? 1 : 0);
}

bool HWDriverInterfaceMpoPow::sendMeasurementTrigger() { return send(7, {}, 0); }
bool HWDriverInterfaceMpoPow::sendChannelFreeTrigger(uchar object) { return send(6, {}, object); }
bool HWDriverInterfaceMpoPow::requestChannelFreeResults() { return send(11, {}, 0); }
bool HWDriverInterfaceMpoPow::requestMcuSuspend() { return send(1, {2}, 1); }
bool HWDriverInterfaceMpoPow::sendMcuCommand9() { return send(9, {}, 0); }
bool HWDriverInterfaceMpoPow::sendMcuCommand22() { return send(22, {}, 0); }
