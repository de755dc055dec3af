#ifndef PONEMUHANDLER_H
#define PONEMUHANDLER_H

#include "driverhandler.h"

#include <QByteArray>
#include <QStringList>

// The PON emulator's driver (/dev/ponemu_drv, type 'e'): the FPGA switch, the image-load
// handshake (init and enable status), the FPGA's power status word and the holder name.
//
//   control: "set power <0|1>"         FPGA powered (status word high byte), 1 at start
//            "set initstatus <n>"      answer of the load preparation (0: ready)
//            "set enablestatus <n>"    answer of the enable after a load (0: enabled)
//            "state" -> "holder=<name> fpga=<0|1> power=<0|1> opens=<n> closes=<n> loads=<n>
//                        enables=<n> standby=<n> resume=<n>"
//            "clear" -> counters to 0
// As the kernel releases the file the holder named itself through (its end, also a kill -9), the
// driver lets go of it: the holder name is freed and the FPGA switched off.
class PonEmuHandler : public DriverHandler
{
public:
    QString nodeName() const override { return QStringLiteral("ponemu_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;
    void closed(DriverClient &client) override;

private:
    QByteArray m_holder;
    int m_holderFd = -1; // the file the holder named itself through
    QString m_holderProgram;
    pid_t m_holderPid = 0;
    bool m_fpgaOn = false;
    bool m_powered = true;
    qint32 m_initStatus = 0;
    qint32 m_enableStatus = 0;
    int m_opens = 0, m_closes = 0, m_loads = 0, m_enables = 0, m_standby = 0, m_resume = 0;
};

#endif
