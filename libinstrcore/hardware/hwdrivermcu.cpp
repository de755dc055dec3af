#include "hwdriverinterface.h"
#include "mcuinterface.h"

// The one HWDriverInterface member that makes a serial link: it lives in the serial-link library
// (instr::mcu) so that programs without an MCU do not load the serial-port code.
bool HWDriverInterface::createMcuInterface(QString initCmdFileName)
{
    m_mcuInterface = new McuInterface(QStringLiteral("ttymxc1"), initCmdFileName, nullptr);
    if (m_mcuInterface->m_McuErrorFlags != 0)
        return false;
    return m_mcuInterface->open();
}
