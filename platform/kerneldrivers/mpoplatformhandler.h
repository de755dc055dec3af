#ifndef MPOPLATFORMHANDLER_H
#define MPOPLATFORMHANDLER_H

#include "driverhandler.h"

#include <QByteArray>

// The MPO platform driver: the MPO MCU's busy line (driven by the simulated MCU), its status
// lines, its boot line, the wake-up request, the start of the hardware and the holder name.
//   control: "set busy <0|1>", "set status <value>" -> "OK"
//            "state" -> "busy=<n> status=<n> boot=<n> wakeups=<n> bootlog=<levels, oldest first>"
//            "holder" -> "holder=<name> inits=<n>"
class MpoPlatformHandler : public DriverHandler
{
public:
    QString nodeName() const override { return QStringLiteral("mtv410_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;

private:
    quint8 m_busy = 0;
    quint32 m_status = 0;
    quint8 m_boot = 0;
    int m_wakeups = 0;
    QStringList m_bootLog;
    QByteArray m_holder;
    int m_inits = 0;
};

#endif
