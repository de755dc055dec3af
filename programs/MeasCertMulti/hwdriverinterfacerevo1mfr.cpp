#include "hwdriverinterfacerevo1mfr.h"

#include "fibercomminterface.h"

#include <QDebug>

namespace {
const int DefaultDelayTicks = 3;
}

HWDriverInterfaceRevo1Mfr::HWDriverInterfaceRevo1Mfr(const QString &name)
    : MpoDriverBase(name, QStringLiteral("HWDriverInterfaceRevo1Mfr"), QStringLiteral("REVO1MFR"),
                    MpoMcuInterface::MPO_MCU_RX, StoredAndRunning)
{
    m_logUnknownSetups = true;
    logFunctionTables();
}

HWDriverInterfaceRevo1Mfr::~HWDriverInterfaceRevo1Mfr()
{
    releaseNode();
    delete m_fiberComm;
}

void HWDriverInterfaceRevo1Mfr::initHardware()
{
    initMpoHardware();
    if (!m_fiberComm)
        m_fiberComm = new FiberCommInterface(QStringLiteral("ttymxc2"), 115200);
}

bool HWDriverInterfaceRevo1Mfr::selectLaserLedSource1(int selection)
{
    if (selection < 0 || selection > 2)
        return false;
    int port = readPcf8574() & ~0x30;
    if (selection == 1)
        port |= 0x20;
    else if (selection == 2)
        port |= 0x10;
    writePcf8574(port);
    return true;
}

void HWDriverInterfaceRevo1Mfr::setAdapterCableType(const QString &type)
{
    const bool crossed = type == QLatin1String("Crossed59");
    qDebug().noquote() << "setAdapterCableType: " << ('"' + type + '"') << "/ Type:" << (crossed ? 1 : 0);
    if (mcu())
        mcu()->setAdapterCableCrossed(crossed ? 1 : 0);
}

void HWDriverInterfaceRevo1Mfr::setModulationFrequency(double hz)
{
    send(34, {int(hz * 10.0)}, 1);
}

void HWDriverInterfaceRevo1Mfr::observeLengthMeasurement(unsigned delayTicks)
{
    if (delayTicks < 1 || delayTicks > 50) {
        qDebug().noquote() << "HWDriverInterfaceRevo1Mfr::observeLengthMeasurement() / delayTicks" << delayTicks
                           << "is out of range. Used default value is" << DefaultDelayTicks;
        delayTicks = DefaultDelayTicks;
    }
    send(30, {int(delayTicks)}, 0);
}

void HWDriverInterfaceRevo1Mfr::setMcuSwitches(bool a, bool b, bool c)
{
    send(12, {a ? 1 : 0}, 0);
    send(14, {b ? 1 : 0}, 0);
    send(15, {c ? 1 : 0}, 0);
}

void HWDriverInterfaceRevo1Mfr::readMcuTemperature() { send(0, {}, 0); }
void HWDriverInterfaceRevo1Mfr::requestMcuSuspend() { send(1, {2}, 1); }
void HWDriverInterfaceRevo1Mfr::sendChannelFreeTrigger(uchar fiber) { send(6, {}, fiber); }
void HWDriverInterfaceRevo1Mfr::sendChannelResultTrigger(uchar object) { send(8, {}, object); }
void HWDriverInterfaceRevo1Mfr::requestChannelFreeResults() { send(11, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand13(int value) { send(13, {value}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand22() { send(22, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendOffsetRangeTrigger() { send(23, {}, 0); }
void HWDriverInterfaceRevo1Mfr::requestOffsetRangeValues() { send(24, {}, 0); }
void HWDriverInterfaceRevo1Mfr::sendMcuCommand28(int a, int b) { send(28, {a, b}, 0); }

void HWDriverInterfaceRevo1Mfr::openFiberCommPath(int n, bool enable)
{
    if (enable)
        sendMcuCommand28(1, n);
    setFiberCommLineEnabled(enable);
    if (m_fiberComm) {
        m_fiberComm->open();
        m_fiberComm->clearUART();
    }
}

void HWDriverInterfaceRevo1Mfr::enableFiberCommPath(bool on)
{
    if (on && m_fiberComm)
        m_fiberComm->clearUART();
    setFiberCommLineEnabled(on);
}

void HWDriverInterfaceRevo1Mfr::closeFiberCommPath()
{
    setFiberCommLineEnabled(false);
    if (m_fiberComm)
        m_fiberComm->close();
}
