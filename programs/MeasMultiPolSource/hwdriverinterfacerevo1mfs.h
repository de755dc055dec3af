#ifndef HWDRIVERINTERFACEREVO1MFS_H
#define HWDRIVERINTERFACEREVO1MFS_H

#include "hwdriverinterfacemfspol.h"

class FiberCommInterface;

// The hardware driver of the MPO Tier 1 source side: the MPO source driver with stored and running
// operation points and output powers, the fiber link to the partner instrument on the link fiber,
// the MCU's length measurement and the source-ready bit of the status word.
class HWDriverInterfaceRevo1Mfs : public HWDriverInterfaceMfsPol
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceRevo1Mfs(const QString &name);
    ~HWDriverInterfaceRevo1Mfs() override;

    void initHardware();
    void setHardwareReady() { orStatusWord(0x2); }
    void setFiberCommLineEnabled(bool on) { setPortBits(0x40, on); }
    void openCommunicationPath();
    void closeCommunicationPath();
    bool performLengthMeasurement(int samples);
    bool enableLengthMeasurement(int on);
    bool requestLengthResult();

    int m_linkFiber = 0;
    FiberCommInterface *fiberComm() const { return m_fiberComm; }

private:
    FiberCommInterface *m_fiberComm = nullptr;
};

#endif
