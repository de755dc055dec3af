#include "hwdriverinterfacempopow.h"

MpoMeterDriverBase::MpoMeterDriverBase(const QString &name, const QString &className, const QString &mcuAppId)
    : MpoDriverBase(name, className, mcuAppId, MpoMcuInterface::MPO_MCU_RX, StoredAndRunning)
{
    m_logUnknownSetups = true;
    setHardwareAccess(false);
    setSingleAppMode(false);
    logFunctionTables();
}

MpoMeterDriverBase::~MpoMeterDriverBase()
{
    releaseNode();
}

void MpoMeterDriverBase::setAdapterCableType(const QString &type)
{
    if (mcu())
        mcu()->setAdapterCableCrossed(type == QLatin1String("Crossed59") ? 1 : 0);
}

bool MpoMeterDriverBase::requestChannelFreeResults() { return send(11, {}, 0); }
bool MpoMeterDriverBase::requestMcuSuspend() { return send(1, {2}, 1); }

bool HWDriverInterfaceMpoPow::sendMeasurementTrigger() { return send(7, {}, 0); }
bool HWDriverInterfaceMpoPow::sendChannelFreeTrigger(uchar object) { return send(6, {}, object); }
bool HWDriverInterfaceMpoPow::sendMcuCommand9() { return send(9, {}, 0); }
bool HWDriverInterfaceMpoPow::sendMcuCommand22() { return send(22, {}, 0); }

bool HWDriverInterfaceMfrPol::sendPolarityTrigger() { return send(44, {}, 0); }
bool HWDriverInterfaceMfrPol::requestPolarityResult() { return send(45, {}, 0); }
