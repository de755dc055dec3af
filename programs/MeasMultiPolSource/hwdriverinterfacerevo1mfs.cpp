#include "hwdriverinterfacerevo1mfs.h"

#include "fibercomminterface.h"

#include <QDebug>

HWDriverInterfaceRevo1Mfs::HWDriverInterfaceRevo1Mfs(const QString &name)
    : HWDriverInterfaceMfsPol(name, QStringLiteral("HWDriverInterfaceRevo1Mfs"), QStringLiteral("REVO1MFS"),
                              StoredAndRunning)
{
    m_zeroControlUnknown = false;
}

HWDriverInterfaceRevo1Mfs::~HWDriverInterfaceRevo1Mfs()
{
    delete m_fiberComm;
}

void HWDriverInterfaceRevo1Mfs::initHardware()
{
    initMpoHardware();
    if (!m_fiberComm)
        m_fiberComm = new FiberCommInterface(QStringLiteral("ttymxc2"), 115200);
}

void HWDriverInterfaceRevo1Mfs::openCommunicationPath()
{
    qDebug().noquote() << "--> openCommunicationPath()";
    selectSourceFiber(m_linkFiber);
    setFiberCommLineEnabled(true);
    selectLaserLedSource1(2);
    if (m_fiberComm) {
        m_fiberComm->open();
        m_fiberComm->clearUART();
    }
}

void HWDriverInterfaceRevo1Mfs::closeCommunicationPath()
{
    qDebug().noquote() << "--> closeCommunicationPath()";
    setFiberCommLineEnabled(false);
    setLaserLedOutputControl(0);
    if (m_fiberComm) {
        m_fiberComm->clearUART();
        m_fiberComm->close();
    }
}

bool HWDriverInterfaceRevo1Mfs::performLengthMeasurement(int samples)
{
    if (samples < 1 || samples > 100) {
        qWarning().noquote().nospace() << "(WRN) [" << __LINE__ << "]  > " << Q_FUNC_INFO
                                       << ": allowed samples 1 - 100, current value: " << samples;
        return false;
    }
    return send(42, {samples}, 1);
}

bool HWDriverInterfaceRevo1Mfs::enableLengthMeasurement(int on)
{
    return send(40, {on}, 1);
}

bool HWDriverInterfaceRevo1Mfs::requestLengthResult()
{
    return send(43, {}, 1);
}
